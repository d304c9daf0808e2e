// Saving and loading the game in progress. A save is made whole in memory and written
// beside the old file, which it replaces only once complete; a load reads and checks
// the whole file into a scenario of its own before the running game is let go. What a
// save holds is the session's (game/session/SavedGame.h); the game adds the folder,
// the thumbnail, the loading picture and the messages.
#include "game/session/GameLog.h"
#include "game/session/LevelEnd.h"
#include "game/session/SavedGame.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"
#include "ui/game/Game.h"
#include "ui/game/SavedGames.h"

#include <memory>

namespace Main {

using ClassLib::AnsiString;

bool TGame::SaveGame(const AnsiString& name, bool levelStart, bool transfer) {
    try {
        if (!Scenario)
            throw ClassLib::Exception("No game is running.");
        GameSession::TSaveDetails details;
        details.Level = Level;
        details.LevelStart = levelStart;
        details.Transfer = transfer ? &Transfer : nullptr;
        details.Thumbnail = &Thumbnail;
        GameSession::WriteSaveFile(WritableSaveFolder() + name, *Scenario, details);
        Scenario->AfterSaveGame();
    } catch (const std::exception& error) {
        // Saving runs inside the update loop: the player is told and plays on.
        const AnsiString message = ClassLib::Format("The game could not be saved: %s",
                                                    ClassLib::ExceptionMessage(error).c_str());
        GameSession::LogProblem(message);
        ShowMessage(message);
        return false;
    }
    ShowMessage("Game saved.");
    return true;
}

void TGame::Autosave() {
    if (Screens.CaptureThumbnail)
        Screens.CaptureThumbnail();
    SaveGame(AnsiString("autosave") + ".sav", false, false);
}

void TGame::SaveLevelAutosave() {
    if (Screens.CaptureThumbnail)
        Screens.CaptureThumbnail();
    SaveGame(ClassLib::Format("auto%02d", int(Level)) + ".sav", true,
             GameSession::LevelTakesTransfer(Level));
}

bool TGame::LoadGame(const AnsiString& name, AnsiString* error) {
    std::unique_ptr<GameSession::TLoadedGame> loaded;
    // Touches nothing of the running game, so it runs behind the loading picture.
    const auto read = [&] { loaded = GameSession::ReadSaveFile(SaveFolder() + name, *FServices); };
    try {
        if (Screens.LoadingTask)
            Screens.LoadingTask(read);
        else
            read();
    } catch (const std::exception& failure) {
        // The running game goes on; the caller tells the player what the reader said,
        // which names the file.
        const AnsiString message = ClassLib::ExceptionMessage(failure);
        GameSession::LogProblem(message);
        if (error)
            *error = message;
        return false;
    }

    // The closed game's session goes with it: no winner pending, quest faults told anew.
    CloseGame();
    AutosavePending = false;
    Scenario = std::move(loaded->Scenario);
    Level = loaded->Header.Level;
    Loaded = true;
    GameSession::RestoreRandomStates(*loaded);
    GameSession::TakeTransfer(*loaded, Transfer);
    // A level-start save is started by its caller, as a new level is.
    if (!loaded->Header.LevelStart) {
        Scenario->CreateSurfaces();
        BindScreens(Scenario.get());
        ShowMessage("Game loaded.");
        if (OnLevelLoaded)
            OnLevelLoaded();
    }
    return true;
}

} // namespace Main
