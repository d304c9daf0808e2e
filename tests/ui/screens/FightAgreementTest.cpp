// A fight shown on screen, the same fight run in the background under the screen, and
// the same fight played by the session without any fight screen, from one start and one
// seed, end in the same world and the same random state: the screen only plays out what
// the battle's rules decided, so a peer that shows a fight, a peer that does not and a
// headless run stay in step.
#include "engine/core/Random.h"
#include "game/session/Session.h"
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/AnswerPrompt.h"
#include "game/world/units/Unit.h"
#include "tests/engine/graphics/SpriteFixtures.h"
#include "tests/support/RawAction.h"
#include "tests/support/RecordedMapSounds.h"
#include "tests/support/StateDigest.h"
#include "tests/ui/screens/FightWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace GameData;

using TestSupport::TFightWorld;
using TestSupport::TLineUp;

constexpr int Footman = 1, Archer = 2, Knight = 3, Wolf = 4, Skeleton = 6, Wizard = 10,
              Priestess = 11;

struct TStart {
    const char* Name;
    TLineUp Attackers;
    TLineUp Defenders;
    int Level;
};

struct TOutcome {
    uint64_t Digest = 0;
    Base::TRandomSeed Random{};
    bool Ended = false;
    std::vector<int> AttackerPoints;
};

using TWords = std::array<uint32_t, 12>;

// Answers each side's prompt with the next set of a list, as the executor hands a
// fight-command action over, whoever owns the side; the shown and the background
// fight both tick it while they wait.
class TScriptedDialog : public Main::TFightDialog {
public:
    using TFightDialog::TFightDialog;

    void Tick() override {
        if (AwaitsSideCommands() && Next < Script.size())
            SetSideCommands(Main::frAccept, Script[Next++].data());
        TFightDialog::Tick();
    }

    std::vector<TWords> Script;
    size_t Next = 0;
};

// The shown fight with or without a frame drawn after every tick: drawing decides
// nothing.
enum class TParty { Shown, ShownAndDrawn, Background, Headless };

// The session without a fight screen executes the attack; a scripted dialog's answers
// reach it as the fight-command actions its stream would carry.
bool PlayHeadless(TFightWorld& world) {
    TScenario& scenario = *world.Game->Scenario;
    GameSession::TSession session(scenario);
    std::vector<TWords> script;
    size_t next = 0;
    if (const auto* scripted = dynamic_cast<const TScriptedDialog*>(world.Dialog))
        script = scripted->Script;
    // A scripted side belongs to a peer: its answers come from that peer's machine.
    const auto peerOf = [](int player) { return uint32_t(100 + player); };
    if (!script.empty())
        for (int i = 0; i < scenario.PlayerCount(); ++i)
            scenario.NetworkPlayers[size_t(i)] = peerOf(i);
    session.Waiting = [&] {
        TPlayer* player = scenario.CurrentPlayer;
        const TAnswerPrompt prompt = session.CurrentPrompt();
        if (next >= script.size() || player->HasPendingAction() ||
            prompt.Kind != TAnswerKind::FightSide)
            return;
        TFightCommandsAction commands;
        commands.Answer = TFightCommandsAction::Accept;
        const TWords& words = script[next++];
        for (size_t i = 0; i < commands.Slots.size(); ++i)
            commands.Slots[i] = {words[4 * i], words[4 * i + 1], words[4 * i + 2],
                                 words[4 * i + 3]};
        player->PostAction(false, commands.Encode(),
                           script.empty() ? LocalSender : peerOf(prompt.Player));
    };
    scenario.CurrentPlayer->PostAction(false, RawAction(acAttackGroup, world.Defender->ID),
                                       script.empty() ? LocalSender
                                                      : peerOf(scenario.CurrentPlayerIndex));
    return session.ExecuteAction() && scenario.InBattle == 0;
}

// The same fight from one start and one seed, played by one of the parties; prepare
// changes the world before it starts and may install a scripted dialog.
template <class TPrepare>
TOutcome PlayFight(const TStart& start, TParty party, const TPrepare& prepare) {
    const Base::TRandomSeed seed{0x1234567u, 0x89ABCDEu};
    // The seed is set before the world is built: new groups draw their camp style from it.
    Base::RandomSeed = seed;
    TFightWorld world(start.Attackers, start.Defenders, start.Level);
    prepare(world);
    TOutcome outcome;
    switch (party) {
    case TParty::Shown:
        outcome.Ended = world.PlayShown();
        break;
    case TParty::ShownAndDrawn: {
        SpriteTests::TScopedDisplay display;
        const Win32::RECT screen{0, 0, 800, 600};
        outcome.Ended = world.PlayShown([&] { world.Dialog->Draw(display.BackBuffer(), screen); });
        break;
    }
    case TParty::Background:
        world.Dialog->RunBackgroundGroupFight(world.Attacker, world.Defender);
        outcome.Ended = !world.Dialog->Fighting();
        break;
    case TParty::Headless:
        outcome.Ended = PlayHeadless(world);
        break;
    }
    outcome.Digest = TestSupport::StateDigest(*world.Game->Scenario);
    outcome.Random = Base::RandomSeed;
    for (int i = 0; i < world.Attacker->UnitCount(); ++i)
        outcome.AttackerPoints.push_back(world.Attacker->UnitAt(i)->Effective.Value(ACTIONPOINTS));
    return outcome;
}

template <class TPrepare>
void ExpectAlike(const TStart& start, const TPrepare& prepare) {
    const TOutcome background = PlayFight(start, TParty::Background, prepare);
    const TOutcome shown = PlayFight(start, TParty::Shown, prepare);
    const TOutcome drawn = PlayFight(start, TParty::ShownAndDrawn, prepare);
    const TOutcome headless = PlayFight(start, TParty::Headless, prepare);
    ASSERT_TRUE(background.Ended);
    ASSERT_TRUE(shown.Ended) << "the shown fight did not end";
    ASSERT_TRUE(drawn.Ended) << "the drawn fight did not end";
    ASSERT_TRUE(headless.Ended) << "the headless fight did not end";
    for (const TOutcome* other : {&shown, &drawn, &headless}) {
        SCOPED_TRACE(other == &shown ? "shown" : other == &drawn ? "drawn" : "headless");
        EXPECT_EQ(other->Digest, background.Digest);
        EXPECT_EQ(other->Random.Low, background.Random.Low);
        EXPECT_EQ(other->Random.High, background.Random.High);
    }
}

void LeaveAsBuilt(TFightWorld&) {}

class FightAgreementTest : public testing::TestWithParam<TStart> {};

TEST_P(FightAgreementTest, ShownAndBackgroundFightsEndAlike) {
    const TStart& start = GetParam();
    ExpectAlike(start, LeaveAsBuilt);
    // The fight drew on the game's state at all, or the comparison proves nothing.
    Base::TRandomSeed built;
    {
        Base::RandomSeed = {0x1234567u, 0x89ABCDEu};
        TFightWorld world(start.Attackers, start.Defenders, start.Level);
        built = Base::RandomSeed;
    }
    const TOutcome fought = PlayFight(start, TParty::Background, LeaveAsBuilt);
    EXPECT_TRUE(fought.Random.Low != built.Low || fought.Random.High != built.High);
}

// Blows only; casters on both sides; healers and guards (the computer's defenders guard
// their weaker units); undead against the living.
INSTANTIATE_TEST_SUITE_P(
    Starts, FightAgreementTest,
    testing::Values(
        TStart{"Blows", {Footman, Knight, Wolf}, {Footman, Archer, Wolf}, 2},
        TStart{"Spells", {Wizard, Footman, Priestess}, {Wizard, Knight, Archer}, 3},
        TStart{"HealersAndGuards", {Knight, Knight, Priestess}, {Priestess, Footman, Archer}, 3},
        TStart{"Undead", {Skeleton, Skeleton, Wizard}, {Priestess, Knight, Wolf}, 2}),
    [](const testing::TestParamInfo<TStart>& info) { return info.param.Name; });

const TStart Skirmish{"Skirmish", {Footman, Knight, Wolf}, {Footman, Archer, Wolf}, 2};

// Installs a scripted dialog and hands both sides to players whose answers come from
// nowhere but the script (peers of a game without a connection).
void Script(TFightWorld& world, std::vector<TWords> script) {
    auto dialog = std::make_unique<TScriptedDialog>(&world.Windows, *world.Game);
    dialog->Script = std::move(script);
    world.Dialog = dialog.get();
    world.Game->FightDialog = std::move(dialog);
    for (int i = 0; i < 2; ++i)
        world.Game->Scenario->Players[i]->Type = ptRemote;
}

// Nobody strikes or casts: the attackers give no command, the defenders, out of action
// points, guard one another or give none. The round changes nothing and the next would
// be chosen alike, so every fight ends after it, the attackers paying the flee cost.
TEST(FightAgreement, ARoundInWhichNobodyCanActEndsEveryFightAtTheFleeCost) {
    const TWords none{1,           bcNone,      0xFFFFFFFFu, 0xFFFFFFFFu, 1,           bcNone,
                      0xFFFFFFFFu, 0xFFFFFFFFu, 1,           bcNone,      0xFFFFFFFFu, 0xFFFFFFFFu};
    const TWords guards{1,           bcGuard, 0xFFFFFFFFu, 4,      1,           bcGuard,
                        0xFFFFFFFFu, 3,       1,           bcNone, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::vector<int> paid;
    const auto prepare = [&](TFightWorld& world) {
        for (int i = 0; i < world.Defender->UnitCount(); ++i)
            world.Defender->UnitAt(i)->AddActionPoints(-1000);
        // Answers beyond the first round would be taken by a second one.
        Script(world, {none, guards, none, guards});
        paid.clear();
        const int cost = Data2::GameConstant(Data2::gcLeastActionPoints);
        for (int i = 0; i < world.Attacker->UnitCount(); ++i)
            paid.push_back(world.Attacker->UnitAt(i)->Effective.Value(ACTIONPOINTS) - cost);
    };
    ExpectAlike(Skirmish, prepare);
    const TOutcome shown = PlayFight(Skirmish, TParty::Shown, prepare);
    EXPECT_EQ(shown.AttackerPoints, paid);
}

// A group nobody owns answers by the rules, its units guarding: neither fight waits for
// an answer nobody gives, and both end alike.
TEST(FightAgreement, AFightAgainstAnOwnerlessGroupEndsWithoutAnyoneAnswering) {
    Base::TRandomSeed built;
    const auto prepare = [&](TFightWorld& world) {
        world.Defender->OwnerIndex = NoOwner;
        built = Base::RandomSeed;
    };
    ExpectAlike(Skirmish, prepare);
    // Rounds were fought: the blows drew on the game's state.
    const TOutcome fought = PlayFight(Skirmish, TParty::Background, prepare);
    EXPECT_TRUE(fought.Random.Low != built.Low || fought.Random.High != built.High);
}

// A spell cast on the fight screen is heard where the game's other sounds go: the
// scenario's sound cues.
TEST(FightAgreement, AShownFightsSpellsAreHeardThroughTheScenariosSounds) {
    char token = 0; // a stand-in the recorder never plays
    auto* const castSound = reinterpret_cast<Audio::TAudioStream*>(&token);
    Base::RandomSeed = {0x1234567u, 0x89ABCDEu};
    TFightWorld world({Wizard, Wizard, Wizard}, {Knight, Knight, Knight}, 3);
    for (Data2::TSpellPrototype& spell : Data2::GlobalData->SpellPrototypes)
        if (spell.ID >= 65)
            spell.CastSound = castSound;
    TestSupport::TRecordedMapSounds sounds;
    world.Game->Scenario->Sounds = &sounds;
    ASSERT_TRUE(world.PlayShown());
    world.Game->Scenario->Sounds = nullptr;
    EXPECT_TRUE(std::any_of(sounds.Streams.begin(), sounds.Streams.end(),
                            [&](const auto& played) { return played.Stream == castSound; }));
}

} // namespace
