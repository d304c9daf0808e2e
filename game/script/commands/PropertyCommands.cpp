// GETPROPERTY, SETPROPERTY, CHANGEPROPERTY and their TOALL forms: named words of a
// unit's own statistics record, or of the conversation's after-effect template.
#include "game/script/commands/CommandHandlers.h"
#include "game/script/commands/CommandSupport.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "platform/classlib/Exception.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace GameData {

using ClassLib::AnsiString;

namespace {

// Says how an entry is used. Word is a plain word of the record. Level is written through
// experience. Maximum is computed from a stat's BASE, DELTA and EVERY words and is not stored.
enum class TPropertyUse { Word, Level, Maximum };

// Word indexes TUnitStats::Words; for a Maximum entry it is the stat's first (value) word.
struct TProperty {
    std::string_view Name;
    int Word;
    TPropertyUse Use;
};

constexpr TProperty Word(std::string_view name, int word) {
    return {name, word, TPropertyUse::Word};
}
// Each stat has four consecutive words after swFirstStat: member 0 is the value, 1 BASE, 2 DELTA
// and 3 EVERY. Stat 2, member 1 is therefore swFirstStat + 9.
constexpr TProperty Stat(std::string_view name, TUnitStat stat, int member) {
    return {name, swFirstStat + 4 * stat + member, TPropertyUse::Word};
}
constexpr TProperty Maximum(std::string_view name, TUnitStat stat) {
    return {name, swFirstStat + 4 * stat, TPropertyUse::Maximum};
}

// Expands to the four entries NAME, NAMEBASE, NAMEDELTA and NAMEEVERY of one stat.
#define VRN_STAT(name, stat)                                                                       \
    Stat(name, stat, 0), Stat(name "BASE", stat, 1), Stat(name "DELTA", stat, 2),                  \
        Stat(name "EVERY", stat, 3)

// Searched by exact name, in order; every name in the table is distinct, so the first match is the
// only one.
constexpr TProperty PropertyTable[] = {
    {"LEVEL", swLevel, TPropertyUse::Level},
    Word("MORALE", swMorale),
    VRN_STAT("HITPOINTS", HITPOINTS),
    Maximum("HITPOINTSMAX", HITPOINTS),
    VRN_STAT("HPREGENERATE", HPREGENERATE),
    VRN_STAT("MANA", MANA),
    Maximum("MANAMAX", MANA),
    VRN_STAT("MANAREGENERATE", MANAREGENERATE),
    VRN_STAT("ACTIONPOINTS", ACTIONPOINTS),
    Maximum("ACTIONPOINTSMAX", ACTIONPOINTS),
    VRN_STAT("MORALEREGENERATE", MORALEREGENERATE),
    VRN_STAT("ATTACK", ATTACK),
    VRN_STAT("COUNTERATTACK", COUNTERATTACK),
    VRN_STAT("DEFENCE", DEFENCE),
    VRN_STAT("SIGHT", SIGHT),
    Word("EXPERIENCES", swExperiences),
    Word("EXPERIENCEBASE", swExperienceBase),
    Word("EXPERIENCEDELTA", swExperienceDelta),
};

#undef VRN_STAT

// The computed maxima are read only.
std::optional<TProperty> FindProperty(std::string_view name, bool writing) {
    // When writing, a Maximum entry is skipped instead of matched, so SETPROPERTY on HITPOINTSMAX
    // reports an unknown property.
    for (const TProperty& property : PropertyTable)
        if (property.Name == name && !(writing && property.Use == TPropertyUse::Maximum))
            return property;
    return std::nullopt;
}

// Keeps the low 16 bits as two's complement: 70000 becomes 4464 and 40000 becomes -25536.
int16_t LowWord(int64_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value)));
}

// BASE + ((LEVEL - 1) / EVERY) * DELTA in 16 bits; BASE when EVERY is 0.
int16_t MaximumOf(const TUnitStats& stats, int valueWord) {
    // Example: BASE 10, DELTA 3, EVERY 2 at level 5 gives steps (5-1)/2 = 2 and a maximum of 10 +
    // 2*3 = 16.
    const int16_t base = stats.Words[valueWord + 1];
    const int16_t every = stats.Words[valueWord + 3];
    if (every == 0)
        return base;
    const int32_t steps = (int32_t(stats.Level()) - 1) / every;
    // The sum is widened to 64 bits, so only the final LowWord truncates.
    return LowWord(int64_t(base) + int64_t(steps) * stats.Words[valueWord + 2]);
}

// Experience is a 16-bit word: levels beyond the last would overflow it.
int ClampedLevel(int64_t level) {
    // Levels below 1 become 1 and levels above MaxUnitLevel become MaxUnitLevel, so
    // ExperienceForLevel always receives a level in that range.
    return static_cast<int>(std::clamp<int64_t>(level, 1, MaxUnitLevel));
}

// A raised LEVEL is written as the experience it needs; LevelUp raises LEVEL itself.
// Returns whether anything was written.
bool WriteLevel(TUnitStats& stats, int32_t value, bool change) {
    // CHANGE adds value to the current level and SET replaces it, but only upward. A zero or
    // negative change, or a SET not above the current level, writes nothing. SET 7 at level 5
    // writes the experience for level 7.
    int64_t target;
    if (change) {
        if (value <= 0)
            return false;
        target = int64_t(stats.Level()) + value;
    } else {
        if (value <= stats.Level())
            return false;
        target = value;
    }
    // Only the experience word changes here; with no unit, nothing in this file raises the level
    // word afterwards.
    stats.Experiences() = LowWord(stats.ExperienceForLevel(ClampedLevel(target)));
    return true;
}

// Writes one record; the unit, when there is one, is recomputed and may level up.
void WriteProperty(const TConversation& c, TUnitStats& stats, TUnit* unit, const AnsiString& name,
                   int32_t value, bool change) {
    const std::optional<TProperty> property = FindProperty(name, true);
    // ScriptError does not return, so property holds a value past this point.
    if (!property)
        c.ScriptError(ClassLib::Format("Unknown property: %s.", name));
    if (property->Use == TPropertyUse::Level) {
        if (WriteLevel(stats, value, change) && unit)
            unit->MarkLevelledUp();
    } else {
        int16_t& word = stats.Words[property->Word];
        // CHANGE adds in 64 bits and keeps the low word, so 32767 plus 1 wraps to -32768; SET
        // stores the low word of value.
        word = LowWord(change ? int64_t(word) + value : int64_t(value));
    }
    // Recalculation follows every write, not only level writes, so the unit's derived values
    // reflect the new word before LevelUp runs.
    if (unit) {
        unit->RecalculateStats(true);
        unit->LevelUp();
    }
}

struct TTarget {
    TUnitStats* Stats;
    TUnit* Unit; // null for the template
};

// Unit ID 0 addresses the Delta record of the conversation's after-effect template instead of a
// unit; any other ID goes through UnitOf.
TTarget TargetOf(TConversation& c, int32_t unitID) {
    if (unitID == 0)
        return {&c.AfterEffectTemplate.Delta, nullptr};
    TUnit& unit = UnitOf(c, unitID);
    return {&unit.Own, &unit};
}

// All parameters are read and the list is checked before the target is resolved, so a malformed
// list stops the command before anything is written.
bool WriteOne(TConversation& c, AnsiString& params, bool change) {
    const int32_t unitID = c.NextExpression(params);
    const AnsiString name = c.NextParameter(params);
    const int32_t value = c.NextExpression(params);
    c.CheckNoMoreParameters(params);
    const TTarget target = TargetOf(c, unitID);
    WriteProperty(c, *target.Stats, target.Unit, name, value, change);
    return true;
}

// The TOALL forms take a player mask and a class mask in place of a unit ID, and they never touch
// the template. An unknown property name raises its error at the first matching unit, before
// anything is written.
bool WriteAll(TConversation& c, AnsiString& params, bool change) {
    const int32_t playerMask = c.NextExpression(params);
    const int32_t classMask = c.NextExpression(params);
    const AnsiString name = c.NextParameter(params);
    const int32_t value = c.NextExpression(params);
    c.CheckNoMoreParameters(params);
    TScenario& scenario = ScenarioOf(c);
    for (int i = 0; i < scenario.Units.Count(); ++i) {
        TUnit& unit = *scenario.Units[i];
        if (MatchesMasks(scenario, unit, playerMask, classMask))
            WriteProperty(c, unit.Own, &unit, name, value, change);
    }
    return true;
}

} // namespace

// The value goes to LOCAL0; a Maximum entry is computed from the record instead of read from a
// word. The target is resolved before the name is checked, so a missing unit is reported ahead of
// an unknown property.
bool GetPropertyCommand(TConversation& c, AnsiString& params, AnsiString&) {
    const int32_t unitID = c.NextExpression(params);
    const AnsiString name = c.NextParameter(params);
    c.CheckNoMoreParameters(params);
    const TTarget target = TargetOf(c, unitID);
    const std::optional<TProperty> property = FindProperty(name, false);
    if (!property)
        c.ScriptError(ClassLib::Format("Unknown property: %s.", name));
    c.Locals[0] = property->Use == TPropertyUse::Maximum ? MaximumOf(*target.Stats, property->Word)
                                                         : target.Stats->Words[property->Word];
    return true;
}

// SET stores the value and CHANGE adds it, on one unit or on the template.
bool SetPropertyCommand(TConversation& c, AnsiString& params, AnsiString&) {
    return WriteOne(c, params, false);
}

bool ChangePropertyCommand(TConversation& c, AnsiString& params, AnsiString&) {
    return WriteOne(c, params, true);
}

bool SetPropertyToAllCommand(TConversation& c, AnsiString& params, AnsiString&) {
    return WriteAll(c, params, false);
}

bool ChangePropertyToAllCommand(TConversation& c, AnsiString& params, AnsiString&) {
    return WriteAll(c, params, true);
}

} // namespace GameData
