// Placeholders until the spells piece is built: each refuses loudly.
#include "game/ai/AIHandler.h"

#include <stdexcept>

namespace AIHandler {

using namespace GameData;

// Throws std::logic_error naming the method; list keeps its order and no random draw is made.
void TAIHandler::ShuffleByChance(std::vector<int32_t>& list, double chance) {
    throw std::logic_error("ShuffleByChance is not built yet");
}

// Each Cast method below takes caster and target but throws before reading either, so no spell is
// posted and neither true nor false is returned.
bool TAIHandler::CastGroupBuffsA(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastGroupBuffsA is not built yet");
}

bool TAIHandler::CastGroupBuffsB(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastGroupBuffsB is not built yet");
}

bool TAIHandler::CastCombatBuffs(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastCombatBuffs is not built yet");
}

bool TAIHandler::CastSpell4(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastSpell4 is not built yet");
}

bool TAIHandler::CastMoraleSpells(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastMoraleSpells is not built yet");
}

bool TAIHandler::CastHealing(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastHealing is not built yet");
}

// CastPair38 and CastDirectAttack throw the same way, and no spell slot is checked.
bool TAIHandler::CastPair38(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastPair38 is not built yet");
}

bool TAIHandler::CastDirectAttack(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastDirectAttack is not built yet");
}

bool TAIHandler::CastAttackB(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastAttackB is not built yet");
}

bool TAIHandler::CastAttackC(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastAttackC is not built yet");
}

// CastSpell27 and CastRatedDamage also throw before any cast is attempted.
bool TAIHandler::CastSpell27(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastSpell27 is not built yet");
}

// Aimed at a cell rather than a group; it throws before x and y are used.
bool TAIHandler::CastAreaAttack(GameData::TGroup& caster, int x, int y) {
    throw std::logic_error("CastAreaAttack is not built yet");
}

bool TAIHandler::CastRatedDamage(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastRatedDamage is not built yet");
}

bool TAIHandler::CastPair16(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastPair16 is not built yet");
}

// x and y are passed by reference but stay as given, since the throw comes first.
bool TAIHandler::CastCellSpells(GameData::TGroup& caster, int& x, int& y) {
    throw std::logic_error("CastCellSpells is not built yet");
}

bool TAIHandler::CastSpell33(GameData::TGroup& caster, int x, int y) {
    throw std::logic_error("CastSpell33 is not built yet");
}

bool TAIHandler::CastSpell36(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("CastSpell36 is not built yet");
}

// SupportGroup, SupportFriend and the two help methods below throw too, so callers get an
// exception instead of a cast flag.
bool TAIHandler::SupportGroup(GameData::TGroup& caster, GameData::TGroup& group) {
    throw std::logic_error("SupportGroup is not built yet");
}

bool TAIHandler::SupportFriend(GameData::TGroup& caster, const TAIVirtualUnitList& units) {
    throw std::logic_error("SupportFriend is not built yet");
}

// friendly and hostile are never looked at; the call ends in std::logic_error.
bool TAIHandler::HelpFriend(GameData::TGroup& caster, GameData::TGroup& friendly,
                            GameData::TGroup& hostile) {
    throw std::logic_error("HelpFriend is not built yet");
}

bool TAIHandler::HelpAttackedFriend(GameData::TGroup& caster, GameData::TGroup& hostile,
                                    const TAIVirtualUnitList& units) {
    throw std::logic_error("HelpAttackedFriend is not built yet");
}

// AttackGroup and CastSingleAndDirect throw before any target lookup; other may be null but is
// never examined.
bool TAIHandler::AttackGroup(GameData::TGroup& caster, GameData::TGroup& target) {
    throw std::logic_error("AttackGroup is not built yet");
}

bool TAIHandler::CastSingleAndDirect(GameData::TGroup& caster, GameData::TGroup* other,
                                     GameData::TGroup& target) {
    throw std::logic_error("CastSingleAndDirect is not built yet");
}

// The area queries below throw before scanning any cell, so a caller relying on them unwinds
// instead of getting a bool.
bool TAIHandler::HostileNear(int x, int y, int r) const {
    throw std::logic_error("HostileNear is not built yet");
}

// NoFriendNear throws too, so it answers neither true nor false.
bool TAIHandler::NoFriendNear(int x, int y, int r) const {
    throw std::logic_error("NoFriendNear is not built yet");
}

// count is not written, because the throw comes before it.
bool TAIHandler::AreaEnemyCount(int x, int y, int r, int& count) const {
    throw std::logic_error("AreaEnemyCount is not built yet");
}

// x and y keep their input, as no centre is searched for.
bool TAIHandler::FindAreaCenter(int& x, int& y, int r) const {
    throw std::logic_error("FindAreaCenter is not built yet");
}

// The three group pickers below throw rather than return a group or nullptr; units is not read.
GameData::TGroup* TAIHandler::WeakestNearbyGroup(const TAIVirtualUnitList& units, int x, int y,
                                                 int r) const {
    throw std::logic_error("WeakestNearbyGroup is not built yet");
}

GameData::TGroup* TAIHandler::WeakestAttackedGroup(const TAIVirtualUnitList& units, int x, int y,
                                                   int r) const {
    throw std::logic_error("WeakestAttackedGroup is not built yet");
}

GameData::TGroup* TAIHandler::WeakestDefendedGroup(const TAIVirtualUnitList& units, int x, int y,
                                                   int r) const {
    throw std::logic_error("WeakestDefendedGroup is not built yet");
}

} // namespace AIHandler
