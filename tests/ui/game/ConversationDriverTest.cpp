// The game plays a queued conversation page by page in the talk dialog, in the
// application's modal loop: answers arrive as acConversationChoice actions (a person's
// click, a computer player's draw, a peer's replay), what was said goes to the player's
// conversation log, and a faulty page ends the conversation without ending the game.
#include "engine/app/DPFrame.h"
#include "engine/app/DXApplication.h"
#include "engine/core/Random.h"
#include "game/netlink/DirectPlayNetwork.h"
#include "game/script/Conversation.h"
#include "game/script/QuestObjective.h"
#include "game/world/cities/City.h"
#include "game/world/data/DataArchives.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/units/Unit.h"
#include "platform/classlib/Exception.h"
#include "platform/net/DirectPlayInProcess.h"
#include "tests/platform/net/DirectPlayTestSupport.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/RawAction.h"
#include "tests/support/StateDigest.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"
#include "tests/ui/game/UnitWindowFixture.h"
#include "tools/ConversationSource.h"
#include "ui/game/Game.h"
#include "ui/game/TalkDialog.h"
#include "ui/widgets/GameView.h"
#include "ui/widgets/VRNLabel.h"

#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace GameData;
using namespace Main;
using TestSupport::ErrorOf;

// The ID NewGame gives the conversation; the faulty-page test finds nothing under it after
// removal.
constexpr uint32_t ConversationID = 700;
// Page one asks with two answers; page two reads the chosen answer into LOCAL0 and sets GLOBAL9 to
// 7 only when it is 2. Answer 2001 gives "No" and arrives as 2, so Globals[9] becomes 7.
const std::vector<std::string> Question = {
    "<TEXT><1>Will you help?<ENDTEXT><CHOICE>Yes<ENDCHOICE><CHOICE>No<ENDCHOICE>",
    "<GETCHOSEN><IFEQUAL(LOCAL0,2)><SET(GLOBAL9,7)><ENDIF><TEXT><0>The end.<ENDTEXT>"};

// Each test gets fonts, two common sprites and an application whose idle tick answers the open
// page, updates the game and ticks the windows, which is how the modal conversation loop moves on.
class ConversationDriver : public UnitWindowTest {
protected:
    static constexpr int Red = 0, Blue = 1;

    ConversationDriver() {
        UseFont(2, 11);
        UseFont(3, 14);
        // The destructor nulls every UIFonts and CommonSprites entry, so the global data keeps no
        // pointer into this fixture's objects.
        Data2::GlobalData->CommonSprites[1084] = MakeSprite(360, 420, 1, 0xFFE8D8A8);
        Data2::GlobalData->CommonSprites[1085] = MakeSprite(380, 60, 1, 0xFF604020);
        DXApp::Application = &App;
        App.Create(
            Win32::GetModuleHandle(nullptr), "Varnholt", "VRNWindow", 0xA0, 100, nullptr,
            [this] {
                // Answer goes first in each tick, so a posted choice is there for the game update
                // that follows.
                Answer();
                Main::Game->Update();
                Windows.Tick();
            },
            nullptr, nullptr, nullptr, nullptr, nullptr,
            [this](Win32::UINT msg, Win32::WPARAM wParam, Win32::LPARAM lParam) {
                Windows.HandleMessage(msg, wParam, lParam);
            });
        App.Active = true;
    }
    ~ConversationDriver() override {
        // The game is closed before it is destroyed, and that happens before the application
        // pointer is cleared.
        if (Main::Game)
            Main::Game->CloseGame();
        Main::Game.reset();
        DXApp::Application = nullptr;
        for (Gfx::TFont*& font : Data2::GlobalData->UIFonts)
            font = nullptr;
        for (Gfx::TSprite*& sprite : Data2::GlobalData->CommonSprites)
            sprite = nullptr;
    }

    // A fresh game on the tiny world with the player on turn at `onTurn`, seen from
    // `viewer`, and one conversation of those pages for everybody.
    TConversation& NewGame(int onTurn, int viewer, const std::vector<std::string>& pages,
                           uint8_t onTurnType = ptLocal,
                           const std::function<void(TestSupport::TTinyWorld&)>& prepare = {}) {
        // A game from an earlier call is closed before its world is replaced, so a looped test can
        // call NewGame again.
        if (Main::Game)
            Main::Game->CloseGame();
        World = std::make_unique<TestSupport::TTinyWorld>();
        // Conversation support is installed on the new scenario before prepare, and before the
        // game takes the scenario over.
        InstallConversations(*World->Scenario);
        if (prepare)
            prepare(*World);
        Main::Game = std::make_unique<TGame>(&Windows);
        // From here the scenario lives in the game; World keeps only what is left after the move.
        Main::Game->Scenario = std::move(World->Scenario);
        Main::Game->Active = true;
        // Every action the game executes is recorded, so tests can see which answers arrived,
        // including refused ones.
        Main::Game->ActionExecuted = [this](const TPlayer&, const TPlayerAction& action) {
            Executed.push_back(action);
        };
        TScenario& scenario = *Main::Game->Scenario;
        // Globals 0 up to the player count are set to 1.
        for (int i = 0; i < scenario.PlayerCount(); ++i)
            scenario.Globals[size_t(i)] = 1;
        scenario.CurrentPlayerIndex = int16_t(onTurn);
        scenario.CurrentPlayer = scenario.PlayerAt(onTurn);
        scenario.CurrentPlayer->Type = onTurnType;
        // Another machine plays a remote player on turn.
        if (onTurnType == ptRemote)
            scenario.NetworkPlayers[size_t(onTurn)] = PeerID;
        scenario.SetViewingPlayer(scenario.PlayerAt(viewer));
        auto conversation = std::make_unique<TConversation>();
        conversation->ID = ConversationID;
        conversation->OwnerName = "Ferryman";
        conversation->TargetPlayers = 0xFFFF;
        for (const std::string& page : pages)
            conversation->Texts.emplace_back(page);
        // The conversation is bound to the scenario before the list takes ownership.
        conversation->SetScenario(&scenario);
        Executed.clear();
        // The returned reference points into the scenario's list, which owns the conversation.
        return static_cast<TConversation&>(*scenario.Conversations.Add(std::move(conversation)));
    }
    TScenario& Scenario() const { return *Main::Game->Scenario; }
    TPlayer& Player(int index) const { return *Scenario().Players[index]; }

    // Plays it as the game plays what its quests queue.
    void Play(TConversation& conversation) {
        // ProcessConversations runs the queued conversation in the modal loop until it ends, so
        // Play returns only after the last page.
        Scenario().QueueConversation(&conversation);
        Main::Game->ProcessConversations();
    }
    std::vector<std::string> Log(int player) const {
        std::vector<std::string> lines;
        for (const auto& line : Player(player).Texts2)
            lines.emplace_back(line);
        return lines;
    }

    // Each page that opens takes the next of Answers, posted for the player on turn as
    // a person's click or a peer's message would be.
    void Answer() {
        // With OnPage set, each new dialog is handed over once, after it reaches the idle
        // animation state. Otherwise the next Answers entry is posted as the player on turn, sent
        // from PeerID if that player is remote.
        TTalkDialog* dialog = Main::Game ? Main::Game->TalkDialog : nullptr;
        if (dialog && dialog != Answered && OnPage && dialog->AnimationState() == Main::asIdle) {
            Answered = dialog;
            OnPage(*dialog);
            return;
        }
        if (!dialog || dialog == Answered || Answers.empty())
            return;
        TPlayer& player = *Scenario().PlayerAt(Scenario().CurrentPlayerIndex);
        // One answer at a time: a new one is posted only once the last has been taken.
        if (player.HasPendingAction())
            return;
        const uint32_t answer = Answers.front();
        Answers.pop_front();
        player.PostAction(false, RawAction(acConversationChoice, answer),
                          player.Type == ptRemote ? PeerID : LocalSender);
        // A refused answer leaves the dialog unmarked, so the same page takes the next entry. With
        // {Refused, 2001, 1}, Refused is dropped, 2001 answers page one and 1 continues page two.
        if (answer != Refused)
            Answered = dialog;
    }

    // Input as a person gives it, through the application's message queue.
    void PostClick(int x, int y) {
        // Move, press and release go through the window queue, so the modal loop hands them to the
        // widgets as a person's click.
        const Win32::LPARAM at = Win32::PointToLParam(x, y);
        Win32::PostMessage(App.Window, Win32::WM_MOUSEMOVE, 0, at);
        Win32::PostMessage(App.Window, Win32::WM_LBUTTONDOWN, Win32::MK_LBUTTON, at);
        Win32::PostMessage(App.Window, Win32::WM_LBUTTONUP, 0, at);
    }
    void PostClickOn(const DXWin::TDXControl& control) {
        const Win32::RECT r = control.GetScreenRect();
        // The centre of the control's screen rect; a rect from 100 to 200 gives 150.
        PostClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    static constexpr uint32_t Refused = 2005; // offered by no page here
    static constexpr uint32_t PeerID = 77;    // the machine holding a remote player
    // Called once for each page shown, once it has unrolled.
    std::function<void(TTalkDialog&)> OnPage;
    DXApp::TDXApplication App;
    TestSupport::TTestGameData Data;
    std::unique_ptr<TestSupport::TTinyWorld> World;
    // Answers still to give, in order; Answer takes them from the front.
    std::deque<uint32_t> Answers;
    // The last dialog already given an answer, so one page never takes two.
    TTalkDialog* Answered = nullptr;
    std::vector<TPlayerAction> Executed;
};

TEST_F(ConversationDriver, AnswersTravelAsActionsAndWhatWasSaidIsLogged) {
    TConversation& talk = NewGame(Blue, Blue, Question);
    // An answer the page does not offer is dropped; the page waits for a real one.
    Answers = {Refused, 2001, 1};
    Play(talk);
    // All three answers were used, the refused one included.
    EXPECT_TRUE(Answers.empty());
    EXPECT_EQ(Log(Blue), (std::vector<std::string>{"Ferryman: Will you help?No", "The end."}));
    EXPECT_EQ(Scenario().Globals[9], 7) << "the page after the question saw answer 2";
    EXPECT_FALSE(talk.Running);
    std::vector<uint32_t> answers;
    for (const TPlayerAction& action : Executed)
        if (action.Code == acConversationChoice)
            answers.push_back(action.P[0]);
    // The refused answer is still executed as an action, and the page ignores it.
    EXPECT_EQ(answers, (std::vector<uint32_t>{Refused, 2001, 1}));
    EXPECT_EQ(Main::Game->TalkDialog, nullptr);
}

std::string SourceFile(const std::string& name) {
    // Reads a whole script from data/scripts under the source tree; if the file cannot be opened,
    // the text comes out empty.
    std::ifstream file(VRN_SOURCE_DIR "/data/scripts/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The first level's greeting, played through the dialog with a person's clicks.
TEST_F(ConversationDriver, TheGreetingOfTheFirstLevelIsAnsweredByClicks) {
    // The conversation and quest IDs that the level-one scripts are expected to define.
    constexpr uint32_t Greeting = 501, FordQuest = 40;
    Data.AddUnitPrototype(1, "Human");
    OpenLibrary(Data2::GlobalData->CreatureLibrary, {12900}, 80, 80, 0xFF3060A0); // the ferryman
    TGroup* group = nullptr;
    // The hero, its group and the area are added before the game takes the scenario.
    NewGame(Blue, Blue, {}, ptLocal, [&](TestSupport::TTinyWorld& world) {
        group = world.AddGroup(Blue, 1, 1);
        TUnit* hero = group->AddUnit(TestSupport::MakeUnit(1, 10), true, false);
        hero->Name = "Aldo";
        hero->IsHero = 1;
        auto ford = std::make_unique<TArea>();
        ford->ID = 1;
        ford->AddCell({6, 6});
        world.Scenario->Areas.Add(std::move(ford));
    });
    TScenario& scenario = Scenario();
    Player(Blue).SelectObject(group);
    // Quest support is installed before the quest is added, and the quest's check script comes
    // from the level file.
    InstallQuestObjectives(scenario);
    auto quest = std::make_unique<TQuestObjective>();
    quest->ID = FordQuest;
    quest->SetScenario(&scenario);
    quest->Check.Script = SourceFile("level1-quest.txt");
    scenario.Quests.Add(std::move(quest));
    for (std::unique_ptr<TConversation>& c :
         Tools::ReadConversationSource(SourceFile("level1-conversations.txt"))) {
        c->SetScenario(&scenario);
        scenario.Conversations.Add(std::move(c));
    }
    std::vector<uint32_t> choices;
    std::vector<uint32_t> faces;
    // Records each page's answer count and face; a page without answers gets a click near its top,
    // and a page with answers gets a click on the line carrying the first answer.
    OnPage = [&](TTalkDialog& page) {
        choices.push_back(page.ChoiceCount);
        faces.push_back(page.Face ? page.Face->ID : 0);
        if (page.ChoiceCount == 0) {
            PostClick(page.X() + page.Width() / 2, page.Y() + 10); // anywhere continues
            return;
        }
        for (int i = 0; i < page.ChildCount(); ++i)
            if (const auto* line = dynamic_cast<const TVRNChoice*>(page.Child(i)))
                if (line->Answer == TTalkDialog::FirstAnswer) {
                    PostClickOn(*line);
                    return;
                }
    };
    scenario.Turn = 1;
    // Turn 1 is set before the trigger, then ProcessConversations plays whatever the trigger
    // queued.
    scenario.TriggerConversations(Blue, ceTurn, 0);
    Main::Game->ProcessConversations();

    // Two pages were shown: the greeting with two answers and a closing page with none.
    EXPECT_EQ(choices, (std::vector<uint32_t>{2, 0}));
    EXPECT_EQ(faces, (std::vector<uint32_t>{12900, 12900}));
    const auto& given = *static_cast<TQuestObjective*>(scenario.Quests.FindByID(FordQuest));
    EXPECT_EQ(given.State, qsActive) << "the first answer takes the quest";
    EXPECT_FALSE(static_cast<TConversation*>(scenario.Conversations.FindByID(Greeting))->Running);
    ASSERT_EQ(Log(Blue).size(), 2u);
    // The logged entry is the page's text followed by the chosen answer.
    EXPECT_EQ(Log(Blue)[0], "Ferryman: Welcome to Varnholt, Aldo!\nThe river rose in the night "
                            "and the old ford may be gone.\nWill you ride out and look at it "
                            "for me?\nI will look at the ford.");
    EXPECT_EQ(Log(Blue)[1], "Ferryman: Ride south-east until you hear the water.");
    ASSERT_EQ(Player(Blue).Texts1.Count(), 1);
    EXPECT_EQ(std::string(Player(Blue).Texts1[0]),
              "The ferryman asked me to scout the old ford south-east of the keep.");
}

// A group led out to its town's gate and left there goes back into the town when the
// turn ends, and the next turn starts with no group to talk: the farms of the first level
// pay all the same, in that turn.
TEST_F(ConversationDriver, TheFarmsPayInTheTurnAfterTheGroupWasLeftAtTheGate) {
    // The conversation ID and the two global indices the level-one events script is expected to
    // use.
    constexpr uint32_t FordNews = 504;
    constexpr int FordSeen = 10, Ashford = 11;
    TestSupport::SetStat(Data.AddUnitPrototype(1, "Human").Stats, HITPOINTS, 30);
    OpenLibrary(Data2::GlobalData->CreatureLibrary, {1900}, 80, 80, 0xFF3060A0); // the gatekeeper
    TGroup* group = nullptr;
    TCity* keep = nullptr;
    TCity* ashford = nullptr;
    NewGame(Blue, Blue, {}, ptLocal, [&](TestSupport::TTinyWorld& world) {
        group = world.AddGroup(Blue, 1, 1);
        group->AddUnit(TestSupport::MakeUnit(1, 10), true, false)->Name = "Aldo";
        keep = world.AddCity(Blue, 3, 3, "Varnholt Keep");
        ashford = world.AddCity(Red, 8, 8, "Ashford");
    });
    TScenario& scenario = Scenario();
    // Every player is local, so no computer turn runs and each turn ends only by the posts below.
    for (TPlayer* player : scenario.Players)
        player->Type = ptLocal; // hot seat: every turn ends as the test says
    for (std::unique_ptr<TConversation>& c :
         Tools::ReadConversationSource(SourceFile("level1-events.txt"))) {
        c->SetScenario(&scenario);
        scenario.Conversations.Add(std::move(c));
    }
    scenario.Globals[FordSeen] = 1;
    scenario.Globals[Ashford] = int32_t(ashford->ID);
    // Autosaves go to a temporary directory, and SavePath is set back once the turns have run.
    const TestSupport::TempDir saves; // the autosave of each turn of this machine's player
    const ClassLib::AnsiString oldSavePath = Data2::SavePath;
    Data2::SavePath = saves.Path() + "/";

    // In the town and out to its gate, as the town window's entry and leave do.
    Player(Blue).SelectObject(group);
    // Entering then preparing to leave puts the group's single unit into the gate group.
    keep->EnterGroup(*group);
    keep->PrepareLeave();
    ASSERT_EQ(keep->GateGroup->UnitCount(), 1);
    const int32_t gold = Player(Blue).Gold;
    const int32_t turn = scenario.Turn;
    Answers = {1}; // the farms' page has no answers
    // Updates the game until done holds or 20 seconds pass, then returns the final check, so a
    // hung turn fails instead of blocking.
    const auto update = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            Main::Game->Update();
        return done();
    };
    constexpr int Green = 2;
    // Each player in turn waits until its last action is done, ends its turn and waits for the
    // turn to pass on, which wraps round to Blue.
    for (const int player : {Blue, Green, Red}) {
        ASSERT_TRUE(update([&] { return !Player(player).HasPendingAction(); }));
        Player(player).PostAction(false, RawAction(acEndTurn));
        ASSERT_TRUE(update([&] { return scenario.CurrentPlayer != &Player(player); }));
    }
    ASSERT_TRUE(update([&] {
        return scenario.CurrentPlayer == &Player(Blue) && Player(Blue).GetActionResult() == arDone;
    }));
    Data2::SavePath = oldSavePath;

    // One full round went by.
    EXPECT_EQ(scenario.Turn, turn + 1);
    EXPECT_EQ(keep->GateGroup->UnitCount(), 0);
    ASSERT_EQ(keep->OtherUnits.Count(), 1) << "the gate group went back into the town";
    EXPECT_EQ(keep->OtherUnits[0]->Name, "Aldo");
    EXPECT_EQ(Player(Blue).GetActiveGroup(), nullptr) << "no group talks";
    EXPECT_TRUE(Answers.empty()) << "the farms' page was shown";
    EXPECT_EQ(Player(Blue).Gold, gold + 300);
    EXPECT_EQ(scenario.Conversations.FindByID(FordNews), nullptr) << "paid once";
}

TEST_F(ConversationDriver, AFaultyPageEndsTheConversationReadyToPlayAgain) {
    const struct {
        const char* Name;
        std::vector<std::string> Pages;
    } cases[] = {
        {"no speaker", {"<TEXT>Hello<ENDTEXT>", "<TEXT><0>Never shown<ENDTEXT>"}},
        {"unknown command", {"<NOSUCHCOMMAND>", "<TEXT><0>Never shown<ENDTEXT>"}},
        {"answer without its end",
         {"<TEXT><1>Pick<CHOICE>one<ENDTEXT>", "<TEXT><0>Never<ENDTEXT>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConversation& talk = NewGame(Blue, Blue, c.Pages);
        Answers = {1, 1};
        // Each faulty page ends Play with no error reaching the caller.
        EXPECT_EQ(ErrorOf([&] { Play(talk); }), "no error");
        EXPECT_FALSE(talk.Running);
        EXPECT_TRUE(Log(Blue).empty()) << "nothing of a faulty page is noted";
        // Both answers are still queued, so no page opened.
        EXPECT_EQ(Answers.size(), 2u) << "no page was shown";
        // Fixed, it plays again, here started by the game itself.
        talk.Texts = {"<TEXT><0>Now it works.<ENDTEXT>"};
        // RunConversation starts it directly, without the queue.
        Main::Game->RunConversation(talk, nullptr);
        EXPECT_EQ(Log(Blue), std::vector<std::string>{"Now it works."});
        const int count = Scenario().Conversations.Count();
        // Removal drops exactly one entry, the conversation with ConversationID.
        Main::Game->RemoveConversation(Scenario().Conversations, talk);
        EXPECT_EQ(Scenario().Conversations.Count(), count - 1);
        EXPECT_EQ(Scenario().Conversations.FindByID(ConversationID), nullptr);
    }
}

TEST_F(ConversationDriver, AFaultyQuestCheckKeepsItsTaskAsItWasAndTheGameGoesOn) {
    NewGame(Blue, Blue, {});
    InstallQuestObjectives(Scenario());
    auto quest = std::make_unique<TQuestObjective>();
    quest->ID = 41;
    quest->Type = qtObjective;
    quest->Player = Blue;
    quest->State = qsActive;
    quest->SetScenario(&Scenario());
    // The check names area 99, which this level does not have.
    quest->Check.Script = "<UNITINAREA(99,1)>"; // an area the level lacks
    Scenario().Quests.Add(std::move(quest));
    // Two passes run the faulty check again; neither lets an error out, and the quest stays
    // active.
    EXPECT_EQ(ErrorOf([] { Main::Game->ProcessConversations(); }), "no error");
    EXPECT_EQ(ErrorOf([] { Main::Game->ProcessConversations(); }), "no error");
    EXPECT_EQ(Scenario().Quests.FindByID(41)->State, qsActive);
}

TEST_F(ConversationDriver, AComputerPlayersAnswerIsItsOwnSeededDrawPostedAsAnAction) {
    // The same seed gives the same answer; another machine replays it from the action.
    std::vector<uint32_t> drawn;
    std::vector<uint64_t> digests;
    for (int run = 0; run < 2; ++run) {
        // The seed is set after NewGame and before Play, so both runs draw from the same start.
        TConversation& talk = NewGame(Red, Blue, Question, ptComputer);
        Base::AIRandomSeed = {1234, 0};
        Play(talk);
        for (const TPlayerAction& action : Executed)
            if (action.Code == acConversationChoice)
                drawn.push_back(action.P[0]);
        EXPECT_EQ(Log(Red).size(), 2u);
        digests.push_back(TestSupport::StateDigest(Scenario()));
    }
    // Two answers per run: the question's answer and the continue on the last page.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0], drawn[2]);
    // The first draw is one of the question's two answers, 2000 or 2001.
    EXPECT_TRUE(drawn[0] == 2000 || drawn[0] == 2001);
    EXPECT_EQ(drawn[1], 1u);
    EXPECT_EQ(digests[0], digests[1]);

    // The peer holds the computer player as remote: its dialog never answers by itself,
    // and the replayed answers leave it in the same state.
    TConversation& talk = NewGame(Red, Blue, Question, ptRemote);
    // The remote player's page waits for the replayed answers, posted from PeerID.
    Answers = {drawn[0], drawn[1]};
    Play(talk);
    EXPECT_TRUE(Answers.empty());
    // Player types differ from machine to machine, so the type is set back before the digests are
    // compared.
    Player(Red).Type = ptComputer; // what each machine calls the player is its own
    EXPECT_EQ(TestSupport::StateDigest(Scenario()), digests[0]);
}

TEST_F(ConversationDriver, AComputerPlayersAnswersAreSentToThePeers) {
    const auto network = std::make_shared<Win32::TInProcessNetwork>();
    DirectPlayTestSupport::TLogLines log;
    // Every framework shares one in-process network and one log, so host and peer can reach each
    // other.
    const auto framework = [&] {
        auto made = std::make_unique<DPFrame::TDPFramework>(
            DirectPlayTestSupport::InProcessOptions(network, log));
        made->InitializeConnection(made->CreateTCPIPAddress(""));
        return made;
    };
    Win32::DPID hostID = 0, peerID = 0;
    const auto host = framework();
    host->HostSession("Talk", 0, 4, 0, 0, 0, 0);
    host->CreatePlayer("Red", hostID);
    const auto peer = framework();
    peer->EnumSessions(50);
    ASSERT_EQ(peer->Sessions().Count(), 1);
    // The peer joins the one session found and adds its own player.
    peer->JoinSession(0);
    peer->CreatePlayer("Blue", peerID);

    TConversation& talk = NewGame(Red, Blue, Question, ptComputer);
    NetLink::TDirectPlayNetwork link(*host);
    Scenario().Network = &link;
    Scenario().LocalPlayerID = hostID;
    // The game sends actions through the host's link as hostID.
    Scenario().Networked = 1;
    Play(talk);
    // The link is a local of this test, so the scenario lets go of it once play ends.
    Scenario().Network = nullptr;

    std::vector<uint32_t> received;
    Win32::DPID from = 0;
    std::vector<uint8_t> bytes;
    // Delivery takes its time; waiting is bounded (a lost message, not a speed test).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        // Receive gives false while nothing has arrived; the loop sleeps briefly and tries again
        // until the deadline.
        if (!peer->Receive(from, peerID, Win32::DPRECEIVE_TOPLAYER, bytes)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Only messages of exactly TActionMessage's size are copied out as actions; everything
        // else is skipped.
        if (bytes.size() == sizeof(TActionMessage)) {
            TActionMessage message;
            std::memcpy(&message, bytes.data(), sizeof(message));
            if (message.Action.Code == acConversationChoice)
                received.push_back(message.Action.P[0]);
        }
    }
    ASSERT_EQ(received.size(), 2u) << "the question's answer and the last page's continue";
    EXPECT_TRUE(received[0] == 2000 || received[0] == 2001);
    EXPECT_EQ(received[1], 1u);
}

TEST_F(ConversationDriver, TheLogKeepsTheChosenAnswerAndDropsTheSpeakerMarks) {
    NewGame(Blue, Blue, {});
    const struct {
        const char* Text;
        int32_t Answer;
        const char* Logged;
    } cases[] = {
        {"Ferryman: <1>Hello", 0, "Ferryman: Hello"},
        {"A<CHOICE>x<ENDCHOICE><CHOICE>y<ENDCHOICE>B", 2, "AyB"},
        {"A<CHOICE>x<ENDCHOICE><CHOICE>y<ENDCHOICE>B", 0, "AB"},
        // Shown as it stands by the dialog, so logged as it stands.
        {"<0>3 < 4 and <B>", 0, "3 < 4 and <B>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Main::Game->AddTextToNotes(c.Text, c.Answer);
        EXPECT_EQ(Log(Blue).back(), c.Logged);
    }
    // A choice without its end throws this error, and nothing is logged.
    EXPECT_EQ(ErrorOf([] { Main::Game->AddTextToNotes("A<CHOICE>x", 1); }),
              "AddTextToNotes: <ENDCHOIE> not found!");
    EXPECT_EQ(Log(Blue).size(), std::size(cases)) << "the faulty text is not noted";
}

} // namespace
