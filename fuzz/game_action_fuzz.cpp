// Two machines running the same tiny game, fed the same stream of player actions, most
// of them orders a player could give (naming the game's own groups, towns and units),
// some forged (other players' objects, wild words): after each action both machines
// must hold the same state, and every action must be answered within a bound of update
// ticks; a sender left waiting is a hang. Input: a byte stream, read as actions.
#include "engine/core/Random.h"
#include "game/session/Session.h"
#include "game/world/cities/City.h"
#include "game/world/players/ActionRecords.h"
#include "tests/support/StateDigest.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace GameData;

constexpr int MaxActions = 64;
// A walk across the 12 x 12 map with its turns and reports ends well within this.
constexpr int MaxUpdatesPerAction = 2000;

class TInput {
public:
    TInput(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    bool Empty() const { return FPos >= FSize; }
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    uint32_t Word() {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word |= uint32_t(Byte()) << (8 * i);
        return word;
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

struct TMachine {
    TMachine() {
        TScenario& scenario = *World.Scenario;
        for (int i = 0; i < scenario.PlayerCount(); ++i)
            scenario.Globals[size_t(i)] = 1;
        const struct {
            uint8_t Owner;
            int X, Y, Units;
        } groups[] = {{0, 2, 2, 2}, {0, 4, 3, 1}, {1, 3, 2, 1}, {1, 9, 9, 2}, {NoOwner, 6, 2, 1}};
        for (const auto& g : groups) {
            TGroup* group = World.AddGroup(g.Owner, g.X, g.Y);
            for (int i = 0; i < g.Units; ++i) {
                auto unit = TestSupport::MakeUnit(1 + i % 2);
                unit->Own.LearnableSpells |= MaskBit(5);
                unit->Own.Spells |= MaskBit(5);
                unit->RecalculateStats(true);
                group->AddUnit(std::move(unit), true, false);
            }
        }
        World.AddCity(0, 1, 8, "Redmoor");
        World.AddCity(1, 8, 4, "Bluehold");
        scenario.RebuildTerrainGrids();
        scenario.CurrentPlayerIndex = 0;
        scenario.CurrentPlayer = &World.Player(0);
        Seed = {0x1234, 0x5678};
    }

    TScenario& Scenario() const { return *World.Scenario; }

    TestSupport::TTinyWorld World{Options()};
    GameSession::TSession Session{*World.Scenario};
    Base::TRandomSeed Seed;

    static TestSupport::TTinyWorldOptions Options() {
        TestSupport::TTinyWorldOptions options;
        options.SecondPlayerType = ptLocal;
        options.ThirdPlayerType = ptLocal;
        return options;
    }
};

// The game's generator is one per process; each machine keeps its own and swaps it in.
struct TSeedSwap {
    explicit TSeedSwap(TMachine& machine) : Machine(machine) {
        std::swap(Base::RandomSeed, Machine.Seed);
    }
    ~TSeedSwap() { std::swap(Base::RandomSeed, Machine.Seed); }
    TMachine& Machine;
};

[[noreturn]] void Finding(const char* what, int step, uint32_t code) {
    std::fprintf(stderr, "game action fuzz: %s at action %d (code %u)\n", what, step, code);
    std::abort();
}

// The identifier of the n-th object of the kind, of any owner; 0 when there is none.
uint32_t NthObject(const TScenario& scenario, uint16_t kind, uint8_t n) {
    std::vector<uint32_t> ids;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == kind)
            ids.push_back(object->ID);
    return ids.empty() ? 0 : ids[n % ids.size()];
}

uint32_t NthUnit(const TScenario& scenario, uint8_t n) {
    std::vector<uint32_t> ids;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == okGroup)
            for (const TUnit* unit : static_cast<const TGroup*>(object)->Units)
                if (unit)
                    ids.push_back(unit->ID);
    return ids.empty() ? 0 : ids[n % ids.size()];
}

// The next action, read against the first machine: identifiers are the same on both.
TPlayerAction NextAction(TInput& in, const TScenario& scenario) {
    const uint8_t selector = in.Byte();
    const uint8_t a = in.Byte();
    const uint8_t b = in.Byte();
    const uint32_t group = NthObject(scenario, okGroup, a);
    const uint32_t city = NthObject(scenario, okCity, a);
    // One in eight is a raw record of any words.
    if (selector % 8 == 7) {
        TPlayerAction action;
        action.Code = 1 + in.Byte() % (LastActionCode + 1);
        for (uint32_t& word : action.P)
            word = in.Byte() < 0x40 ? in.Word() : in.Byte();
        return action;
    }
    switch ((selector / 8) % 12) {
    case 0:
        return TSelectObjectAction{a % 5 == 0 ? city : group}.Encode();
    case 1: {
        TMoveGroupAction move;
        move.CellX = a % 12;
        move.CellY = b % 12;
        move.Refill = 1;
        return move.Encode();
    }
    case 2: {
        TMoveGroupAction move;
        move.TargetID = b % 3 == 2 ? city : group;
        move.ToGroup = b % 3 == 0;
        move.Approach = b % 3 == 1 ? 1 + b % 2 : 0;
        move.IntoLocation = b % 3 == 2;
        move.Refill = 1;
        return move.Encode();
    }
    case 3:
        return TAttackGroupAction{group}.Encode();
    case 4:
        return TCastSpellAction{NthUnit(scenario, a), 5, uint32_t(b % 12), uint32_t(in.Byte() % 12)}
            .Encode();
    case 5:
        return b % 2 ? TPitchCampAction{group}.Encode() : TBreakCampAction{group}.Encode();
    case 6:
        return TMarkSplitAction{{uint8_t(b & 1), uint8_t(b & 2), uint8_t(b & 4)}}.Encode();
    case 7:
        return b % 2 ? TEnterCityAction{city}.Encode() : TAttackCityAction{city}.Encode();
    case 8:
        return TMoveCityUnitAction{uint32_t(b % 3), NthUnit(scenario, a), uint32_t(b / 3 % 3), -1}
            .Encode();
    case 9:
        return b % 2 ? TVisitMerchantAction{uint32_t(a % 7)}.Encode()
                     : TMerchantPurchaseAction{uint32_t(a % 4), NthUnit(scenario, a),
                                               uint32_t(b % 4), uint32_t(in.Byte() % 8)}
                           .Encode();
    case 10:
        return b % 2 ? TLeaveCityAction{}.Encode()
                     : TConversationChoiceAction{uint32_t(a % 4)}.Encode();
    default:
        return MakeAction(b % 4 == 0 ? acFightCommands : acEndTurn, 3);
    }
}

// Posts the action for the player on turn and plays until it is answered and nothing
// waits; false when the bound ran out first.
bool Play(TMachine& machine, const TPlayerAction& action) {
    const TSeedSwap swap(machine);
    TScenario& scenario = machine.Scenario();
    TPlayer* player = scenario.CurrentPlayer;
    player->PostAction(false, action);
    for (int update = 0; update < MaxUpdatesPerAction; ++update) {
        machine.Session.ExecuteAction();
        machine.Session.PostTurnReport();
        TPlayer* now = scenario.CurrentPlayer;
        if (!player->HasPendingAction() && player->GetActionResult() != arPending &&
            (!now || !now->HasPendingAction()))
            return true;
        scenario.Update();
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestSupport::TTestGameData gameData;
    for (const int id : {1, 2}) {
        TUnitStats& stats = gameData.AddUnitPrototype(id).Stats;
        TestSupport::SetStat(stats, HITPOINTS, 20);
        TestSupport::SetStat(stats, ACTIONPOINTS, int16_t(id == 1 ? 12 : 3));
        TestSupport::SetStat(stats, MANA, int16_t(id == 2 ? 10 : 0));
        TestSupport::SetStat(stats, SIGHT, 3);
    }
    gameData.SetConstant(Data2::gcCityEntryAP, 2);
    Data2::TSpellPrototype& spell = gameData.AddSpell(5, 1);
    spell.ManaCost = 4;
    spell.TargetFlags = 0x08;
    // Both machines are built from the same seed, as the peers of one game are.
    std::unique_ptr<TMachine> built[2];
    for (auto& machine : built) {
        Base::RandomSeed = {0x5EED, 0x42};
        machine = std::make_unique<TMachine>();
    }
    TMachine* machines[] = {built[0].get(), built[1].get()};
    TInput in(data, size);
    for (int step = 0; step < MaxActions && !in.Empty(); ++step) {
        const TPlayerAction action = NextAction(in, machines[0]->Scenario());
        for (TMachine* machine : machines)
            if (!Play(*machine, action))
                Finding("an action left its sender waiting", step, action.Code);
        if (TestSupport::StateDigest(machines[0]->Scenario()) !=
            TestSupport::StateDigest(machines[1]->Scenario()))
            Finding("the machines' states differ", step, action.Code);
    }
    return 0;
}
