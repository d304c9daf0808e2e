// Each action kind's record writes its parameters where the peers and the stored
// replays expect them, and reads back what it wrote.
#include "game/world/players/ActionRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace GameData;

using TWords = std::array<uint32_t, 13>;

// Copies the record's parameter words into a zeroed array of thirteen, so a brace list that names
// only the first few words expects zero in all the rest.
TWords WordsOf(const TPlayerAction& action) {
    TWords words{};
    std::copy(std::begin(action.P), std::end(action.P), words.begin());
    return words;
}

// Worked example for the move: TalkMode lands as 2 in the third word; ToGroup and IntoLocation
// share the fourth word, one in the low byte and one at bit 8, giving 0x101; a Reserve of -3 is
// stored as its two's complement.
TEST(ActionRecordsTest, EachKindLiesOnTheWireAsBefore) {
    TMoveGroupAction move;
    move.CellX = 4;
    move.CellY = 9;
    move.Approach = TMoveGroupAction::TalkMode;
    move.ToGroup = true;
    move.IntoLocation = true;
    move.Reserve = -3;
    move.TargetID = 77;
    move.Refill = 1;
    TFightCommandsAction fight;
    fight.Answer = TFightCommandsAction::Accept;
    fight.Slots[1] = {1, 2, 3, 4};
    // Each case pairs a record's encoding with the action code and the exact words peers and
    // stored replays read.
    const struct {
        const char* Name;
        TPlayerAction Action;
        uint32_t Code;
        TWords Words;
    } cases[] = {
        {"move", move.Encode(), acMoveGroup, {4, 9, 2, 0x101, uint32_t(-3), 77, 1}},
        {"split", TMarkSplitAction{{1, 0, 1}}.Encode(), acMarkSplit, {0x010001}},
        {"cast", TCastSpellAction{5, 6, 7, 8}.Encode(), acCastSpell, {5, 6, 7, 8}},
        {"town move",
         TMoveCityUnitAction{0, 12, 1, -1}.Encode(),
         acMoveCityUnit,
         {0, 12, 1, 0xFFFFFFFF}},
        {"purchase",
         TMerchantPurchaseAction{2, 0, 1, 30}.Encode(),
         acMerchantPurchase,
         {2, 0, 1, 30}},
        {"fight commands", fight.Encode(), acFightCommands, {3, 0, 0, 0, 0, 1, 2, 3, 4}},
        {"end of turn", TEndTurnAction{}.Encode(), acEndTurn, {}},
    };
    // SCOPED_TRACE names the kind in any failure, since every case runs through the same two
    // checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Action.Code, c.Code);
        EXPECT_EQ(WordsOf(c.Action), c.Words);
    }
}

TEST(ActionRecordsTest, DecodingGivesBackWhatWasEncoded) {
    TMoveGroupAction move;
    move.CellX = 11;
    move.Approach = TMoveGroupAction::AttackMode;
    move.Reserve = 25;
    move.TargetID = 0xABCDEF;
    move.Refill = 1;
    // Decoding and re-encoding must give back the very words, so a field that Decode drops or
    // Encode moves shows up here.
    EXPECT_EQ(WordsOf(TMoveGroupAction::Decode(move.Encode()).Encode()), WordsOf(move.Encode()));
    const TMoveGroupAction read = TMoveGroupAction::Decode(move.Encode());
    // Flags never set on the original must read back false rather than picking up bits of
    // neighbouring fields.
    EXPECT_FALSE(read.ToGroup);
    EXPECT_FALSE(read.IntoLocation);
    EXPECT_EQ(read.Reserve, 25);

    TFightCommandsAction fight;
    fight.Answer = TFightCommandsAction::Flee;
    fight.Slots = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}};
    const TFightCommandsAction back = TFightCommandsAction::Decode(fight.Encode());
    EXPECT_EQ(back.Answer, fight.Answer);
    // CommandWords lays the three slots of four commands end to end in slot order, twelve words in
    // all.
    EXPECT_EQ(back.CommandWords(),
              (std::array<uint32_t, 12>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // A row of -1 must come back negative after travelling as an unsigned word.
    EXPECT_EQ(TMoveCityUnitAction::Decode(TMoveCityUnitAction{2, 3, 0, -1}.Encode()).Row, -1);
    EXPECT_EQ(TMarkSplitAction::Decode(TMarkSplitAction{{0, 1, 0}}.Encode()).Marks,
              (std::array<uint8_t, 3>{0, 1, 0}));
}

// Every kind's record reads and writes any thirteen words as the hand-written encoders
// and decoders did: the digest of each kind's decode-then-encode of pseudo-random words
// (whole words, and words with only their low or high bytes set) is the one they gave.
template <class... TRecords>
void MixRoundTrips(TActionKindList<TRecords...>, uint64_t& digest, const TPlayerAction& action) {
    // FNV-1a step: xor the word in, then multiply by the 64-bit FNV prime; the offset basis is the
    // digest's starting value in the test below.
    const auto add = [&](uint32_t word) {
        digest ^= word;
        digest *= 1099511628211ull;
    };
    (
        [&] {
            // The fold expands left to right over the kind list, so every kind decodes the same
            // action in list order; reordering or adding kinds changes the digest.
            const TPlayerAction back = TRecords::Decode(action).Encode();
            add(back.Code);
            for (const uint32_t word : back.P)
                add(word);
        }(),
        ...);
}

TEST(ActionRecordsTest, EveryKindKeepsItsLayoutForAnyWords) {
    uint64_t digest = 14695981039346656037ull;
    // Xorshift64 state; a fixed start makes the 256 rounds of words, and so the digest, the same
    // on every run.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int round = 0; round < 256; ++round) {
        TPlayerAction action;
        for (uint32_t& word : action.P) {
            // Standard xorshift64 step with shifts 13, 7 and 17.
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            // Round 0, 3, 6 ... keeps only the top byte, a word below 256; round 1, 4, ... keeps
            // 24 bits, a word below 2^24; the rest keep the low 32 bits of the state, a whole
            // word.
            word = uint32_t(state >> (round % 3 == 0 ? 56 : round % 3 == 1 ? 40 : 0));
        }
        MixRoundTrips(TActionKinds{}, digest, action);
    }
    // Any change to how a kind reads or writes its words, or to the list of kinds, changes this
    // value.
    EXPECT_EQ(digest, 0x297175fbde985a65ull);
}

} // namespace
