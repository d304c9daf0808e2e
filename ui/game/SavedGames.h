// Saved games: one scrambled file in the save folder each (game/session/SavedGame.h).
#pragma once

#include "game/session/SavedGame.h"
#include "platform/classlib/AnsiString.h"

namespace Main {

// The image's header and its checks are the session's, and so is the message of a load
// that fails.
using GameSession::CannotLoadSaveMessage;
using GameSession::CheckSaveHeader;
using GameSession::LevelNameSize;
using GameSession::SetLevelName;
using GameSession::ThumbnailBytes;
using GameSession::ThumbnailHeight;
using GameSession::ThumbnailWidth;
using GameSession::TSaveHeader;

// What the menu says when a saved game cannot be loaded, above what is wrong with it.
constexpr const char* ErrorLoadingGameMessage = "Error loading game!";

// The data path's "Save/" folder; reading it needs no folder (a missing one holds no
// saves), so a read-only data folder without one still plays.
ClassLib::AnsiString SaveFolder();
// Why no save can be written: the folder is missing and cannot be made; empty when it
// is there or was made now.
ClassLib::AnsiString SaveFolderProblem();
// The save folder, made when missing; raises SaveFolderProblem's reason when it cannot be.
ClassLib::AnsiString WritableSaveFolder();

// The header of the saved game of that name in the save folder; false, with the reason
// in error when given, for a file that is not a readable save.
bool ReadSaveHeader(const ClassLib::AnsiString& name, TSaveHeader& header,
                    ClassLib::AnsiString* error = nullptr);

} // namespace Main
