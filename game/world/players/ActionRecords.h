// One typed record per action kind: the only place that knows where each parameter
// lies in a player action's thirteen words. The screens, the computer player, the
// checks and the executor encode and decode through these, so the byte layout sent to
// the peers and kept in replays is written once.
#pragma once

#include "game/world/players/PlayerAction.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace GameData {

struct TEndTurnAction {
    static constexpr uint32_t Code = acEndTurn;
    TPlayerAction Encode() const;
    static TEndTurnAction Decode(const TPlayerAction& action);
};

struct TAttackGroupAction {
    static constexpr uint32_t Code = acAttackGroup;
    uint32_t TargetID = 0;
    TPlayerAction Encode() const;
    static TAttackGroupAction Decode(const TPlayerAction& action);
};

// The end of a posted step: its outcome becomes the poster's result once the story
// and the end checks have run.
struct TReportAction {
    static constexpr uint32_t Code = acReport;
    uint32_t Outcome = arDone;
    TPlayerAction Encode() const;
    static TReportAction Decode(const TPlayerAction& action);
};

struct TSelectObjectAction {
    static constexpr uint32_t Code = acSelectObject;
    uint32_t ObjectID = 0; // 0 selects nothing
    TPlayerAction Encode() const;
    static TSelectObjectAction Decode(const TPlayerAction& action);
};

// The active group's walk: to a cell, onto a group (to join it, or to meet it in a
// mode), or into a town or building.
struct TMoveGroupAction {
    static constexpr uint32_t Code = acMoveGroup;
    static constexpr uint32_t AttackMode = 1;
    static constexpr uint32_t TalkMode = 2;
    uint32_t CellX = 0;
    uint32_t CellY = 0;
    // Nonzero: walk against the target group, in the mode of its lowest byte.
    uint32_t Approach = 0;
    bool ToGroup = false;      // join the target group
    bool IntoLocation = false; // enter the target town or building
    int32_t Reserve = 0;       // action points kept back
    uint32_t TargetID = 0;
    uint8_t Refill = 0; // nonzero: the path costs are filled anew first
    TPlayerAction Encode() const;
    static TMoveGroupAction Decode(const TPlayerAction& action);
};

struct TCastSpellAction {
    static constexpr uint32_t Code = acCastSpell;
    uint32_t CasterID = 0;
    uint32_t Spell = 0;
    uint32_t CellX = 0;
    uint32_t CellY = 0;
    TPlayerAction Encode() const;
    static TCastSpellAction Decode(const TPlayerAction& action);
};

struct TPitchCampAction {
    static constexpr uint32_t Code = acPitchCamp;
    uint32_t GroupID = 0;
    TPlayerAction Encode() const;
    static TPitchCampAction Decode(const TPlayerAction& action);
};

struct TBreakCampAction {
    static constexpr uint32_t Code = acBreakCamp;
    uint32_t GroupID = 0;
    TPlayerAction Encode() const;
    static TBreakCampAction Decode(const TPlayerAction& action);
};

// The selected group's split marks, one byte per slot (nonzero: the unit leaves).
struct TMarkSplitAction {
    static constexpr uint32_t Code = acMarkSplit;
    std::array<uint8_t, 3> Marks{};
    TPlayerAction Encode() const;
    static TMarkSplitAction Decode(const TPlayerAction& action);
};

struct TEnterCityAction {
    static constexpr uint32_t Code = acEnterCity;
    uint32_t CityID = 0;
    TPlayerAction Encode() const;
    static TEnterCityAction Decode(const TPlayerAction& action);
};

struct TAttackCityAction {
    static constexpr uint32_t Code = acAttackCity;
    uint32_t CityID = 0;
    TPlayerAction Encode() const;
    static TAttackCityAction Decode(const TPlayerAction& action);
};

struct TEnterBuildingAction {
    static constexpr uint32_t Code = acEnterBuilding;
    uint32_t BuildingID = 0;
    TPlayerAction Encode() const;
    static TEnterBuildingAction Decode(const TPlayerAction& action);
};

struct TLeaveCityAction {
    static constexpr uint32_t Code = acLeaveCity;
    TPlayerAction Encode() const;
    static TLeaveCityAction Decode(const TPlayerAction& action);
};

// A unit moved between the places of the entered town (gate group, defenders, other
// units); Row -1 lets a defender take the first row with room.
struct TMoveCityUnitAction {
    static constexpr uint32_t Code = acMoveCityUnit;
    uint32_t From = 0;
    uint32_t UnitID = 0;
    uint32_t To = 0;
    int32_t Row = 0;
    TPlayerAction Encode() const;
    static TMoveCityUnitAction Decode(const TPlayerAction& action);
};

// The choosing side's answer and, when it accepts, its three slots' commands.
struct TFightCommandsAction {
    static constexpr uint32_t Code = acFightCommands;
    static constexpr uint32_t Flee = 2;
    static constexpr uint32_t Accept = 3;
    struct TSlotCommand {
        uint32_t Occupied = 0;
        uint32_t Command = 0;
        uint32_t SpellID = 0;
        uint32_t TargetSlot = 0;
    };
    uint32_t Answer = 0;
    std::array<TSlotCommand, 3> Slots{};
    TPlayerAction Encode() const;
    static TFightCommandsAction Decode(const TPlayerAction& action);
    // The twelve command words in the order they are sent.
    std::array<uint32_t, 12> CommandWords() const;
};

struct TVisitMerchantAction {
    static constexpr uint32_t Code = acVisitMerchant;
    static constexpr uint32_t LastBuilding = 5; // merchants 0..3, the town's houses 4 and 5
    uint32_t Building = 0;
    TPlayerAction Encode() const;
    static TVisitMerchantAction Decode(const TPlayerAction& action);
};

struct TMerchantPurchaseAction {
    static constexpr uint32_t Code = acMerchantPurchase;
    uint32_t Kind = 0;
    uint32_t UnitID = 0; // 0 for none
    uint32_t Player = 0; // whose gold pays
    uint32_t Item = 0;
    TPlayerAction Encode() const;
    static TMerchantPurchaseAction Decode(const TPlayerAction& action);
};

struct TConversationChoiceAction {
    static constexpr uint32_t Code = acConversationChoice;
    uint32_t Answer = 0;
    TPlayerAction Encode() const;
    static TConversationChoiceAction Decode(const TPlayerAction& action);
};

} // namespace GameData
