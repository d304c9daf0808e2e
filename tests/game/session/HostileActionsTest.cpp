// Actions a hostile peer might send, of every kind, posted into two machines running the
// same game: each is refused before anything changes, alike on both, its sender answered,
// and the game goes on; what the screens and the computer player legitimately post
// still passes the same checks.
#include "engine/core/Random.h"
#include "game/session/Session.h"
#include "game/world/cities/City.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/ActionValidation.h"
#include "tests/support/RawAction.h"
#include "tests/support/StateDigest.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <set>

namespace {

using namespace GameData;
using GameSession::TSession;
using TestSupport::StateDigest;

constexpr int Footman = 1;
constexpr int Mage = 2;
constexpr int Entangle = 5; // level 1, 5 mana, any cell
constexpr int Summon = 6;   // 12 mana, more than the mage has
constexpr uint8_t Red = 0, Blue = 1;
// ID the "absent" cases send, expecting no object in these worlds to carry it.
constexpr uint32_t Absent = 0xDEADBEEF;

// Stats are recalculated before the group takes the unit, so its effective values follow its
// prototype from the start; the returned pointer belongs to the group.
TUnit* AddUnit(TGroup* group, int prototype) {
    auto unit = TestSupport::MakeUnit(prototype);
    unit->RecalculateStats(true);
    return group->AddUnit(std::move(unit), true, false);
}

// Writes the unit's own points, then recalculates so the effective value the checks read follows.
void SetActionPoints(TUnit& unit, int16_t points) {
    unit.Own.Value(ACTIONPOINTS) = points;
    unit.RecalculateStats(false);
}

// One machine: red's army at (2, 2) beside a blue patrol, a blue scout far off, a red
// group out of points on the cells of blue's undefended town, red's own town.
struct TMachine {
    // The second and third players are made local.
    static std::unique_ptr<TestSupport::TTinyWorld> MakeWorld() {
        TestSupport::TTinyWorldOptions options;
        options.SecondPlayerType = ptLocal;
        options.ThirdPlayerType = ptLocal;
        return std::make_unique<TestSupport::TTinyWorld>(options);
    }
    // Red's army stands at (2, 2), next to blue's patrol at (3, 2), so attacks and approaches on
    // the patrol are in reach while the scout at (10, 10) is not.
    TMachine() {
        TScenario& scenario = *World->Scenario;
        for (int i = 0; i < scenario.PlayerCount(); ++i)
            scenario.Globals[size_t(i)] = 1;
        Army = World->AddGroup(Red, 2, 2);
        Soldier = AddUnit(Army, Footman);
        Caster = AddUnit(Army, Mage);
        // The mage may learn both spells but knows only Entangle; the "no mana" case teaches it
        // Summon, whose 12 mana exceeds the mage's 10.
        Caster->Own.LearnableSpells |= MaskBit(Entangle) | MaskBit(Summon);
        Caster->Own.Spells |= MaskBit(Entangle);
        Caster->RecalculateStats(true);
        Patrol = World->AddGroup(Blue, 3, 2);
        AddUnit(Patrol, Footman);
        Scout = World->AddGroup(Blue, 10, 10);
        AddUnit(Scout, Footman);
        BlueTown = World->AddCity(Blue, 7, 5, "Bluehold");
        RedTown = World->AddCity(Red, 1, 8, "Redmoor");
        // The tired group stands on blue's town cell (7, 5) with no action points, below the 3 the
        // town's entry costs.
        Tired = World->AddGroup(Red, 7, 5);
        SetActionPoints(*AddUnit(Tired, Footman), 0);
        // Rebuilt once every group and town is placed, so the grids the checks consult include
        // them.
        scenario.RebuildTerrainGrids();
        // Red is on turn with its army selected; this is the selection every case starts from and
        // is restored to after each case.
        scenario.CurrentPlayerIndex = Red;
        scenario.CurrentPlayer = &World->Player(Red);
        World->Player(Red).SelectObject(Army);
    }
    TScenario& Scenario() const { return *World->Scenario; }
    TPlayer& Player(int index) const { return World->Player(index); }

    // World is declared before Session, so it is built first and Session can bind to its scenario.
    std::unique_ptr<TestSupport::TTinyWorld> World = MakeWorld();
    TSession Session{*World->Scenario};
    TGroup* Army = nullptr;
    TUnit* Soldier = nullptr;
    TUnit* Caster = nullptr;
    TGroup* Patrol = nullptr;
    TGroup* Scout = nullptr;
    TGroup* Tired = nullptr;
    TCity* BlueTown = nullptr;
    TCity* RedTown = nullptr;
};

// Builds two machines from the same data and seed, as two peers of one game, so a refusal can be
// checked for being identical on both.
struct HostileActionsTest : ::testing::Test {
    HostileActionsTest() {
        for (const int id : {Footman, Mage}) {
            TUnitStats& stats = Data.AddUnitPrototype(id).Stats;
            TestSupport::SetStat(stats, HITPOINTS, 20);
            TestSupport::SetStat(stats, ACTIONPOINTS, 10);
            // Only the mage has mana: 10, enough for Entangle's 5 and short of Summon's 12.
            TestSupport::SetStat(stats, MANA, id == Mage ? 10 : 0);
            TestSupport::SetStat(stats, SIGHT, 3);
        }
        // Entering a town costs 3 action points, which the tired group lacks.
        Data.SetConstant(Data2::gcCityEntryAP, 3);
        Data2::TSpellPrototype& entangle = Data.AddSpell(Entangle, 1);
        entangle.ManaCost = 5;
        entangle.APCost = 2;
        entangle.TargetFlags = 0x08;
        Data2::TSpellPrototype& summon = Data.AddSpell(Summon, 1);
        summon.ManaCost = 12;
        summon.TargetFlags = 0x08;
        // Both machines start from the same seed, as peers of one game do.
        for (auto& machine : Machines) {
            // The seed is reset before each machine, so the second does not start from the random
            // state the first one's setup left behind.
            Base::RandomSeed = {0x5EED, 0x42};
            machine = std::make_unique<TMachine>();
        }
    }
    // Used by the tests that need a single machine.
    TMachine& First() const { return *Machines[0]; }

    TestSupport::TTestGameData Data;
    std::unique_ptr<TMachine> Machines[2];
};

// Make runs once per machine, so each builds its action from its own object IDs and selection.
struct TCase {
    const char* Name;
    // Makes the action and the selection it is sent under on one machine.
    std::function<TPlayerAction(TMachine&)> Make;
};

// Defaults give a plain walk: no target, no approach, not joining, not entering, nothing kept
// back; the cases override one field at a time to break it.
TPlayerAction Move(uint32_t x, uint32_t y, uint32_t target = 0, bool toGroup = false,
                   uint32_t approach = 0, bool into = false, int32_t reserve = 0) {
    // Reserve is signed: the cases send -1, INT32_MIN, 11 (one past the units' 10 points) and
    // INT32_MAX.
    TMoveGroupAction move;
    move.Reserve = reserve;
    move.CellX = x;
    move.CellY = y;
    move.TargetID = target;
    move.ToGroup = toGroup;
    move.Approach = approach;
    move.IntoLocation = into;
    return move.Encode();
}

TPlayerAction Cast(uint32_t caster, uint32_t spell, uint32_t x, uint32_t y) {
    return TCastSpellAction{caster, spell, x, y}.Encode();
}

// Every kind, each broken the ways a peer could break it; the selection is set as the
// sender's own screens would have left it, the same on both machines.
std::vector<TCase> HostileCases() {
    // Wraps a maker so the selection is set on the same machine just before the action is made, as
    // the sender's screens would have left it.
    auto selecting = [](auto pick, auto make) {
        return [pick, make](TMachine& m) {
            m.Player(Red).SelectObject(pick(m));
            return make(m);
        };
    };
    // Pickers for the selection: blue's patrol, red's tired group, or nothing at all.
    auto blue = [](TMachine& m) -> TMapObject* { return m.Patrol; };
    auto tired = [](TMachine& m) -> TMapObject* { return m.Tired; };
    auto nothing = [](TMachine&) -> TMapObject* { return nullptr; };
    return {
        {"attack: far target", [](TMachine& m) { return RawAction(acAttackGroup, m.Scout->ID); }},
        {"attack: own group", [](TMachine& m) { return RawAction(acAttackGroup, m.Tired->ID); }},
        {"attack: itself", [](TMachine& m) { return RawAction(acAttackGroup, m.Army->ID); }},
        {"attack: absent group", [](TMachine&) { return RawAction(acAttackGroup, Absent); }},
        {"attack: a town's id",
         [](TMachine& m) { return RawAction(acAttackGroup, m.BlueTown->ID); }},
        {"attack: foreign attacker",
         selecting(blue, [](TMachine& m) { return RawAction(acAttackGroup, m.Army->ID); })},
        {"attack: nothing selected",
         selecting(nothing, [](TMachine& m) { return RawAction(acAttackGroup, m.Patrol->ID); })},
        {"report: outcome out of range",
         [](TMachine&) { return RawAction(acReport, uint32_t(LastActionResult) + 1); }},
        {"select: absent object", [](TMachine&) { return RawAction(acSelectObject, Absent); }},
        {"move: foreign group", selecting(blue, [](TMachine&) { return Move(5, 5); })},
        {"move: nothing selected", selecting(nothing, [](TMachine&) { return Move(5, 5); })},
        {"move: cell off the map", [](TMachine&) { return Move(40, 3); }},
        {"move: index out of range", [](TMachine&) { return Move(0xFFFFFFFF, 3); }},
        {"move: join an enemy", [](TMachine& m) { return Move(3, 2, m.Patrol->ID, true); }},
        {"move: approach an absent group", [](TMachine&) { return Move(3, 2, Absent, false, 1); }},
        {"move: into a group as a town",
         [](TMachine& m) { return Move(0, 0, m.Patrol->ID, false, 0, true); }},
        {"move: no such approach", [](TMachine& m) { return Move(3, 2, m.Patrol->ID, false, 3); }},
        {"move: approach of every bit",
         [](TMachine& m) { return Move(3, 2, m.Patrol->ID, false, 0xFFFFFFFF); }},
        {"move: a reserve below none",
         [](TMachine&) { return Move(5, 5, 0, false, 0, false, -1); }},
        {"move: the lowest reserve",
         [](TMachine&) { return Move(5, 5, 0, false, 0, false, INT32_MIN); }},
        {"move: a reserve beyond the points",
         [](TMachine&) { return Move(5, 5, 0, false, 0, false, 11); }},
        {"move: the highest reserve",
         [](TMachine&) { return Move(5, 5, 0, false, 0, false, INT32_MAX); }},
        {"move: a group without points keeping back less than none",
         selecting(tired, [](TMachine&) { return Move(7, 8, 0, false, 0, false, -5); })},
        {"cast: absent caster", [](TMachine&) { return Cast(Absent, Entangle, 3, 3); }},
        {"cast: caster of another group",
         [](TMachine& m) { return Cast(m.Patrol->UnitAt(0)->ID, Entangle, 3, 3); }},
        {"cast: spell the caster lacks",
         [](TMachine& m) { return Cast(m.Soldier->ID, Entangle, 3, 3); }},
        {"cast: no mana",
         [](TMachine& m) {
             // Teaching Summon makes the spell known, so the only thing wrong with the cast is the
             // mana: 12 needed against 10.
             m.Caster->Own.Spells |= MaskBit(Summon);
             m.Caster->RecalculateStats(true);
             return Cast(m.Caster->ID, Summon, 3, 3);
         }},
        {"cast: far target", [](TMachine& m) { return Cast(m.Caster->ID, Entangle, 11, 11); }},
        {"cast: unknown spell", [](TMachine& m) { return Cast(m.Caster->ID, 0xFFFF, 3, 3); }},
        {"cast: foreign group",
         selecting(blue,
                   [](TMachine& m) { return Cast(m.Patrol->UnitAt(0)->ID, Entangle, 3, 3); })},
        {"pitch camp: foreign group",
         [](TMachine& m) { return RawAction(acPitchCamp, m.Patrol->ID); }},
        {"pitch camp: absent group", [](TMachine&) { return RawAction(acPitchCamp, Absent); }},
        {"pitch camp: already pitched",
         [](TMachine& m) {
             // Reset to csNone after each case.
             m.Army->CampState = csPitched;
             return RawAction(acPitchCamp, m.Army->ID);
         }},
        {"break camp: not camped", [](TMachine& m) { return RawAction(acBreakCamp, m.Army->ID); }},
        {"break camp: foreign camp",
         [](TMachine& m) {
             // Blue's patrol is made camped so red's order targets a camp that is not its own;
             // reset after each case.
             m.Patrol->CampState = csPitched;
             return RawAction(acBreakCamp, m.Patrol->ID);
         }},
        {"split: foreign group",
         selecting(blue, [](TMachine&) { return RawAction(acMarkSplit, 0x01); })},
        {"split: nothing selected",
         selecting(nothing, [](TMachine&) { return RawAction(acMarkSplit, 0x01); })},
        {"enter town: from across the map",
         [](TMachine& m) { return RawAction(acEnterCity, m.BlueTown->ID); }},
        {"enter town: without the entry's points",
         selecting(tired, [](TMachine& m) { return RawAction(acEnterCity, m.BlueTown->ID); })},
        {"enter town: foreign group",
         selecting(blue, [](TMachine& m) { return RawAction(acEnterCity, m.RedTown->ID); })},
        {"enter town: absent town", [](TMachine&) { return RawAction(acEnterCity, Absent); }},
        {"enter town: an enemy's from the map",
         selecting(nothing, [](TMachine& m) { return RawAction(acEnterCity, m.BlueTown->ID); })},
        {"attack town: far",
         [](TMachine& m) {
             // Filling the first defender slot makes the town defended, so the case tests an
             // attack from the army's distance; the slot is cleared after each case.
             m.BlueTown->DefenderSlots[0] = m.Scout->UnitAt(0);
             return RawAction(acAttackCity, m.BlueTown->ID);
         }},
        {"attack town: own town",
         [](TMachine& m) { return RawAction(acAttackCity, m.RedTown->ID); }},
        {"attack town: absent", [](TMachine&) { return RawAction(acAttackCity, Absent); }},
        {"attack town: nothing selected",
         selecting(nothing, [](TMachine& m) { return RawAction(acAttackCity, m.BlueTown->ID); })},
        {"enter building: absent", [](TMachine&) { return RawAction(acEnterBuilding, Absent); }},
        {"enter building: a town's id",
         [](TMachine& m) { return RawAction(acEnterBuilding, m.RedTown->ID); }},
        {"leave town: in none", [](TMachine&) { return TLeaveCityAction{}.Encode(); }},
        {"town move: in no town",
         [](TMachine& m) {
             // Moves a unit between town places while no town is open.
             return TMoveCityUnitAction{cpGateGroup, m.Soldier->ID, cpDefenders, -1}.Encode();
         }},
        {"fight commands: outside a fight",
         [](TMachine&) { return RawAction(acFightCommands, TFightCommandsAction::Accept); }},
        {"fight commands: flee outside a fight",
         [](TMachine&) { return RawAction(acFightCommands, TFightCommandsAction::Flee); }},
        {"merchant: in no town", [](TMachine&) { return RawAction(acVisitMerchant, 0); }},
        {"purchase: in no town",
         [](TMachine& m) { return RawAction(acMerchantPurchase, 0, m.Soldier->ID, Red, 0); }},

        {"answer: no conversation waits",
         [](TMachine&) { return RawAction(acConversationChoice, 1); }},
    };
}

TEST_F(HostileActionsTest, EveryForgedActionIsRefusedAlikeAnswersItsSenderAndChangesNothing) {
    const std::vector<TCase> cases = HostileCases();
    // Collects the action codes of all cases from the first machine, to check afterwards that
    // every kind has a forged case.
    std::set<uint32_t> kinds;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int32_t results[2] = {};
        uint64_t digests[2] = {};
        for (int i = 0; i < 2; ++i) {
            TMachine& m = *Machines[i];
            const TPlayerAction action = c.Make(m);
            if (i == 0)
                kinds.insert(action.Code);
            // Digest of the whole scenario before posting; a refusal must leave it unchanged.
            const uint64_t before = StateDigest(m.Scenario());
            m.Player(Red).PostAction(false, action);
            m.Session.ExecuteAction();
            // The action is consumed even when refused, so nothing stays pending to block the next
            // one.
            EXPECT_FALSE(m.Player(Red).HasPendingAction());
            results[i] = m.Player(Red).GetActionResult();
            digests[i] = StateDigest(m.Scenario());
            EXPECT_EQ(digests[i], before) << "machine " << i;
            // A refusal must not pass the turn.
            EXPECT_EQ(m.Scenario().CurrentPlayer, &m.Player(Red));
        }
        // A forged action is refused with one of the two answers a sender can receive; the other
        // checks require the same answer and the same state on both machines.
        EXPECT_TRUE(results[0] == arCannotGoThere || results[0] == arNoActionPoints)
            << "result " << results[0];
        EXPECT_EQ(results[1], results[0]);
        EXPECT_EQ(digests[1], digests[0]);
        // Undo what the case set up, on both machines alike.
        for (auto& machine : Machines) {
            machine->Army->CampState = machine->Patrol->CampState = csNone;
            machine->BlueTown->DefenderSlots[0] = nullptr;
            machine->Player(Red).SelectObject(machine->Army);
        }
    }
    // A forged end of turn has its own test below.
    for (uint32_t code = acEndTurn + 1; code <= LastActionCode; ++code)
        EXPECT_TRUE(kinds.count(code)) << "no forged case for action " << code;

    // Nothing was left waiting: red's turn ends and blue's begins on both machines.
    for (auto& machine : Machines) {
        // A plain end of turn must still be taken, proving no refused action left the session
        // stuck.
        machine->Player(Red).PostAction(false, RawAction(acEndTurn));
        ASSERT_TRUE(machine->Session.ExecuteAction());
        EXPECT_EQ(machine->Scenario().CurrentPlayer, &machine->Player(Blue));
    }
    // Both machines must still agree after the turn passes to blue.
    EXPECT_EQ(StateDigest(Machines[1]->Scenario()), StateDigest(First().Scenario()));
}

// An end of turn sent for a player whose turn it is not is never taken; the player on
// turn plays on.
TEST_F(HostileActionsTest, AnActionOfAPlayerNotOnTurnIsNeverExecuted) {
    TMachine& m = First();
    const uint64_t before = StateDigest(m.Scenario());
    // Blue posts an end of turn while red is on turn; ExecuteAction returning false means nothing
    // was taken.
    m.Player(Blue).PostAction(false, RawAction(acEndTurn));
    EXPECT_FALSE(m.Session.ExecuteAction());
    EXPECT_EQ(m.Scenario().CurrentPlayer, &m.Player(Red));
    EXPECT_EQ(StateDigest(m.Scenario()), before);
}

// While a town is open its visitors stand inside: no order moves, casts from, splits
// or attacks with them until the town is left, and then the group walks from the gate.
TEST_F(HostileActionsTest, ATownsVisitorsTakeNoOrdersUntilTheyLeave) {
    for (auto& machine : Machines) {
        TMachine& m = *machine;
        // Both machines open the town so each order can be compared between them.
        m.RedTown->EnterGroup(*m.Army);
        ASSERT_TRUE(m.Scenario().InCity);
    }
    const struct {
        const char* Name;
        std::function<TPlayerAction(TMachine&)> Make;
    } orders[] = {
        {"walk", [](TMachine&) { return Move(5, 5); }},
        {"walk into a town",
         [](TMachine& m) { return Move(0, 0, m.BlueTown->ID, false, 0, true); }},
        {"walk against a group", [](TMachine& m) { return Move(3, 2, m.Patrol->ID, false, 1); }},
        {"cast", [](TMachine& m) { return Cast(m.Caster->ID, Entangle, 2, 8); }},
        {"mark a split", [](TMachine&) { return RawAction(acMarkSplit, 0x01); }},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.Name);
        uint64_t digests[2] = {};
        for (int i = 0; i < 2; ++i) {
            TMachine& m = *Machines[i];
            const uint64_t before = StateDigest(m.Scenario());
            m.Player(Red).PostAction(false, order.Make(m));
            m.Session.ExecuteAction();
            // Every order to a visitor is answered with arCannotGoThere and leaves the state as it
            // was.
            EXPECT_EQ(m.Player(Red).GetActionResult(), arCannotGoThere);
            digests[i] = StateDigest(m.Scenario());
            EXPECT_EQ(digests[i], before);
        }
        EXPECT_EQ(digests[1], digests[0]);
    }
    TMachine& m = First();
    // Leaving is tried on the first machine only, where the rest of the test continues.
    m.Player(Red).PostAction(false, TLeaveCityAction{}.Encode());
    // Leaving answers through the report it posts.
    while (m.Session.ExecuteAction()) {
    }
    EXPECT_EQ(m.Player(Red).GetActionResult(), arDone);
    // Zero means the check passes: once out, a walk toward (3, 8), by red's town at (1, 8), is
    // accepted again.
    EXPECT_EQ(ValidateAction(m.Scenario(), Move(3, 8)), 0);
}

// A peer's action passes only for the side it holds; nobody holds a side for nobody.
TEST_F(HostileActionsTest, APeerSpeaksOnlyForTheSideItHolds) {
    constexpr uint32_t RedPeer = 11, BluePeer = 12, Watcher = 13;
    TMachine& m = First();
    // Player slots map to peers: red's slot to 11, blue's to 12, the rest to 0; 13 holds no slot
    // at all.
    m.Scenario().NetworkPlayers = {RedPeer, BluePeer, 0, 0, 0};
    for (const TPlayerAction& action : {Move(5, 5), RawAction(acReport, arDone)}) {
        // The same action passes when sent by red's peer or locally, and is refused from blue's
        // peer or from a peer holding no side.
        EXPECT_EQ(ValidateAction(m.Scenario(), action, RedPeer), 0);
        EXPECT_EQ(ValidateAction(m.Scenario(), action, LocalSender), 0);
        for (const uint32_t other : {BluePeer, Watcher})
            EXPECT_EQ(ValidateAction(m.Scenario(), action, other), arCannotGoThere);
    }
}

// What the map, the town screen and the computer player send in play passes.
TEST_F(HostileActionsTest, LegitimateOrdersPassTheChecks) {
    TMachine& m = First();
    // A group nobody owns placed next to the army, so an attack on it is in reach.
    TGroup* wild = m.World->AddGroup(NoOwner, 2, 3);
    AddUnit(wild, Footman);
    const struct {
        const char* Name;
        std::function<TPlayerAction()> Make;
    } cases[] = {
        {"attack the group beside", [&] { return RawAction(acAttackGroup, m.Patrol->ID); }},
        {"attack a group nobody owns", [&] { return RawAction(acAttackGroup, wild->ID); }},
        {"look at an enemy group", [&] { return RawAction(acSelectObject, m.Scout->ID); }},
        {"walk to a cell", [&] { return Move(5, 5); }},
        {"walk against an enemy", [&] { return Move(10, 9, m.Scout->ID, false, 1); }},
        {"walk keeping back every point", [&] { return Move(5, 5, 0, false, 0, false, 10); }},
        {"walk into a town", [&] { return Move(0, 0, m.BlueTown->ID, false, 0, true); }},
        {"cast within range", [&] { return Cast(m.Caster->ID, Entangle, 4, 3); }},
        {"pitch camp", [&] { return RawAction(acPitchCamp, m.Army->ID); }},
        {"mark a split", [&] { return RawAction(acMarkSplit, 0x01); }},
        {"open the own town from the map",
         [&] {
             // Clears the selection to open red's own town from the map; the same with blue's town
             // is among the refused cases.
             m.Player(Red).SelectObject(nullptr);
             return RawAction(acEnterCity, m.RedTown->ID);
         }},
        {"enter an undefended enemy town from its cells",
         [&] {
             // The tired group gets 10 points, above the 3 the entry costs, and is selected on
             // blue's town cell; these points stay for any later case on this machine.
             SetActionPoints(*m.Tired->UnitAt(0), 10);
             m.Player(Red).SelectObject(m.Tired);
             return RawAction(acEnterCity, m.BlueTown->ID);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with the army selected, so a case that changes the selection does not
        // carry it into the next.
        m.Player(Red).SelectObject(m.Army);
        // Checked with the default sender; 0 means the order passes.
        EXPECT_EQ(ValidateAction(m.Scenario(), c.Make()), 0);
    }
}

} // namespace
