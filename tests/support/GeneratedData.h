// The program's data as start-up leaves them, headless, from the folder the build
// generates them in: a 16-bit 800 x 600 display in memory, the archives, the main and
// global data with their surfaces, an application (no window) on a manual clock, and
// for the screens a window system. Golden runs and benchmarks of whole games build on
// it.
#pragma once

#include "engine/app/D3DFramework.h"
#include "engine/app/DXApplication.h"
#include "engine/core/Archive.h"
#include "engine/core/Base.h"
#include "engine/graphics/GfxSurfaces.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/data/DataArchives.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/sound/SoundLibraries.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Desktop.h"
#include "tests/support/MainThreadClock.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace TestSupport {

// Without a window system: for games played by their sessions alone.
class THeadlessGeneratedData {
public:
    static constexpr int ScreenWidth = 800;
    static constexpr int ScreenHeight = 600;

    // programDir holds data.ini and the data; the campaign must have `levels` levels.
    THeadlessGeneratedData(const std::string& programDir, int levels) {
        DXApp::Application = &Application;
        D3DFrame::D3DFramework = std::make_unique<D3DFrame::TD3DFramework>(
            nullptr, "Varnholt", 0x03, ScreenWidth, ScreenHeight, 16, Accept16);
        D3DFrame::D3DFramework->SetFullScreen(-1, -1, -1);
        Gfx::CalibrateRenderer();
        Base::ProgramPath = programDir + "/";
        Data::ReadDataPath();
        Data2::OpenDataArchives();
        Data2::CreateMainData();
        Data2::CreateGlobalData(&GameData::EngineSoundLibraries());
        Data2::GlobalData->PrepareSurfaces();
        if (Data2::GlobalData->LevelCount < levels)
            throw std::runtime_error(programDir + ": the generated campaign has fewer than " +
                                     std::to_string(levels) + " levels");
    }
    ~THeadlessGeneratedData() {
        Data2::GlobalData.reset();
        Data2::FreeMainData();
        Data2::CloseDataArchives();
        Gfx::FreeGraphicsRegistries();
        D3DFrame::D3DFramework.reset();
        DXApp::Application = nullptr;
    }
    THeadlessGeneratedData(const THeadlessGeneratedData&) = delete;
    THeadlessGeneratedData& operator=(const THeadlessGeneratedData&) = delete;

    Win32::TDesktop Desktop;
    Win32::TScopedDesktop ScopedDesktop{Desktop};
    TestSupport::TMainThreadClock Clock{1000};
    Win32::TScopedClock ScopedClock{Clock};
    DXApp::TDXApplication Application;

private:
    static bool Accept16(const Win32::DDSURFACEDESC2& mode) {
        return mode.ddpfPixelFormat.dwRGBBitCount == 16;
    }
};

class TGeneratedData : public THeadlessGeneratedData {
public:
    using THeadlessGeneratedData::THeadlessGeneratedData;

    DXWin::TDXWindowSystem Windows;
};

} // namespace TestSupport
