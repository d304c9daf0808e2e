// What the computer player's prediction of a map spell looks at: the caster, the
// units on the target cell, and the groups around it, judged by expectation.
#pragma once

#include "game/spells/MapSpellCast.h"

#include "game/world/data/Rolls.h"
#include "game/world/groups/Group.h"
#include "game/world/scenario/Scenario.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace GameData {

// The expectation-based view of a map spell cast. CanCastMapSpell fills Units from the group on
// the target cell and skips null entries. Every helper answers whether at least one unit would be
// reached, and none of them changes a unit. Scenario, Caster and Spell are held by reference, so
// an instance must not outlive them.
struct TMapPrediction {
    const TScenario& Scenario;
    const TUnit& Caster;
    const Data2::TSpellPrototype& Spell;
    const int ID;
    const int X, Y;
    std::vector<const TUnit*> Units;

    // The parameter index is shifted by one: P(0) asks SpellParam for index 1.
    int64_t P(int k) const { return SpellParam(Spell, k + 1); }
    bool Immune(const TUnit& u) const { return u.IsImmuneToSpell(ID); }
    bool Has(const TUnit& u) const { return u.HasEffect(ID); }
    // Each side is scaled for its own unit (a for the caster, b for the target) and then compared
    // with ExpectedContest instead of a roll. This matches what TMapCast::Beats does when it
    // predicts.
    bool Beat(int64_t a, int64_t b, const TUnit& target) const {
        return ExpectedContest(ScaledForPlayer(Caster, a), ScaledForPlayer(target, b));
    }

    // An empty counts accepts every non-immune unit. With no units the answer is false.
    bool Any(const std::function<bool(const TUnit&)>& counts = {}) const {
        return std::any_of(Units.begin(), Units.end(),
                           [&](const TUnit* u) { return !Immune(*u) && (!counts || counts(*u)); });
    }
    // Decided by the first unit that bears the spell (no) or is open to it.
    bool First(const std::function<bool(const TUnit&)>& canGiveTrue = {}) const {
        // The order of Units decides the answer: an earlier unit that already bears the effect
        // gives false, even if a later one would take it.
        for (const TUnit* u : Units) {
            if (Has(*u))
                return false;
            if (!Immune(*u) && (!canGiveTrue || canGiveTrue(*u)))
                return true;
        }
        return false;
    }
    // This is also true when Units is empty.
    bool NoneHas() const {
        return std::none_of(Units.begin(), Units.end(), [&](const TUnit* u) { return Has(*u); });
    }
    // These are the same terms as TMapCast::Contest: the caster's stat x is taken at P(0) percent
    // and the target's stat y at P(1) percent. With stopAtHas, a unit bearing the effect that
    // comes before any win ends the walk with false.
    bool Contest(int x, int y, bool stopAtHas = false,
                 const std::function<bool(const TUnit&)>& counts = {}) const {
        for (const TUnit* u : Units) {
            if (stopAtHas && Has(*u))
                return false;
            if (!Immune(*u) && (!counts || counts(*u)) &&
                Beat(Percent(ValueOf(Caster, x), P(0)), Percent(ValueOf(*u, y), P(1)), *u))
                return true;
        }
        return false;
    }
    // The stats are multiplied by the parameters instead of taken as percentages, as the Ice Lance
    // and Deep Sleep rules do.
    bool RawContest(int x, int y, bool stopAtHas) const {
        for (const TUnit* u : Units) {
            if (stopAtHas && Has(*u))
                return false;
            if (!Immune(*u) && Beat(ValueOf(Caster, x) * P(0), ValueOf(*u, y) * P(1), *u))
                return true;
        }
        return false;
    }
    // This is expected damage with no random term. For example, with P(0)=100, attack 10 and
    // morale 50, the first term is 100*10*50/100/50 = 10. With P(1)=20 the second term is
    // 20*10/2/100 = 1, and the defence share is then subtracted from 11.
    bool Damage(int64_t bonus) const {
        const int64_t attack = ValueOf(Caster, ATTACK) + bonus;
        const int64_t morale = ValueOf(Caster, StatMorale);
        return Any([&](const TUnit& u) {
            const int64_t damage = P(0) * attack * morale / 100 / 50 + (P(1) * attack / 2) / 100 -
                                   Percent(ValueOf(u, DEFENCE), P(2));
            return damage > 0;
        });
    }
    // Every unit of the groups standing within the square, rows outer.
    bool Area(int radius, const std::function<bool(const TUnit&, int dx, int dy)>& gives) const {
        // The square holds (2*radius+1)^2 cells, and cells off the map are skipped. Every scenario
        // object is scanned for each cell, so the cost is cells times objects. The walk stops at
        // the first unit for which gives is true.
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                if (!Scenario.IsCellOnMap(X + dx, Y + dy))
                    continue;
                for (const TMapObject* object : Scenario.Objects) {
                    if (object->Kind != okGroup || object->CellX() != X + dx ||
                        object->CellY() != Y + dy)
                        continue;
                    for (const TUnit* u : static_cast<const TGroup*>(object)->Units)
                        if (u && gives(*u, dx, dy))
                            return true;
                }
            }
        return false;
    }
    bool AreaFirst(int radius) const {
        // The walk stops at the first unit that decides either way.
        bool decided = false, answer = false;
        // A unit that already has the effect decides false, and a non-immune unit without it
        // decides true. Immune units without the effect are passed over. If no unit decides, the
        // answer stays false.
        Area(radius, [&](const TUnit& u, int, int) {
            if (Has(u) || !Immune(u)) {
                decided = true;
                answer = !Has(u);
            }
            return decided;
        });
        return answer;
    }
    bool AreaUnwarded(int radius) const {
        return Area(radius, [&](const TUnit& u, int, int) { return !Immune(u); });
    }
    // Any immune or hero unit sets the sum to 10000, and later units still add their morale to it.
    // For morales 40 then 30 the sum is 70; if the first unit were a hero it would be 10030. The
    // scaling uses the first unit.
    bool ConvertGroup() const {
        if (Units.empty())
            return false;
        int64_t sum = 0;
        for (const TUnit* u : Units) {
            sum += ValueOf(*u, StatMorale);
            if (Immune(*u) || u->IsHero)
                sum = 10000;
        }
        return Beat(Percent(ValueOf(Caster, StatMorale), P(0)), Percent(sum, P(1)), *Units.front());
    }
};

} // namespace GameData
