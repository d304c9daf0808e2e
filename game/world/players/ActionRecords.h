// One typed record per action kind: the only place that knows where each parameter
// lies in a player action's thirteen words. The screens, the computer player, the
// checks and the executor encode and decode through these, so the byte layout sent to
// the peers and kept in replays is written once: each record lists its fields once
// (Fields()), and the one generic encoder and decoder below walk that list.
#pragma once

#include "game/world/players/PlayerAction.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace GameData {

// The places a record's field may take in the thirteen words.
namespace ActionFields {

// A whole word: an unsigned or signed 32-bit member.
template <class TRecord, class TMember>
struct TWord {
    size_t Index;
    TMember TRecord::*Member;
};
// One byte of a word (0 lowest): a byte or a flag (written 1, read as nonzero).
template <class TRecord, class TMember>
struct TByte {
    size_t Index;
    int Byte;
    TMember TRecord::*Member;
};
// An array of bytes packed into one word, element k in byte k.
template <class TRecord, class TElement, size_t N>
struct TBytes {
    size_t Index;
    std::array<TElement, N> TRecord::*Member;
};
// An array of nested records, element k's fields from word Index + k * Stride on.
template <class TRecord, class TElement, size_t N>
struct TEach {
    size_t Index;
    size_t Stride;
    std::array<TElement, N> TRecord::*Member;
};

template <class TRecord, class TMember>
constexpr TWord<TRecord, TMember> Word(size_t index, TMember TRecord::*member) {
    static_assert(sizeof(TMember) == 4 && std::is_integral_v<TMember>);
    return {index, member};
}
template <class TRecord, class TMember>
constexpr TByte<TRecord, TMember> Byte(size_t index, int byte, TMember TRecord::*member) {
    static_assert(sizeof(TMember) == 1);
    return {index, byte, member};
}
template <class TRecord, class TElement, size_t N>
constexpr TBytes<TRecord, TElement, N> Bytes(size_t index,
                                             std::array<TElement, N> TRecord::*member) {
    static_assert(sizeof(TElement) == 1 && N <= 4);
    return {index, member};
}
template <class TRecord, class TElement, size_t N>
constexpr TEach<TRecord, TElement, N> Each(size_t index, size_t stride,
                                           std::array<TElement, N> TRecord::*member) {
    return {index, stride, member};
}

constexpr uint8_t ByteOf(uint32_t value, int index) {
    return uint8_t(value >> (8 * index));
}

template <class TRecord>
void Put(const TRecord& record, uint32_t* words);
template <class TRecord>
void Get(TRecord& record, const uint32_t* words);

template <class R, class M>
void PutField(const TWord<R, M>& f, const R& record, uint32_t* words) {
    words[f.Index] = uint32_t(record.*f.Member);
}
template <class R, class M>
void PutField(const TByte<R, M>& f, const R& record, uint32_t* words) {
    words[f.Index] |= uint32_t(uint8_t(record.*f.Member)) << (8 * f.Byte);
}
template <class R, class E, size_t N>
void PutField(const TBytes<R, E, N>& f, const R& record, uint32_t* words) {
    for (size_t k = 0; k < N; ++k)
        words[f.Index] |= uint32_t(uint8_t((record.*f.Member)[k])) << (8 * k);
}
template <class R, class E, size_t N>
void PutField(const TEach<R, E, N>& f, const R& record, uint32_t* words) {
    for (size_t k = 0; k < N; ++k)
        Put((record.*f.Member)[k], words + f.Index + k * f.Stride);
}

template <class R, class M>
void GetField(const TWord<R, M>& f, R& record, const uint32_t* words) {
    record.*f.Member = M(words[f.Index]);
}
template <class R, class M>
void GetField(const TByte<R, M>& f, R& record, const uint32_t* words) {
    record.*f.Member = M(ByteOf(words[f.Index], f.Byte));
}
template <class R, class E, size_t N>
void GetField(const TBytes<R, E, N>& f, R& record, const uint32_t* words) {
    for (size_t k = 0; k < N; ++k)
        (record.*f.Member)[k] = E(ByteOf(words[f.Index], int(k)));
}
template <class R, class E, size_t N>
void GetField(const TEach<R, E, N>& f, R& record, const uint32_t* words) {
    for (size_t k = 0; k < N; ++k)
        Get((record.*f.Member)[k], words + f.Index + k * f.Stride);
}

// The words a record's fields reach, so that a field list past the thirteen words
// fails to compile.
template <class TRecord>
constexpr size_t WordsUsed();
template <class R, class M>
constexpr size_t EndOf(const TWord<R, M>& f) {
    return f.Index + 1;
}
template <class R, class M>
constexpr size_t EndOf(const TByte<R, M>& f) {
    return f.Index + 1;
}
template <class R, class E, size_t N>
constexpr size_t EndOf(const TBytes<R, E, N>& f) {
    return f.Index + 1;
}
template <class R, class E, size_t N>
constexpr size_t EndOf(const TEach<R, E, N>& f) {
    return f.Index + (N - 1) * f.Stride + WordsUsed<E>();
}

template <class TRecord>
constexpr size_t WordsUsed() {
    return std::apply(
        [](const auto&... f) {
            return std::max({size_t(0), EndOf(f)...});
        },
        TRecord::Fields());
}

template <class TRecord>
void Put(const TRecord& record, uint32_t* words) {
    std::apply([&](const auto&... f) { (PutField(f, record, words), ...); }, TRecord::Fields());
}
template <class TRecord>
void Get(TRecord& record, const uint32_t* words) {
    std::apply([&](const auto&... f) { (GetField(f, record, words), ...); }, TRecord::Fields());
}

} // namespace ActionFields

// The action that carries the record: its kind's code and its fields where its field
// list puts them, every other word 0.
template <class TRecord>
TPlayerAction EncodeRecord(const TRecord& record) {
    static_assert(ActionFields::WordsUsed<TRecord>() <= std::size(TPlayerAction{}.P));
    TPlayerAction action;
    action.Code = TRecord::Code;
    ActionFields::Put(record, action.P);
    return action;
}
// The record read from an action's words, whatever its code.
template <class TRecord>
TRecord DecodeRecord(const TPlayerAction& action) {
    TRecord record{};
    ActionFields::Get(record, action.P);
    return record;
}

// A record's code, its encoder and its decoder; its fields are listed in its own
// Fields().
#define VRN_ACTION_RECORD(TRecordType, code)                                                       \
    static constexpr uint32_t Code = code;                                                         \
    TPlayerAction Encode() const {                                                                 \
        return EncodeRecord(*this);                                                                \
    }                                                                                              \
    static TRecordType Decode(const TPlayerAction& action) {                                       \
        return DecodeRecord<TRecordType>(action);                                                  \
    }

struct TEndTurnAction {
    VRN_ACTION_RECORD(TEndTurnAction, acEndTurn)
    static constexpr auto Fields() { return std::tuple{}; }
};

struct TAttackGroupAction {
    VRN_ACTION_RECORD(TAttackGroupAction, acAttackGroup)
    uint32_t TargetID = 0;
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Word(0, &TAttackGroupAction::TargetID)};
    }
};

// The end of a posted step: its outcome becomes the poster's result once the story
// and the end checks have run.
struct TReportAction {
    VRN_ACTION_RECORD(TReportAction, acReport)
    uint32_t Outcome = arDone;
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Word(0, &TReportAction::Outcome)};
    }
};

struct TSelectObjectAction {
    VRN_ACTION_RECORD(TSelectObjectAction, acSelectObject)
    uint32_t ObjectID = 0; // 0 selects nothing
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Word(0, &TSelectObjectAction::ObjectID)};
    }
};

// The active group's walk: to a cell, onto a group (to join it, or to meet it in a
// mode), or into a town or building.
struct TMoveGroupAction {
    VRN_ACTION_RECORD(TMoveGroupAction, acMoveGroup)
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
    static constexpr auto Fields() {
        using namespace ActionFields;
        using T = TMoveGroupAction;
        return std::tuple{Word(0, &T::CellX),           Word(1, &T::CellY),
                          Word(2, &T::Approach),        Byte(3, 0, &T::ToGroup),
                          Byte(3, 1, &T::IntoLocation), Word(4, &T::Reserve),
                          Word(5, &T::TargetID),        Byte(6, 0, &T::Refill)};
    }
};

struct TCastSpellAction {
    VRN_ACTION_RECORD(TCastSpellAction, acCastSpell)
    uint32_t CasterID = 0;
    uint32_t Spell = 0;
    uint32_t CellX = 0;
    uint32_t CellY = 0;
    static constexpr auto Fields() {
        using namespace ActionFields;
        using T = TCastSpellAction;
        return std::tuple{Word(0, &T::CasterID), Word(1, &T::Spell), Word(2, &T::CellX),
                          Word(3, &T::CellY)};
    }
};

struct TPitchCampAction {
    VRN_ACTION_RECORD(TPitchCampAction, acPitchCamp)
    uint32_t GroupID = 0;
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Word(0, &TPitchCampAction::GroupID)};
    }
};

struct TBreakCampAction {
    VRN_ACTION_RECORD(TBreakCampAction, acBreakCamp)
    uint32_t GroupID = 0;
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Word(0, &TBreakCampAction::GroupID)};
    }
};

// The selected group's split marks, one byte per slot (nonzero: the unit leaves).
struct TMarkSplitAction {
    VRN_ACTION_RECORD(TMarkSplitAction, acMarkSplit)
    std::array<uint8_t, 3> Marks{};
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Bytes(0, &TMarkSplitAction::Marks)};
    }
};

struct TEnterCityAction {
    VRN_ACTION_RECORD(TEnterCityAction, acEnterCity)
    uint32_t CityID = 0;
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Word(0, &TEnterCityAction::CityID)};
    }
};

struct TAttackCityAction {
    VRN_ACTION_RECORD(TAttackCityAction, acAttackCity)
    uint32_t CityID = 0;
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Word(0, &TAttackCityAction::CityID)};
    }
};

struct TEnterBuildingAction {
    VRN_ACTION_RECORD(TEnterBuildingAction, acEnterBuilding)
    uint32_t BuildingID = 0;
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Word(0, &TEnterBuildingAction::BuildingID)};
    }
};

struct TLeaveCityAction {
    VRN_ACTION_RECORD(TLeaveCityAction, acLeaveCity)
    static constexpr auto Fields() { return std::tuple{}; }
};

// A unit moved between the places of the entered town (gate group, defenders, other
// units); Row -1 lets a defender take the first row with room.
struct TMoveCityUnitAction {
    VRN_ACTION_RECORD(TMoveCityUnitAction, acMoveCityUnit)
    uint32_t From = 0;
    uint32_t UnitID = 0;
    uint32_t To = 0;
    int32_t Row = 0;
    static constexpr auto Fields() {
        using namespace ActionFields;
        using T = TMoveCityUnitAction;
        return std::tuple{Word(0, &T::From), Word(1, &T::UnitID), Word(2, &T::To),
                          Word(3, &T::Row)};
    }
};

// The choosing side's answer and, when it accepts, its three slots' commands.
struct TFightCommandsAction {
    VRN_ACTION_RECORD(TFightCommandsAction, acFightCommands)
    static constexpr uint32_t Flee = 2;
    static constexpr uint32_t Accept = 3;
    struct TSlotCommand {
        uint32_t Occupied = 0;
        uint32_t Command = 0;
        uint32_t SpellID = 0;
        uint32_t TargetSlot = 0;
        static constexpr auto Fields() {
            using namespace ActionFields;
            using T = TSlotCommand;
            return std::tuple{Word(0, &T::Occupied), Word(1, &T::Command), Word(2, &T::SpellID),
                              Word(3, &T::TargetSlot)};
        }
    };
    uint32_t Answer = 0;
    std::array<TSlotCommand, 3> Slots{};
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Word(0, &TFightCommandsAction::Answer),
                          Each(1, 4, &TFightCommandsAction::Slots)};
    }
    // The twelve command words in the order they are sent.
    std::array<uint32_t, 12> CommandWords() const;
};

struct TVisitMerchantAction {
    VRN_ACTION_RECORD(TVisitMerchantAction, acVisitMerchant)
    static constexpr uint32_t LastBuilding = 5; // merchants 0..3, the town's houses 4 and 5
    uint32_t Building = 0;
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Word(0, &TVisitMerchantAction::Building)};
    }
};

struct TMerchantPurchaseAction {
    VRN_ACTION_RECORD(TMerchantPurchaseAction, acMerchantPurchase)
    uint32_t Kind = 0;
    uint32_t UnitID = 0; // 0 for none
    uint32_t Player = 0; // whose gold pays
    uint32_t Item = 0;
    static constexpr auto Fields() {
        using namespace ActionFields;
        using T = TMerchantPurchaseAction;
        return std::tuple{Word(0, &T::Kind), Word(1, &T::UnitID), Word(2, &T::Player),
                          Word(3, &T::Item)};
    }
};

struct TConversationChoiceAction {
    VRN_ACTION_RECORD(TConversationChoiceAction, acConversationChoice)
    uint32_t Answer = 0;
    static constexpr auto Fields() {
        using namespace ActionFields;
        return std::tuple{Word(0, &TConversationChoiceAction::Answer)};
    }
};

#undef VRN_ACTION_RECORD

// Every action kind's record, in the order of their codes: the one list the checks and
// the executor are dispatched over, so a kind without its check or its execution fails
// to compile.
template <class... TRecords>
struct TActionKindList {
    static constexpr size_t Count = sizeof...(TRecords);
};
using TActionKinds =
    TActionKindList<TEndTurnAction, TAttackGroupAction, TReportAction, TSelectObjectAction,
                    TMoveGroupAction, TCastSpellAction, TPitchCampAction, TBreakCampAction,
                    TMarkSplitAction, TEnterCityAction, TAttackCityAction, TEnterBuildingAction,
                    TLeaveCityAction, TMoveCityUnitAction, TFightCommandsAction,
                    TVisitMerchantAction, TMerchantPurchaseAction, TConversationChoiceAction>;

namespace ActionFields {
template <class... TRecords>
constexpr bool CodesInOrder(TActionKindList<TRecords...>) {
    uint32_t next = 1;
    return ((TRecords::Code == next++) && ...);
}
} // namespace ActionFields
static_assert(TActionKinds::Count == LastActionCode && ActionFields::CodesInOrder(TActionKinds{}),
              "every action code 1..LastActionCode has its record, listed in code order");

namespace ActionFields {
template <class... TRecords, class TVisitor, class TUnknown>
auto Visit(TActionKindList<TRecords...>, const TPlayerAction& action, TVisitor& visitor,
           TUnknown& unknown) {
    using TResult = std::invoke_result_t<TUnknown&>;
    if constexpr (std::is_void_v<TResult>) {
        const bool known =
            ((action.Code == TRecords::Code ? (visitor(TRecords::Decode(action)), true) : false) ||
             ...);
        if (!known)
            unknown();
    } else {
        std::optional<TResult> result;
        ((action.Code == TRecords::Code ? (result.emplace(visitor(TRecords::Decode(action))), true)
                                        : false) ||
         ...);
        return result ? *std::move(result) : unknown();
    }
}
} // namespace ActionFields

// Calls visitor with the action decoded as its kind's record, or unknown() for a code no
// kind has; both give the same result type.
template <class TVisitor, class TUnknown>
auto VisitAction(const TPlayerAction& action, TVisitor&& visitor, TUnknown&& unknown) {
    return ActionFields::Visit(TActionKinds{}, action, visitor, unknown);
}

} // namespace GameData
