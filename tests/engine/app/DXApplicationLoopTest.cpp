// The frame step's timing and the message loops, on the manual clock.
#include "tests/engine/app/ApplicationFixture.h"

#include "platform/display/SdlDisplayWindow.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

using namespace DXApp;
using namespace Win32;

TEST_F(ApplicationTest, AFixedStepCatchesUpAfterAStallAndRendersOnceCaughtUp) {
    Create(0xA0, 100);
    App.RunFrame(); // the first step only renders
    EXPECT_EQ(Calls, TCalls{"render"});
    Calls.clear();

    Clock.Advance(35);
    for (int i = 0; i < 5; ++i)
        App.RunFrame();
    EXPECT_EQ(Calls, (TCalls{"update", "update", "update", "render"}));
    EXPECT_EQ(App.TickCount, 3u);
    EXPECT_EQ(App.GameTime, 30);
    EXPECT_EQ(App.Delta, 10);
    EXPECT_EQ(Clock.Now(), 1036u); // a millisecond given up after the render
}

TEST_F(ApplicationTest, ABusyGameStillRendersOnceASecond) {
    Create(0xA0, 100);
    App.Active = true;
    std::vector<uint32_t> renders;
    App.OnUpdate = [&] {
        Clock.Advance(15); // every update takes longer than a tick
        if (App.TickCount == 600)
            App.Terminate();
    };
    App.OnRender = [&] {
        if (App.TickCount > 10) // once it has fallen behind for good
            renders.push_back(Clock.Now());
    };
    EXPECT_EQ(App.RunMessageLoop(), 0);
    ASSERT_GE(renders.size(), 8u);
    for (size_t i = 1; i < renders.size(); ++i) {
        EXPECT_GE(renders[i] - renders[i - 1], 1000u);
        EXPECT_LE(renders[i] - renders[i - 1], 1000u + 15 + 1);
    }
    EXPECT_LT(App.LastUpdate, Clock.Now() - 1000); // it never caught up
}

TEST_F(ApplicationTest, TheVariableStepCapsItsDeltaUnlessTold) {
    const struct {
        uint32_t options;
        uint32_t stall;
        int32_t delta; // 0: no update
    } cases[] = {
        {0x00, 200, 50}, {0x02, 200, 200}, {0x00, 5, 0}, {0x40, 5, 5}, {0x00, 30, 30},
    };
    for (const auto& c : cases) {
        TDXApplication app;
        app.Options = c.options;
        app.SetTicksPerSecond(0);
        app.ResetTiming = true;
        TCalls calls;
        app.OnUpdate = [&] { calls.push_back("update"); };
        app.OnRender = [&] { calls.push_back("render"); };
        app.RunFrame();
        EXPECT_EQ(calls, TCalls{"render"});
        calls.clear();
        Clock.Advance(c.stall);
        app.RunFrame();
        if (c.delta == 0) {
            EXPECT_TRUE(calls.empty()) << c.stall;
            continue;
        }
        EXPECT_EQ(calls, (TCalls{"update", "render"})) << c.options << " " << c.stall;
        EXPECT_EQ(app.Delta, c.delta) << c.options << " " << c.stall;
        EXPECT_EQ(app.GameTime, c.delta);
    }
}

TEST_F(ApplicationTest, TicksPerSecondAreCappedAndGiveTheStep) {
    const struct {
        uint32_t asked, stored, step;
    } cases[] = {{5000, 1000, 1}, {1000, 1000, 1}, {100, 100, 10},
                 {10, 10, 100},   {3, 3, 333},     {0, 0, 0}};
    for (const auto& c : cases) {
        App.SetTicksPerSecond(c.asked);
        EXPECT_EQ(App.TicksPerSecond, c.stored) << c.asked;
        EXPECT_EQ(App.StepMs, c.step) << c.asked;
    }
}

TEST_F(ApplicationTest, FramesPerSecondAreCountedOverEachSecond) {
    Create(0xA0, 100);
    App.Active = true;
    App.OnUpdate = [&] {
        if (App.TickCount == 250)
            App.Terminate();
    };
    EXPECT_EQ(App.RunMessageLoop(), 0);
    // Every tick rendered: a hundred frames a second, give or take the last one counted.
    EXPECT_NEAR(App.FPS, 100.0f, 1.0f);
}

TEST_F(ApplicationTest, ModalLoopsNestWithTheirOwnCallbacksAndEndWhenDone) {
    Create(0xA0, 100);
    App.Active = true;
    bool done = false;
    App.OnUpdate = [&] {
        Calls.push_back("update");
        if (App.TickCount == 2) {
            App.ProcessMessages(
                &done,
                [&] {
                    Calls.push_back("modal update");
                    done = App.TickCount == 5;
                },
                nullptr);
            Calls.push_back("modal closed");
        }
        if (App.TickCount == 7)
            App.Terminate();
    };
    App.OnRender = nullptr;
    EXPECT_EQ(App.RunMessageLoop(), 0);
    EXPECT_EQ(Calls, (TCalls{"update", "update", "modal update", "modal update", "modal update",
                             "modal closed", "update", "update", "destroy"}));
}

TEST_F(ApplicationTest, QuittingInsideAModalLoopEndsTheOuterLoopToo) {
    Create(0xA0, 100);
    App.Active = true;
    App.OnUpdate = [&] {
        Calls.push_back("update");
        App.ProcessMessages(
            nullptr, [] { PostQuitMessage(7); }, nullptr);
        Calls.push_back("modal closed");
    };
    App.OnRender = nullptr;
    EXPECT_EQ(App.RunMessageLoop(), 7);
    EXPECT_EQ(Calls, (TCalls{"update", "modal closed"}));

    // Terminate inside a modal loop ends it at once; the window then closes.
    bool done = false;
    App.Quit = false;
    App.OnUpdate = [&] {
        Calls.push_back("update");
        App.ProcessMessages(
            &done, [&] { App.Terminate(); }, nullptr);
        Calls.push_back("modal closed");
    };
    Calls.clear();
    EXPECT_EQ(App.RunMessageLoop(), 0);
    EXPECT_EQ(Calls, (TCalls{"update", "modal closed", "destroy"}));
    EXPECT_FALSE(IsWindow(App.Window));
}

TEST_F(ApplicationTest, AnErrorInTheFrameStepReachesTheLoopsCaller) {
    Create(0xA0, 100);
    App.Active = true;
    App.OnUpdate = [] { throw ClassLib::Exception("Update failed."); };
    bool done = false;
    EXPECT_THROW(App.ProcessMessages(&done, nullptr, Record("modal render")), ClassLib::Exception);
    EXPECT_EQ(Calls, TCalls{"modal render"});
    // The modal loop gave the outer callbacks back.
    App.ResetTiming = true;
    App.RunFrame();
    EXPECT_EQ(Calls.back(), "render");
    EXPECT_THROW(App.RunMessageLoop(), ClassLib::Exception);
}

TEST_F(ApplicationTest, AnInactiveApplicationWaitsForMessages) {
    Create(0xA0, 100);
    App.Active = false;
    App.OnUpdate = [&] { Calls.push_back("update"); };
    std::thread poster([&] {
        // Long enough for the loop to be waiting; the manual clock stands still meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostQuitMessage(4);
    });
    EXPECT_EQ(App.RunMessageLoop(), 4);
    poster.join();
    EXPECT_EQ(Count("update"), 0);
    EXPECT_EQ(Clock.Now(), 1000u);
}

TEST_F(ApplicationTest, BetweenStepsTheLoopSleepsUntilTheNextIsDueRatherThanPolling) {
    struct TSleepCounter : TManualClock {
        using TManualClock::TManualClock;
        void Sleep(uint32_t milliseconds) override {
            ++Sleeps;
            TManualClock::Sleep(milliseconds);
        }
        void Wait(uint32_t milliseconds, const std::function<void(uint32_t)>& wait) override {
            ++Sleeps;
            TManualClock::Wait(milliseconds, wait);
        }
        int Sleeps = 0;
    };
    // Fixed ticks, and the variable step with its 10 ms between updates.
    for (const uint32_t ticksPerSecond : {100u, 0u}) {
        TSleepCounter clock{1000};
        const TScopedClock useClock(clock);
        TDXApplication app;
        app.Active = true;
        app.SetTicksPerSecond(ticksPerSecond);
        app.ResetTiming = true;
        std::vector<uint32_t> updates;
        app.OnUpdate = [&] {
            updates.push_back(clock.Now());
            if (updates.size() == 50)
                PostQuitMessage(0);
        };
        EXPECT_EQ(app.RunMessageLoop(), 0);
        // The steps come exactly when they are due...
        ASSERT_EQ(updates.size(), 50u);
        for (size_t i = 0; i < updates.size(); ++i)
            EXPECT_EQ(updates[i], 1010 + 10 * i) << ticksPerSecond << " step " << i;
        // ...and between two of them the loop gave the processor up once, or twice with
        // the millisecond after a fixed step's render, never once a millisecond.
        EXPECT_LE(clock.Sleeps, 2 * 50) << ticksPerSecond;
    }
}

namespace {

// Runs ticks of the application on a one-pixel picture drawn from the tick and presented
// to its display, and returns the ticks that rendered. Ticks count from 0 at the call,
// which starts on a multiple of 5. postMessageAt posts a message to the window during
// that tick's update (0: none).
std::vector<uint32_t> RenderedTicks(TDXApplication& app,
                                    const std::function<uint32_t(uint32_t tick)>& picture,
                                    uint32_t ticks, uint32_t postMessageAt = 0) {
    const uint32_t start = app.TickCount;
    EXPECT_EQ(start % 5, 0u);
    app.Active = true;
    app.ResetTiming = true;
    std::vector<uint32_t> rendered;
    app.OnUpdate = [&] {
        if (app.TickCount - start == postMessageAt)
            PostMessage(app.Window, WM_USER, 0, 0);
        if (app.TickCount - start == ticks)
            PostQuitMessage(0);
    };
    app.OnRender = [&] {
        const uint32_t tick = app.TickCount - start;
        rendered.push_back(tick);
        const uint32_t pixel = picture(tick);
        SdlDisplayWindow::Of(app.Window)
            ->Present({reinterpret_cast<const uint8_t*>(&pixel), 4, 1, 1, TPixelLayout::XRGB8888});
    };
    app.RunMessageLoop();
    return rendered;
}

bool Rendered(const std::vector<uint32_t>& ticks, uint32_t tick) {
    return std::find(ticks.begin(), ticks.end(), tick) != ticks.end();
}

// The frames from tick 100 on: every tick draws at first, until frames show the picture
// stands still or only animates.
size_t Settled(const std::vector<uint32_t>& ticks) {
    return size_t(
        std::count_if(ticks.begin(), ticks.end(), [](uint32_t tick) { return tick >= 100; }));
}

} // namespace

TEST_F(ApplicationTest, AStillPictureIsDrawnOnAnimationStepsYetEachStepShows) {
    Create(0xA0, 100);
    const auto still = RenderedTicks(
        App, [](uint32_t) { return 0x123456u; }, 300);
    // Once frames have shown the picture stands still it is drawn on every other fifth
    // tick, and now and then on one of the others to see that they still show nothing new.
    const std::vector<uint32_t> settled(std::find(still.begin(), still.end(), 100u), still.end());
    for (const uint32_t tick : settled)
        EXPECT_EQ(tick % 5, 0u) << tick;
    EXPECT_LE(settled.size(), 200u / 10 + 200u / 80 + 1);

    // Animations stepping every 10 ticks (the cursor), 15 ticks or 20 ticks show each step
    // on its tick without every tick drawing (once a second has shown where they step),
    // and those that change only every other fifth tick draw only those.
    for (const uint32_t period : {10u, 15u, 20u}) {
        const auto animated = RenderedTicks(
            App, [period](uint32_t tick) { return tick / period; }, 300);
        for (uint32_t tick = 100 / period * period + period; tick <= 300; tick += period)
            EXPECT_TRUE(Rendered(animated, tick)) << period << " " << tick;
        EXPECT_LT(Settled(animated), period == 15 ? 200u / 4 : 200u / 6) << period;
    }

    // A step that changes on a side not drawn is seen within a second, and from then on
    // every fifth tick draws.
    const auto joined = RenderedTicks(
        App, [](uint32_t tick) { return tick < 150 ? tick / 10 : tick / 5; }, 300);
    for (uint32_t tick = 250; tick <= 300; tick += 5)
        EXPECT_TRUE(Rendered(joined, tick)) << tick;
}

TEST_F(ApplicationTest, AnimationsSteppingBetweenTheMultiplesAreDrawnOnTheirOwnTicks) {
    Create(0xA0, 100);
    // A group's idle frames count from when it stood still, not from a multiple of five:
    // one animation stepping every 10 ticks from tick 3, and two more, every 10 ticks from
    // tick 3 and every 20 from tick 11, each show every step on its tick without the
    // picture being taken for a moving one and drawn every tick.
    const std::function<uint32_t(uint32_t)> pictures[] = {
        [](uint32_t tick) { return (tick + 7) / 10; },
        [](uint32_t tick) { return (tick + 7) / 10 + 1000 * ((tick + 9) / 20); },
    };
    for (const auto& picture : pictures) {
        const auto rendered = RenderedTicks(App, picture, 300);
        for (uint32_t tick = 103; tick <= 300; ++tick)
            if (picture(tick) != picture(tick - 1)) {
                EXPECT_TRUE(Rendered(rendered, tick)) << tick;
            }
        EXPECT_LT(Settled(rendered), 200u / 2);
    }

    // Once such an animation stops, its ticks are given up again.
    const auto stopped = RenderedTicks(
        App, [](uint32_t tick) { return (std::min(tick, 150u) + 7) / 10; }, 400);
    EXPECT_LE(std::count_if(stopped.begin(), stopped.end(),
                            [](uint32_t tick) { return tick >= 300 && tick % 5 == 3; }),
              1);
}

TEST_F(ApplicationTest, AMovingPictureIsDrawnEveryTickAndAMessageAtTheNext) {
    Create(0xA0, 100);
    // Moving from tick 100 to 200 (a group walking): after two changed frames every tick
    // draws; a fifth of a second after it stands still again, the frames thin out.
    const auto moving = RenderedTicks(
        App, [](uint32_t tick) { return std::clamp(tick, 100u, 200u); }, 300);
    for (uint32_t tick = 111; tick <= 200; ++tick)
        EXPECT_TRUE(Rendered(moving, tick)) << tick;
    EXPECT_FALSE(Rendered(moving, 99));
    EXPECT_FALSE(Rendered(moving, 222));
    EXPECT_FALSE(Rendered(moving, 299));

    // A video at 25 frames a second shows each frame on its tick once a second has shown
    // that it moves.
    const auto video = RenderedTicks(
        App, [](uint32_t tick) { return tick / 4; }, 300);
    for (uint32_t tick = 100; tick <= 300; tick += 4)
        EXPECT_TRUE(Rendered(video, tick)) << tick;

    // Input (any message) is answered with a frame as soon as the ticks due have run: at
    // the next tick, or, when one of the ticks run together up to the still picture's next
    // frame posted it, at that frame, drawn at once; the frames thin out again after it.
    const auto answered = RenderedTicks(
        App, [](uint32_t) { return 0u; }, 100, 52);
    const auto answer =
        std::find_if(answered.begin(), answered.end(), [](uint32_t tick) { return tick > 52; });
    ASSERT_NE(answer, answered.end());
    EXPECT_LE(*answer, 60u);
    EXPECT_FALSE(Rendered(answered, *answer + 1));
}

TEST_F(ApplicationTest, AStillPictureWaitsForItsNextFrameAndInputEndsTheWait) {
    // A manual clock whose waits are counted, and on which a key "arrives" at a given time:
    // a wait that reaches it ends there with the key posted, as the real wait would.
    struct TInputClock : TManualClock {
        using TManualClock::TManualClock;
        void Wait(uint32_t milliseconds, const std::function<void(uint32_t)>&) override {
            ++Waits;
            if (KeyAt && Now() < KeyAt && Now() + milliseconds >= KeyAt) {
                Set(KeyAt);
                KeyAt = 0;
                PostMessage(Window, WM_KEYDOWN, 'A', 0);
                return;
            }
            Advance(milliseconds);
        }
        int Waits = 0;
        uint32_t KeyAt = 0;
        HWND Window = nullptr;
    };
    Create(0xA0, 100);
    TInputClock clock{Clock.Now()};
    const TScopedClock useClock(clock);
    clock.Window = App.Window;
    App.Active = true;
    App.ResetTiming = true;
    const uint32_t start = clock.Now();
    struct TTick {
        uint32_t Tick, Time;
    };
    std::vector<TTick> updates, renders;
    int wasWaits = 0;
    uint32_t keyTime = 0, keyTick = 0;
    App.OnUpdate = [&] {
        updates.push_back({App.TickCount, clock.Now()});
        if (App.TickCount == 100)
            wasWaits = clock.Waits;
        if (App.TickCount == 243)
            clock.KeyAt = start + 2468; // while the loop waits for the next frame
        if (App.TickCount == 300)
            PostQuitMessage(0);
    };
    App.OnInput = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_KEYDOWN) {
            keyTime = clock.Now();
            keyTick = App.TickCount;
        }
    };
    App.OnRender = [&] {
        renders.push_back({App.TickCount, clock.Now()});
        const uint32_t pixel = 0x123456;
        SdlDisplayWindow::Of(App.Window)
            ->Present({reinterpret_cast<const uint8_t*>(&pixel), 4, 1, 1, TPixelLayout::XRGB8888});
    };
    EXPECT_EQ(App.RunMessageLoop(), 0);

    // Every tick ran, none before its time, none after the frame following it.
    ASSERT_EQ(updates.size(), 300u);
    for (size_t i = 0; i < updates.size(); ++i) {
        const TTick update = updates[i];
        EXPECT_EQ(update.Tick, i + 1);
        EXPECT_GE(update.Time, start + 10 * update.Tick) << update.Tick;
        const auto next = std::find_if(renders.begin(), renders.end(),
                                       [&](TTick render) { return render.Tick >= update.Tick; });
        if (next != renders.end()) {
            EXPECT_LE(update.Time, next->Time) << update.Tick;
        }
    }
    // Every frame but the one answering the key was drawn when its tick was due.
    for (const TTick render : renders) {
        if (render.Time != start + 2468) {
            EXPECT_EQ(render.Time, start + 10 * render.Tick) << render.Tick;
        }
    }
    // Once the picture is known to stand still the loop waits about once a frame (a wait a
    // key ended is taken up again), not once a tick.
    const auto settled = std::count_if(renders.begin(), renders.end(),
                                       [](TTick render) { return render.Tick > 100; });
    EXPECT_LE(clock.Waits - wasWaits, 2 * settled + 2);
    EXPECT_LT(clock.Waits - wasWaits, 100);
    // The key was read when it came, and the frame answering it drawn at once, once the
    // ticks due by then had run.
    EXPECT_EQ(keyTime, start + 2468);
    EXPECT_LE(keyTick, 246u);
    EXPECT_TRUE(std::any_of(renders.begin(), renders.end(), [&](TTick render) {
        return render.Time == start + 2468 && render.Tick == 246;
    }));
}
