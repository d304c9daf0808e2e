// The one way the game state changes: a player action, taken and executed on the
// main thread, and in a networked game sent to every peer with its sequence number.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace GameData {

enum TActionCode : uint32_t {
    acNone = 0,
    acEndTurn = 1,
    acAttackGroup = 2,
    acReport = 3,
    acSelectObject = 4,
    acMoveGroup = 5,
    acCastSpell = 6,
    acPitchCamp = 7,
    acBreakCamp = 8,
    acMarkSplit = 9,
    acEnterCity = 10,
    acAttackCity = 11,
    acEnterBuilding = 12,
    acLeaveCity = 13,
    acMoveCityUnit = 14,
    acFightCommands = 15,
    acVisitMerchant = 16,
    acMerchantPurchase = 17,
    acConversationChoice = 18,
};
constexpr uint32_t LastActionCode = acConversationChoice;

enum TActionResult : int32_t {
    arPending = 0,
    arDone = 1,
    arSpotted = 2,
    arNoActionPoints = 3,
    arMustPack = 4,
    arBlocked = 5,
    arMustStayInGroup = 6,
    arCannotGoThere = 7,
    arStoppedByConversation = 8,
};
constexpr int32_t LastActionResult = arStoppedByConversation;

// Every field is a naturally aligned 32- or 16-bit word: the records have no padding
// and are sent and stored byte for byte as they lie in memory.
struct TPlayerAction {
    uint32_t Code = acNone;
    uint32_t P[13] = {}; // P1..P13 are P[0]..P[12]
};

constexpr uint32_t ActionMessageType = 1;

// The sender of an action posted by this machine itself (its screens, its computer
// players, its own rules); a replayed action carries the network player that sent it,
// never 0.
constexpr uint32_t LocalSender = 0;

struct TActionMessage {
    uint32_t Size = 0; // 68
    uint32_t Type = 0; // ActionMessageType
    uint32_t Sequence = 0;
    TPlayerAction Action;
};

// The message that carries the action numbered sequence to the peers.
inline TActionMessage MakeActionMessage(uint32_t sequence, const TPlayerAction& action) {
    return {sizeof(TActionMessage), ActionMessageType, sequence, action};
}

struct TSighting {
    uint16_t Kind = 0;
    uint16_t Reserved = 0;
    uint16_t CellX = 0;
    uint16_t CellY = 0;
    uint32_t UnitID = 0;
    uint32_t Extra = 0;
};
// Every peer sends one after it has executed an end of turn: the digest of its shared
// state (StateDigest.h) for the turn and the player whose turn ended.
constexpr uint32_t DigestMessageType = 2;

struct TDigestMessage {
    uint32_t Size = 0; // 24
    uint32_t Type = 0; // DigestMessageType
    uint32_t Turn = 0;
    uint32_t PlayerIndex = 0;
    uint32_t DigestLow = 0;
    uint32_t DigestHigh = 0;
};

// Every game in a network session sends one every few seconds while it runs, whoever
// is on turn: a peer whose person thinks long is not mistaken for one whose game stopped.
constexpr uint32_t AliveMessageType = 3;

struct TAliveMessage {
    uint32_t Size = 0; // 8
    uint32_t Type = 0; // AliveMessageType
};

// True for a well-formed alive message.
bool IsAliveMessage(const std::vector<uint8_t>& bytes);
// The action message the bytes hold; none unless they are one, whole and well-formed.
std::optional<TActionMessage> ReadActionMessage(const std::vector<uint8_t>& bytes);

static_assert(sizeof(TPlayerAction) == 56);
static_assert(sizeof(TAliveMessage) == 8);
static_assert(sizeof(TDigestMessage) == 24);
static_assert(std::is_trivially_copyable_v<TDigestMessage>);
static_assert(sizeof(TActionMessage) == 68);
static_assert(sizeof(TSighting) == 16);
static_assert(std::is_trivially_copyable_v<TActionMessage>);

enum TSightingKind : uint16_t {
    skUnitMoved = 1,
    skSpellSeen = 2,
    skUnitSpotted = 3,
    skUnitEnteredCity = 4,
};

} // namespace GameData
