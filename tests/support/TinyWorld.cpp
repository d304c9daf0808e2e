/*
 * Builds a small scenario in memory for tests. A sprite library and a tiled background are encoded
 * as bytes and loaded back through memory streams, three scenery prototypes and three players are
 * added, and the terrain grids are rebuilt. The Add helpers place objects at the centre of a cell
 * through CellToPixelCentre; scenery rebuilds the terrain grids, while groups and cities do not.
 * TTestExecutor drives the session one pending action per step: it records every action in Taken
 * and either lets the session carry an action out or hands it to the test's OtherAction.
 */
#include "tests/support/TinyWorld.h"

#include "game/world/sound/FrameworkSounds.h"
#include "platform/classlib/Streams.h"
#include "tools/SpriteWriter.h"

#include <cstring>
#include <thread>

namespace TestSupport {

using namespace GameData;

namespace {

// Encodes a sprite whose frames are each one flat colour. The lowest byte grows by 0x10 per frame,
// so the frames differ, and with at most four frames there is no carry.
Tools::TBytes Sprite(uint32_t id, int width, int height, int frames, int hotX, int hotY) {
    std::vector<Tools::TPicture> pictures;
    for (int f = 0; f < frames; ++f) {
        Tools::TPicture picture{width, height, {}};
        // The width is multiplied as int before the conversion, so very large sizes would overflow
        // before widening to size_t.
        picture.Pixels.assign(size_t(width * height), 0xFF204060u + uint32_t(f) * 0x10);
        pictures.push_back(std::move(picture));
    }
    Tools::TSpriteOptions options;
    options.ID = id;
    options.Keyed = false;
    options.HotSpotX = hotX;
    options.HotSpotY = hotY;
    return Tools::EncodeSprite(pictures, options);
}

// Builds a loaded prototype on the default layer. The sound volume is 100 only when a sound is
// given, and 0 otherwise.
TDoodlePrototype Prototype(uint32_t id, uint32_t sprite, uint16_t mode, int16_t period,
                           uint16_t patch, int16_t height, int16_t cost, uint32_t sound,
                           const char* name) {
    TDoodlePrototype prototype{};
    prototype.ID = id;
    prototype.SpriteID = sprite;
    prototype.AnimationMode = mode;
    prototype.AnimationPeriod = period;
    prototype.PatchMode = patch;
    prototype.HeightDelta = height;
    prototype.CostDelta = cost;
    prototype.Layer = DefaultLayer;
    prototype.SoundID = sound;
    prototype.SoundVolume = sound ? 100 : 0;
    // The prototype was zero-initialised and the copy stops one byte short, so a name that is too
    // long is cut and still ends with a terminator.
    std::strncpy(prototype.Name, name, sizeof(prototype.Name) - 1);
    prototype.Loaded = 1;
    return prototype;
}

} // namespace

// A library with ID 900 that holds the four sprites under the IDs declared in TTinyWorld.
Tools::TBytes TinySpriteLibrary() {
    return Tools::EncodeSpriteLibrary(900, {Sprite(TTinyWorld::TreeSprite, 40, 60, 1, 20, 50),
                                            Sprite(TTinyWorld::FountainSprite, 40, 40, 4, 20, 20),
                                            Sprite(TTinyWorld::RockSprite, 80, 80, 1, 40, 40),
                                            Sprite(TTinyWorld::SparkleSprite, 20, 20, 3, 10, 10)});
}

// Writes the ID word 901, then the header, then width * height tiles. Each tile is its own
// one-frame sprite with hot spot (0, 0), and its ID is 100 plus its index.
Tools::TBytes TinyBackground(int width, int height) {
    ClassLib::TMemoryStream stream;
    stream.WriteValue<uint32_t>(901);
    TBackgroundHeader header{};
    std::memcpy(header.Signature, "BCKG", 4);
    header.Width = static_cast<int16_t>(width);
    header.Height = static_cast<int16_t>(height);
    stream.WriteBuffer(&header, sizeof(header));
    for (int i = 0; i < width * height; ++i) {
        const Tools::TBytes tile = Sprite(uint32_t(100 + i), TileSize, TileSize, 1, 0, 0);
        stream.WriteBuffer(tile.data(), int64_t(tile.size()));
    }
    return stream.Bytes();
}

// The scenario's parts are set in order: sounds, planner and map size first, then costs, sprites,
// prototypes, background and players, and last the terrain grids that draw on them.
TTinyWorld::TTinyWorld(const TTinyWorldOptions& options) : Scenario(std::make_unique<TScenario>()) {
    TScenario& s = *Scenario;
    // As the game's scenarios: silent while no sound framework runs.
    InstallFrameworkSounds(s);
    s.PlannerFactory = options.PlannerFactory;
    s.SetMapSize(options.Width, options.Height);
    // Gives every cell the same base cost before any scenery changes it.
    std::fill(s.BaseCosts.begin(), s.BaseCosts.end(), options.BaseCost);
    s.SpriteLibrary.OpenDirectory(std::make_unique<ClassLib::TMemoryStream>(TinySpriteLibrary()));
    // The tree and the rock change height and cost; the rock does so for every cell under its
    // sprite, and the tree only for its own cell.
    s.DoodlePrototypes.Add(Prototype(Tree, TreeSprite, daStill, 0, dpOwnCell, 3, 10, 0, "Tree"));
    s.DoodlePrototypes.Add(Prototype(Fountain, FountainSprite, daLoop, 5, dpOwnCell, 0, 0,
                                     AmbientSoundID, "Fountain"));
    s.DoodlePrototypes.Add(
        Prototype(Rock, RockSprite, daStill, 0, dpUnderSprite, 2, 250, 0, "Rock"));

    // The tile counts are rounded up so that the background covers the whole map: Width * CellSize
    // / TileSize, and one tile more when there is a remainder.
    ClassLib::TMemoryStream background(
        TinyBackground((options.Width * CellSize + TileSize - 1) / TileSize,
                       (options.Height * CellSize + TileSize - 1) / TileSize));
    s.Background.LoadFromStream(&background);

    // Player 0 is always local; the options choose the types of the other two.
    const uint8_t types[3] = {ptLocal, options.SecondPlayerType, options.ThirdPlayerType};
    const char* names[3] = {"Red", "Blue", "Green"};
    for (int i = 0; i < 3; ++i) {
        auto player = std::make_unique<TPlayer>(&s);
        player->Type = types[i];
        player->Name = names[i];
        player->Color = uint8_t(i);
        player->Gold = 1000;
        // Only Red and Blue are made enemies of each other; Green's relations are left as a new
        // player has them.
        if (i < 2)
            player->Relations[size_t(1 - i)] = reEnemy;
        s.AddPlayer(std::move(player));
    }
    s.RebuildTerrainGrids();
}

// The cells are added in the order given, and the area takes the next object identifier of the
// scenario.
TArea* TTinyWorld::AddArea(const std::vector<TField>& cells) {
    auto area = std::make_unique<TArea>();
    area->ID = Scenario->NewObjectID();
    for (const TField cell : cells)
        area->AddCell(cell);
    return Scenario->Areas.Add(std::move(area));
}

// The loop does not stop at a match, so when two prototypes share an ID the last one is used. An
// unknown ID throws.
TDoodle* TTinyWorld::AddDoodle(uint32_t prototypeID, int cellX, int cellY) {
    const TDoodlePrototype* prototype = nullptr;
    for (const TDoodlePrototype& p : Scenario->DoodlePrototypes)
        if (p.ID == prototypeID)
            prototype = &p;
    if (!prototype)
        throw ClassLib::Exception("No such scenery prototype in the tiny world.");
    auto doodle = std::make_unique<TDoodle>(Scenario.get());
    const TPoint centre = CellToPixelCentre(cellX, cellY);
    doodle->X = int16_t(centre.X);
    doodle->Y = int16_t(centre.Y);
    doodle->SetPrototype(prototype);
    auto* added = static_cast<TDoodle*>(Scenario->AddObject(std::move(doodle)));
    // Rebuilt at once, so the scenery's height and cost apply before the test's next step.
    Scenario->RebuildTerrainGrids();
    return added;
}

TGroup* TTinyWorld::AddGroup(uint8_t owner, int cellX, int cellY) {
    auto group = std::make_unique<TGroup>(Scenario.get());
    const TPoint centre = CellToPixelCentre(cellX, cellY);
    group->X = int16_t(centre.X);
    group->Y = int16_t(centre.Y);
    group->OwnerIndex = owner;
    // Unlike AddDoodle, this does not rebuild any grid.
    return static_cast<TGroup*>(Scenario->AddObject(std::move(group)));
}

// For (6, 6) the footprint is (6..7, 6..7) and the exit area is (6, 8) and (7, 8); the gate group
// gets the same owner as the city.
TCity* TTinyWorld::AddCity(uint8_t owner, int cellX, int cellY, const char* caption) {
    auto city = std::make_unique<TCity>(Scenario.get());
    const TPoint centre = CellToPixelCentre(cellX, cellY);
    city->X = int16_t(centre.X);
    city->Y = int16_t(centre.Y);
    city->Owner = owner;
    city->GateGroup->OwnerIndex = owner;
    city->Caption = caption;
    city->Name = caption;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            city->Footprint.AddCell({int16_t(cellX + dx), int16_t(cellY + dy)});
    for (int dx = 0; dx < 2; ++dx)
        city->ExitArea.AddCell({int16_t(cellX + dx), int16_t(cellY + 2)});
    return static_cast<TCity*>(Scenario->AddObject(std::move(city)));
}

void PutGroupOnCell(TScenario& scenario, TGroup& group, int cellX, int cellY) {
    const TPoint centre = CellToPixelCentre(cellX, cellY);
    group.X = int16_t(centre.X);
    group.Y = int16_t(centre.Y);
    // Only the occupancy grid is rebuilt, since the group changes no terrain.
    scenario.RebuildOccupancyGrid();
}

void PutGroupAtEntry(TScenario& scenario, TGroup& group, const TLocation& location) {
    // The location's footprint must have at least one cell.
    const TField cell = location.Footprint.Cells[0];
    PutGroupOnCell(scenario, group, cell.X, cell.Y);
}

// The executor passes itself as the session's screens, so ShowMessage lands in Messages. ActionDue
// records each action the session carries out.
TTestExecutor::TTestExecutor(TScenario& scenario) : Scenario(scenario), Session(scenario, this) {
    Session.ActionDue = [this](const TPlayer&, const TPlayerAction& action) {
        Taken.push_back(action);
    };
}

bool TTestExecutor::Step() {
    TPlayer* player = Scenario.CurrentPlayer;
    // The session says at every update what it waits for, as in the game's loop.
    if (!player || !player->HasPendingAction()) {
        Session.PublishPrompt();
        return false;
    }
    const uint32_t code = player->PendingAction().Code;
    // These three codes always go to the session, even when OtherAction is set.
    const bool sessionOnly = code == acEndTurn || code == acSelectObject || code == acReport;
    if (!OtherAction || sessionOnly)
        return Session.ExecuteAction();
    // The test scripts the world's answer; a non-zero result answers the poster.
    const TPlayerAction action = Scenario.TakeCurrentAction();
    if (action.Code == acNone)
        return false;
    Taken.push_back(action);
    // The remote-action flag is cleared before the test's handler runs.
    Scenario.RemoteActionFlag = 0;
    const int32_t result = OtherAction(*player, action);
    // A result of 0 leaves the player's action result untouched.
    if (result != 0)
        player->SetActionResult(result);
    return true;
}

bool TTestExecutor::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // done() is checked before the first step, so a condition that already holds returns true
    // without stepping. The deadline is checked only between steps.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (!Step())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace TestSupport
