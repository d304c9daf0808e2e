// A game program of its own for the network tests: the real program, started headless
// in a folder of the test's, whose person is a script (see NetPeerDriver.h).
//
//   netpeer FOLDER PORT host|join|third SIDE TURNS [computer]
#include "engine/app/DXApplication.h"
#include "engine/core/Base.h"
#include "engine/core/Random.h"
#include "platform/win32/CloseSignals.h"
#include "src/AppCallbacks.h"
#include "src/StartUp.h"
#include "tests/src/NetPeerDriver.h"
#include "ui/game/Game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: netpeer FOLDER PORT host|join|third SIDE TURNS [computer]\n");
        return 2;
    }
    NetPeer::TOptions options;
    options.Port = uint16_t(std::atoi(argv[2]));
    const std::string role = argv[3];
    options.Role = role == "host"   ? NetPeer::TRole::Host
                   : role == "join" ? NetPeer::TRole::Join
                                    : NetPeer::TRole::Third;
    options.Side = std::atoi(argv[4]);
    options.Turns = std::atoi(argv[5]);
    options.Computer = argc > 6 && std::strcmp(argv[6], "computer") == 0;

    Win32::InstallCloseSignals();
    Base::InitBaseUnit();
    Base::InitRandomStates();
    // The folder holds data.ini and the settings, as beside the program.
    Base::ProgramPath = std::string(argv[1]) + "/";
    DXApp::TDXApplication application;
    DXApp::Application = &application;
    NetPeer::TDriver driver(options);
    Main::TStartOptions start;
    start.OnGameCreated = [&driver](Main::TGame& game) {
        driver.Install(game);
        DXApp::Application->OnUpdate = [&driver] {
            Main::OnUpdate();
            driver.Step();
        };
        // Nobody looks at a scripted peer, and drawing the map takes most of a sanitized
        // build's time: one frame in ten keeps the drawing code running.
        DXApp::Application->OnRender = [frames = 0]() mutable {
            if (frames++ % 10 == 0)
                Main::OnRender();
        };
    };
    const int exitCode = Main::RunProgram(start);
    DXApp::Application = nullptr;
    return exitCode;
}
