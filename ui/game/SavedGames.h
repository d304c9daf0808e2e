// Saved games: one scrambled file in the save folder each, a fixed header the menu
// lists alone, then the units carried between levels when flagged, then the scenario.
#pragma once

#include "platform/classlib/AnsiString.h"

#include <cstddef>
#include <cstdint>

namespace GameData {
class TScenario;
class TTransfer;
} // namespace GameData

namespace Main {

// The picture of a saved game: 130 x 100 pixels of the back buffer's 16-bit format.
constexpr int ThumbnailWidth = 130, ThumbnailHeight = 100, ThumbnailBytes = 26000;
static_assert(ThumbnailWidth * ThumbnailHeight * 2 == ThumbnailBytes);

constexpr int LevelNameSize = 128;
// What the menu says when a saved game cannot be loaded.
constexpr const char* ErrorLoadingGameMessage = "Error loading game!";

#pragma pack(push, 1)
struct TSaveHeader {
    char Signature[4];             // "SAVE"
    int32_t Level;                 // of the campaign, from 1
    char LevelName[LevelNameSize]; // NUL-terminated within the field
    int32_t Turn;
    int32_t Gold; // of player 1
    uint8_t LevelStart;
    uint8_t HasTransfer;
    uint8_t Thumbnail[ThumbnailBytes];
    uint8_t Padding[2];
};
#pragma pack(pop)
static_assert(sizeof(TSaveHeader) == 26148);
static_assert(offsetof(TSaveHeader, Thumbnail) == 146);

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

// "Invalid data." for a header without the signature or with an unterminated name.
void CheckSaveHeader(const TSaveHeader& header);
// The name as stored: at most 127 characters and a NUL.
void SetLevelName(TSaveHeader& header, const ClassLib::AnsiString& name);

} // namespace Main
