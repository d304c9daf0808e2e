// Scenery, backgrounds, drawings, animations, corpses and areas on the tiny world.
#include "game/world/objects/Doodle.h"
#include "game/world/objects/Drawings.h"
#include "game/world/scenario/Scenario.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/RecordedMapSounds.h"
#include "tests/support/TinyWorld.h"

#include <gtest/gtest.h>

#include "platform/classlib/Bitmap.h"

#include <cstring>
#include <vector>

using namespace GameData;
using TestSupport::ErrorOf;
using TestSupport::TTinyWorld;

namespace {

// Reads the cost grid at cell (x, y) through the scenario's cell index.
int CostAt(const TScenario& s, int x, int y) {
    return s.Costs[size_t(s.CellIndex(x, y))];
}

} // namespace

TEST(Doodle, LoopingAnimationAdvancesEveryPeriodAndWraps) {
    TTinyWorld world;
    TDoodle* fountain = world.AddDoodle(TTinyWorld::Fountain, 2, 2);
    ASSERT_EQ(fountain->AnimationFrameCount(), 4);
    // Frame is reset so the sequence starts from a known frame, whatever AddDoodle chose.
    fountain->Frame = 0;
    std::vector<int> frames;
    for (int tick = 1; tick <= 20; ++tick) {
        fountain->Tick();
        frames.push_back(fountain->GetFrame());
    }
    // Ticks 1 to 4 keep frame 0, and the frame then steps at ticks 5, 10, 15 and 20; after frame 3
    // it wraps back to 0.
    const std::vector<int> expected = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 0};
    EXPECT_EQ(frames, expected);
}

TEST(Doodle, TerrainPatchesAddToTheGridsAndCostsStayWithin0To255) {
    TTinyWorld world;
    TScenario& s = *world.Scenario;
    world.AddDoodle(TTinyWorld::Tree, 3, 4);
    // A tree raises the base cost of 20 to 30 and sets height 3 on its own cell only; the
    // neighbour at (4, 4) keeps the base cost.
    EXPECT_EQ(CostAt(s, 3, 4), 30);
    EXPECT_EQ(s.Heights[size_t(s.CellIndex(3, 4))], 3);
    EXPECT_EQ(CostAt(s, 4, 4), 20);

    // The rock covers 2 x 2 cells; 20 + 250 would wrap past 255.
    world.AddDoodle(TTinyWorld::Rock, 6, 6);
    // The ring of cells from 5 to 7 also checks that the cells around the rock's 2 x 2 patch keep
    // the base cost.
    for (int y = 5; y <= 7; ++y)
        for (int x = 5; x <= 7; ++x)
            EXPECT_EQ(CostAt(s, x, y), (x >= 6 && y >= 6) ? 255 : 20) << x << "," << y;

    // A negative delta stops at 0.
    for (TDoodlePrototype& prototype : s.DoodlePrototypes)
        if (prototype.ID == TTinyWorld::Tree)
            prototype.CostDelta = -50;
    // A changed prototype delta only reaches the grids through a rebuild; 20 - 50 = -30 is then
    // clamped to 0.
    s.RebuildTerrainGrids();
    EXPECT_EQ(CostAt(s, 3, 4), 0);
}

TEST(Doodle, PatchAtTheMapEdgeTouchesOnlyCellsOnTheMap) {
    TTinyWorld world;
    TScenario& s = *world.Scenario;
    world.AddDoodle(TTinyWorld::Rock, 11, 11);
    EXPECT_EQ(CostAt(s, 11, 11), 255);
    EXPECT_EQ(CostAt(s, 10, 11), 20);
    EXPECT_EQ(CostAt(s, 11, 10), 20);
    int patched = 0;
    for (uint8_t cost : s.Costs)
        patched += cost != 20;
    // Of the rock's 2 x 2 patch only (11, 11) changes, so cells past the edge are neither written
    // nor moved onto another row.
    EXPECT_EQ(patched, 1);
}

TEST(Doodle, AmbientSoundFadesWithDistanceFromTheViewCentre) {
    TTinyWorld world;
    TestSupport::TRecordedMapSounds sounds;
    sounds.EffectTrack = 5;
    world.Scenario->Sounds = &sounds;
    TDoodle* fountain = world.AddDoodle(TTinyWorld::Fountain, 0, 0);
    // The listener is at (view left + (800 - 230) / 2, view top + 300) = (285, 300)
    // for the view below; the fountain's sprite centre is (20, 20) + offset.
    TMapView& view = world.Scenario->View;
    // With these settings the listener x is -265 + 285 = 20 and the listener y is -30 + 300 = 270,
    // which puts the listener straight below the fountain at a distance of 250.
    view.Left = 20 - 285;
    view.Top = 20 - 300 + 250;
    // The first tick starts the effect on the recorder's track and keeps that track in SoundTrack.
    fountain->Tick();
    ASSERT_EQ(sounds.Effects.size(), 1u);
    EXPECT_EQ(sounds.Effects[0].SoundID, TTinyWorld::AmbientSoundID);
    EXPECT_EQ(sounds.Effects[0].Volume, 80); // 250 pixels away: 100 less (250 - 150) / 5
    EXPECT_EQ(fountain->SoundTrack, 5);

    sounds.EffectOption = 50;
    // The listener now sits on the fountain; the running track only gets a volume change, which
    // comes to 50 with EffectOption at 50.
    view.Top = 20 - 300;
    fountain->Tick();
    ASSERT_EQ(sounds.VolumeChanges.size(), 1u);
    EXPECT_EQ(sounds.VolumeChanges[0].Track, 5);
    EXPECT_EQ(sounds.VolumeChanges[0].Volume, 50);

    world.Scenario->InBattle = 1;
    // In battle the tick makes no further volume change.
    fountain->Tick();
    EXPECT_EQ(sounds.VolumeChanges.size(), 1u);
    fountain->StopSound();
    // StopSound fades the stored track and resets SoundTrack to -1.
    EXPECT_EQ(sounds.FadedTracks, std::vector<int>{5});
    EXPECT_EQ(fountain->SoundTrack, -1);
}

TEST(Doodle, StreamKeepsItsStateAndFindsItsPrototypeAgain) {
    TTinyWorld world;
    TDoodle* tree = world.AddDoodle(TTinyWorld::Tree, 1, 2);
    // Active and the tick count are set away from their defaults, so the round trip shows that
    // both are stored.
    tree->Active = 0;
    tree->SetTicks(77);
    ClassLib::TMemoryStream stream;
    tree->SaveToStream(&stream);

    TDoodle copy(world.Scenario.get());
    stream.SetPosition(0);
    copy.LoadFromStream(&stream);
    EXPECT_EQ(copy.ID, tree->ID);
    EXPECT_EQ(copy.X, tree->X);
    EXPECT_EQ(copy.Y, tree->Y);
    EXPECT_EQ(copy.Prototype, tree->Prototype);
    EXPECT_EQ(copy.Name, "Tree");
    EXPECT_EQ(copy.Active, 0);
    EXPECT_EQ(copy.Ticks(), 77);
    EXPECT_EQ(copy.GetSprite(), tree->GetSprite());

    // The prototype identifier sits after ID, kind, X, Y, Layer.
    std::vector<uint8_t> bytes = stream.Bytes();
    // An identifier of 99 matches no prototype.
    bytes[12] = 99;
    ClassLib::TMemoryStream unknown(bytes);
    EXPECT_EQ(ErrorOf([&] { copy.LoadFromStream(&unknown); }), "Prototype not found.");
    bytes = stream.Bytes();
    // Byte 4 holds the object kind; another kind in that place is refused.
    bytes[4] = okGroup;
    ClassLib::TMemoryStream wrongKind(bytes);
    EXPECT_EQ(ErrorOf([&] { copy.LoadFromStream(&wrongKind); }), "Invalid data.");
}

TEST(Doodle, StillSceneryCountsEveryUpdateWhileTheScenarioTicksOnlyWhatAnimates) {
    TTinyWorld world;
    TScenario& s = *world.Scenario;
    std::vector<TDoodle*> trees;
    for (int x = 0; x < 3; ++x)
        trees.push_back(world.AddDoodle(TTinyWorld::Tree, x, 2));
    TDoodle* fountain = world.AddDoodle(TTinyWorld::Fountain, 3, 3);
    fountain->Frame = 0;
    const auto update = [&](int times) {
        for (int i = 0; i < times; ++i)
            s.Update();
    };
    // Trees do not animate, yet after all 10 updates they report 10 ticks, the same as the
    // fountain that does animate.
    update(3);
    // Drawn before the trees now, and one tree gone: which objects the update ticks
    // follows them through the list.
    s.MoveObject(s.IndexOfObject(fountain), fountain->X, 10);
    ASSERT_LT(s.IndexOfObject(fountain), s.IndexOfObject(trees[2]));
    s.RemoveObject(trees[0], 0);
    update(7);
    EXPECT_EQ(fountain->Ticks(), 10);
    // Ten ticks give frame 2, as in the looping sequence above.
    EXPECT_EQ(fountain->GetFrame(), 2);
    for (const TDoodle* tree : {trees[1], trees[2]})
        EXPECT_EQ(tree->Ticks(), 10);

    // Stored as a ticked one would be.
    ClassLib::TMemoryStream stream;
    trees[1]->SaveToStream(&stream);
    TDoodle copy(&s);
    stream.SetPosition(0);
    copy.LoadFromStream(&stream);
    // The saved count is the full 10, as for an object that is ticked.
    EXPECT_EQ(copy.Ticks(), 10);

    // A tree made a fountain animates from then on; the fountain made a tree counts on.
    trees[2]->SetPrototype(fountain->Prototype);
    trees[2]->Frame = 0;
    fountain->SetPrototype(trees[1]->Prototype);
    // Both objects report 5 afterwards, so the count starts again when the prototype changes; the
    // new fountain reaches frame 1 at its fifth tick.
    update(5);
    EXPECT_EQ(trees[2]->Ticks(), 5);
    EXPECT_EQ(trees[2]->GetFrame(), 1);
    EXPECT_EQ(fountain->Ticks(), 5);
}

TEST(Background, LoadsTilesAndRefusesBadRecords) {
    TTinyWorld world;
    // The tiny world's background is 3 x 3 tiles of TileSize pixels.
    EXPECT_EQ(world.Scenario->Background.Width, 3);
    EXPECT_EQ(world.Scenario->Background.Height, 3);
    EXPECT_EQ(world.Scenario->Background.Tile(2, 2)->Width, TileSize);

    const std::vector<uint8_t> good = TestSupport::TinyBackground(2, 1);
    // Each change is made on a copy of valid bytes and loaded into a fresh background; after any
    // error no tiles may remain.
    auto loadError = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        ClassLib::TMemoryStream stream(bytes);
        TBackground background(nullptr, 0);
        const std::string error = ErrorOf([&] { background.LoadFromStream(&stream); });
        if (error != "no error") {
            EXPECT_TRUE(background.Tiles.empty());
        }
        return error;
    };
    EXPECT_EQ(loadError([](auto&) {}), "no error");
    // Byte 4 lies inside the record's tag.
    EXPECT_EQ(loadError([](auto& b) { b[4] = 'X'; }), "Invalid data.");
    EXPECT_EQ(loadError([](auto& b) { b[8] = 0; }), "Invalid data.");                 // width 0
    // Setting the width bytes to 0x7FFF asks for more tiles than are allowed.
    EXPECT_EQ(loadError([](auto& b) { b[8] = 0xFF, b[9] = 0x7F; }), "Invalid data."); // too many
    // A record cut short by 10 bytes has to fail; the message itself is not checked.
    EXPECT_NE(loadError([](auto& b) { b.resize(b.size() - 10); }), "no error");
    // Pixel word of the first tile: 24 bits per pixel.
    EXPECT_EQ(loadError([](auto& b) { b[20 + 4 + 8] = 24; }), "Invalid data.");
}

TEST(Animation, WaitsForItsDelayThenPlaysEachFrameOnceAndEnds) {
    TTinyWorld world;
    TAnimation animation(world.Scenario.get());
    // The round trip below shows the third to fifth numbers are the delay, the period and the
    // layer; here the delay is 50 and the period 0.
    animation.Setup(TTinyWorld::SparkleSprite, 100, 50, 0, 12, 100);
    int ticks = 0;
    for (; ticks < 49; ++ticks) {
        animation.Tick();
        EXPECT_EQ(animation.GetSprite(), nullptr);
    }
    std::vector<int> frames;
    while (!animation.Finished && ticks < 100) {
        animation.Tick();
        ++ticks;
        frames.push_back(animation.Frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
    // With period 0 the frame steps once at each of ticks 50, 51 and 52, and the animation is
    // finished after the last frame.
    EXPECT_EQ(ticks, 52);
    // A finished animation drops its sprite.
    EXPECT_EQ(animation.Sprite, nullptr);
}

TEST(Animation, WithAPeriodAdvancesOnDelayAndEveryPeriodAfter) {
    TTinyWorld world;
    TAnimation animation(world.Scenario.get());
    animation.Setup(TTinyWorld::SparkleSprite, 0, 3, 5, 12, 0);
    std::vector<int> advancedOn;
    for (int tick = 1; tick <= 20 && !animation.Finished; ++tick) {
        const int before = animation.Frame;
        animation.Tick();
        if (animation.Frame != before)
            advancedOn.push_back(tick);
    }
    // The first step comes after the delay of 3, then one every period of 5; there is none at 18
    // because the animation has finished by then.
    EXPECT_EQ(advancedOn, (std::vector<int>{3, 8, 13}));
}

TEST(Animation, StreamRoundTripAndAStoredFrameTheSpriteLacksIsInvalid) {
    TTinyWorld world;
    TAnimation animation(world.Scenario.get());
    animation.Setup(TTinyWorld::SparkleSprite, 30, 2, 4, 12, 40);
    animation.Tick();
    animation.Tick();
    ClassLib::TMemoryStream stream;
    animation.SaveToStream(&stream);

    TAnimation copy(world.Scenario.get());
    stream.SetPosition(0);
    copy.LoadFromStream(&stream);
    // After two ticks with a delay of 2, Frame is 1 and Counter is 2.
    EXPECT_EQ(copy.Frame, 1);
    EXPECT_EQ(copy.Counter, 2);
    EXPECT_EQ(copy.Delay, 2);
    EXPECT_EQ(copy.Period, 4);
    EXPECT_EQ(copy.Layer, 12);
    ASSERT_NE(copy.Sprite, nullptr);
    EXPECT_EQ(copy.Sprite->ID, TTinyWorld::SparkleSprite);

    std::vector<uint8_t> bytes = stream.Bytes();
    bytes[13] = 9; // Frame, after ID, kind, X, Y, Layer, Shown
    ClassLib::TMemoryStream badFrame(bytes);
    EXPECT_EQ(ErrorOf([&] { copy.LoadFromStream(&badFrame); }), "Invalid data.");
    bytes = stream.Bytes();
    // The last four bytes hold the sprite ID, and 77 names no sprite.
    bytes[bytes.size() - 4] = 77; // sprite ID
    ClassLib::TMemoryStream badSprite(bytes);
    EXPECT_EQ(ErrorOf([&] { copy.LoadFromStream(&badSprite); }), "Invalid data.");
}

TEST(NaturalCorpse, CountsDownWithTheTurnsUnlessItStaysForEver) {
    TTinyWorld world;
    TScenario& s = *world.Scenario;
    auto addCorpse = [&](int turnsLeft) {
        auto corpse = std::make_unique<TNaturalCorpse>(&s);
        corpse->TurnsLeft = turnsLeft;
        return s.AddObject(std::move(corpse))->ID;
    };
    // The first turn removes the corpse with 0 turns left, the second removes the one that had 2,
    // and StaysForever keeps its corpse through both.
    const uint32_t forever = addCorpse(TNaturalCorpse::StaysForever);
    const uint32_t now = addCorpse(0);
    const uint32_t later = addCorpse(2);
    s.AdvanceTurn();
    EXPECT_NE(s.FindObjectByID(forever), nullptr);
    EXPECT_EQ(s.FindObjectByID(now), nullptr);
    EXPECT_NE(s.FindObjectByID(later), nullptr);
    s.AdvanceTurn();
    EXPECT_EQ(s.FindObjectByID(later), nullptr);
    EXPECT_NE(s.FindObjectByID(forever), nullptr);
    EXPECT_EQ(s.Turn, 2);
}

TEST(Area, CellsStaySortedDuplicatesStayAndNearestIsTheFirstOnTies) {
    TArea area;
    EXPECT_EQ(area.NearestCellIndex(5, 5), -1);
    // Cells are kept sorted by row and then by column, so (9, 1) comes first; the second (4, 5) is
    // kept next to the first.
    for (TField cell : {TField{6, 5}, TField{4, 5}, TField{9, 1}, TField{4, 5}})
        area.AddCell(cell);
    ASSERT_EQ(area.Cells.Count(), 4);
    EXPECT_EQ(area.Cells[0].X, 9);
    EXPECT_EQ(area.Cells[1].X, 4);
    EXPECT_EQ(area.Cells[2].X, 4);
    EXPECT_TRUE(area.ContainsCell(4, 5));
    EXPECT_FALSE(area.ContainsCell(5, 5));
    // (4, 5) and (6, 5) are both one cell from (5, 5); the lower index, 1, wins the tie, and an
    // empty area gives -1.
    EXPECT_EQ(area.NearestCellIndex(5, 5), 1);

    ClassLib::TMemoryStream stream;
    area.SaveToStream(&stream);
    std::vector<uint8_t> bytes = stream.Bytes();
    stream.SetPosition(0);
    TArea copy;
    copy.LoadFromStream(&stream);
    EXPECT_EQ(copy.Cells.Count(), 4);
    // The first cell's row after ID, "list" and count: put it below the others.
    bytes[14] = 50;
    ClassLib::TMemoryStream unsorted(bytes);
    EXPECT_EQ(ErrorOf([&] { copy.LoadFromStream(&unsorted); }), "Invalid data.");
}

TEST(MapObject, DrawsItsFrameAtThePositionLessTheViewAndHotSpot) {
    TTinyWorld world;
    TDoodle* tree = world.AddDoodle(TTinyWorld::Tree, 2, 2); // anchor (100, 100), hot spot (20, 50)
    ClassLib::TBitmap bitmap(200, 200);
    const RECT clip{0, 0, 200, 200};
    // The 50 and 40 are taken off x and y: the tree draws from 100 - 50 - 20 = 30 and 100 - 40 -
    // 50 = 10, and the sprite covers x 30 to 69 and y 10 to 69.
    tree->DrawToBitmap(&bitmap, 50, clip, 40);
    auto lit = [&](int x, int y) { return bitmap.ScanLine(y)[x] != 0; };
    EXPECT_TRUE(lit(30, 10));
    EXPECT_TRUE(lit(69, 69));
    EXPECT_FALSE(lit(29, 10));
    EXPECT_FALSE(lit(70, 10));
    EXPECT_FALSE(lit(30, 70));

    ClassLib::TBitmap elsewhere(200, 200);
    // An offset of 400 puts the sprite outside the clip, so not one pixel is written.
    tree->DrawToBitmap(&elsewhere, 400, clip, 40);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(elsewhere.ScanLine(y)[x], 0);
}

TEST(MapObject, NeedsRedrawAfterAChangeOfPlaceSelectionOrFrame) {
    TTinyWorld world;
    TDoodle* fountain = world.AddDoodle(TTinyWorld::Fountain, 3, 3);
    // StoreDrawnState records the current state; each change below makes NeedsRedraw true until
    // the state is stored again.
    fountain->StoreDrawnState();
    EXPECT_FALSE(fountain->NeedsRedraw());
    fountain->Select();
    EXPECT_TRUE(fountain->NeedsRedraw());
    fountain->StoreDrawnState();
    fountain->Frame = (fountain->Frame + 1) % 4;
    EXPECT_TRUE(fountain->NeedsRedraw());
    fountain->StoreDrawnState();
    world.Scenario->MoveObject(world.Scenario->IndexOfObject(fountain), 141, 140);
    EXPECT_TRUE(fountain->NeedsRedraw());
    fountain->StoreDrawnState();
    fountain->Invalidated = 1;
    EXPECT_TRUE(fountain->NeedsRedraw());
    EXPECT_TRUE(fountain->IsOnMap());
    fountain->X = 480;
    // x 480 lies past the tiny map, so the object no longer counts as on it.
    EXPECT_FALSE(fountain->IsOnMap());
}
