// The program as the benchmarks start it: beside a data.ini naming a folder of links to
// the generated archives (no Video folder, so start-up plays no intro; saves and settings
// stay in the folder), and run in the benchmark's own process with a desktop of its own,
// the window's destruction ending it again.
#pragma once

#include "engine/app/DXApplication.h"
#include "engine/core/Base.h"
#include "game/world/scenario/Scenario.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/WinWindow.h"
#include "src/GameWindows.h"
#include "src/StartUp.h"
#include "tests/support/TempDir.h"
#include "ui/frontend/MainMenu.h"
#include "ui/game/Game.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace Bench {

inline const char* const ArchiveNames[] = {"globals.dat", "graphics.dat", "scenario.dat",
                                           "sounds.dat"};

class TProgramFolder {
public:
    // The program file is copied in when given: a launched program finds its data beside
    // it; the program in process is told the folder.
    TProgramFolder(const std::filesystem::path& dataDir, const std::filesystem::path& program) {
        namespace fs = std::filesystem;
        if (!program.empty())
            fs::copy_file(program, FDir.File("varnholt"));
        fs::create_directories(FDir.File("Data"));
        for (const char* name : ArchiveNames)
            fs::create_symlink(dataDir / name, fs::path(FDir.File("Data")) / name);
        std::ofstream(FDir.File("data.ini")) << "[Main]\r\nDataPath=Data\\\r\n";
    }
    std::string Path() const { return FDir.Path(); }

private:
    TestSupport::TempDir FDir;
};

class TInProcessGame {
public:
    explicit TInProcessGame(const std::string& folder) {
        DXApp::Application = &FApplication;
        Base::ProgramPath = folder;
    }
    ~TInProcessGame() {
        if (Win32::IsWindow(FApplication.Window))
            Win32::DestroyWindow(FApplication.Window);
        if (!FShutDown)
            Main::OnDestroy();
        DXApp::Application = nullptr;
    }
    TInProcessGame(const TInProcessGame&) = delete;
    TInProcessGame& operator=(const TInProcessGame&) = delete;

    // Start-up up to the main menu; the briefing of a level is left out, since it waits
    // for a reader. A run of runMilliseconds closes the window that much game time after
    // the main menu showed or the last level loaded.
    void StartUp(int32_t runMilliseconds = 0) {
        Main::TStartOptions options;
        options.RunMilliseconds = runMilliseconds;
        options.OnGameCreated = [](Main::TGame& game) { game.Screens.ScenarioBook = nullptr; };
        Main::StartUp(options, [this] {
            FShutDown = true;
            Main::OnDestroy();
        });
        if (!Main::MainMenu || !Main::MainMenu->Visible())
            throw std::runtime_error("start-up did not show the main menu");
    }
    void NewGame() {
        Main::MainMenu->NewGame();
        const GameData::TScenario* scenario = Main::Game->Scenario.get();
        if (!scenario || Main::Game->Level != 1 || !scenario->CurrentPlayer)
            throw std::runtime_error("New Game did not start campaign level 1");
    }
    DXApp::TDXApplication& Application() { return FApplication; }

private:
    Win32::TDesktop FDesktop;
    Win32::TScopedDesktop FScopedDesktop{FDesktop};
    DXApp::TDXApplication FApplication;
    bool FShutDown = false;
};

} // namespace Bench
