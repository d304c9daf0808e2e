#include "game/world/players/ActionRecords.h"

#include <cstddef>

namespace GameData {

namespace {

uint8_t ByteOf(uint32_t value, int index) {
    return uint8_t(value >> (8 * index));
}

TPlayerAction Words(uint32_t code, std::initializer_list<uint32_t> words) {
    TPlayerAction action;
    action.Code = code;
    size_t i = 0;
    for (const uint32_t word : words)
        action.P[i++] = word;
    return action;
}

} // namespace

TPlayerAction TEndTurnAction::Encode() const {
    return Words(Code, {});
}
TEndTurnAction TEndTurnAction::Decode(const TPlayerAction&) {
    return {};
}

TPlayerAction TAttackGroupAction::Encode() const {
    return Words(Code, {TargetID});
}
TAttackGroupAction TAttackGroupAction::Decode(const TPlayerAction& action) {
    return {action.P[0]};
}

TPlayerAction TReportAction::Encode() const {
    return Words(Code, {Outcome});
}
TReportAction TReportAction::Decode(const TPlayerAction& action) {
    return {action.P[0]};
}

TPlayerAction TSelectObjectAction::Encode() const {
    return Words(Code, {ObjectID});
}
TSelectObjectAction TSelectObjectAction::Decode(const TPlayerAction& action) {
    return {action.P[0]};
}

TPlayerAction TMoveGroupAction::Encode() const {
    return Words(Code, {CellX, CellY, Approach,
                        uint32_t(ToGroup ? 1 : 0) | uint32_t(IntoLocation ? 1 : 0) << 8,
                        uint32_t(Reserve), TargetID, Refill});
}
TMoveGroupAction TMoveGroupAction::Decode(const TPlayerAction& action) {
    const uint32_t* p = action.P;
    TMoveGroupAction move;
    move.CellX = p[0];
    move.CellY = p[1];
    move.Approach = p[2];
    move.ToGroup = ByteOf(p[3], 0) != 0;
    move.IntoLocation = ByteOf(p[3], 1) != 0;
    move.Reserve = int32_t(p[4]);
    move.TargetID = p[5];
    move.Refill = ByteOf(p[6], 0);
    return move;
}

TPlayerAction TCastSpellAction::Encode() const {
    return Words(Code, {CasterID, Spell, CellX, CellY});
}
TCastSpellAction TCastSpellAction::Decode(const TPlayerAction& action) {
    return {action.P[0], action.P[1], action.P[2], action.P[3]};
}

TPlayerAction TPitchCampAction::Encode() const {
    return Words(Code, {GroupID});
}
TPitchCampAction TPitchCampAction::Decode(const TPlayerAction& action) {
    return {action.P[0]};
}

TPlayerAction TBreakCampAction::Encode() const {
    return Words(Code, {GroupID});
}
TBreakCampAction TBreakCampAction::Decode(const TPlayerAction& action) {
    return {action.P[0]};
}

TPlayerAction TMarkSplitAction::Encode() const {
    return Words(Code, {uint32_t(Marks[0]) | uint32_t(Marks[1]) << 8 | uint32_t(Marks[2]) << 16});
}
TMarkSplitAction TMarkSplitAction::Decode(const TPlayerAction& action) {
    TMarkSplitAction split;
    for (size_t slot = 0; slot < split.Marks.size(); ++slot)
        split.Marks[slot] = ByteOf(action.P[0], int(slot));
    return split;
}

TPlayerAction TEnterCityAction::Encode() const {
    return Words(Code, {CityID});
}
TEnterCityAction TEnterCityAction::Decode(const TPlayerAction& action) {
    return {action.P[0]};
}

TPlayerAction TAttackCityAction::Encode() const {
    return Words(Code, {CityID});
}
TAttackCityAction TAttackCityAction::Decode(const TPlayerAction& action) {
    return {action.P[0]};
}

TPlayerAction TEnterBuildingAction::Encode() const {
    return Words(Code, {BuildingID});
}
TEnterBuildingAction TEnterBuildingAction::Decode(const TPlayerAction& action) {
    return {action.P[0]};
}

TPlayerAction TLeaveCityAction::Encode() const {
    return Words(Code, {});
}
TLeaveCityAction TLeaveCityAction::Decode(const TPlayerAction&) {
    return {};
}

TPlayerAction TMoveCityUnitAction::Encode() const {
    return Words(Code, {From, UnitID, To, uint32_t(Row)});
}
TMoveCityUnitAction TMoveCityUnitAction::Decode(const TPlayerAction& action) {
    return {action.P[0], action.P[1], action.P[2], int32_t(action.P[3])};
}

TPlayerAction TFightCommandsAction::Encode() const {
    TPlayerAction action = Words(Code, {Answer});
    const std::array<uint32_t, 12> words = CommandWords();
    for (size_t i = 0; i < words.size(); ++i)
        action.P[1 + i] = words[i];
    return action;
}
TFightCommandsAction TFightCommandsAction::Decode(const TPlayerAction& action) {
    TFightCommandsAction commands;
    commands.Answer = action.P[0];
    for (size_t i = 0; i < commands.Slots.size(); ++i) {
        const uint32_t* words = action.P + 1 + 4 * i;
        commands.Slots[i] = {words[0], words[1], words[2], words[3]};
    }
    return commands;
}
std::array<uint32_t, 12> TFightCommandsAction::CommandWords() const {
    std::array<uint32_t, 12> words{};
    for (size_t i = 0; i < Slots.size(); ++i) {
        words[4 * i] = Slots[i].Occupied;
        words[4 * i + 1] = Slots[i].Command;
        words[4 * i + 2] = Slots[i].SpellID;
        words[4 * i + 3] = Slots[i].TargetSlot;
    }
    return words;
}

TPlayerAction TVisitMerchantAction::Encode() const {
    return Words(Code, {Building});
}
TVisitMerchantAction TVisitMerchantAction::Decode(const TPlayerAction& action) {
    return {action.P[0]};
}

TPlayerAction TMerchantPurchaseAction::Encode() const {
    return Words(Code, {Kind, UnitID, Player, Item});
}
TMerchantPurchaseAction TMerchantPurchaseAction::Decode(const TPlayerAction& action) {
    return {action.P[0], action.P[1], action.P[2], action.P[3]};
}

TPlayerAction TConversationChoiceAction::Encode() const {
    return Words(Code, {Answer});
}
TConversationChoiceAction TConversationChoiceAction::Decode(const TPlayerAction& action) {
    return {action.P[0]};
}

} // namespace GameData
