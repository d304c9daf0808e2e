// The program started in the test's own process, headless: a manual clock, recorded
// message boxes, and a folder of the test's own beside the "program" for data.ini and
// the settings (its data.ini names the folder "Data" in it until UseGameData).
#pragma once

#include "engine/app/DXApplication.h"
#include "engine/core/Archive.h"
#include "engine/core/Base.h"
#include "game/world/data/DataArchives.h"
#include "game/world/scenario/GameSettings.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/MessageBox.h"
#include "src/StartUp.h"
#include "tests/support/MainThreadClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        DXApp::Application = &App;
        FOldProgramPath = Base::ProgramPath;
        FOldDataPath = Data::DataPath;
        Base::ProgramPath = Dir.Path();
        std::ofstream(Dir.File("data.ini")) << "[Main]\r\nDataPath=Data\\\r\n";
    }
    ~ProgramTest() override {
        DXApp::Application = nullptr;
        Base::ProgramPath = FOldProgramPath;
        Data::DataPath = FOldDataPath;
        Data2::SavePath = "";
        GameData::GameSettings = FOldSettings;
    }

    // The game's own data, with the campaign, which the build writes beside the program.
    void UseGameData() const {
        std::ofstream(Dir.File("data.ini")) << "[Main]\r\nDataPath=" VRN_GAME_DATA "/\r\n";
    }

    Win32::TDesktop Desktop;
    Win32::TScopedDesktop ScopedDesktop{Desktop};
    TestSupport::TMainThreadClock Clock{1000};
    Win32::TScopedClock ScopedClock{Clock};
    Win32::TMessageBoxRecorder Boxes;
    Win32::TScopedMessageBoxHandler ScopedBoxes{Boxes};
    DXApp::TDXApplication App;
    TestSupport::TempDir Dir;
    Main::TStartOptions Options;

private:
    ClassLib::AnsiString FOldProgramPath;
    ClassLib::AnsiString FOldDataPath;
    GameData::TGameSettings FOldSettings = GameData::GameSettings;
};
