// Creation, the message loops and the frame step.
#include "engine/app/DXApplication.h"

#include "engine/app/D3DFramework.h"
#include "platform/classlib/Exception.h"
#include "platform/display/SdlDisplayWindow.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/WinInput.h"
#include "platform/win32/WinQueue.h"
#include "platform/win32/WinWindow.h"

#include <algorithm>
#include <bit>

namespace DXApp {

using namespace Win32;
using ClassLib::Exception;
using D3DFrame::D3DFramework;

namespace {
constexpr size_t TitleLength = 79;
constexpr uint32_t MaxTicksPerSecond = 1000;
constexpr uint32_t RenderFloorMs = 1000;   // render at least this often while catching up
constexpr uint32_t VariableMinimumMs = 10; // variable step: least time between updates
constexpr int32_t VariableDeltaCap = 50;
// A still picture is drawn again this often, on ticks that are multiples of it, so that
// animations stepping every 50 ms or a multiple of it show each step when it happens.
constexpr uint32_t StillFrameMs = 50;
static_assert(StillFrameMs <= 64, "a tick's phase must fit the phase masks");
// A change on any other tick means a moving picture (a walk, a scroll, a video): every
// tick draws until the changes of the last RecentChangeMs (five frames of a 25 fps video)
// fall on at most MaxStepPhases phases of the ticks between two multiples of StillFrameMs,
// the multiples counted among them. Those are animations' steps, not motion: animations
// step on their own ticks (a group's idle frames count from when it stood still), and are
// drawn from then on on those phases.
constexpr uint32_t RecentChangeMs = 200;
constexpr uint32_t MaxStepPhases = 3;
// A phase besides the multiples whose frames show no change this many times running is
// given up; should it change again, a look between the steps or the frame drawn at least
// once a second finds it.
constexpr uint8_t QuietStepsToForget = 16;
// After a still picture changed on an animation step a tick before the next step is drawn
// as well, to see whether it moves in between; a look that finds nothing doubles the wait for the
// next, so that a picture whose animations only step costs little more than its steps.
constexpr uint32_t FirstLookGapMs = 100;
constexpr uint32_t LongestLookGapMs = 800;
// Animations that step every 100 ms or a multiple of it change the picture on every other
// of those ticks only: once that many of them show no change on one side, only the other
// side is drawn, and every CheckEverySteps-th of the skipped ones to see that it still holds.
constexpr uint32_t StepsToHalve = 8;
constexpr uint32_t CheckEverySteps = 8;
} // namespace

TDXApplication* Application = nullptr;

TDXApplication::TDXApplication() {
    OnScreenshot = [this] { SaveScreenshot(); };
}

TDXApplication::~TDXApplication() {
    // Nothing calls back into an object that is going away.
    OnDestroy = nullptr;
    OnInput = nullptr;
    OnActivate = nullptr;
    OnDeactivate = nullptr;
    if (Window && IsWindow(Window))
        DestroyWindow(Window);
}

void TDXApplication::Create(HINSTANCE instance, const AnsiString& title,
                            const AnsiString& className, uint32_t options, uint32_t ticksPerSecond,
                            TCallback onDestroy, TCallback onUpdate, TCallback onRender,
                            TCallback onRestore, TCallback onBeforeModeChange,
                            TCallback onAfterModeChange, TCallback onAfterDeviceChange,
                            TInputCallback onInput) {
    Instance = instance;
    Title = title.substr(0, TitleLength);
    Options = options;
    SetTicksPerSecond(ticksPerSecond);
    OnDestroy = std::move(onDestroy);
    OnUpdate = std::move(onUpdate);
    OnRender = std::move(onRender);
    OnRestore = std::move(onRestore);
    OnBeforeModeChange = std::move(onBeforeModeChange);
    OnAfterModeChange = std::move(onAfterModeChange);
    OnAfterDeviceChange = std::move(onAfterDeviceChange);
    OnInput = std::move(onInput);

    WNDCLASS windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        return WindowProcedure(window, message, wParam, lParam);
    };
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, 1);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetStockBrush(BLACK_BRUSH);
    windowClass.lpszClassName = className.c_str();
    if (!RegisterClass(windowClass))
        throw Exception("Register class failed.");

    TSwitchingScope switching(*this);
    Window = CreateWindowEx(0, className.c_str(), Title.c_str(), FullScreenStyle, 0, 0, 0, 0,
                            nullptr, instance);
    if (!Window)
        throw Exception("Error creating window.");
    // What the window shows comes through an SDL window of its own.
    FDisplayWindow = std::make_unique<SdlDisplayWindow>(Window, Title);
}

void TDXApplication::SetTicksPerSecond(uint32_t ticksPerSecond) {
    TicksPerSecond = std::min(ticksPerSecond, MaxTicksPerSecond);
    StepMs = TicksPerSecond > 0 ? 1000 / TicksPerSecond : 0;
}

void TDXApplication::Terminate() {
    Quit = true;
    PostMessage(Window, WM_CLOSE, 0, 0);
}

void TDXApplication::ShowError(const std::exception& error) const {
    MessageBox(Window, ClassLib::ExceptionMessage(error).c_str(), Title.c_str(), MB_ICONERROR);
}

void TDXApplication::SetCursorPos(int32_t x, int32_t y) const {
    POINT point{x, y};
    ClientToScreen(Window, &point);
    Win32::SetCursorPos(point.x, point.y);
}

bool TDXApplication::LoopStep() {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            ExitCode = static_cast<int>(msg.wParam);
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        // Whatever a message did may show: the next tick draws.
        FMessageSinceRender = true;
    } else if (Active) {
        RunFrame();
        // Nothing was due: give the processor up until the next step is, instead of
        // polling; input ends the wait at once.
        if (FIdleMs > 0)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, FIdleMs, QS_ALLINPUT);
    } else {
        WaitMessage();
    }
    return true;
}

int TDXApplication::RunMessageLoop() {
    while (LoopStep()) {
    }
    return ExitCode;
}

void TDXApplication::ProcessMessages(const bool* done, const TCallback& onUpdate,
                                     const TCallback& onRender) {
    const TCallback outerUpdate = OnUpdate;
    const TCallback outerRender = OnRender;
    if (onUpdate)
        OnUpdate = onUpdate;
    if (onRender)
        OnRender = onRender;
    // A screen of its own (a dialog, a video): what it shows is watched at every tick.
    WatchMotion();
    try {
        while (!Quit && !(done && *done)) {
            if (!LoopStep()) {
                // The loops outside end too.
                PostQuitMessage(ExitCode);
                break;
            }
        }
    } catch (...) {
        OnUpdate = outerUpdate;
        OnRender = outerRender;
        throw;
    }
    OnUpdate = outerUpdate;
    OnRender = outerRender;
}

void TDXApplication::RunFrame() {
    // Until a step says when it is due, look again soon.
    FIdleMs = 1;
    if (!CheckDisplay())
        return;
    // The game's coordinates wherever the window shows its picture, in full screen too.
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(Window, &cursor);
    CursorX = cursor.x;
    CursorY = cursor.y;
    if (D3DFramework && D3DFramework->IsSurfaceLost()) {
        if (!D3DFramework->RestoreAllSurfaces())
            return;
        try {
            Call(OnRestore);
        } catch (const std::exception& error) {
            ShowError(Exception(ClassLib::ExceptionMessage(error) +
                                "\nFatal error - program will now exit."));
            Terminate();
            return;
        }
        ResetTiming = true;
    }
    if (TicksPerSecond > 0)
        FixedStep();
    else
        VariableStep();
}

bool TDXApplication::CheckDisplay() {
    if (!D3DFramework)
        return true;
    switch (D3DFramework->TestCooperativeLevel()) {
    case 0:
        return true;
    case 1: // another program holds the display
        return false;
    default:
        if (!IsFullScreen()) {
            // The desktop changed under the window: a new device for it.
            Call(OnBeforeModeChange);
            D3DFramework->SetWindowed(-1, -1, ClientRect);
            Call(OnAfterModeChange);
            Call(OnAfterDeviceChange);
        }
        return true;
    }
}

void TDXApplication::FixedStep() {
    if (ResetTiming) {
        Now = LastUpdate = LastRender = FpsStart = timeGetTime();
        FpsElapsed = FpsFrames = 0;
        ResetTiming = false;
        Delta = static_cast<int32_t>(StepMs);
        FIdleMs = 0;
        // A new start (the loop's, a switch's): whatever shows next is watched at every tick.
        WatchMotion();
        Call(OnRender);
        return;
    }
    Delta = static_cast<int32_t>(StepMs);
    Now = timeGetTime();
    if (Now - LastUpdate < StepMs) {
        FIdleMs = TicksUntilFrame() * StepMs - (Now - LastUpdate);
        return;
    }
    LastUpdate += StepMs;
    GameTime += static_cast<int32_t>(StepMs);
    ++TickCount;
    FIdleMs = 0;
    Call(OnUpdate);
    // Behind: skip rendering so that the updates catch up, but show a frame now and then.
    const bool caughtUp = Now - LastUpdate < StepMs;
    if ((caughtUp && FrameDue(TickCount)) || Now - LastRender >= RenderFloorMs || ScreenshotRequest)
        Render();
}

uint32_t TDXApplication::TicksPerAnimationStep() const {
    return std::max<uint32_t>(1, StillFrameMs / std::max<uint32_t>(1, StepMs));
}

uint32_t TDXApplication::TickPhase(uint32_t tick) const {
    return tick % TicksPerAnimationStep();
}

uint32_t TDXApplication::AnimationStep(uint32_t tick) const {
    return FStepPhases & PhaseBit(TickPhase(tick)) ? tick / TicksPerAnimationStep() : NoStep;
}

bool TDXApplication::FrameDue(uint32_t tick) const {
    if (FPictureMoving || FMessageSinceRender || (FLookAt && tick >= FLookAt))
        return true;
    const uint32_t step = AnimationStep(tick);
    if (step == NoStep)
        return false;
    return !FHalfRate || step % 2 == FHalfPhase || step % (2 * CheckEverySteps) == 1 - FHalfPhase;
}

uint32_t TDXApplication::TicksUntilFrame() const {
    // A screenshot asked for is taken at the next tick; ticks another thread waits on
    // keep their times.
    if (ScreenshotRequest || (TicksMayWait && !TicksMayWait()))
        return 1;
    const uint32_t longest = std::max<uint32_t>(1, RenderFloorMs / std::max<uint32_t>(1, StepMs));
    uint32_t ahead = 1;
    while (ahead < longest && !FrameDue(TickCount + ahead))
        ++ahead;
    return ahead;
}

void TDXApplication::WatchMotion() {
    FPictureMoving = true;
    FMovingSince = Now;
    FPhaseChangedAt.fill(Now - RecentChangeMs - 1);
    FLookGapMs = FirstLookGapMs;
    FHalfRate = false;
    FStepsSeen = FStepSidesChanged = 0;
}

void TDXApplication::LearnMotion(uint32_t step, bool looking, bool shown, bool changed) {
    const uint32_t phase = TickPhase(TickCount);
    const bool onStep = step != NoStep;
    if (!shown || (changed && !onStep && !FPictureMoving)) {
        // Nothing shown tells whether the picture moves, or it changed between the steps.
        WatchMotion();
        FPhaseChangedAt[phase] = Now;
    } else if (FPictureMoving) {
        // Every tick is drawn: a change is seen on its very tick.
        if (changed)
            FPhaseChangedAt[phase] = Now;
        // What moves changes on many phases; a picture whose recent changes fall on a few
        // only holds animations, stepping on those phases.
        uint64_t recent = PhaseBit(0);
        for (uint32_t p = 0; p < std::min<uint32_t>(TicksPerAnimationStep(), 64); ++p)
            if (Now - FPhaseChangedAt[p] <= RecentChangeMs)
                recent |= PhaseBit(p);
        if (Now - FMovingSince > RecentChangeMs && std::popcount(recent) <= int(MaxStepPhases)) {
            FPictureMoving = false;
            FStepPhases = recent;
            FQuietSteps.fill(0);
        }
    } else if (changed && Now - FLastLook >= FLookGapMs && TicksPerAnimationStep() > 1) {
        // Each look falls on another tick between the steps, so that a picture that moves
        // on some of them only (a video) is seen to move.
        FLookOffset = FLookOffset % (TicksPerAnimationStep() - 1) + 1;
        FLookAt = TickCount + FLookOffset;
        FLastLook = Now;
    } else if (looking && !changed && !onStep) {
        // The look found nothing: the next may wait longer.
        FLookGapMs = std::min(LongestLookGapMs, std::max(FirstLookGapMs, FLookGapMs * 2));
    }
    if (!onStep || FPictureMoving)
        return;
    if (changed) {
        FQuietSteps[phase] = 0;
    } else if (phase != 0 && ++FQuietSteps[phase] >= QuietStepsToForget) {
        FStepPhases &= ~PhaseBit(phase);
        FQuietSteps[phase] = 0;
    }
    const uint32_t side = step % 2;
    if (FHalfRate) {
        // A skipped side that changed: every step is drawn again.
        if (side != FHalfPhase && changed) {
            FHalfRate = false;
            FStepsSeen = FStepSidesChanged = 0;
        }
        return;
    }
    if (changed)
        FStepSidesChanged |= 1u << side;
    if (++FStepsSeen < StepsToHalve)
        return;
    if (FStepSidesChanged != 3) {
        FHalfRate = true;
        FHalfPhase = FStepSidesChanged == 2 ? 1 : 0;
    }
    FStepsSeen = FStepSidesChanged = 0;
}

void TDXApplication::VariableStep() {
    if (ResetTiming) {
        Now = LastUpdate = FpsStart = timeGetTime();
        Delta = 0;
        FpsElapsed = FpsFrames = 0;
        ResetTiming = false;
        FIdleMs = 0;
        Call(OnRender);
        return;
    }
    Now = timeGetTime();
    if (!(Options & aoNoMinimumStep) && Now - LastUpdate < VariableMinimumMs) {
        FIdleMs = VariableMinimumMs - (Now - LastUpdate);
        return;
    }
    Delta = static_cast<int32_t>(Now - LastUpdate);
    LastUpdate = Now;
    CountFrame();
    if (!(Options & aoUncappedDelta))
        Delta = std::min(Delta, VariableDeltaCap);
    GameTime += Delta;
    FIdleMs = 0;
    Call(OnUpdate);
    Call(OnRender);
}

void TDXApplication::Render() {
    LastRender = Now;
    CountFrame();
    FMessageSinceRender = false;
    const bool looking = FLookAt && TickCount >= FLookAt;
    FLookAt = 0;
    const uint32_t step = AnimationStep(TickCount);
    const uint64_t presented = FDisplayWindow ? FDisplayWindow->PresentedFrames() : 0;
    const uint64_t changed = FDisplayWindow ? FDisplayWindow->ChangedFrames() : 0;
    Call(OnRender);
    const bool shown = FDisplayWindow && FDisplayWindow->PresentedFrames() != presented;
    LearnMotion(step, looking, shown, shown && FDisplayWindow->ChangedFrames() != changed);
    if (ScreenshotRequest)
        TakeScreenshot();
    Sleep(1);
}

void TDXApplication::CountFrame() {
    ++FpsFrames;
    FpsElapsed = Now - FpsStart;
    if (FpsElapsed > 1000) {
        FPS = static_cast<float>(FpsFrames * 1000.0 / FpsElapsed);
        FpsStart += 1000;
        FpsFrames = 0;
    }
}

void TDXApplication::TakeScreenshot() {
    // Cleared first: a request that cannot be served must not hold rendering on every step.
    ScreenshotRequest = false;
    try {
        Call(OnScreenshot);
    } catch (const std::exception& error) {
        // A picture that cannot be written is no reason to end the game.
        ShowError(error);
    }
}

} // namespace DXApp
