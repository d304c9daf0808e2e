// A program that saves the first campaign level into one slot of the folder it is given,
// over and over, each save with its own turn number, and says "saved N" after each one
// is complete. The saved-games tests kill it at random moments.
//
//   save_writer FOLDER FIRST_TURN SCRATCH_FOLDER
//
// The level files are built under SCRATCH_FOLDER, which the caller removes: a killed
// writer leaves them behind.
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/data/DataArchives.h"
#include "game/world/data/GlobalData.h"
#include "game/world/scenario/Scenario.h"
#include "platform/win32/Desktop.h"
#include "tests/tools/LevelFixture.h"
#include "ui/game/Game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: save_writer FOLDER FIRST_TURN SCRATCH_FOLDER\n");
        return 2;
    }
    try {
        // The temporary folder of the level set is made under TMPDIR.
        ::setenv("TMPDIR", argv[3], 1);
        LevelTests::TLevelSet& levels = LevelTests::TLevelSet::Get();
        Data2::GlobalData->LevelCount = LevelTests::TLevelSet::LevelCount;
        levels.ScenarioFile(1);
        const std::string file = levels.Description(1).Stem + ".scn";
        std::strncpy(Data2::GlobalData->LevelFiles[0], file.c_str(), Data2::FileNameSize - 1);
        Data2::SavePath = argv[1];

        Win32::TDesktop desktop;
        Win32::TScopedDesktop scopedDesktop{desktop};
        DXWin::TDXWindowSystem windows;
        Main::TGame game(&windows);
        game.Init();
        game.LoadScenario(file, 1);
        for (int32_t turn = std::atoi(argv[2]);; ++turn) {
            game.Scenario->Turn = turn;
            if (!game.SaveGame("05.sav", false, false))
                return 1;
            std::printf("saved %d\n", int(turn));
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "save_writer: %s\n", error.what());
        return 1;
    }
}
