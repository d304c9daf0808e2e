/*
 * Builds a scenario, tears it down, clears it back to an empty state, sizes its map grids, and
 * keeps its unit registry and player list. Clear and the destructor both stop the players' worker
 * threads before any list is emptied, because those threads read the scenario. SetMapSize
 * reallocates every per-cell grid and resizes the object index in pixels. Units and players enter
 * and leave through owning pointers, so a refused or extracted object always has one owner.
 */
#include "game/world/scenario/Scenario.h"

#include "game/world/map/MapGeometry.h"

#include "game/world/players/ComputerPlayer.h"
#include "game/world/players/Player.h"

namespace GameData {

// MapView binds to the state MapViewState holds, and WeatherSurface to that view, so both depend
// on MapViewState being declared before them.
TScenario::TScenario(uint8_t backgroundFlag)
    : BackgroundFlag(backgroundFlag), Background(this, backgroundFlag),
      MapViewState(MakeMapViewState()), MapView(*MapViewState),
      WeatherSurface(WeatherSurfaceOf(MapView)) {
    // Any std::exception from the pools or the device surfaces is replaced by this one
    // construction error.
    try {
        FillParticlePools();
        CreateSurfaces();
    } catch (const std::exception&) {
        throw ClassLib::Exception("Cannot construct TScenario object!");
    }
}

// TScenario derives from TObjectWorld, so the pointer converts implicitly; a null scenario gives a
// null world.
TObjectWorld* ObjectWorldOf(TScenario* scenario) {
    return scenario;
}

TScenario::~TScenario() {
    // Workers read the scenario; objects give their sprites back to its libraries.
    StopPlayerThreads();
    ReleasePlayerBanners();
    Players.Clear();
    PendingObjects.Clear();
    Objects.Clear();
    // LooseUnits does not own its units, which are registered in Units, so it is emptied before
    // the registry drops them.
    LooseUnits.Clear();
    Units.Clear();
}

// The pools are filled once here; Clear only marks the particles dead and never refills the pools.
void TScenario::FillParticlePools() {
    for (int i = 0; i < RainDropCount; ++i)
        RainDrops.List().Add(new TRainDrop);
    for (int i = 0; i < SnowFlakeCount; ++i)
        SnowFlakes.List().Add(new TSnowFlake);
    for (int i = 0; i < SandSeedCount; ++i)
        SandSeeds.List().Add(new TSandSeed);
}

void TScenario::Clear() {
    StopPlayerThreads();
    ReleasePlayerBanners();
    Players.Clear();
    CurrentPlayer = nullptr;
    CurrentPlayerIndex = -1;
    Turn = 0;
    PendingObjects.Clear();
    Objects.Clear();
    // FTicked and FObjectsByID mirror Objects, so they are emptied with it; the bumped change
    // count marks any kept tick list as stale.
    FTicked.clear();
    FObjectsByID.clear();
    ++FObjectChanges;
    FObjectIndex.Clear();
    // Identifiers restart at FirstObjectID, so a new or loaded scenario numbers its objects from
    // 1000 again.
    NextObjectID = FirstObjectID;
    Width = 0;
    Height = 0;
    for (auto* text : {&Description, &SpriteLibraryName, &PrototypeFileName,
                       &PlayerSpriteLibraryName, &BackgroundFileName, &Briefing})
        *text = AnsiString();
    Background.Clear();
    Preview.Clear();
    for (auto* grid : {&BaseHeights, &Heights})
        grid->clear();
    for (auto* grid : {&BaseCosts, &Costs, &MoveCosts})
        grid->clear();
    Occupancy.clear();
    // A null occupancy player means the grid needs a rebuild before it is used.
    FOccupancyPlayer = nullptr;
    FOccupancyStale.clear();
    Walk = {};
    LooseUnits.Clear();
    Units.Clear();
    ConversationQueue.clear();
    Conversations.Clear();
    Quests.Clear();
    Areas.Clear();
    ForgetMapView();
    // The particles stay allocated; only their state is reset.
    for (TRainDrop* drop : RainDrops)
        drop->State = TRainDrop::Dead;
    for (TSnowFlake* flake : SnowFlakes)
        flake->State = TSnowFlake::Dead;
    for (TSandSeed* seed : SandSeeds)
        seed->State = TSandSeed::Dead;
    WeatherCounters = {};
    Weather = 0;
    Globals = {};
    GlobalAliases.clear();
    InBattle = 0;
    DeathsPending = 0;
    InCity = 0;
    MaxUnitLevel = 0;
    BackSounds.Clear();
    ControllerMusicID = KeptValue = MapMusicID = SecondMapMusicID = 0;
    BattleBackgrounds.Clear();
    View = {};
    ScrollTargetLeft = ScrollTargetTop = ScrollSteps = 0;
    RequiredUnitIDs.Clear();
    WaitingUnitIDs.Clear();
    MaxTransferUnits = 0;
    Networked = 0;
    HeaderValue = 0;
    PlainRandom = TPlainRandom();
    FrameCounter = 0;
    RemoteActionFlag = 0;
    DoodlePrototypes.Clear();
    SpriteLibrary.Clear();
    PlayerSpriteLibrary.Clear();
    AnimationsDone = 1;
    // The network, the local player and the first end cause survive the link's Clear.
    Link.Clear();
    FPrompt = 0;
    FViewingPlayer = nullptr;
    FViewingPlayerSet = false;
}

void TScenario::SetMapSize(int width, int height) {
    // A 64 x 64 map passes; a width of 6 fails the multiple-of-4 test and the scenario keeps its
    // old size.
    if (width < 1 || height < 1 || width > MaxMapSize || height > MaxMapSize || width % 4 != 0 ||
        height % 4 != 0)
        throw ClassLib::Exception(ClassLib::Format("Invalid map size %d x %d.", width, height));
    Width = static_cast<int16_t>(width);
    Height = static_cast<int16_t>(height);
    // For example, 128 x 128 gives 16384 cells in each grid.
    const size_t cells = static_cast<size_t>(width * height);
    BaseHeights.assign(cells, 0);
    BaseCosts.assign(cells, 0);
    Heights.assign(cells, 0);
    Costs.assign(cells, 0);
    Occupancy.assign(cells, nullptr);
    FOccupancyPlayer = nullptr;
    MoveCosts.assign(cells, 0);
    // The index works in pixels, so it is given width times CellSize and refiles what it holds.
    FObjectIndex.SetMapSize(width * CellSize, height * CellSize);
}

int TScenario::StoredCellIndex(int x, int y) const {
    // Raises for a cell off the map before any index is computed.
    Data::CheckData(IsCellOnMap(x, y));
    return CellIndex(x, y);
}

void TScenario::RebuildTerrainGrids() {
    Heights = BaseHeights;
    Costs = BaseCosts;
    // Each object patches the working grids in turn, in the list's draw order.
    for (TMapObject* object : Objects)
        object->PatchTerrain();
}

TUnit* TScenario::RegisterUnit(std::unique_ptr<TUnit> unit, bool newID) {
    // The new identifier is set before the unit joins the registry.
    if (newID)
        unit->ID = NewObjectID();
    return Units.Add(std::move(unit));
}

std::unique_ptr<TUnit> TScenario::UnregisterUnitAt(int index) {
    return std::unique_ptr<TUnit>(Units.List().Extract(index));
}

std::unique_ptr<TUnit> TScenario::UnregisterUnit(TUnit* unit) {
    const int index = Units.List().IndexOf(unit);
    // A unit that is not registered gives null and changes nothing.
    return index < 0 ? nullptr : UnregisterUnitAt(index);
}

TUnit* TScenario::FindLooseUnit(uint32_t id) const {
    for (TUnit* unit : LooseUnits)
        if (unit->ID == id)
            return unit;
    return nullptr;
}

TPlayer* TScenario::AddPlayer(std::unique_ptr<TPlayer> player) {
    // The check comes before release, so a refused player is still owned by the unique_ptr and is
    // freed as the exception unwinds.
    if (Players.Count() >= MaxPlayers)
        throw ClassLib::Exception(
            ClassLib::Format("A scenario holds at most %d players.", MaxPlayers));
    TPlayer* raw = player.release();
    Players.Add(raw);
    return raw;
}

int TScenario::IndexOfPlayer(const TPlayer* player) const {
    return player ? Players.IndexOf(player) : -1;
}

TPlayer* TScenario::PlayerAt(int index) const {
    return index >= 0 && index < Players.Count() ? Players[index] : nullptr;
}

int32_t TScenario::ReadPlayerCount(Data::TStream& stream) {
    // The count is read unsigned and checked against MaxPlayers, so 5 passes and 6 raises.
    const auto count = stream.ReadValue<uint32_t>();
    Data::CheckData(count <= MaxPlayers);
    return static_cast<int32_t>(count);
}

std::unique_ptr<TComputerPlayer> TScenario::CreatePlanner(TPlayer& player) const {
    // Without a factory every player gets a planner that only ends its turn.
    if (PlannerFactory)
        return PlannerFactory(player);
    return std::make_unique<TEndTurnPlanner>(player);
}

void TScenario::StopPlayerThreads() {
    for (TPlayer* player : Players)
        player->StopThread();
}

} // namespace GameData
