// A saved game's image: a fixed header (which the menu lists alone), the units carried
// between levels when flagged, the scenario, the game's random states, then a checksum of
// all of it (docs/formats.md). Writing and reading it touch no screen; a file holds the
// image scrambled with the key of its own name.
#pragma once

#include "engine/core/Random.h"
#include "engine/core/StreamData.h"
#include "game/world/scenario/Transfer.h"
#include "platform/classlib/AnsiString.h"
#include "platform/classlib/Exception.h"
#include "platform/classlib/Streams.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace GameData {
class TScenario;
}

namespace GameSession {

// The picture of a saved game: 130 x 100 pixels of the back buffer's 16-bit format.
constexpr int ThumbnailWidth = 130, ThumbnailHeight = 100, ThumbnailBytes = 26000;
static_assert(ThumbnailWidth * ThumbnailHeight * 2 == ThumbnailBytes);
using TThumbnail = std::array<uint8_t, ThumbnailBytes>;

constexpr int LevelNameSize = 128;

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
    // 1 when the image ends with its checksum; older saves hold the 0 of the padding.
    uint8_t Checksummed;
    uint8_t Padding;
};
#pragma pack(pop)
static_assert(sizeof(TSaveHeader) == 26148);
static_assert(offsetof(TSaveHeader, Thumbnail) == 146);
static_assert(offsetof(TSaveHeader, Checksummed) == 26146);

// "Invalid data." for a header without the signature or with an unterminated name.
void CheckSaveHeader(const TSaveHeader& header);
// The name as stored: at most 127 characters and a NUL.
void SetLevelName(TSaveHeader& header, const ClassLib::AnsiString& name);

// What a save stores beside the scenario.
struct TSaveDetails {
    // Of the campaign, from 1.
    int32_t Level = 0;
    // A save made as the level starts, before its first turn.
    bool LevelStart = false;
    // The units carried into the level, stored when given.
    const GameData::TTransfer* Transfer = nullptr;
    // Zeros when none is given.
    const TThumbnail* Thumbnail = nullptr;
};

// The image of the scenario with the details and the program's random states, written
// from the stream's position on, its checksum last.
void WriteSavedGame(ClassLib::TMemoryStream& image, const GameData::TScenario& scenario,
                    const TSaveDetails& details);
// The image written to the file, which it replaces only once whole: a failure leaves
// the old file as it was.
void WriteSaveFile(const ClassLib::AnsiString& path, const GameData::TScenario& scenario,
                   const TSaveDetails& details);

using TRandomStates = std::array<Base::TRandomSeed, 3>;

// A save read whole and checked, nothing of a running game touched.
struct TLoadedGame {
    TSaveHeader Header{};
    std::unique_ptr<GameData::TScenario> Scenario;
    // The save's units carried into the level; none without a transfer block.
    GameData::TTransfer Transfer;
    // Saves written before the states were stored have none.
    std::optional<TRandomStates> RandomStates;
};

// A save refused for a reason of its own rather than where reading stopped (a checksum
// that does not match, a level the campaign lacks, a level file that fails); the message
// is what the player is told after the file's name.
class ESaveRefused : public ClassLib::Exception {
public:
    using Exception::Exception;
};

// Reads a whole image, from its first byte: its checksum, when it has one, matched before
// anything else is read, and the image left without it; the header checked, its level
// one of the campaign's; the units carried over told which the scenario requires or
// hands over; the texts of conversations and quests taken from the level file (read with
// the services); the image ending with the random states or, in saves older than them,
// with the scenario. A fault raises "Invalid data.", the reader's message or
// ESaveRefused.
std::unique_ptr<TLoadedGame> ReadSavedGame(ClassLib::TMemoryStream& image,
                                           const GameData::TScenario& services);
// Reads the file's image. Every failure raises a message made by CannotLoadSaveMessage
// with the path.
std::unique_ptr<TLoadedGame> ReadSaveFile(const ClassLib::AnsiString& path,
                                          const GameData::TScenario& services);
// What the player is told of a saved game that cannot be loaded: the file and what is
// wrong, as in `Cannot load "Save/03.sav": the save is damaged (checksum mismatch).`
ClassLib::AnsiString CannotLoadSaveMessage(const ClassLib::AnsiString& path,
                                           const ClassLib::AnsiString& problem);

// The program draws on from the save's random states; an older save leaves them as
// they are.
void RestoreRandomStates(const TLoadedGame& loaded);
// The units of the save's transfer go to the game's, which is emptied first.
void TakeTransfer(TLoadedGame& loaded, GameData::TTransfer& into);

} // namespace GameSession
