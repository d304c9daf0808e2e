/*
 * Reads and writes the whole scenario as one stream: a fixed header, then the view, briefing,
 * aliases, weather, terrain cells, units, map objects, walk path, areas, players, conversations,
 * quests and the remaining lists, in the same order in both directions. Loading checks each part
 * as it is read, and on any exception it clears the scenario before rethrowing. Terrain grids,
 * sprites, the background, occupancy, visibility and unit links are rebuilt from the stored parts
 * once those are in. SaveForm writes either the full state or a shared form that zeroes or drops
 * the parts each machine keeps for itself. LoadScenario builds a fresh scenario, copies its
 * services from an existing one, and then loads into it.
 */
#include "game/world/scenario/Scenario.h"

#include "game/world/cities/City.h"
#include "game/world/cities/Location.h"
#include "game/world/groups/Group.h"
#include "game/world/objects/Doodle.h"
#include "game/world/objects/Drawings.h"
#include "game/world/scenario/ScenarioHeader.h"

#include <algorithm>
#include <cstring>

namespace GameData {

namespace {

// Turns a stored kind code into a new, empty object bound to the scenario. Any code not listed
// here raises invalid data, so the loader rejects the stream.
std::unique_ptr<TMapObject> MakeObjectOfKind(uint16_t kind, TScenario* scenario) {
    switch (kind) {
    case okDoodle:
        return std::make_unique<TDoodle>(scenario);
    case okGroup:
        return std::make_unique<TGroup>(scenario);
    case okBuilding:
        return std::make_unique<TBuilding>(scenario);
    case okDrawing:
        return std::make_unique<TDrawing>(scenario);
    case okCorpse:
        return std::make_unique<TCorpse>(scenario);
    case okCity:
        return std::make_unique<TCity>(scenario);
    case okAnimation:
        return std::make_unique<TAnimation>(scenario);
    case okNaturalCorpse:
        return std::make_unique<TNaturalCorpse>(scenario);
    default:
        Data::RaiseInvalidData();
    }
}

// The pools keep the sizes the weather code draws from; another stored size, or a
// particle in a state the weather does not know, is corrupt.
template <typename T>
void LoadParticlePool(Data::TStream* stream, Data::TDataList<T>& pool, int size) {
    pool.LoadFromStream(stream);
    Data::CheckData(pool.Count() == size);
    for (const T* particle : pool)
        Data::CheckData(particle->State <= T::Dead);
}

// The stream must hold all count * sizeof(T) bytes before the vector is sized, so a corrupt map
// size fails before a large allocation is made. The cells are then copied byte for byte.
template <typename T>
void LoadCells(Data::TStream* stream, std::vector<T>& cells, size_t count) {
    Data::CheckData(int64_t(count * sizeof(T)) <= stream->Remaining());
    cells.assign(count, T{});
    stream->ReadBuffer(cells.data(), int64_t(count * sizeof(T)));
}

// No count is written; the loader takes the cell count from the map size in the header.
template <typename T>
void SaveCells(Data::TStream* stream, const std::vector<T>& cells) {
    if (!cells.empty())
        stream->WriteBuffer(cells.data(), int64_t(cells.size() * sizeof(T)));
}

} // namespace

// Every exception is rethrown unchanged after Clear, including the CheckData failures raised by
// the sections.
void TScenario::LoadFromStream(Data::TStream* stream) {
    try {
        LoadSections(stream);
    } catch (...) {
        // Nothing half-built stays behind.
        Clear();
        throw;
    }
}

void TScenario::LoadSections(Data::TStream* stream) {
    TDataObject::LoadFromStream(stream);

    TScenarioHeader header{};
    ReadScenarioHeader(*stream, header, Description, Preview);
    PrototypeFileName = SideFileName(header.PrototypeFileName);
    SpriteLibraryName = SideFileName(header.SpriteLibraryName);
    PlayerSpriteLibraryName = SideFileName(header.PlayerSpriteLibraryName);
    BackgroundFileName = SideFileName(header.BackgroundFileName);
    // The players are read later. LoadPlayers sets this pointer from CurrentPlayerIndex once they
    // exist.
    CurrentPlayer = nullptr;
    CurrentPlayerIndex = header.CurrentPlayerIndex;
    Turn = header.Turn;
    Networked = header.Networked;
    HeaderValue = header.HeaderValue;
    PlainRandom = TPlainRandom(header.PlainRandomState);

    NextObjectID = stream->ReadValue<uint32_t>();
    for (int32_t* field : {&View.Left, &View.Top, &View.Width, &View.Height})
        *field = stream->ReadValue<int32_t>();
    Data::ReadStreamString(stream, Briefing);
    LoadGlobalAliases(*stream);
    Weather = stream->ReadValue<int32_t>();
    // Checked as soon as it is read, so a stream with a weather value outside 0..MaxWeather fails
    // before any particle is loaded.
    Data::CheckData(Weather >= 0 && Weather <= MaxWeather);
    for (int32_t& counter : WeatherCounters)
        counter = stream->ReadValue<int32_t>();
    LoadParticlePool(stream, RainDrops, RainDropCount);
    LoadParticlePool(stream, SnowFlakes, SnowFlakeCount);
    LoadParticlePool(stream, SandSeeds, SandSeedCount);
    // Counters 0..2 and 3..5 pair with rain, snow and sand in that order. If RainDropCount were
    // 100, for example, counters 0 and 3 would each have to lie within 0..100.
    for (size_t i = 0; i < 3; ++i)
        Data::CheckData(WeatherCounters[i] >= 0 && WeatherCounters[i + 3] >= 0);
    Data::CheckData(WeatherCounters[0] <= RainDropCount && WeatherCounters[3] <= RainDropCount &&
                    WeatherCounters[1] <= SnowFlakeCount && WeatherCounters[4] <= SnowFlakeCount &&
                    WeatherCounters[2] <= SandSeedCount && WeatherCounters[5] <= SandSeedCount);

    LoadScenarioResources();

    SetMapSize(header.Width, header.Height);
    // The product is taken in size_t, so it does not overflow int on a large map. SetMapSize has
    // to run first.
    const size_t cells = size_t(Width) * size_t(Height);
    LoadCells(stream, BaseHeights, cells);
    LoadCells(stream, BaseCosts, cells);

    // Units load before LooseUnits, which looks them up by ID further down. An ID of 0 counts as
    // corrupt here, just as it does there.
    Units.LoadFromStream(stream);
    for (const TUnit* unit : Units)
        Data::CheckData(unit->ID != 0);
    LoadObjects(stream);
    // The terrain grids are derived data and are not stored. They are rebuilt after the base cells
    // and objects are in.
    RebuildTerrainGrids();

    // A walking group steps onto the stored path's cells.
    for (TPathCell& cell : Walk.Path) {
        cell.X = stream->ReadValue<int16_t>();
        cell.Y = stream->ReadValue<int16_t>();
        // The check uses the map size set by SetMapSize above.
        Data::CheckData(IsCellOnMap(cell.X, cell.Y));
    }

    Areas.LoadFromStream(stream);
    LoadPlayers(stream);

    LoadConversations(stream);
    LoadQuestObjectives(stream);

    // Each loose unit costs its 4-byte identifier.
    const int32_t looseCount = Data::ReadCount(*stream, 4);
    for (int32_t i = 0; i < looseCount; ++i) {
        const auto id = stream->ReadValue<uint32_t>();
        // A zero ID, or an ID that is already loose, means the stream is corrupt. Duplicates are
        // rejected rather than added twice.
        Data::CheckData(id != 0 && FindLooseUnit(id) == nullptr);
        LooseUnits.Add(Units.GetByID(id));
    }
    MaxUnitLevel = stream->ReadValue<uint32_t>();
    BackSounds.LoadFromStream(stream);
    for (uint32_t* field : {&ControllerMusicID, &KeptValue, &MapMusicID, &SecondMapMusicID})
        *field = stream->ReadValue<uint32_t>();
    BattleBackgrounds.LoadFromStream(stream);
    // The globals are a fixed-size raw block with no count, so reading and writing must use the
    // same sizeof(Globals).
    stream->ReadBuffer(Globals.data(), int64_t(sizeof(Globals)));
    RequiredUnitIDs.LoadFromStream(stream);
    WaitingUnitIDs.LoadFromStream(stream);
    MaxTransferUnits = stream->ReadValue<uint32_t>();

    LoadPlayerSprites();
    LoadBackground();

    // The occupancy grid is built from the objects that have been loaded. Visibility is updated
    // only when a current player was resolved, and the units are linked last, after every list is
    // in.
    RebuildOccupancyGrid();
    if (CurrentPlayer)
        UpdatePlayerVisibility(CurrentPlayer);
    LinkUnits();
}

// Invalid data passes through as it is, and any other std::exception becomes a ClassLib::Exception
// with a fixed message. Each object must not come before the previous one in draw order, and a
// group with no units is rejected.
void TScenario::LoadObjects(Data::TStream* stream) {
    // The smallest object is its identifier, kind, position and layer after its kind code.
    const int32_t count = Data::ReadCount(*stream, 2 + 12);
    Objects.SetCapacity(count);
    const TMapObject* previous = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const auto kind = stream->ReadValue<uint16_t>();
        auto object = MakeObjectOfKind(kind, this);
        try {
            object->LoadFromStream(stream);
        } catch (const Data::EInvalidData&) {
            throw;
        } catch (const std::exception&) {
            throw ClassLib::Exception("Error loading object!");
        }
        // Stored objects are already in draw order.
        Data::CheckData(!previous || CompareDrawOrder(previous, object.get()) <= 0);
        if (object->Kind == okGroup)
            Data::CheckData(static_cast<const TGroup*>(object.get())->UnitCount() > 0);
        previous = AddLoadedObject(std::move(object));
    }
}

void TScenario::LoadPlayers(Data::TStream* stream) {
    const int32_t count = ReadPlayerCount(*stream);
    Data::CheckData(count >= MinPlayers);
    for (int32_t i = 0; i < count; ++i) {
        auto player = std::make_unique<TPlayer>(this);
        player->LoadFromStream(stream);
        AddPlayer(std::move(player));
    }
    // This check comes after the players are loaded because their count bounds the index. An index
    // of -1 is accepted.
    Data::CheckData(CurrentPlayerIndex >= -1 && CurrentPlayerIndex < count);
    CurrentPlayer = PlayerAt(CurrentPlayerIndex);
}

void TScenario::SaveToStream(Data::TStream* stream) const {
    SaveForm(stream, false);
}

void TScenario::SaveSharedState(Data::TStream* stream) const {
    SaveForm(stream, true);
}

// With shared set, the plain random state and the view are written as zero. The weather counters,
// particles and corpses are left out, the walk path is zeroed, and objects and players write their
// shared state instead of their full state.
void TScenario::SaveForm(Data::TStream* stream, bool shared) const {
    TDataObject::SaveToStream(stream);
    TScenarioHeader header{};
    std::memcpy(header.Signature, "SCEN", 4);
    header.Width = Width;
    header.Height = Height;
    SetSideFileName(header.PrototypeFileName, PrototypeFileName);
    SetSideFileName(header.SpriteLibraryName, SpriteLibraryName);
    SetSideFileName(header.PlayerSpriteLibraryName, PlayerSpriteLibraryName);
    SetSideFileName(header.BackgroundFileName, BackgroundFileName);
    // The index is narrowed to int16_t to fit the header field.
    header.CurrentPlayerIndex = static_cast<int16_t>(IndexOfPlayer(CurrentPlayer));
    header.Turn = Turn;
    header.Version = ScenarioVersion;
    header.Networked = Networked;
    header.HeaderValue = HeaderValue;
    header.PlainRandomState = shared ? 0 : PlainRandom.State();
    stream->WriteBuffer(&header, sizeof(header));
    Data::WriteStreamString(stream, Description);
    if (Preview.Frames.empty()) {
        // A sprite record holds at least one frame: a scenario without a preview
        // stores an empty picture.
        Gfx::TSprite blank;
        blank.CreateBlank(0, 0, 16);
        blank.SaveToStream(stream);
    } else {
        Preview.SaveToStream(stream);
    }

    stream->WriteValue(NextObjectID);
    const TMapView view = shared ? TMapView{0, 0, 0, 0} : View;
    for (int32_t field : {view.Left, view.Top, view.Width, view.Height})
        stream->WriteValue(field);
    Data::WriteStreamString(stream, Briefing);
    SaveGlobalAliases(*stream);
    stream->WriteValue(Weather);
    // The particles only show the weather, drawn from the plain generator.
    if (!shared) {
        for (int32_t counter : WeatherCounters)
            stream->WriteValue(counter);
        RainDrops.SaveToStream(stream);
        SnowFlakes.SaveToStream(stream);
        SandSeeds.SaveToStream(stream);
    }
    SaveCells(stream, BaseHeights);
    SaveCells(stream, BaseCosts);
    Units.SaveToStream(stream);
    // Corpses only show where units fell; how long each lies and which way it faces
    // are each machine's own.
    const auto kept = [shared](const TMapObject* object) {
        return !shared || (object->Kind != okCorpse && object->Kind != okNaturalCorpse);
    };
    // The count uses the same predicate as the loop below, so it equals the number of objects
    // actually written.
    stream->WriteValue(static_cast<uint32_t>(std::count_if(Objects.begin(), Objects.end(), kept)));
    for (const TMapObject* object : Objects) {
        if (!kept(object))
            continue;
        stream->WriteValue(object->Kind);
        if (shared)
            object->SaveSharedState(stream);
        else
            object->SaveToStream(stream);
    }
    // At the end of a turn no walk reads the last walk's path.
    for (const TPathCell& cell : Walk.Path) {
        // In the shared form every entry is still written, as zero, so the path keeps the fixed
        // length the loader reads.
        stream->WriteValue(int16_t(shared ? 0 : cell.X));
        stream->WriteValue(int16_t(shared ? 0 : cell.Y));
    }
    Areas.SaveToStream(stream);
    stream->WriteValue(static_cast<uint32_t>(Players.Count()));
    for (const TPlayer* player : Players)
        if (shared)
            player->SaveSharedState(stream);
        else
            player->SaveToStream(stream);
    SaveConversations(stream);
    SaveQuestObjectives(stream);
    stream->WriteValue(static_cast<uint32_t>(LooseUnits.Count()));
    for (const TUnit* unit : LooseUnits)
        stream->WriteValue(Units.GetByID(unit->ID)->ID);
    stream->WriteValue(MaxUnitLevel);
    BackSounds.SaveToStream(stream);
    for (uint32_t field : {ControllerMusicID, KeptValue, MapMusicID, SecondMapMusicID})
        stream->WriteValue(field);
    BattleBackgrounds.SaveToStream(stream);
    stream->WriteBuffer(Globals.data(), int64_t(sizeof(Globals)));
    RequiredUnitIDs.SaveToStream(stream);
    WaitingUnitIDs.SaveToStream(stream);
    stream->WriteValue(MaxTransferUnits);
}

// With services null, the background flag is 0 and nothing is copied. The services are copied
// before loading because loading creates the quests and conversations through these factories.
std::unique_ptr<TScenario> LoadScenario(Data::TStream& stream, const TScenario* services) {
    auto scenario = std::make_unique<TScenario>(services ? services->BackgroundFlag : 0);
    if (services) {
        scenario->Sounds = services->Sounds;
        scenario->Settings = services->Settings;
        scenario->SpellEffects = services->SpellEffects;
        scenario->PlannerFactory = services->PlannerFactory;
        scenario->Link.Network = services->Link.Network;
        scenario->Link.LocalPlayerID = services->Link.LocalPlayerID;
        // The scripting library's factories make the stored quests and conversations.
        scenario->Quests.Factory = services->Quests.Factory;
        scenario->Conversations.Factory = services->Conversations.Factory;
    }
    scenario->LoadFromStream(&stream);
    return scenario;
}

} // namespace GameData
