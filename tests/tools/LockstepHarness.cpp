/*
 * Drives game sessions for lockstep tests. TActionDriver turns a 64-bit linear congruential state
 * into player actions: group orders, city unit moves, merchant purchases, ends of turn and
 * deliberately malformed raw actions, each picked from the scenario it is given. TPeer owns one
 * TGame and its own three random seeds. TSeedSwap puts those seeds into the game's global seeds
 * while a peer starts, loads or executes, so two peers in one process keep separate random
 * streams. Execute posts an action for the current player, runs it, plays out the updates that
 * follow, then settles pending actions.
 */
#include "tests/tools/LockstepHarness.h"

#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "tests/support/RawAction.h"
#include "ui/screens/CityWindow.h"
#include "ui/screens/FightDialog.h"

#include <algorithm>

namespace LevelTests {

using namespace GameData;

namespace {

// Cities come in map-object order, so the same draw picks the same city in two identical
// scenarios.
std::vector<TCity*> Cities(const TScenario& scenario) {
    std::vector<TCity*> cities;
    for (TMapObject* object : scenario.Objects)
        if (object->Kind == okCity)
            cities.push_back(static_cast<TCity*>(object));
    return cities;
}

// The units of a city with the place each stands in.
std::vector<std::pair<uint32_t, uint32_t>> CityUnits(const TCity& city) {
    // Empty gate and defender slots are skipped; each pair is the place code first and the unit ID
    // second.
    std::vector<std::pair<uint32_t, uint32_t>> units;
    for (const TUnit* unit : city.GateGroup->Units)
        if (unit)
            units.emplace_back(cpGateGroup, unit->ID);
    for (const TUnit* unit : city.DefenderSlots)
        if (unit)
            units.emplace_back(cpDefenders, unit->ID);
    for (const TUnit* unit : city.OtherUnits)
        units.emplace_back(cpOtherUnits, unit->ID);
    for (const TUnit* unit : city.Civilians)
        units.emplace_back(cpCivilians, unit->ID);
    return units;
}

// The current player's groups on the map.
std::vector<TGroup*> OwnGroups(const TScenario& scenario) {
    std::vector<TGroup*> groups;
    const int owner = scenario.IndexOfPlayer(scenario.CurrentPlayer);
    for (TMapObject* object : scenario.Objects)
        if (object->Kind == okGroup && static_cast<TGroup*>(object)->OwnerIndex == owner)
            groups.push_back(static_cast<TGroup*>(object));
    return groups;
}

} // namespace

uint32_t TActionDriver::Draw() {
    // One linear congruential step. Only the top 31 bits are returned, because the low bits of
    // such a generator repeat with short periods.
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(State >> 33);
}

uint32_t TActionDriver::AnyUnitID(const TScenario& scenario) {
    // Gives 0 when the scenario has no units at all.
    return scenario.Units.Count() == 0
               ? 0
               : scenario.Units[int(Below(uint32_t(scenario.Units.Count())))]->ID;
}

TPlayerAction TActionDriver::GroupOrder(const TScenario& scenario) {
    const std::vector<TGroup*> groups = OwnGroups(scenario);
    // Needs at least one own group; Next only calls this after checking that.
    TGroup& group = *groups[Below(uint32_t(groups.size()))];
    TPlayerAction order;
    // Kinds 0–1 mark slots for a split. Kinds 2–3 join a drawn group, which may be this one, but
    // only when there are two or more groups. Everything else walks up to 6 cells each way,
    // clamped to the map: from CellX 2 a draw of 0 gives -4, clamped to 0.
    const uint32_t kind = Below(10);
    if (kind < 2) {
        // Any slot's mark on or off, all of them sometimes (raw words: the draws keep
        // their order).
        order = RawAction(acMarkSplit, Below(2) | Below(2) << 8 | Below(2) << 16);
    } else if (kind < 4 && groups.size() > 1) {
        const TGroup& other = *groups[Below(uint32_t(groups.size()))];
        TMoveGroupAction join;
        join.CellX = uint32_t(other.CellX);
        join.CellY = uint32_t(other.CellY);
        join.ToGroup = true;
        join.Reserve = 10;
        join.TargetID = other.ID;
        join.Refill = 1;
        order = join.Encode();
    } else {
        const int x = std::clamp(group.CellX + int(Below(13)) - 6, 0, scenario.Width - 1);
        const int y = std::clamp(group.CellY + int(Below(13)) - 6, 0, scenario.Height - 1);
        TMoveGroupAction walk;
        walk.CellX = uint32_t(x);
        walk.CellY = uint32_t(y);
        walk.Refill = 1;
        order = walk.Encode();
    }
    // An unselected group gets a select action first. The order waits in FFollowUp until the next
    // call.
    if (scenario.CurrentPlayer && scenario.CurrentPlayer->Selection == &group)
        return order;
    FFollowUp = order;
    return TSelectObjectAction{group.ID}.Encode();
}

TPlayerAction TActionDriver::Next(const TScenario& scenario) {
    // A held follow-up is returned without drawing, so a select and its order always come back to
    // back.
    if (FFollowUp) {
        const TPlayerAction order = *FFollowUp;
        FFollowUp.reset();
        return order;
    }
    // On the twelfth call since the last end of turn, the short-circuit skips the Below(100) draw,
    // which shifts every later draw.
    if (++SinceEndOfTurn >= 12 || Below(100) < 8) {
        SinceEndOfTurn = 0;
        return TEndTurnAction{}.Encode();
    }
    // Rolls 0–19 give a malformed action and 20–54 a group order. When the player has no groups,
    // 20–64 all become city moves. 65–99 become purchases. With no city, or a city without units,
    // the result is an end of turn.
    const uint32_t roll = Below(100);
    if (roll < 20)
        return Malformed(scenario);
    if (roll < 55 && !OwnGroups(scenario).empty())
        return GroupOrder(scenario);
    const std::vector<TCity*> cities = Cities(scenario);
    if (cities.empty())
        return TEndTurnAction{}.Encode();
    const TCity& city = *cities[Below(uint32_t(cities.size()))];
    const auto units = CityUnits(city);
    if (units.empty())
        return TEndTurnAction{}.Encode();
    const auto& [place, unitID] = units[Below(uint32_t(units.size()))];
    if (roll < 65) {
        // Any place, the gate too, and any row, so that full rows and wrong places
        // are met as well.
        const int32_t row = int32_t(Below(4)) - 1;
        return RawAction(acMoveCityUnit, place, unitID, Below(4), uint32_t(row));
    }
    // Clamps a negative player index to 0.
    const uint32_t player = uint32_t(std::max(0, scenario.IndexOfPlayer(scenario.CurrentPlayer)));
    return RawAction(acMerchantPurchase, Below(7), unitID, player, Below(8));
}

TPlayerAction TActionDriver::Malformed(const TScenario& scenario) {
    const uint32_t wild[] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 1000000u, 129u, 4u};
    const uint32_t big = wild[Below(std::size(wild))];
    // Each case pairs a real action code with arguments out of range: unknown codes from 19 up,
    // wild IDs, bad places, and player indices at or past PlayerCount.
    switch (Below(7)) {
    case 0:
        return RawAction(19 + Below(1000), AnyUnitID(scenario), big);
    case 1:
        return RawAction(acNone, AnyUnitID(scenario));
    case 2:
        return RawAction(acMoveCityUnit, 4 + Below(100), AnyUnitID(scenario), 0, 0);
    case 3:
        return RawAction(acMoveCityUnit, 0, big, 1, 0);
    case 4:
        return RawAction(acMerchantPurchase, 0, AnyUnitID(scenario),
                         uint32_t(scenario.PlayerCount()) + Below(5), 0);
    case 5:
        return RawAction(acSelectObject, big);
    default:
        return RawAction(acMoveGroup, big, Below(200));
    }
}

namespace {

// Updates a walk plays out over.
constexpr int WalkFrames = 30;

} // namespace

// Both construction and destruction swap. The peer's seeds are live only within the scope, and
// whatever the game drew is kept in the peer when the scope ends.
struct TPeer::TSeedSwap {
    TPeer& Peer;
    explicit TSeedSwap(TPeer& peer) : Peer(peer) { Swap(); }
    ~TSeedSwap() { Swap(); }
    void Swap() {
        std::swap(Base::RandomSeed, Peer.FSeed);
        std::swap(Base::AIRandomSeed, Peer.FAISeed);
        std::swap(Base::SavedRandomSeed, Peer.FSavedSeed);
    }
};

// Every player is put under local control in network mode. Settle then runs whatever the start
// left pending, still under this peer's seeds.
TPeer::TPeer(std::unique_ptr<TScenario> scenario)
    : FGame(std::make_unique<Main::TGame>(&FWindows)) {
    const TSeedSwap swap(*this);
    FGame->Init();
    FGame->Scenario = std::move(scenario);
    GameSession::TGameParams params;
    params.Reset();
    params.Mode = GameSession::gmNetwork;
    for (GameSession::TPlayerParams& player : params.Players)
        player.Control = GameSession::pcLocal;
    FGame->StartGame(params);
    Settle();
}

TPeer::TPeer() : FGame(std::make_unique<Main::TGame>(&FWindows)) {
    FGame->Init();
}

// The new peer takes this peer's seeds before its swap, so the loaded game goes on with the same
// random streams. Gives nullptr when LoadGame fails.
std::unique_ptr<TPeer> TPeer::LoadSaved(const ClassLib::AnsiString& name) const {
    std::unique_ptr<TPeer> peer(new TPeer());
    peer->FSeed = FSeed;
    peer->FAISeed = FAISeed;
    peer->FSavedSeed = FSavedSeed;
    const TSeedSwap swap(*peer);
    if (!peer->FGame->LoadGame(name))
        return nullptr;
    peer->FGame->Mode = GameSession::gmNetwork;
    // As the menu resumes a loaded game.
    peer->FGame->Activate();
    return peer;
}

TPeer::~TPeer() = default;

Main::TFightDialog& TPeer::InstallFightDialog() {
    auto dialog = std::make_unique<Main::TFightDialog>(&FWindows, *FGame);
    Main::TFightDialog& installed = *dialog;
    // The game takes ownership; the returned reference lives as long as the game keeps the dialog.
    FGame->FightDialog = std::move(dialog);
    return installed;
}

Main::TCityWindow& TPeer::InstallTownWindow() {
    auto window = std::make_unique<Main::TCityWindow>(&FWindows, *FGame);
    Main::TCityWindow& installed = *window;
    // The window gets the scenario before the game takes ownership of it.
    installed.SetScenario(FGame->Scenario.get());
    FGame->TownWindow = std::move(window);
    return installed;
}

void TPeer::Settle() {
    // Stops as soon as there is no current player or nothing is pending.
    while (Scenario().CurrentPlayer && Scenario().CurrentPlayer->HasPendingAction())
        FGame->ExecuteAction();
}

TPeer::TOutcome TPeer::Execute(const TPlayerAction& action) {
    const TSeedSwap swap(*this);
    TPlayer* player = Scenario().CurrentPlayer;
    player->PostAction(false, action);
    FGame->ExecuteAction();
    // A refused move is reported at once, without updates. Otherwise the result is read again
    // after WalkFrames updates, since a walk can change it as it plays out.
    TOutcome outcome{player->GetActionResult(), false};
    if (outcome.Result == arCannotGoThere) {
        outcome.Refused = true;
    } else if (action.Code != acFightCommands) {
        // A side's fight commands answer nobody and start nothing that plays out.
        for (int i = 0; i < WalkFrames; ++i)
            FGame->Update();
        outcome.Result = player->GetActionResult();
    }
    Settle();
    return outcome;
}

} // namespace LevelTests
