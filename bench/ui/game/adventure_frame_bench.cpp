// One frame of the adventure screen on campaign level 3 with the generated game data:
// the game's update (with the scenario's) and the render of the map window, mini-map,
// command bar and message line into the 800 x 600 back buffer, against a memcpy of the
// back buffer: with nothing moving, and with groups walking back and forth under the
// view while rain or snow falls at its fullest. And the mini-map's redraw after the
// viewing player's fog has changed. Every run of a benchmark starts from a game of its
// own, as start-up leaves it: no figure depends on what ran before it.
#include "bench/RatioReporter.h"
#include "bench/ui/LevelGame.h"
#include "engine/app/D3DFramework.h"
#include "engine/app/DXApplication.h"
#include "engine/core/Archive.h"
#include "engine/core/Base.h"
#include "engine/graphics/GfxSurfaces.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/data/DataArchives.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/fog/Fog.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Desktop.h"
#include "ui/game/Game.h"
#include "ui/game/MapWindow.h"
#include "ui/game/SmallMapWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Level = 3;
constexpr int WalkerCount = 4;
constexpr int WalkCells = 4;         // each walk goes this far, then back
constexpr int32_t WalkPoints = 1000; // enough for any walk there and back

// The computer players before the local one have had this long to end their turns.
constexpr auto TurnWait = std::chrono::seconds(60);

// The game as start-up leaves it, on level 3 with the local player on turn.
struct TAdventureScreen : Bench::TLevelGame {
    TAdventureScreen() : TLevelGame(VRN_PROGRAM_DIR, Level) {
        // The computer players before the local one end their turns on their own
        // threads: with one core they run only while this one sleeps.
        const auto until = std::chrono::steady_clock::now() + TurnWait;
        while (!LocalTurn() && std::chrono::steady_clock::now() < until) {
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (!LocalTurn())
            throw std::runtime_error("the local player's turn never came");
    }
    bool LocalTurn() const {
        const GameData::TScenario* s = Main::Game->Scenario.get();
        return s && s->CurrentPlayer && s->CurrentPlayer->Type == GameData::ptLocal &&
               s->CurrentPlayer == s->ViewingPlayer() && !s->IsBusy();
    }

    // What the application's update and render callbacks do for the adventure screen.
    void Frame() {
        ++Application.TickCount;
        Main::Game->Update();
        Windows.Tick();
        Win32::IDirect3DDevice7& device = *D3DFrame::D3DFramework->Device();
        Win32::IDirectDrawSurface7* back = D3DFrame::D3DFramework->BackBuffer();
        device.BeginScene();
        D3DFrame::D3DFramework->ClearBackBuffer();
        Windows.Draw(back);
        Main::Game->Draw(back);
        device.EndScene();
    }
};

// A game of its own for each run of a benchmark: the walks and the weather of one
// leave the map otherwise than start-up does.
std::unique_ptr<TAdventureScreen> FreshScreen() {
    return std::make_unique<TAdventureScreen>();
}

// The local player's groups, and other players' groups nearest to them up to four, each
// sent a few cells to and fro again whenever it stands, with points enough for every
// walk; the view over the first; the weather's particles at their fullest before the
// first measured frame.
class TWalkingInWeather {
public:
    TWalkingInWeather(TAdventureScreen& screen, int32_t weather) : FScreen(screen) {
        GameData::TScenario& scenario = *Main::Game->Scenario;
        const int owner = scenario.IndexOfPlayer(scenario.ViewingPlayer());
        std::vector<GameData::TGroup*> groups;
        for (GameData::TMapObject* object : scenario.Objects)
            if (object->Kind == GameData::okGroup &&
                static_cast<GameData::TGroup*>(object)->UnitCount() > 0)
                groups.push_back(static_cast<GameData::TGroup*>(object));
        const auto firstLocal = std::find_if(groups.begin(), groups.end(),
                                             [owner](auto* g) { return g->OwnerIndex == owner; });
        if (firstLocal == groups.end())
            throw std::runtime_error("the local player has no group on the map");
        const GameData::TGroup* centre = *firstLocal;
        const auto distance = [centre](const GameData::TGroup* g) {
            return std::abs(g->X - centre->X) + std::abs(g->Y - centre->Y);
        };
        std::stable_sort(groups.begin(), groups.end(), [&](auto* a, auto* b) {
            if ((a->OwnerIndex == owner) != (b->OwnerIndex == owner))
                return a->OwnerIndex == owner;
            return distance(a) < distance(b);
        });
        for (GameData::TGroup* group : groups)
            if (int(FWalkers.size()) < WalkerCount)
                FWalkers.push_back(
                    {group, group->TMapObject::CellX(), group->TMapObject::CellY(), false});
        Main::Game->MapWindow()->SetView(FWalkers[0].Group->X - 400, FWalkers[0].Group->Y - 300);
        scenario.SetWeather(weather);
        // Rain and snow rise by a particle every few frames.
        for (int frame = 0; frame < 4 * GameData::SnowFlakeCount; ++frame)
            Frame();
    }
    ~TWalkingInWeather() { Main::Game->Scenario->SetWeather(GameData::wsNone); }

    void Frame() {
        for (TWalker& walker : FWalkers) {
            GameData::TGroup& group = *walker.Group;
            if (group.AnimState != GameData::asIdle || group.Activity != GameData::gaNone)
                continue;
            for (int i = 0; i < group.UnitCount(); ++i)
                group.UnitAt(i)->Effective.Value(GameData::ACTIONPOINTS) = WalkPoints;
            walker.Out = !walker.Out;
            const int dx = walker.HomeX < WalkCells ? WalkCells : -WalkCells;
            group.MoveTo(walker.Out ? walker.HomeX + dx : walker.HomeX, walker.HomeY, true, 0);
        }
        FScreen.Frame();
    }
    // Groups between two cells: a walk that fails (a blocked cell) leaves it standing.
    int Walking() const {
        int walking = 0;
        for (const TWalker& walker : FWalkers)
            walking += walker.Group->AnimState != GameData::asIdle;
        return walking;
    }
    int Particles() const {
        const auto& counters = Main::Game->Scenario->WeatherCounters;
        return counters[3] + counters[4] + counters[5];
    }

private:
    struct TWalker {
        GameData::TGroup* Group;
        int HomeX, HomeY;
        bool Out;
    };
    TAdventureScreen& FScreen;
    std::vector<TWalker> FWalkers;
};

void MeasureWalkingFrame(benchmark::State& state, int32_t weather) {
    const auto screen = FreshScreen();
    TWalkingInWeather scene(*screen, weather);
    int walking = 0;
    for (auto _ : state) {
        scene.Frame();
        walking += scene.Walking();
    }
    state.counters["walking"] = double(walking) / double(state.iterations());
    state.counters["particles"] = scene.Particles();
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_AdventureFrameWalkingInRain(benchmark::State& state) {
    MeasureWalkingFrame(state, GameData::wsRain);
}
BENCHMARK(BM_AdventureFrameWalkingInRain)->Unit(benchmark::kMillisecond);

void BM_AdventureFrameWalkingInSnow(benchmark::State& state) {
    MeasureWalkingFrame(state, GameData::wsSnow);
}
BENCHMARK(BM_AdventureFrameWalkingInSnow)->Unit(benchmark::kMillisecond);

void BM_AdventureFrame(benchmark::State& state) {
    const auto screen = FreshScreen();
    for (auto _ : state)
        screen->Frame();
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_AdventureFrame)->Unit(benchmark::kMillisecond);

// One cell of the viewing player's fog image changes between redraws, as when a group
// moves; the picture under the frame is made again every time.
void BM_MiniMapRedrawAfterFogChange(benchmark::State& state) {
    const auto screen = FreshScreen();
    Main::TSmallMapWindow& map = *Main::Game->SmallMap();
    GameData::TFog& fog = *Main::Game->Scenario->ViewingPlayer()->Fog;
    Win32::IDirectDrawSurface7* back = D3DFrame::D3DFramework->BackBuffer();
    uint8_t* pixel = fog.FogImage.Frames[0].Pixels.data();
    const int before = map.PictureCompositions();
    for (auto _ : state) {
        pixel[3] ^= 0x80;
        map.Paint(back);
    }
    if (map.PictureCompositions() - before != int(state.iterations()))
        state.SkipWithError("the picture was not made again after a fog change");
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_MiniMapRedrawAfterFogChange)->Unit(benchmark::kMicrosecond);

void BM_MiniMapRedraw(benchmark::State& state) {
    const auto screen = FreshScreen();
    Main::TSmallMapWindow& map = *Main::Game->SmallMap();
    Win32::IDirectDrawSurface7* back = D3DFrame::D3DFramework->BackBuffer();
    for (auto _ : state)
        map.Paint(back);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_MiniMapRedraw)->Unit(benchmark::kMicrosecond);

void BM_BackBufferMemcpy(benchmark::State& state) {
    Bench::MeasureBackBufferMemcpy(state);
}
BENCHMARK(BM_BackBufferMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return Bench::RunWithRatios(argc, argv, [](Bench::TRatioReporter& r) {
        r.Ratio("BM_AdventureFrame", "BM_BackBufferMemcpy", 0.0);
        r.Ratio("BM_AdventureFrameWalkingInRain", "BM_BackBufferMemcpy", 0.0);
        r.Ratio("BM_AdventureFrameWalkingInSnow", "BM_BackBufferMemcpy", 0.0);
        r.Ratio("BM_MiniMapRedrawAfterFogChange", "BM_BackBufferMemcpy", 0.0);
        r.Ratio("BM_MiniMapRedraw", "BM_BackBufferMemcpy", 0.0);
        // Frames in real time, whatever else the machine did meanwhile.
        const Bench::TSpread frame = r.Time("BM_AdventureFrame");
        const Bench::TSpread fog = r.Rate("BM_MiniMapRedrawAfterFogChange");
        std::printf("  adventure frame best %.3f ms, median %.3f ms (target at most 2 ms)\n",
                    frame.Min, frame.Median);
        for (const char* weather : {"Rain", "Snow"}) {
            const std::string name = std::string("BM_AdventureFrameWalkingIn") + weather;
            const Bench::TSpread walking = r.Time(name);
            std::printf("  adventure frame, groups walking (%.1f on average) in %s (%.0f "
                        "particles): best %.3f ms, median %.3f ms (target at most 2 ms)\n",
                        r.Counter(name, "walking").Median, weather,
                        r.Counter(name, "particles").Max, walking.Min, walking.Median);
        }
        std::printf("  mini-map redraw after a fog change best %.3f ms, median %.3f ms "
                    "(target at most 1 ms)\n",
                    1000.0 / fog.Max, 1000.0 / fog.Median);
    });
}
