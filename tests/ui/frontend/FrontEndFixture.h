// The application, display, clock and window system the front end's screens run their
// modal loops in, with the fixture's global data installed.
#pragma once

#include "engine/app/D3DFramework.h"
#include "engine/app/DXApplication.h"
#include "engine/widgets/DXWindowSystem.h"
#include "platform/display/DirectDrawSurface.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Desktop.h"
#include "tests/support/DisplayFixtures.h"
#include "tests/support/GlobalDataFixture.h"

#include <gtest/gtest.h>

namespace TestSupport {

class TFrontEndApplication {
public:
    // The default argument supplies a fixture with no added files; Data is built from it before
    // the constructor body runs.
    explicit TFrontEndApplication(const TGlobalDataFixture& fixture = TGlobalDataFixture{})
        : Data(fixture) {
        DXApp::Application = &App;
        // The tick, draw and message callbacks all lead into Windows, so the front end's modal
        // loops run through this window system; drawing is skipped while no D3DFramework exists.
        App.Create(
            Win32::GetModuleHandle(nullptr), "Varnholt", "VRNWindow", 0xA0, 100, nullptr,
            [this] { Windows.Tick(); },
            [this] {
                if (D3DFrame::D3DFramework)
                    Windows.Draw(D3DFrame::D3DFramework->BackBuffer());
            },
            nullptr, nullptr, nullptr, nullptr,
            [this](Win32::UINT msg, Win32::WPARAM wParam, Win32::LPARAM lParam) {
                Windows.HandleMessage(msg, wParam, lParam);
            });
        App.Active = true;
        D3DFrame::D3DFramework = std::make_unique<D3DFrame::TD3DFramework>(
            App.Window, "Varnholt", 0x03, 800, 600, 16, [](const Win32::DDSURFACEDESC2& mode) {
                // Only 16-bit pixel formats are accepted, matching the depth of 16 requested.
                return mode.ddpfPixelFormat.dwRGBBitCount == 16;
            });
        App.SetFullscreen(-1, 50, 50, 800, 600);
    }
    ~TFrontEndApplication() {
        // The framework goes first, and the global application pointer is cleared last.
        D3DFrame::D3DFramework.reset();
        DXApp::Application = nullptr;
    }

    uint32_t BackBufferPixel(int x, int y) const {
        // Rows are 800 pixels wide, as set by the 800x600 mode; for (10, 2) element 1610 is read.
        return ReadPixels(*D3DFrame::D3DFramework->BackBuffer())[size_t(y) * 800 + size_t(x)];
    }

    // Members are built in this order, so the desktop and clock scopes are installed before App
    // and Windows and are removed after them.
    Win32::TDesktop Desktop;
    Win32::TScopedDesktop ScopedDesktop{Desktop};
    Win32::TManualClock Clock{1000};
    Win32::TScopedClock ScopedClock{Clock};
    TInstalledData Data;
    DXApp::TDXApplication App;
    DXWin::TDXWindowSystem Windows;
};

} // namespace TestSupport
