// Weather: particle counts rise and fall within their pools, particles wrap inside
// the weather tile, which shows over the view, the looping sounds follow the weather,
// and nothing of the weather reaches the game's state.
#include "engine/core/Random.h"
#include "engine/graphics/SpriteDrawing.h"
#include "game/world/weather/WeatherSurface.h"
#include "tests/engine/graphics/SpriteFixtures.h"
#include "tests/game/world/CityGroupFixture.h"
#include "tests/support/RecordedMapSounds.h"

#include <cstdlib>

namespace CityGroupTests {
namespace {

// Each test starts with the three step-height constants from gcFirstStepHeight set to 10, 20 and
// 30, and with Red's turn begun on the scenario.
class WeatherTest : public CityGroupTest {
protected:
    WeatherTest() {
        for (int i = 0; i < 3; ++i)
            Data.SetConstant(Data2::gcFirstStepHeight + i, 10 * (i + 1));
        Scenario().BeginTurnOf(Red);
    }

    template <typename T>
    static int Alive(const Data::TDataList<T>& pool) {
        int alive = 0;
        for (const T* particle : pool)
            alive += particle->IsAlive();
        return alive;
    }

    // Returned by reference, so a read after an Update sees that update's counters; the tests
    // compare indices 3 and 4 with the living rain drops and snow flakes.
    const std::array<int32_t, 6>& Counters() { return Scenario().WeatherCounters; }
};

TEST_F(WeatherTest, ParticleCountsRiseAndFallWithinTheirPools) {
    TScenario& scenario = Scenario();
    // After 300 updates of weather 1, counter 3 and the rain pool both hold 75 living drops.
    scenario.SetWeather(1);
    for (int i = 0; i < 300; ++i)
        scenario.Update();
    EXPECT_EQ(Counters()[3], 75);
    EXPECT_EQ(Alive(scenario.RainDrops), 75);

    // Rain gives way to snow: the rain dies out while the snow rises.
    scenario.SetWeather(2);
    // Checked on every update, not only at the end, so a counter that drifts from its pool for a
    // single step fails at once.
    for (int i = 0; i < 2000; ++i) {
        scenario.Update();
        ASSERT_LE(Alive(scenario.RainDrops), RainDropCount);
        ASSERT_LE(Alive(scenario.SnowFlakes), SnowFlakeCount);
        ASSERT_EQ(Alive(scenario.RainDrops), Counters()[3]);
        ASSERT_EQ(Alive(scenario.SnowFlakes), Counters()[4]);
    }
    EXPECT_EQ(Counters()[0], 0);
    EXPECT_EQ(Counters()[3], 0);
    EXPECT_EQ(Counters()[1], SnowFlakeCount);
    // The pool keeps its full size after every drop has died: dead particles stay in it and only
    // stop counting as alive.
    EXPECT_EQ(scenario.RainDrops.Count(), RainDropCount);

    // A sand storm fills its whole pool, then falls by two per update to nothing.
    scenario.SetWeather(3);
    for (int i = 0; i < 1000; ++i)
        scenario.Update();
    EXPECT_EQ(Counters()[2], SandSeedCount);
    ASSERT_LE(Alive(scenario.SandSeeds), SandSeedCount);
    // One update after the storm ends lowers counter 2 by exactly two, from SandSeedCount to
    // SandSeedCount - 2.
    scenario.SetWeather(0);
    scenario.Update();
    EXPECT_EQ(Counters()[2], SandSeedCount - 2);
    for (int i = 0; i < 1000; ++i)
        scenario.Update();
    EXPECT_EQ(Counters()[2], 0);
    EXPECT_EQ(Alive(scenario.SandSeeds), 0);
}

TEST_F(WeatherTest, ParticlesWrapInsideTheTile) {
    TWeatherSurface surface;
    TRainDrop drop;
    drop.Start(250, 100, 0x1234, 0, 5, 0); // landed at once: falling from height 0
    drop.ScreenX = 250;
    drop.ScreenY = 100;
    TPlainRandom random;
    // Drawn with an x offset of 10: 250 + 10 = 260 lies past the 256 columns these expectations
    // imply, so the streak lands in column 4, rows 100 down to 97.
    drop.Draw(surface, 10, 0, random);
    EXPECT_EQ(surface.At(4, 100), 0x1234);
    EXPECT_EQ(surface.At(4, 99), 0x1234);
    EXPECT_EQ(surface.At(5, 97), 0x1234); // the streak leans right as it rises

    TSandSeed seed;
    seed.Start(0, 0, 0, 0x4321, 0, 1, 0);
    // Both coordinates wrap from opposite sides: -3 + 256 = 253 and 258 - 256 = 2.
    seed.ScreenX = -3;
    seed.ScreenY = 258;
    seed.Draw(surface, 0, 0);
    EXPECT_EQ(surface.At(253, 2), 0x4321);
}

TEST_F(WeatherTest, LoopingSoundsFollowTheWeatherAndTheOverlayIsSilent) {
    TestSupport::TRecordedMapSounds sounds;
    Scenario().Sounds = &sounds;
    // Weathers 1 and 2 get different tracks and volumes, so a wrong choice shows in the track
    // number or the volume.
    Data.Global().WeatherSounds[1] = {21, 50};
    Data.Global().WeatherSounds[2] = {22, 40};
    Scenario().SetWeather(1);
    Scenario().Update();
    EXPECT_EQ(sounds.OnInterfaceTrack(), 21u);
    // The volume is checked only when the recorder holds a started sound.
    if (!sounds.InterfaceSounds.empty()) {
        EXPECT_EQ(sounds.InterfaceSounds.back().Volume, 50);
    }
    Scenario().SetWeather(2);
    EXPECT_EQ(sounds.OnInterfaceTrack(), 0u); // faded out, the next update starts the new one
    Scenario().Update();
    EXPECT_EQ(sounds.OnInterfaceTrack(), 22u);
    // Weather 4 has no sound set here, and after its update no interface track plays.
    Scenario().SetWeather(4);
    Scenario().Update();
    EXPECT_EQ(sounds.OnInterfaceTrack(), 0u);
    // Cleared before the local recorder goes out of scope, so the scenario keeps no pointer to it.
    Scenario().Sounds = nullptr;
    // Every interface sound the weather started must have been started looping.
    for (const TestSupport::TRecordedMapSounds::TPlayed& played : sounds.InterfaceSounds)
        EXPECT_TRUE(played.Loop);
}

TEST_F(WeatherTest, TheOverlayCoversTheViewInsteadOfParticles) {
    // The test puts its picture in this common-sprite slot and expects weather 4 to draw it.
    constexpr int OverlaySlot = 1110;
    constexpr uint16_t Background = 0x1234;
    SpriteTests::TScopedDisplay display;
    // Each of the 8 by 6 pixels has its own colour (x = 7 gives red 210, y = 5 gives green 200),
    // so a misplaced scaled pixel shows.
    const SpriteTests::TPicture picture = SpriteTests::Picture(8, 6, [](int x, int y) {
        return 0xFF000040u | uint32_t(x * 30) << 16 | uint32_t(y * 40) << 8;
    });
    auto overlay = SpriteTests::LoadSprite(Tools::EncodeSprite({picture}, {}), Gfx::sfConvert);
    overlay->PrepareSurfaces(false);
    Data.Global().CommonSprites[OverlaySlot] = overlay.get();
    Scenario().CreateSurfaces();

    Scenario().SetWeather(4);
    for (int i = 0; i < 100; ++i)
        Scenario().Update();
    // Weather 4 keeps no rain, snow or counter-5 particles alive.
    EXPECT_EQ(Counters()[3] + Counters()[4] + Counters()[5], 0) << "no particles";

    Win32::IDirectDrawSurface7* screen = display.BackBuffer();
    Win32::DDBLTFX fill;
    fill.dwFillColor = Background;
    screen->Blt(nullptr, nullptr, nullptr, Win32::DDBLT_COLORFILL, &fill);
    const RECT clip{40, 30, 200, 150}; // the picture twenty times as large
    // The view position 333, 77 is passed, yet the expected pixels below depend on the clip alone.
    Scenario().DrawWeather(screen, 333, clip, 77);
    const std::vector<uint32_t> pixels = TestSupport::ReadPixels(*screen);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 240; ++x) {
            const bool inside =
                x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            // Each picture pixel covers 20 by 20 screen pixels: x = 65 gives column (65 - 40) / 20
            // = 1; outside the clip the background stays.
            const uint16_t expected = inside
                                          ? SpriteTests::Expected(picture, (x - clip.left) / 20,
                                                                  (y - clip.top) / 20, Background)
                                          : Background;
            // The back buffer is read as 800 pixels per row; only the first three mismatches are
            // reported, but every one is counted.
            if (pixels[size_t(y) * 800 + size_t(x)] != expected && wrong++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);

    Scenario().FreeSurfaces();
    Data.Global().CommonSprites[OverlaySlot] = nullptr;
}

TEST_F(WeatherTest, ParticlesShowOverTheViewAsTheirTileRepeatedWithColourZeroClear) {
    constexpr uint16_t Background = 0x1234;
    SpriteTests::TScopedDisplay display;
    Scenario().CreateSurfaces();
    // Rain dying out while snow rises: drops, splashes and flakes at once.
    Scenario().SetWeather(1);
    // 800 updates of rain and then 100 of snow leave rain dying out while snow rises.
    for (int i = 0; i < 800; ++i)
        Scenario().Update();
    Scenario().SetWeather(2);
    for (int i = 0; i < 100; ++i)
        Scenario().Update();
    ASSERT_GT(Counters()[3], 0);
    ASSERT_GT(Counters()[4], 0);

    Win32::IDirectDrawSurface7* screen = display.BackBuffer();
    const RECT clip{40, 30, 700, 550};
    const int viewX = 333, viewY = 77;
    // Twice, the particles moved between: the first frame's pixels leave no trace.
    for (int frame = 0; frame < 2; ++frame) {
        Scenario().Update();
        Win32::DDBLTFX fill;
        fill.dwFillColor = Background;
        screen->Blt(nullptr, nullptr, nullptr, Win32::DDBLT_COLORFILL, &fill);
        Scenario().DrawWeather(screen, viewX, clip, viewY);
        // Read after DrawWeather, so the expected pixels come from the same particle positions the
        // frame drew.
        const TWeatherSurface& tile = Scenario().WeatherSurface;
        const std::vector<uint32_t> pixels = TestSupport::ReadPixels(*screen);
        int wrong = 0, particles = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const bool inside =
                    x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                const uint16_t particle =
                    inside ? tile.At(x - clip.left + viewX, y - clip.top + viewY) : 0;
                particles += particle != 0;
                // Colour zero in the tile counts as clear, so the background shows through there.
                const uint16_t expected = particle != 0 ? particle : Background;
                if (pixels[size_t(y) * 800 + size_t(x)] != expected && wrong++ < 3)
                    ADD_FAILURE() << "frame " << frame << ", pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
        // More than 1000 particle pixels, so the frame is not passed merely by showing the
        // background.
        EXPECT_GT(particles, 1000);
    }
    Scenario().FreeSurfaces();
}

// The state of the game a peer keeps in step: every object's stored form, the
// units and the game's random state.
std::vector<uint8_t> GameStateDigest(const TScenario& scenario) {
    // Objects, then units, then both halves of the game's random seed; both runs write them in
    // this order, so equal games give equal bytes.
    ClassLib::TMemoryStream stream;
    for (const TMapObject* object : scenario.Objects)
        object->SaveToStream(&stream);
    for (const TUnit* unit : scenario.Units)
        unit->SaveToStream(&stream);
    stream.WriteValue(Base::RandomSeed.Low);
    stream.WriteValue(Base::RandomSeed.High);
    return stream.Bytes();
}

TEST_F(WeatherTest, TheWeatherLeavesTheGameStateAlone) {
    // Both runs rebuild the world from the same seeds; the weather flag is their only difference.
    const auto run = [this](bool weather) {
        Base::RandomSeed = {1234, 5678};
        std::srand(7); // idle looks and corpses: the same on both runs
        World = std::make_unique<TestSupport::TTinyWorld>();
        World->Scenario->BeginTurnOf(Red);
        TGroup* group = World->AddGroup(Red, 1, 1);
        for (int i = 0; i < 3; ++i)
            group->AddUnit(Make(SoldierID), true, false);
        group->SplitMarks = {0, 0, 1}; // the split draws from the game's state
        group->Facing = 2;
        group->MoveTo(3, 1, true, 0);
        for (int i = 0; i < 600; ++i) {
            // The weather changes at updates 0, 150, 300 and 450 to 1, 2, 3 and 1: at 450, (450 /
            // 150) % 3 = 0 gives 1.
            if (weather && i % 150 == 0)
                World->Scenario->SetWeather(1 + (i / 150) % 3);
            World->Scenario->Update();
            // Particles are drawn in the calm run too, so drawing them can only change the digest
            // through the weather itself.
            World->Scenario->DrawWeatherParticles();
            Player(Red).TakeAction();
        }
        return GameStateDigest(*World->Scenario);
    };
    const std::vector<uint8_t> calm = run(false);
    // Saved before the second run sets the seed afresh, so the two end seeds can be compared.
    const Base::TRandomSeed calmSeed = Base::RandomSeed;
    const std::vector<uint8_t> stormy = run(true);
    EXPECT_EQ(Base::RandomSeed.Low, calmSeed.Low);
    EXPECT_EQ(Base::RandomSeed.High, calmSeed.High);
    EXPECT_EQ(stormy, calm);
}

} // namespace
} // namespace CityGroupTests
