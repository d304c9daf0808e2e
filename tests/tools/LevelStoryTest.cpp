// The campaign levels' stories as the builder stores them: quests and objectives with
// their scripts, areas, bound globals and town conversations wired to what the scripts
// read; and the first level played through its greeting, the ford and its two defeats.
#include "game/script/Conversation.h"
#include "game/script/QuestObjective.h"
#include "game/script/TalkSession.h"
#include "game/session/Session.h"
#include "game/world/cities/City.h"
#include "game/world/data/GlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "tests/tools/LevelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace LevelTests {
namespace {

using namespace GameData;

// Scans every map object and returns the first town whose caption matches exactly, throwing
// std::runtime_error if none does. The town comes back mutable even from a const scenario, because
// the objects are stored through non-const pointers; the tests rely on this to call ChangeOwner.
TCity& CityCalled(const TScenario& scenario, const std::string& caption) {
    for (TMapObject* object : scenario.Objects)
        if (object->Kind == okCity && static_cast<const TCity*>(object)->Caption == caption)
            return *static_cast<TCity*>(object);
    throw std::runtime_error("no town " + caption);
}

// Looks the ID up among the scenario's quests and throws unless it names a TQuestObjective. The
// reference points at the stored object, so a test that keeps it sees State change after later
// UpdateQuests calls.
TQuestObjective& Task(const TScenario& scenario, uint32_t id) {
    auto* task = dynamic_cast<TQuestObjective*>(scenario.Quests.FindByID(id));
    if (!task)
        throw std::runtime_error("no task " + std::to_string(id));
    return *task;
}

// Same lookup as Task, for conversations: the ID must name a stored TConversation or
// std::runtime_error is thrown.
TConversation& Conversation(const TScenario& scenario, uint32_t id) {
    auto* conversation = dynamic_cast<TConversation*>(scenario.Conversations.FindByID(id));
    if (!conversation)
        throw std::runtime_error("no conversation " + std::to_string(id));
    return *conversation;
}

// The conversation played for the group as the talk driver plays it, each page that
// offers answers given the answer at that index; its error.
std::string Play(const TScenario& scenario, uint32_t id, TGroup* group, int answer = 0) {
    // The session walks the pages one by one until NextPage reports no more. Every page that
    // offers answers is given the same index, so a conversation needing different answers on
    // different pages cannot be played through this helper. The tests treat an empty error as a
    // clean play.
    TTalkSession talk(Conversation(scenario, id), group);
    for (TTalkPage page; talk.NextPage(page);)
        if (!page.Answers.empty())
            talk.Choose(answer);
    return talk.Error();
}

// Wraps a tail in a fixed level text that ends with its city list, so each test only writes the
// sections that follow the cities. Per the tests below, the city captioned "Keep" is index 0 and
// "Mill" is index 1. The trailing newline ends the text as a stored file would.
Tools::TLevelDescription ReadText(const std::string& tail) {
    const std::string text = "abc \"T\" \"B\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 "
                             "\"C\" 1 2 0 6 1  2 1 1 1 1 1  2 6 6 1 2  "
                             "2 1 4 4 \"Keep\" 0 0  255 0 4 \"Mill\" 0 0 " +
                             tail + "\n";
    return Tools::ReadLevelDescription(std::vector<uint8_t>(text.begin(), text.end()));
}

// A binding may name its town by index ("town 1") or by caption ("town-y \"Mill\""), and both
// resolve to the same index. The towns section turns a conversation ID and a caption into a town
// event, here conversation 502 on city 0.
TEST(LevelDescription, ReadsTheSectionsAfterTheCitiesAndTheOlderForm) {
    const Tools::TLevelDescription level =
        ReadText("scripts 2 \"a.txt\" \"b.txt\" quests 1 \"q.txt\" areas 1 3 2 5 4 6 "
                 "heroes 1 1 1 0 \"Aldo\" globals 3 11 town 1 12 town-x \"Mill\" 13 town-y "
                 "\"Mill\" towns 1 502 \"Keep\" guards 1 \"WATCH\" 20 6 6 2");
    EXPECT_EQ(level.ScriptFiles, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(level.QuestFiles, (std::vector<std::string>{"q.txt"}));
    ASSERT_EQ(level.Areas.size(), 1u);
    EXPECT_EQ(level.Areas[0].ID, 3u);
    EXPECT_EQ(level.Areas[0].Left, 2);
    EXPECT_EQ(level.Areas[0].Top, 5);
    EXPECT_EQ(level.Areas[0].Right, 4);
    EXPECT_EQ(level.Areas[0].Bottom, 6);
    ASSERT_EQ(level.Heroes.size(), 1u);
    EXPECT_EQ(level.Heroes[0].Name, "Aldo");
    ASSERT_EQ(level.Bindings.size(), 3u);
    EXPECT_EQ(level.Bindings[0].City, 1) << "by index";
    EXPECT_EQ(level.Bindings[1].Kind, Tools::TLevelBindingKind::TownX);
    EXPECT_EQ(level.Bindings[2].City, 1) << "by caption";
    ASSERT_EQ(level.TownEvents.size(), 1u);
    EXPECT_EQ(level.TownEvents[0].ConversationID, 502u);
    EXPECT_EQ(level.TownEvents[0].City, 0);
    ASSERT_EQ(level.Guards.size(), 1u);
    EXPECT_TRUE(level.Scripts.empty()) << "only the file reader reads files";

    // Before the sections had words: a guard count, then one conversations' file.
    const Tools::TLevelDescription older = ReadText("1 \"WATCH\" 20 6 6 2 \"talk.txt\"");
    ASSERT_EQ(older.Guards.size(), 1u);
    EXPECT_EQ(older.Guards[0].Alias, "WATCH");
    EXPECT_EQ(older.ScriptFiles, (std::vector<std::string>{"talk.txt"}));
    // An empty tail gives no script files rather than an error.
    EXPECT_TRUE(ReadText("").ScriptFiles.empty());

    // A global holds one thing: a guard's task or a binding.
    EXPECT_THROW(ReadText("guards 1 \"WATCH\" 20 6 6 2 globals 1 20 town 0"), ClassLib::Exception);
    EXPECT_THROW(ReadText("heroes 2 1 1 0 \"Aldo\" 1 1 0 \"Bert\""), ClassLib::Exception);

    // An order the scripts steer has an alias and a global; a global binds a town's
    // holder as well.
    const Tools::TLevelDescription steered =
        ReadText("orders 2 1 town 4 4 0 0 BACK 21 1 town 4 4 0 20 globals 1 22 owner \"Keep\"");
    ASSERT_EQ(steered.Orders.size(), 2u);
    EXPECT_EQ(steered.Orders[0].Alias, "");
    EXPECT_EQ(steered.Orders[1].Alias, "BACK");
    EXPECT_EQ(steered.Orders[1].Global, 21);
    EXPECT_EQ(steered.Orders[1].Player, 1);
    EXPECT_EQ(steered.Orders[1].Priority, 20);
    EXPECT_EQ(steered.Bindings.at(0).Kind, Tools::TLevelBindingKind::TownOwner);
    // Each text must throw. The fourth reuses the guard's alias for an order, and the fifth binds
    // global 21 to both the order and a town.
    for (const char* faulty : {"orders 1 back 21 1 town 4 4 0 20", // not in capitals
                               "orders 1 BACK 1 1 town 4 4 0 20",  // a side's own global
                               "orders 1 4 town 4 4 0 20",         // no player 4
                               "guards 1 \"BACK\" 20 6 6 2 orders 1 BACK 21 1 town 4 4 0 20",
                               "orders 1 BACK 21 1 town 4 4 0 20 globals 1 21 town 0"})
        EXPECT_THROW(ReadText(faulty), ClassLib::Exception) << faulty;
}

// Parameterised by level number: 1 to LevelCount for the campaign and SkirmishLevel for the
// network level.
class LevelStory : public testing::TestWithParam<int> {};

// Loads the stored level as the game would and compares it field by field against the description
// the builder worked from.
TEST_P(LevelStory, StoresItsTasksAreasAndBindingsAsDescribed) {
    TLevelSet& set = TLevelSet::Get();
    const Tools::TLevelDescription& level = set.Description(GetParam());
    const auto scenario = LoadedScenario(set.ScenarioFile(GetParam()));

    // The quest count must match exactly, so a stored quest that no source describes fails here
    // even if every described one is found.
    ASSERT_EQ(scenario->Quests.Count(), int(level.Quests.size()));
    bool winnable = false;
    for (const Tools::TQuestSource& source : level.Quests) {
        SCOPED_TRACE(source.Name);
        const TQuestObjective& task = Task(*scenario, source.ID);
        EXPECT_EQ(task.Type, source.Type);
        EXPECT_EQ(task.Name, source.Name);
        EXPECT_EQ(task.Text, source.Text);
        EXPECT_EQ(task.Player, source.Player);
        EXPECT_EQ(task.FinalConversationID, source.FinalConversationID);
        EXPECT_EQ(task.Check.GetScriptLines(), source.CheckLines);
        // A given source starts active and carries a positive give order, while one not given
        // waits unissued with no order.
        EXPECT_EQ(task.State, source.Given ? qsActive : qsNotGiven);
        EXPECT_EQ(task.GivenOrder > 0, source.Given);
        // The level counts as winnable only if some given task of player 1 has a check script that
        // sets GLOBAL1 to 0. The LevelOne tests show that setting GLOBAL1 to 0 is what marks the
        // level as won.
        winnable = winnable || (source.Given && source.Player == 1 &&
                                task.Check.Script.find("<SET(GLOBAL1,0)>") != std::string::npos);
    }
    EXPECT_TRUE(winnable) << "the person's side holds a task that wins the level";

    // At the start every held task is still open and nobody has finished the level.
    scenario->CurrentPlayerIndex = 1;
    scenario->UpdateQuests();
    for (const Tools::TQuestSource& source : level.Quests)
        EXPECT_EQ(Task(*scenario, source.ID).State, source.Given ? qsActive : qsNotGiven)
            << source.Name;
    // Each player's global, indexed by player, starts at 1 and must stay 1 after a first check; 0
    // in GLOBAL0 or GLOBAL1 marks the level lost or won.
    for (int i = 0; i < scenario->PlayerCount(); ++i)
        EXPECT_EQ(scenario->Globals[size_t(i)], 1) << "GLOBAL" << i;

    // An area is a rectangle whose bounds are inclusive. For Left 2, Right 4, Top 5 and Bottom 6
    // that is (4-2+1)*(6-5+1) = 6 cells, and each one must be inside it.
    ASSERT_EQ(scenario->Areas.Count(), int(level.Areas.size()));
    for (const Tools::TLevelArea& described : level.Areas) {
        const TArea* area = scenario->Areas.FindByID(described.ID);
        ASSERT_NE(area, nullptr) << described.ID;
        EXPECT_EQ(area->Cells.Count(),
                  (described.Right - described.Left + 1) * (described.Bottom - described.Top + 1));
        for (int y = described.Top; y <= described.Bottom; ++y)
            for (int x = described.Left; x <= described.Right; ++x)
                EXPECT_TRUE(area->ContainsCell(x, y)) << x << "," << y;
    }
    // The town is found by caption, not by the description's city index, since the index need not
    // match the order of the scenario's objects.
    for (const Tools::TLevelBinding& binding : level.Bindings) {
        const TCity& town = CityCalled(*scenario, level.Cities[size_t(binding.City)].Caption);
        // Picks the town value the global should hold: ID for TownID, X for TownX, the owner index
        // for TownOwner, and Y for any other kind.
        const int32_t expected = binding.Kind == Tools::TLevelBindingKind::TownID ? int32_t(town.ID)
                                 : binding.Kind == Tools::TLevelBindingKind::TownX ? town.X
                                 : binding.Kind == Tools::TLevelBindingKind::TownOwner
                                     ? int32_t(town.Owner)
                                     : town.Y;
        EXPECT_EQ(scenario->Globals[size_t(binding.Global)], expected)
            << "GLOBAL" << binding.Global;
    }
    // Arriving at the town as player 1 must queue the town event's conversation first; only the
    // head of the queue is checked.
    for (const Tools::TLevelTownEvent& event : level.TownEvents) {
        const TCity& town = CityCalled(*scenario, level.Cities[size_t(event.City)].Caption);
        scenario->TriggerConversations(1, ceLocation, int32_t(town.ID));
        const TScenarioConversation* queued = scenario->PopQueuedConversation();
        ASSERT_NE(queued, nullptr) << town.Caption;
        EXPECT_EQ(queued->ID, event.ConversationID);
    }
}

INSTANTIATE_TEST_SUITE_P(Campaign, LevelStory, testing::Range(1, TLevelSet::LevelCount + 1));
INSTANTIATE_TEST_SUITE_P(Network, LevelStory, testing::Values(TLevelSet::SkirmishLevel));

// Every level ends for a side that holds no town and has no living unit: its objectives
// give the level to another player on the turn they run. Its units are dead but still
// stand where they fell, as they do until the map takes the dead away.
struct TBeaten {
    // Level number, as passed to TLevelSet::ScenarioFile.
    int Level;
    int Beaten; // the side left with nothing
    int Taker;  // who holds its towns now
    int OnTurn; // whose objectives run
    int Winner; // -1: anyone but the beaten side
};

class LevelEnding : public testing::TestWithParam<TBeaten> {};

// Beats a side by hand: its units get zero hit points but stay in the scenario's unit list, and
// its towns pass to Taker. FindScenarioEnd is then expected to name a winner that is not the
// beaten side, and -1 means the level goes on.
TEST_P(LevelEnding, ASideWithNoTownAndNoLivingUnitLoses) {
    const TBeaten& c = GetParam();
    const auto scenario = LoadedScenario(TLevelSet::Get().ScenarioFile(c.Level));
    // Units whose owner is not a TPlayer are left alone.
    for (TUnit* unit : scenario->Units)
        if (const auto* owner = dynamic_cast<const TPlayer*>(unit->GetPlayer());
            owner && scenario->IndexOfPlayer(owner) == c.Beaten)
            unit->Effective.Value(HITPOINTS) = 0;
    for (TMapObject* object : scenario->Objects)
        if (object->Kind == okCity && static_cast<TCity*>(object)->Owner == c.Beaten)
            static_cast<TCity*>(object)->ChangeOwner(uint8_t(c.Taker), 0);
    scenario->CurrentPlayerIndex = int16_t(c.OnTurn);
    scenario->UpdateQuests();
    const int32_t winner = GameSession::FindScenarioEnd(*scenario);
    EXPECT_GE(winner, 0) << "the level goes on";
    EXPECT_NE(winner, c.Beaten);
    // A Winner of -1 accepts any winner other than the beaten side.
    if (c.Winner >= 0) {
        EXPECT_EQ(winner, c.Winner);
    }
}

// In the campaign the person's side (1) can only lose its keep to the level's enemy;
// in the skirmish either side may be beaten, and either side's turn tells.
INSTANTIATE_TEST_SUITE_P(Levels, LevelEnding,
                         testing::Values(TBeaten{1, 1, 2, 1, -1}, TBeaten{2, 1, 2, 1, -1},
                                         TBeaten{3, 1, 2, 1, -1},
                                         TBeaten{TLevelSet::SkirmishLevel, 1, 2, 1, 2},
                                         TBeaten{TLevelSet::SkirmishLevel, 1, 2, 2, 2},
                                         TBeaten{TLevelSet::SkirmishLevel, 2, 1, 1, 1},
                                         TBeaten{TLevelSet::SkirmishLevel, 2, 1, 2, 1},
                                         TBeaten{TLevelSet::SkirmishLevel, 2, 0, 1, 1}));

// A skirmish side that lost its town but still has a living unit plays on, and so does
// its town's taker.
TEST(SkirmishEnding, ASideWithoutItsTownButWithAUnitPlaysOn) {
    // The skirmish's side 1 loses Westwatch to side 2 while keeping exactly one unit alive, and
    // that unit must be in a group.
    const auto scenario = LoadedScenario(TLevelSet::Get().ScenarioFile(TLevelSet::SkirmishLevel));
    CityCalled(*scenario, "Westwatch").ChangeOwner(2, 0);
    bool spared = false;
    // Kills every ungrouped unit of side 1 and every grouped one after the first. The first
    // grouped unit is met while spared is still false, so it lives, and spared then turns true.
    for (TUnit* unit : scenario->Units)
        if (const auto* owner = dynamic_cast<const TPlayer*>(unit->GetPlayer());
            owner && scenario->IndexOfPlayer(owner) == 1) {
            if (spared || !unit->GetGroup())
                unit->Effective.Value(HITPOINTS) = 0;
            spared = spared || unit->GetGroup();
        }
    ASSERT_TRUE(spared);
    // Neither side's objectives may end the level, whichever of the two is on turn.
    for (const int16_t onTurn : {1, 2}) {
        scenario->CurrentPlayerIndex = onTurn;
        scenario->UpdateQuests();
        EXPECT_EQ(GameSession::FindScenarioEnd(*scenario), -1)
            << "on player " << onTurn << "'s turn";
    }
}

// Level 1's story on the built level, with the numbers its scripts use.
constexpr uint32_t Greeting = 501, FordReport = 503, FordNews = 504;
// Quest and objective IDs and the ford's area ID as level 1's scripts use them.
constexpr uint32_t FordQuest = 40, AshfordObjective = 41, FordArea = 1;
// Turns is the ford quest's time: the quest fails once the turn passes it, and the ford must lie
// within half that time's movement.
constexpr int Side = 1, Turns = 12;

// Each test gets a freshly loaded level 1 with side 1's turn begun, its active group and that
// group's leader.
class LevelOne : public testing::Test {
protected:
    // The step heights sit in global constants shared by every test in the program, so the three
    // are saved here and restored by the destructor before the hills are given the values they
    // allow.
    LevelOne() : scenario(LoadedScenario(TLevelSet::Get().ScenarioFile(1))) {
        // The game's height steps (data/globals/constants.txt), which the hills allow.
        int32_t* steps = Data2::GlobalData->GameConstants + Data2::gcFirstStepHeight;
        std::copy(steps, steps + 3, savedSteps);
        steps[0] = 20;
        steps[1] = 50;
        steps[2] = 100;
        // The group and hero are taken only after the turn begins, and hero stays null when the
        // side has no active group; each test asserts it before using it.
        scenario->BeginTurnOf(Side);
        group = scenario->PlayerAt(Side)->GetActiveGroup();
        hero = group ? group->GetLeader() : nullptr;
    }

    // Moves the group's map object to the pixel centre of the cell, without walking a path or
    // spending action points.
    void MoveGroupTo(int cellX, int cellY) {
        const TPoint centre = CellToPixelCentre(cellX, cellY);
        scenario->MoveObject(scenario->IndexOfObject(group), centre.X, centre.Y);
    }

    // The greeting as the talk driver plays it for the group on turn; its error.
    std::string PlayGreeting(int answer) {
        // Only the first conversation queued by the turn trigger is examined; if it is missing or
        // is not the greeting, a message comes back in place of the play's error.
        scenario->TriggerConversations(Side, ceTurn, 0);
        TScenarioConversation* queued = scenario->PopQueuedConversation();
        if (!queued || queued->ID != Greeting)
            return "the greeting is not queued";
        return Play(*scenario, Greeting, group, answer);
    }

    // Puts back the three saved step heights so later tests see the game's own constants.
    ~LevelOne() override {
        std::copy(savedSteps, savedSteps + 3,
                  Data2::GlobalData->GameConstants + Data2::gcFirstStepHeight);
    }

    // Filled by the constructor before it overwrites the constants.
    int32_t savedSteps[3];
    std::unique_ptr<TScenario> scenario;
    TGroup* group;
    TUnit* hero;
};

// Before the greeting the ford quest waits unissued while the Ashford objective is already active.
// Answering 0 gives the quest to the leading hero, recorded by ID and name.
TEST_F(LevelOne, TheGreetingGivesTheFordQuestToTheHeroLeadingTheGroupOnTurn) {
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->IsHero);
    EXPECT_EQ(hero->Name, "Aldo");
    EXPECT_EQ(scenario->Turn, 1);

    const TQuestObjective& quest = Task(*scenario, FordQuest);
    const TQuestObjective& objective = Task(*scenario, AshfordObjective);
    EXPECT_EQ(quest.Type, qtQuest);
    EXPECT_EQ(quest.State, qsNotGiven);
    EXPECT_EQ(quest.FinalConversationID, int32_t(FordReport));
    EXPECT_EQ(objective.Type, qtObjective);
    EXPECT_EQ(objective.State, qsActive);
    EXPECT_EQ(objective.Player, Side);
    EXPECT_EQ(objective.Text,
              "Drive the raiders out of the vale: take <2>Ashford<2> and keep Varnholt Keep.");

    EXPECT_EQ(PlayGreeting(0), "");
    EXPECT_EQ(quest.State, qsActive);
    EXPECT_EQ(quest.GivenID, int32_t(hero->ID));
    EXPECT_EQ(quest.HeroName, "Aldo");
}

// Checks that the ford is reachable and then plays the quest through to its report and the news
// that follows.
TEST_F(LevelOne, TheHeroReachesTheFordInTimeAndTheFarmsPayForTheWar) {
    ASSERT_NE(hero, nullptr);
    const TArea* ford = scenario->Areas.FindByID(FordArea);
    ASSERT_NE(ford, nullptr);
    // South-east of the keep, on dry land the hero can walk to well within the quest's
    // time.
    const TPlayer& side = *scenario->PlayerAt(Side);
    // Fills Costs and MoveCosts outward from the group's cell; both are read per cell below.
    scenario->FloodFillCosts(group->TMapObject::CellX(), group->TMapObject::CellY(), *group);
    const int perTurn = hero->Effective.Value(ACTIONPOINTS);
    for (const TField& cell : ford->Cells) {
        EXPECT_GT(cell.X, group->TMapObject::CellX());
        EXPECT_GT(cell.Y, group->TMapObject::CellY());
        EXPECT_LT(scenario->Costs[size_t(scenario->CellIndex(cell.X, cell.Y))], Impassable);
        const int cost = scenario->MoveCosts[size_t(scenario->CellIndex(cell.X, cell.Y))];
        // Each ford cell must cost at most half the quest's movement. With 10 action points per
        // turn the bound would be 10*12/2 = 60.
        EXPECT_LE(cost, perTurn * Turns / 2) << cell.X << "," << cell.Y;
    }
    // The path to the first ford cell must be buildable for side 1.
    TBuiltPath built;
    EXPECT_GT(scenario->BuildPath(built, group->TMapObject::CellX(), group->TMapObject::CellY(),
                                  &side, ford->Cells[0].Y, ford->Cells[0].X),
              0);

    ASSERT_EQ(PlayGreeting(0), "");
    // Standing in the ford's area after the greeting completes the quest on the next check. The
    // objective and the win and loss globals are untouched, and global 10 counts one sighting.
    MoveGroupTo(ford->Cells[0].X, ford->Cells[0].Y);
    scenario->CurrentPlayerIndex = Side;
    scenario->UpdateQuests();
    EXPECT_EQ(Task(*scenario, FordQuest).State, qsCompleted);
    EXPECT_EQ(Task(*scenario, AshfordObjective).State, qsActive) << "the ford is not the level";
    EXPECT_EQ(scenario->Globals[1], 1);
    EXPECT_EQ(scenario->Globals[0], 1);
    EXPECT_EQ(scenario->Globals[10], 1) << "the ferryman's count of sightings";
    // The completed quest queues its final conversation, the ford report.
    const TScenarioConversation* report = scenario->PopQueuedConversation();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->ID, FordReport);

    // The next every-turn trigger queues the news, and playing it pays 300 gold without handing
    // Ashford to the side.
    scenario->TriggerConversations(Side, ceEveryTurn, 0);
    const TScenarioConversation* news = scenario->PopQueuedConversation();
    ASSERT_NE(news, nullptr);
    ASSERT_EQ(news->ID, FordNews);
    const int32_t gold = side.Gold;
    EXPECT_EQ(Play(*scenario, FordNews, group), "");
    EXPECT_EQ(side.Gold, gold + 300);
    EXPECT_NE(CityCalled(*scenario, "Ashford").Owner, Side);
}

TEST_F(LevelOne, AshfordTakenWinsTheLevelAndTheKeepLostLosesIt) {
    ASSERT_NE(hero, nullptr);
    // The hero's death and the quest's time fail the quest only.
    ASSERT_EQ(PlayGreeting(0), "");
    scenario->CurrentPlayerIndex = Side;
    // A dead hero and a turn past the quest's time fail only the quest; the objective stays active
    // and its third local reads -1.
    hero->Effective.Value(HITPOINTS) = 0;
    scenario->Turn = Turns + 1;
    scenario->UpdateQuests();
    EXPECT_EQ(Task(*scenario, FordQuest).State, qsFailed);
    EXPECT_EQ(Task(*scenario, AshfordObjective).State, qsActive);
    EXPECT_EQ(Task(*scenario, AshfordObjective).Check.Locals[2], -1) << "Ashford shows red";
    EXPECT_EQ(scenario->Globals[0], 1);
    EXPECT_EQ(scenario->Globals[1], 1);

    // Taking Ashford completes the objective and sets GLOBAL1 to 0 while GLOBAL0 stays 1.
    CityCalled(*scenario, "Ashford").ChangeOwner(Side, 0);
    scenario->UpdateQuests();
    EXPECT_EQ(Task(*scenario, AshfordObjective).State, qsCompleted);
    EXPECT_EQ(scenario->Globals[1], 0) << "the level is won";
    EXPECT_EQ(scenario->Globals[0], 1);

    // A second, fresh load is needed because the first scenario has already been won; there,
    // losing the keep to player 2 fails the objective and sets GLOBAL0 to 0.
    const auto lost = LoadedScenario(TLevelSet::Get().ScenarioFile(1));
    lost->CurrentPlayerIndex = Side;
    CityCalled(*lost, "Varnholt Keep").ChangeOwner(2, 0);
    lost->UpdateQuests();
    EXPECT_EQ(Task(*lost, AshfordObjective).State, qsFailed);
    EXPECT_EQ(lost->Globals[0], 0) << "the level is lost";
    EXPECT_EQ(lost->Globals[1], 1);
}

// Level 2: Lady Morwen's envoy offers peace on the second turn.
constexpr uint32_t MorwensEnvoy = 202;
// Player indices of level 2's two other sides.
constexpr int Tarn = 2, Morwen = 3;

// Each answer is played on its own fresh load, so the first answer's relations cannot carry into
// the second.
TEST(LevelTwo, MorwensPeaceTakenLeavesTarnTheOnlyEnemyAndRefusedLeavesBoth) {
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer == 0 ? "peace taken" : "peace refused");
        const auto scenario = LoadedScenario(TLevelSet::Get().ScenarioFile(2));
        scenario->BeginTurnOf(Side);
        TGroup* group = scenario->PlayerAt(Side)->GetActiveGroup();
        ASSERT_NE(group, nullptr);
        // The envoy's conversation is tied to turn 2, so the turn is set before the trigger.
        scenario->Turn = 2;
        scenario->TriggerConversations(Side, ceTurn, 0);
        const TScenarioConversation* queued = scenario->PopQueuedConversation();
        ASSERT_NE(queued, nullptr);
        ASSERT_EQ(queued->ID, MorwensEnvoy);
        EXPECT_EQ(Play(*scenario, MorwensEnvoy, group, answer), "");

        const TPlayer& side = *scenario->PlayerAt(Side);
        const TPlayer& morwen = *scenario->PlayerAt(Morwen);
        // Answer 0 makes Morwen neutral and answer 1 keeps her an enemy. Either way the relation
        // must match in both directions and toward Morwen Hall, and Tarn stays an enemy of both.
        const int8_t expected = answer == 0 ? reNeutral : reEnemy;
        EXPECT_EQ(side.GetRelation(&morwen), expected);
        EXPECT_EQ(morwen.GetRelation(&side), expected);
        EXPECT_EQ(side.GetRelationToCity(&CityCalled(*scenario, "Morwen Hall")), expected);
        EXPECT_EQ(side.GetRelation(scenario->PlayerAt(Tarn)), reEnemy);
        EXPECT_EQ(morwen.GetRelation(scenario->PlayerAt(Tarn)), reEnemy);
    }
}

// Level 3: the capital and the herald's errand.
constexpr uint32_t Herald = 301, GreywaterPays = 302, GreywaterToll = 81;

// Covers level 3's capital and wild towns and the Greywater toll errand.
TEST(LevelThree, TheWildSidesTownsCanBeStormedAndGreywaterPaysForItsFreedom) {
    const auto scenario = LoadedScenario(TLevelSet::Get().ScenarioFile(3));
    const TPlayer& side = *scenario->PlayerAt(Side);
    // A town without an owner is only entered, never taken: the capital has one.
    for (const char* caption : {"Crownhold", "Greywater", "Fennick"}) {
        const TCity& town = CityCalled(*scenario, caption);
        EXPECT_EQ(side.GetRelationToCity(&town), reEnemy) << caption;
        EXPECT_TRUE(town.HasDefenders()) << caption;
    }

    scenario->BeginTurnOf(Side);
    TGroup* group = scenario->PlayerAt(Side)->GetActiveGroup();
    ASSERT_NE(group, nullptr);
    // The first turn's trigger must queue the herald, whose play gives side 1 the toll objective.
    scenario->TriggerConversations(Side, ceTurn, 0);
    const TScenarioConversation* queued = scenario->PopQueuedConversation();
    ASSERT_NE(queued, nullptr);
    ASSERT_EQ(queued->ID, Herald);
    EXPECT_EQ(Play(*scenario, Herald, group), "");
    const TQuestObjective& toll = Task(*scenario, GreywaterToll);
    EXPECT_EQ(toll.State, qsActive);
    EXPECT_EQ(toll.Player, Side);

    // Before Greywater is taken the objective stays active and its third local reads -1.
    scenario->CurrentPlayerIndex = Side;
    scenario->UpdateQuests();
    EXPECT_EQ(toll.State, qsActive);
    EXPECT_EQ(toll.Check.Locals[2], -1) << "Greywater shows red";

    // Taking Greywater completes the errand and queues Greywater's payment conversation. GLOBAL1
    // stays 1 because the errand does not win the level, and playing the conversation adds 600
    // gold.
    CityCalled(*scenario, "Greywater").ChangeOwner(Side, 0);
    scenario->UpdateQuests();
    EXPECT_EQ(toll.State, qsCompleted);
    EXPECT_EQ(scenario->Globals[1], 1) << "the errand is not the level";
    const TScenarioConversation* paid = scenario->PopQueuedConversation();
    ASSERT_NE(paid, nullptr);
    ASSERT_EQ(paid->ID, GreywaterPays);
    const int32_t gold = side.Gold;
    EXPECT_EQ(Play(*scenario, GreywaterPays, group), "");
    EXPECT_EQ(side.Gold, gold + 600);
}

} // namespace
} // namespace LevelTests
