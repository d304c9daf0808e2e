#include "ui/frontend/VideoWindow.h"

#include "engine/app/D3DFramework.h"
#include "engine/app/DXApplication.h"
#include "engine/sound/SoundStartup.h"
#include "platform/win32/Clock.h"

#include <cmath>

namespace FrontEnd {

namespace {

constexpr int ScreenWidth = 800, ScreenHeight = 600;

Win32::HWND ApplicationWindow() {
    return DXApp::Application ? DXApp::Application->Window : nullptr;
}

void BlackFrame() {
    if (D3DFrame::D3DFramework) {
        D3DFrame::D3DFramework->ClearBackBuffer();
        D3DFrame::D3DFramework->ShowFrame();
    }
}

} // namespace

TVideoWindow::TVideoWindow(DXWin::TDXWindowSystem* windowSystem) : TDXWindow(windowSystem, 0, 0) {
    SetBoundsRect({0, 0, ScreenWidth, ScreenHeight});
    OnClick = [this](DXWin::TDXControl*) { EndVideo(); };
    OnKeyPress = [this](char& key) {
        if (key == 27 || key == 13 || key == 32)
            EndVideo();
    };
    OnTick = [this](DXWin::TDXControl*) {
        if (!FVideo.IsOpen())
            return;
        const uint32_t now = Elapsed();
        FVideo.AdvanceTo(now);
        if (FVideo.Ended(now))
            EndVideo();
    };
    OnDraw = [this](Win32::IDirectDrawSurface7* target, const Win32::RECT&) {
        if (!target || !FVideo.IsOpen())
            return;
        Win32::DDBLTFX fx;
        fx.dwSize = sizeof fx;
        fx.dwFillColor = 0;
        target->Blt(nullptr, nullptr, nullptr, Win32::DDBLT_COLORFILL, &fx);
        FVideo.DrawFrame(*target, FVideoRect);
    };
}

TVideoWindow::~TVideoWindow() {
    ReleaseGraph();
}

Win32::RECT TVideoWindow::VideoRect(int32_t width, int32_t height) {
    const double aspect = double(height) / double(width);
    if (ScreenWidth * aspect > ScreenHeight) {
        // Taller than the screen: the full height, centred across.
        const double wide = ScreenHeight / aspect;
        const int left = int((ScreenWidth - wide) * 0.5);
        return {left, 0, int(left + wide), ScreenHeight};
    }
    const double top = (ScreenHeight - ScreenWidth * aspect) * 0.5;
    return {0, int(top), ScreenWidth, int(top + ScreenWidth * aspect)};
}

uint32_t TVideoWindow::Elapsed() const {
    return Win32::timeGetTime() - FStartTime;
}

bool TVideoWindow::Play(const ClassLib::AnsiString& fileName) {
    Main::StopSound();
    FPlaying = true;
    FFileName = fileName;
    FFramesShown = 0;
    bool played = false;
    try {
        if (BuildGraph()) {
            SetStateBits(DXWin::woModal, true);
            ShowModal(false);
            SetStateBits(DXWin::woModal, false);
            played = true;
        }
    } catch (...) {
        // Whatever went wrong while it played, the game gets its sound back.
        SetStateBits(DXWin::woModal, false);
        ReleaseGraph();
        FPlaying = false;
        Main::RestartSound(ApplicationWindow());
        throw;
    }
    ReleaseGraph();
    FPlaying = false;
    Main::RestartSound(ApplicationWindow());
    return played;
}

bool TVideoWindow::BuildGraph() {
    ReleaseGraph();
    if (FVideo.Open(FFileName.c_str()) != Win32::S_OK)
        return false;
    int32_t width = 0, height = 0;
    if (FVideo.GetNativeVideoProps(width, height) != Win32::S_OK || width <= 0 || height <= 0) {
        ReleaseGraph();
        return false;
    }
    FVideoRect = VideoRect(width, height);
    if (!FSound) {
        FOwnSound = std::make_unique<Win32::TSdlVideoSound>();
        FVideo.SetSound(FOwnSound.get());
    } else {
        FVideo.SetSound(FSound);
    }
    FStartTime = Win32::timeGetTime();
    // The first frame is ready before the window shows; one that never comes is a
    // video that cannot be played.
    FVideo.AdvanceTo(0);
    if (!FVideo.HasFrame()) {
        ReleaseGraph();
        return false;
    }
    BlackFrame();
    return true;
}

void TVideoWindow::ReleaseGraph() {
    if (FVideo.IsOpen())
        FFramesShown = FVideo.FramesShown();
    FVideo.Close();
    if (FSound)
        FSound->Clear();
    FOwnSound.reset();
}

void TVideoWindow::EndVideo() {
    if (!Visible())
        return;
    if (FVideo.IsOpen())
        FFramesShown = FVideo.FramesShown();
    if (FSound)
        FSound->Clear();
    if (FOwnSound)
        FOwnSound->Clear();
    BlackFrame();
    Close();
}

} // namespace FrontEnd
