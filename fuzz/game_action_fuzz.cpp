// Two machines running the same tiny game, fed the same stream of player actions: orders
// on the map, and, while a fight waits for the person's side or a conversation's page
// for its answer, further actions of every kind posted at that very point. After each
// action both machines must hold the same state; every action must be answered within a
// bound of update ticks (a sender left waiting is a hang); no action but a side's
// commands may run during a fight, none but an answer while a conversation talks; and
// every walk must keep the rule of action points (GameActionRules.h).
// Input: the first byte picks whose eyes the game looks through, the rest is read as
// actions (GameActionDraw.h).
#include "engine/core/Random.h"
#include "fuzz/GameActionDraw.h"
#include "fuzz/GameActionInput.h"
#include "fuzz/GameActionRules.h"
#include "fuzz/GameActionWaits.h"
#include "game/script/Conversation.h"
#include "game/session/FightScreen.h"
#include "game/session/Session.h"
#include "game/world/cities/City.h"
#include "game/world/players/ActionRecords.h"
#include "tests/support/StateDigest.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace GameData;
using namespace GameActionFuzz;

constexpr int MaxActions = 64;
// A walk across the 12 x 12 map with its turns and reports ends well within this.
constexpr int MaxUpdatesPerAction = 2000;

// The action the finding is about is named when it is not the stream's own.
[[noreturn]] void Finding(const char* what, const TProgress& progress, uint32_t code = acNone) {
    std::fprintf(stderr, "game action fuzz: %s", what);
    if (code != acNone)
        std::fprintf(stderr, " (code %u)", code);
    std::fprintf(stderr, " during action %d of the stream (code %u)\n", progress.Step,
                 progress.Code);
    std::abort();
}

// Whose eyes the game looks through: each player on turn its own, or one player's
// throughout, so that the person chooses for an attacking or a defending side.
enum TViewer : uint8_t { vwHotSeat = 0, vwRed = 1, vwBlue = 2, vwCount = 3 };

struct TMachine {
    TMachine(TViewer viewer, TWaitFeed& feed, bool leads) : Feed(feed), Leads(leads) {
        TScenario& scenario = *World.Scenario;
        for (int i = 0; i < scenario.PlayerCount(); ++i)
            scenario.Globals[size_t(i)] = 1;
        // Red and blue stand next to each other and to an ownerless group; green, at peace
        // with both, next to red and the ownerless group; a group of each stands in the
        // other's town, and one of red's in its own.
        const struct {
            uint8_t Owner;
            int X, Y, Units;
        } groups[] = {{0, 2, 2, 2}, {0, 4, 3, 1}, {1, 3, 2, 1}, {1, 9, 9, 2}, {NoOwner, 5, 3, 1},
                      {0, 8, 4, 1}, {1, 1, 8, 1}, {2, 5, 2, 1}, {0, 2, 9, 2}};
        for (const auto& g : groups) {
            TGroup* group = World.AddGroup(g.Owner, g.X, g.Y);
            for (int i = 0; i < g.Units; ++i)
                group->AddUnit(MakeUnit(1 + i % 2), true, false);
        }
        for (TCity* town : {World.AddCity(0, 1, 8, "Redmoor"), World.AddCity(1, 8, 4, "Bluehold")})
            for (int i = 0; i < 2; ++i)
                town->AddDefender(0, scenario.RegisterUnit(MakeUnit(1 + i), true), false);
        AddConversations(scenario);
        scenario.RebuildTerrainGrids();
        scenario.CurrentPlayerIndex = 0;
        scenario.CurrentPlayer = &World.Player(0);
        if (viewer == vwHotSeat)
            Session.PlayOn(GameSession::gmSingle);
        else
            scenario.SetViewingPlayer(&World.Player(viewer == vwRed ? 0 : 1));
        Session.ActionDue = [this](const TPlayer& player, const TPlayerAction& action) {
            Due(player, action);
        };
        Session.ActionExecuted = [this](const TPlayer&, const TPlayerAction& action) {
            if (action.Code == acFightCommands)
                Fights.CommandsRan(Session);
        };
        Session.Waiting = [this] { Wait(); };
    }

    TScenario& Scenario() const { return *World.Scenario; }

    // A unit that knows the map spell and, on the same bit, the battle spell.
    static std::unique_ptr<TUnit> MakeUnit(int prototype) {
        auto unit = TestSupport::MakeUnit(prototype);
        unit->Own.LearnableSpells |= MaskBit(int(FixtureMapSpell));
        unit->Own.Spells |= MaskBit(int(FixtureMapSpell));
        unit->RecalculateStats(true);
        return unit;
    }

    // Every turn opens with a page of two choices, and a walk into the ford two cells
    // south of red's first group stops at a page of three.
    void AddConversations(TScenario& scenario) {
        InstallConversations(scenario);
        const TArea* area = World.AddArea({{1, 4}, {2, 4}, {3, 4}, {4, 4}});
        const struct {
            uint32_t ID;
            int32_t Event;
            uint32_t Owner;
            const char* Page;
        } talks[] = {
            {700, ceEveryTurn, 0,
             "<TEXT><1>Yield?<ENDTEXT><CHOICE>Never<ENDCHOICE><CHOICE>Perhaps<ENDCHOICE>"},
            {701, ceAreaEntered, area->ID,
             "<TEXT><2>A ford.<ENDTEXT><CHOICE>Cross<ENDCHOICE><CHOICE>Wait<ENDCHOICE>"
             "<CHOICE>Turn back<ENDCHOICE>"},
        };
        for (const auto& t : talks) {
            auto talk = std::make_unique<TConversation>();
            talk->ID = t.ID;
            talk->OwnerType = t.Event;
            talk->OwnerID = int32_t(t.Owner);
            talk->TargetPlayers = 0xFFFF;
            talk->Texts.emplace_back(t.Page);
            talk->Texts.emplace_back("<TEXT><0>Night falls.<ENDTEXT>");
            talk->SetScenario(&scenario);
            scenario.Conversations.Add(std::move(talk));
        }
    }

    void Due(const TPlayer& player, const TPlayerAction& action) {
        // The walk before this action has ended: its poster was answered, or it led here.
        if (const char* broken = Moves.After(Scenario()))
            Finding(broken, Feed.Progress);
        if (Session.FightRunner().Fighting() && action.Code != acFightCommands)
            Finding("an action other than a side's commands ran during a fight", Feed.Progress,
                    action.Code);
        // A conversation holds the game from its first page to its last.
        if (Session.Talking() && action.Code != acConversationChoice)
            Finding("an action other than an answer ran while a conversation talked", Feed.Progress,
                    action.Code);
        if (action.Code == acMoveGroup)
            Moves.Before(Scenario(), player);
        if (action.Code == acAttackGroup || action.Code == acAttackCity)
            Fights.AttackDue(Scenario(), player, action);
    }

    // A fight or a page waits: the person posts the next action of the stream while a
    // side of theirs chooses or a page waits, and the slot is free.
    void Wait() {
        TScenario& scenario = Scenario();
        TPlayer* player = scenario.PlayerAt(scenario.CurrentPlayerIndex);
        if (!player || player->HasPendingAction())
            return;
        TDrawContext context;
        if (Session.PageWaiting())
            context.Prompt = TPrompt::Page;
        else if (Fights.PersonChooses(Session))
            context = Fights.Context(scenario);
        else
            return;
        TPlayerAction action;
        if (Leads) {
            action = Feed.Draw(scenario, context);
        } else if (const std::optional<TPlayerAction> replayed = Feed.Replay()) {
            action = *replayed;
        } else {
            Finding("the machines waited for the person at different points", Feed.Progress);
        }
        if (action.Code != acNone)
            player->PostAction(false, action);
    }

    static TestSupport::TTinyWorldOptions Options() {
        TestSupport::TTinyWorldOptions options;
        options.SecondPlayerType = ptLocal;
        options.ThirdPlayerType = ptLocal;
        // A group's points pay for a few steps: 2 a step, 3 on a diagonal.
        options.BaseCost = 2;
        return options;
    }

    TWaitFeed& Feed;
    const bool Leads;
    TestSupport::TTinyWorld World{Options()};
    GameSession::TSession Session{*World.Scenario};
    Base::TRandomSeed Seed{0x1234, 0x5678};
    Base::TRandomSeed AISeed{0x9ABC, 0xDEF0};
    TFightWatch Fights;
    TMoveRule Moves;
};

// The game's generators are one per process; each machine keeps its own and swaps them in.
struct TSeedSwap {
    explicit TSeedSwap(TMachine& machine) : Machine(machine) { Swap(); }
    ~TSeedSwap() { Swap(); }
    void Swap() {
        std::swap(Base::RandomSeed, Machine.Seed);
        std::swap(Base::AIRandomSeed, Machine.AISeed);
    }
    TMachine& Machine;
};

// Posts the action (none: only what is pending) for the player on turn and plays until
// it is answered and nothing waits; false when the bound ran out first.
bool Play(TMachine& machine, const TPlayerAction* action) {
    const TSeedSwap swap(machine);
    TScenario& scenario = machine.Scenario();
    TPlayer* player = scenario.CurrentPlayer;
    if (action)
        player->PostAction(false, *action);
    for (int update = 0; update < MaxUpdatesPerAction; ++update) {
        machine.Session.ExecuteAction();
        machine.Session.PostTurnReport();
        TPlayer* now = scenario.CurrentPlayer;
        if (!player->HasPendingAction() && player->GetActionResult() != arPending &&
            (!now || !now->HasPendingAction())) {
            if (const char* broken = machine.Moves.After(scenario))
                Finding(broken, machine.Feed.Progress);
            return true;
        }
        scenario.Update();
    }
    return false;
}

void InstallGameData(TestSupport::TTestGameData& data) {
    const struct {
        int ID;
        int16_t HitPoints, Points, Mana, Attack, Counterattack;
    } prototypes[] = {{1, 20, 12, 0, 6, 3}, {2, 14, 6, 10, 3, 2}};
    for (const auto& p : prototypes) {
        TUnitStats& stats = data.AddUnitPrototype(p.ID).Stats;
        TestSupport::SetStat(stats, HITPOINTS, p.HitPoints);
        TestSupport::SetStat(stats, ACTIONPOINTS, p.Points);
        TestSupport::SetStat(stats, MANA, p.Mana);
        TestSupport::SetStat(stats, ATTACK, p.Attack);
        TestSupport::SetStat(stats, COUNTERATTACK, p.Counterattack);
        TestSupport::SetStat(stats, DEFENCE, 1);
        TestSupport::SetStat(stats, SIGHT, 3);
    }
    data.SetConstant(Data2::gcCityEntryAP, 2);
    data.SetConstant(Data2::gcLeastActionPoints, 3);
    // Without height thresholds every step would count as too steep; on the flat map a
    // step costs its terrain.
    for (int i = 0; i < 3; ++i)
        data.SetConstant(Data2::gcFirstStepHeight + i, 10 * (i + 1));
    Data2::TSpellPrototype& mapSpell = data.AddSpell(int(FixtureMapSpell), 1);
    mapSpell.ManaCost = 4;
    mapSpell.TargetFlags = 0x08;
    Data2::TSpellPrototype& battleSpell = data.AddSpell(int(FixtureBattleSpell), 1);
    battleSpell.ManaCost = 3;
    battleSpell.Params[3] = 4;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestSupport::TTestGameData gameData;
    InstallGameData(gameData);
    TInput in(data, size);
    const auto viewer = TViewer(in.Byte() % vwCount);
    TWaitFeed feed(in);
    // Both machines are built from the same seed, as the peers of one game are.
    std::unique_ptr<TMachine> built[2];
    for (size_t i = 0; i < 2; ++i) {
        Base::RandomSeed = {0x5EED, 0x42};
        built[i] = std::make_unique<TMachine>(viewer, feed, i == 0);
    }
    TMachine* machines[] = {built[0].get(), built[1].get()};
    const auto playBoth = [&](const TPlayerAction* action) {
        for (TMachine* machine : machines)
            if (!Play(*machine, action))
                Finding("an action left its sender waiting", feed.Progress);
        if (!feed.AllReplayed())
            Finding("the machines waited for the person at different points", feed.Progress);
        if (TestSupport::StateDigest(machines[0]->Scenario()) !=
            TestSupport::StateDigest(machines[1]->Scenario()))
            Finding("the machines' states differ", feed.Progress);
    };
    // The first turn opens with its report and the turn's page.
    feed.BeginAction(-1, acReport);
    for (TMachine* machine : machines) {
        const TSeedSwap swap(*machine);
        machine->Session.StartTurn();
    }
    playBoth(nullptr);
    for (int step = 0; step < MaxActions && !in.Empty(); ++step) {
        TDrawContext orders;
        const TPlayerAction action = DrawAction(in, machines[0]->Scenario(), orders);
        feed.BeginAction(step, action.Code);
        playBoth(&action);
    }
    return 0;
}
