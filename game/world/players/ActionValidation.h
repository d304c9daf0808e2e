// Actions come from the screens, the computer player and other machines alike; the
// executor checks each against the world before giving it its effect.
#pragma once

#include "game/world/players/ActionRecords.h"
#include "game/world/players/AnswerPrompt.h"
#include "game/world/players/PlayerAction.h"

#include <type_traits>
#include <utility>

namespace GameData {

class TBuilding;
class TCity;
class TGroup;
class TMapObject;
class TPlayer;
class TScenario;
class TUnit;

// 0 when the player on turn may execute the action, else the result its poster gets.
// Only state that every machine shares is consulted, never what one machine's screens
// show, so every machine refuses alike and the games stay in step. Orders name the
// player's own selected (for a move, active) group; attacks need an enemy that can
// defend, faced from beside it or from a town's cells; entries need the location's
// cells and the points for the entry cost (arNoActionPoints without them); a spell's
// caster stands in the group and can cast it on the cell; town actions need an entered
// town. While a fight or a conversation holds the game (TScenario::Prompt) only the
// answer it awaits passes: the fight's commands from the machine that answers for the
// side whose prompt is open, the page's answer from the one that answers for the player
// on turn; both are refused at any other time. A peer's action passes only for the
// player it holds (LocalSender: this machine's own). Anything
// else naming an absent object, a cell off the map or an argument out of range (a move's
// reserve beyond 0..the group's points among them) is refused with "cannot go there"
// (arCannotGoThere).
int32_t ValidateAction(const TScenario& scenario, const TPlayerAction& action,
                       uint32_t sender = LocalSender);

// Whether the prompt takes the action from the sender as its answer: fight commands
// (flee or accept) from the machine that answers for the side awaited, a page's answer
// from the one that answers for the player on turn. The one rule every reader of the
// peers' messages and the executor apply alike.
bool IsAwaitedAnswer(const TScenario& scenario, const TAnswerPrompt& prompt,
                     const TPlayerAction& action, uint32_t sender);

// The town whose gate group the player's group has become by entering it; null when
// the player stands in none.
TCity* FindEnteredCity(const TScenario& scenario, const TPlayer& player);
// A move of a unit between the places of the town the player has entered: the
// player's own unit, standing in the place named, moved between the gate group, the
// defender rows (only in the player's own town) and the other units, into a place
// with room that takes it. Moving a defender onto its own row is valid and changes
// nothing.
bool IsValidCityMove(const TScenario& scenario, const TPlayer& player, uint32_t from,
                     uint32_t unitID, uint32_t to, int32_t row);

// One check per action kind (TActionKinds), each the first half of the kind's handler:
// Find makes the look-ups the execution works on and fails when one the action needs is
// missing; Check runs Find and then the kind's rules on what it found, 0 when the action
// passes, else the result its poster gets (ValidateAction above). The executor
// (game/session) runs Find again and hands what it found to the kind's execution, so
// that nothing it works on is looked up twice or taken unchecked. A kind with no
// specialization here fails to compile wherever the kinds are dispatched.
template <class TRecord>
struct TActionCheck;

// Nothing to look up.
struct TNothingFound {};
template <class TRecord>
struct TFindsNothing {
    using TFound = TNothingFound;
    static bool Find(const TScenario&, const TPlayer&, const TRecord&, TFound&) { return true; }
};

template <>
struct TActionCheck<TEndTurnAction> : TFindsNothing<TEndTurnAction> {
    static int32_t Check(const TScenario&, const TPlayer&, const TEndTurnAction&, TFound&);
};
template <>
struct TActionCheck<TAttackGroupAction> {
    struct TFound {
        TGroup* Attacker = nullptr; // the player's selected group
        TGroup* Target = nullptr;
    };
    static bool Find(const TScenario&, const TPlayer&, const TAttackGroupAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TAttackGroupAction&, TFound&);
};
template <>
struct TActionCheck<TReportAction> : TFindsNothing<TReportAction> {
    static int32_t Check(const TScenario&, const TPlayer&, const TReportAction&, TFound&);
};
template <>
struct TActionCheck<TSelectObjectAction> {
    struct TFound {
        TMapObject* Object = nullptr; // null for an ID of 0
    };
    static bool Find(const TScenario&, const TPlayer&, const TSelectObjectAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TSelectObjectAction&, TFound&);
};
template <>
struct TActionCheck<TMoveGroupAction> {
    struct TFound {
        TGroup* Group = nullptr;        // the player's active group
        TGroup* TargetGroup = nullptr;  // joined or approached
        TMapObject* Location = nullptr; // entered
    };
    static bool Find(const TScenario&, const TPlayer&, const TMoveGroupAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TMoveGroupAction&, TFound&);
};
template <>
struct TActionCheck<TCastSpellAction> {
    struct TFound {
        TGroup* Group = nullptr; // the player's selected group
    };
    static bool Find(const TScenario&, const TPlayer&, const TCastSpellAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TCastSpellAction&, TFound&);
};
// Pitching and breaking a camp differ only in the camp state the group must be in.
template <class TCampRecord>
struct TCampCheck {
    struct TFound {
        TGroup* Group = nullptr;
    };
    static bool Find(const TScenario&, const TPlayer&, const TCampRecord&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TCampRecord&, TFound&);
};
template <>
struct TActionCheck<TPitchCampAction> : TCampCheck<TPitchCampAction> {};
template <>
struct TActionCheck<TBreakCampAction> : TCampCheck<TBreakCampAction> {};
template <>
struct TActionCheck<TMarkSplitAction> {
    struct TFound {
        TGroup* Group = nullptr; // the player's selected group
    };
    static bool Find(const TScenario&, const TPlayer&, const TMarkSplitAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TMarkSplitAction&, TFound&);
};
template <>
struct TActionCheck<TEnterCityAction> {
    struct TFound {
        TCity* City = nullptr;
        TGroup* Group = nullptr; // the player's selected group; null: the town opens from the map
    };
    static bool Find(const TScenario&, const TPlayer&, const TEnterCityAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TEnterCityAction&, TFound&);
};
template <>
struct TActionCheck<TAttackCityAction> {
    struct TFound {
        TGroup* Attacker = nullptr; // the player's selected group
        TCity* City = nullptr;
    };
    static bool Find(const TScenario&, const TPlayer&, const TAttackCityAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TAttackCityAction&, TFound&);
};
template <>
struct TActionCheck<TEnterBuildingAction> {
    struct TFound {
        TBuilding* Building = nullptr;
        TGroup* Group = nullptr; // the player's selected group
    };
    static bool Find(const TScenario&, const TPlayer&, const TEnterBuildingAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TEnterBuildingAction&, TFound&);
};
template <>
struct TActionCheck<TLeaveCityAction> {
    struct TFound {
        TCity* City = nullptr; // the town the player has entered
    };
    static bool Find(const TScenario&, const TPlayer&, const TLeaveCityAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TLeaveCityAction&, TFound&);
};
template <>
struct TActionCheck<TMoveCityUnitAction> {
    struct TFound {
        TCity* City = nullptr; // the town the player has entered
        TUnit* Unit = nullptr;
    };
    static bool Find(const TScenario&, const TPlayer&, const TMoveCityUnitAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TMoveCityUnitAction&, TFound&);
};
template <>
struct TActionCheck<TFightCommandsAction> : TFindsNothing<TFightCommandsAction> {
    static int32_t Check(const TScenario&, const TPlayer&, const TFightCommandsAction&, TFound&);
};
template <>
struct TActionCheck<TVisitMerchantAction> {
    struct TFound {
        TCity* City = nullptr; // the town the player has entered
    };
    static bool Find(const TScenario&, const TPlayer&, const TVisitMerchantAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TVisitMerchantAction&, TFound&);
};
template <>
struct TActionCheck<TMerchantPurchaseAction> {
    struct TFound {
        TCity* City = nullptr; // the town the player has entered
    };
    static bool Find(const TScenario&, const TPlayer&, const TMerchantPurchaseAction&, TFound&);
    static int32_t Check(const TScenario&, const TPlayer&, const TMerchantPurchaseAction&, TFound&);
};
template <>
struct TActionCheck<TConversationChoiceAction> : TFindsNothing<TConversationChoiceAction> {
    static int32_t Check(const TScenario&, const TPlayer&, const TConversationChoiceAction&,
                         TFound&);
};

// The kind's look-ups for the record, and execute(found) when they all succeed; false,
// nothing run, when one is missing.
template <class TRecord, class TExecute>
bool WithFound(const TScenario& scenario, const TPlayer& player, const TRecord& record,
               TExecute&& execute) {
    typename TActionCheck<TRecord>::TFound found;
    if (!TActionCheck<TRecord>::Find(scenario, player, record, found))
        return false;
    execute(std::as_const(found));
    return true;
}

} // namespace GameData
