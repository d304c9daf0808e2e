// Golden runs of the hard difficulty: for each level of the campaign, a line of play by
// which the scripted person (CampaignPerson.h) wins the level as the game reads it,
// nothing carried in, headless (CampaignDriver.h). Hard is meant to be hard, not
// closed: the person's win, its turn and the digest of the game as the win was decided
// must be the ones stored here.
//
// When a change alters a run on purpose, update it in the same commit and say why in
// the commit message; the failure prints what the run reached.
#include "game/world/scenario/GameSettings.h"
#include "tests/support/CampaignDriver.h"
#include "tests/support/GameDigest.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int Hard = 2;

struct THardWin {
    int32_t Level;
    uint32_t Seed;
    TestSupport::TCampaignLine Line;
    int WonInTurn;
    uint64_t Digest;
};

TestSupport::TCampaignLine OneDefender() {
    TestSupport::TCampaignLine line;
    line.RowDefenders = 1;
    return line;
}

const THardWin HardWins[] = {
    // Aldo's war band meets the raiders' on the way and storms Ashford.
    {1, 1, {}, 10, 0x9b6f0ac57a651c3aull},
    // One defender holds the keep while the others march with the field army.
    {2, 1, OneDefender(), 16, 0xd52b8674bf55e430ull},
    {3, 1, {}, 15, 0x2d7361854ea1cb26ull},
};

TEST(HardLevels, EachLevelIsWonOnHardByItsStoredLine) {
    // The driver sets the difficulty and the person's options as a player would.
    const GameData::TGameSettings settings = GameData::GameSettings;
    TestSupport::TCampaignDriver driver(VRN_GAME_DATA);
    driver.TakeDigests = true;
    for (const THardWin& win : HardWins) {
        SCOPED_TRACE("level " + std::to_string(win.Level));
        driver.FirstLevel = win.Level;
        driver.LastLevel = win.Level;
        driver.Lines.assign(size_t(win.Level), TestSupport::TCampaignLine{});
        driver.Lines.back() = win.Line;
        const TestSupport::TCampaignRun run = driver.Play(Hard, win.Seed);
        EXPECT_EQ(run.Problem, "");
        ASSERT_EQ(run.Levels.size(), 1u);
        const TestSupport::TLevelResult& level = run.Levels.front();
        EXPECT_EQ(level.Winner, TestSupport::CampaignRuns::CampaignPlayer)
            << "lost or open in turn " << level.Turn;
        EXPECT_EQ(level.Turn, win.WonInTurn);
        EXPECT_EQ(TestSupport::DigestLiteral(level.Digest), TestSupport::DigestLiteral(win.Digest));
    }
    GameData::GameSettings = settings;
}

} // namespace
