// The generated music and effects played together as the game plays them, through the
// sound framework and the mixer at the default volumes: the loudest moments keep
// below full scale.
#include "engine/sound/DSFramework.h"
#include "engine/sound/SoundStartup.h"
#include "game/world/data/DataArchives.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/sound/SoundEffects.h"
#include "game/world/sound/SoundLibraries.h"
#include "game/world/sound/SoundTracks.h"
#include "platform/sound/SoundOutput.h"
#include "platform/win32/Clock.h"
#include "tests/engine/graphics/SpriteFixtures.h"
#include "tests/tools/content/GeneratedContent.h"
#include "tools/content/ContentIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace Data2;

constexpr uint32_t StepMs = 50; // as often as the sound's update thread refills

class SoundHeadroom : public TestSupport::GeneratedContent {
protected:
    void SetUp() override {
        GeneratedContent::SetUp();
        OpenDataArchives();
        CreateMainData();
        CreateGlobalData(&GameData::EngineSoundLibraries());
        GameData::GameSettings = {};
        // The game's own track layout, driven here by the test instead of a thread.
        Main::DSFramework = std::make_unique<DSFrame::TDSFramework>(nullptr);
        Main::DSFramework->Init(-1, DSFrame::dsoPlayPrimary | DSFrame::dsoExclusiveLevel, 16, 3,
                                500, 44100, 16, 2);
    }
    void TearDown() override {
        Main::DSFramework.reset();
        GeneratedContent::TearDown();
    }

    // Plays for the time given; returns the largest sample magnitude heard.
    int Play(uint32_t milliseconds) {
        int peak = 0;
        for (uint32_t t = 0; t < milliseconds; t += StepMs) {
            for (const int16_t s : Output.RenderMilliseconds(StepMs))
                peak = std::max(peak, std::abs(int(s)));
            Clock.Advance(StepMs);
            Main::DSFramework->UpdateTracks();
        }
        return peak;
    }

    // Plays until only the music's track is in use again (effects last a few seconds at most).
    int PlayEffectsOut() {
        int peak = 0;
        for (int step = 0; step < 200 && Main::DSFramework->TracksInUse() > 1; ++step)
            peak = std::max(peak, Play(StepMs));
        EXPECT_EQ(Main::DSFramework->TracksInUse(), 1);
        return peak;
    }

    static double Decibels(int peak) { return 20 * std::log10(std::max(peak, 1) / 32768.0); }

    SpriteTests::TScopedDisplay Display;
    Win32::TManualClock Clock{100000};
    Win32::TScopedClock UseClock{Clock};
    Win32::TManualSoundOutput Output;
    Win32::TScopedSoundOutput UseOutput{Output};
};

TEST_F(SoundHeadroom, TheMenuMusicWithTheClickOfNewKeepsHeadroom) {
    GameData::PlayMusic(GlobalData->MusicIDs[0], GameData::GameSettings.MusicVolume, true, 0);
    int peak = 0;
    // A click and the page opening, at several places in the music.
    for (int click = 0; click < 20; ++click) {
        Play(700);
        for (const int sound : {0, 3})
            GameData::PlayEffect(GlobalData->InterfaceSounds[sound], GameData::GetEffectVolume());
        peak = std::max(peak, PlayEffectsOut());
    }
    std::printf("Menu music with the click of New: peak %.1f dBFS\n", Decibels(peak));
    // Clearly below the limiter's ceiling: the mix needed no turning down.
    EXPECT_LT(Decibels(peak), -0.5);
}

TEST_F(SoundHeadroom, AFightsMusicWithEveryTrackPlayingAnEffectStaysBelowFullScale) {
    // What a fight plays: every creature's attack and death sounds, the hits of every
    // weapon on every armour, and every spell's cast, flight and impact.
    std::vector<Audio::TAudioStream*> effects;
    for (uint32_t id = 103; id <= 138; ++id)
        effects.push_back(GlobalData->EffectSounds->FindStream(id).get());
    for (int hit = 7; hit < InterfaceSoundCount; ++hit)
        effects.push_back(GlobalData->InterfaceSounds[hit]);
    for (uint32_t id = 303; id <= 332; ++id)
        effects.push_back(GlobalData->EffectSounds->FindStream(id).get());
    ASSERT_EQ(std::count(effects.begin(), effects.end(), nullptr), 0);

    GameData::PlayMusic(Content::BattleMusicID, GameData::GameSettings.MusicVolume, true, 0);
    Play(200);
    const int freeTracks = Main::DSFramework->TrackCount() - Main::DSFramework->TracksInUse() -
                           Main::DSFramework->ReservedTrackCount() + 1;
    ASSERT_GT(freeTracks, 10);
    int peak = 0;
    for (size_t first = 0; first < effects.size(); first += size_t(freeTracks)) {
        const size_t last = std::min(effects.size(), first + size_t(freeTracks));
        for (size_t i = first; i < last; ++i)
            GameData::PlayEffect(effects[i], GameData::GameSettings.SFXVolume);
        ASSERT_EQ(Main::DSFramework->TracksInUse(), 1 + int(last - first));
        peak = std::max(peak, PlayEffectsOut());
    }
    std::printf("A fight's music with every track playing an effect: peak %.1f dBFS\n",
                Decibels(peak));
    EXPECT_LT(peak, 32767);
}

} // namespace
