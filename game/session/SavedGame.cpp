#include "game/session/SavedGame.h"

#include "engine/core/Archive.h"
#include "engine/core/CryptoStream.h"
#include "engine/core/Fnv1a.h"
#include "engine/core/InvalidData.h"
#include "game/session/GameServices.h"
#include "game/session/LevelEnd.h"
#include "game/session/LevelRefresh.h"
#include "game/world/data/GlobalData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Files.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace GameSession {

using ClassLib::AnsiString;
using namespace GameData;

namespace {

// The game's random states follow the scenario, so that a loaded game draws the numbers
// the saved one would have drawn. Saves written before end with the scenario.
constexpr char RandomStatesTag[4] = {'R', 'N', 'D', 'S'};

void WriteRandomStates(Data::TStream& stream) {
    stream.WriteBuffer(RandomStatesTag, sizeof RandomStatesTag);
    for (const Base::TRandomSeed& seed :
         {Base::RandomSeed, Base::AIRandomSeed, Base::SavedRandomSeed}) {
        stream.WriteValue(seed.Low);
        stream.WriteValue(seed.High);
    }
}

std::optional<TRandomStates> ReadRandomStates(Data::TStream& stream) {
    if (stream.Remaining() == 0)
        return std::nullopt;
    char tag[sizeof RandomStatesTag];
    Data::CheckData(stream.Remaining() == int64_t(sizeof tag + 3 * 8));
    stream.ReadBuffer(tag, sizeof tag);
    Data::CheckData(std::memcmp(tag, RandomStatesTag, sizeof tag) == 0);
    TRandomStates states;
    for (Base::TRandomSeed& seed : states) {
        seed.Low = stream.ReadValue<uint32_t>();
        seed.High = stream.ReadValue<uint32_t>();
    }
    return states;
}

// Last in the image: the tag and the FNV-1a checksum of every byte before the tag, so that
// a damaged save is refused rather than played with a state nobody saved. The header's
// Checksummed flag says it is there, so that a save cut short by the block is refused too.
constexpr char ChecksumTag[4] = {'C', 'S', 'U', 'M'};
constexpr int64_t ChecksumBlockSize = sizeof ChecksumTag + sizeof(uint64_t);

uint64_t ImageChecksum(const ClassLib::TMemoryStream& image, int64_t from, int64_t to) {
    return Base::Fnv1a(std::span(image.Memory() + from, size_t(to - from)));
}

void WriteChecksum(ClassLib::TMemoryStream& image, int64_t from) {
    const uint64_t checksum = ImageChecksum(image, from, image.GetPosition());
    image.WriteBuffer(ChecksumTag, sizeof ChecksumTag);
    image.WriteValue(checksum);
}

// The image's checksum matched and taken off its end, which the random states then end
// as in the saves before checksums.
void TakeChecksum(ClassLib::TMemoryStream& image) {
    const int64_t size = image.GetSize();
    const int64_t block = size - ChecksumBlockSize;
    if (block < int64_t(sizeof(TSaveHeader)) ||
        std::memcmp(image.Memory() + block, ChecksumTag, sizeof ChecksumTag) != 0)
        throw ESaveRefused("the save is damaged (its checksum is missing)");
    uint64_t stored = 0;
    std::memcpy(&stored, image.Memory() + block + sizeof ChecksumTag, sizeof stored);
    if (stored != ImageChecksum(image, 0, block))
        throw ESaveRefused("the save is damaged (checksum mismatch)");
    image.SetSize(block);
}

// Larger than any campaign level's save by far; the whole file is read into memory.
constexpr int64_t MaxSaveFileSize = int64_t(256) << 20;

// The file's bytes as the game wrote them, unscrambled.
std::vector<uint8_t> ReadPlainFile(const AnsiString& path) {
    Data::TCryptoStream stream(path, ClassLib::fmOpenRead | ClassLib::fmShareDenyWrite);
    const int64_t size = stream.GetSize();
    if (size > MaxSaveFileSize)
        throw ESaveRefused("the file is too large to be a saved game");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    stream.ReadBuffer(bytes.data(), size);
    return bytes;
}

// The units of one list handed to another, in their order.
void MoveUnits(Data::TDataList<TUnit>& from, Data::TDataList<TUnit>& to) {
    while (from.Count() > 0)
        to.List().Add(from.List().Extract(0));
}

} // namespace

void CheckSaveHeader(const TSaveHeader& header) {
    Data::CheckData(std::memcmp(header.Signature, "SAVE", 4) == 0);
    Data::CheckData(std::memchr(header.LevelName, 0, sizeof header.LevelName) != nullptr);
}

void SetLevelName(TSaveHeader& header, const AnsiString& name) {
    std::memset(header.LevelName, 0, sizeof header.LevelName);
    std::memcpy(header.LevelName, name.data(), std::min(name.size(), sizeof header.LevelName - 1));
}

void WriteSavedGame(ClassLib::TMemoryStream& image, const TScenario& scenario,
                    const TSaveDetails& details) {
    const int64_t start = image.GetPosition();
    // Too large for the stack of a worker.
    auto header = std::make_unique<TSaveHeader>();
    std::memcpy(header->Signature, "SAVE", 4);
    header->Level = details.Level;
    SetLevelName(*header, scenario.Description);
    header->Turn = scenario.Turn;
    const TPlayer* goldPlayer = scenario.PlayerAt(CampaignPlayer);
    header->Gold = goldPlayer ? goldPlayer->Gold : 0;
    header->LevelStart = details.LevelStart ? 1 : 0;
    header->HasTransfer = details.Transfer ? 1 : 0;
    if (details.Thumbnail)
        std::memcpy(header->Thumbnail, details.Thumbnail->data(), sizeof header->Thumbnail);
    header->Checksummed = 1;
    image.WriteBuffer(header.get(), sizeof *header);
    if (details.Transfer)
        details.Transfer->SaveToStream(&image);
    // The scenario stores a town's gate group among its other units, where leaving the
    // town puts them, and leaves the running game as it is.
    scenario.SaveToStream(&image);
    WriteRandomStates(image);
    WriteChecksum(image, start);
}

void WriteSaveFile(const AnsiString& path, const TScenario& scenario, const TSaveDetails& details) {
    ClassLib::TMemoryStream plain;
    WriteSavedGame(plain, scenario, details);
    const AnsiString key = Data::CryptKey(path);
    Data::Encode(plain.Memory(), plain.GetSize(), Data::HashKey(key.c_str()), key, 0);
    ClassLib::WriteFileAtomically(path, plain.Memory(), size_t(plain.GetSize()));
}

std::unique_ptr<TLoadedGame> ReadSavedGame(ClassLib::TMemoryStream& image,
                                           const TScenario& services) {
    auto loaded = std::make_unique<TLoadedGame>();
    TSaveHeader& header = loaded->Header;
    image.ReadBuffer(&header, sizeof header);
    // First, so that damage anywhere is told as such, whatever it looks like.
    if (header.Checksummed)
        TakeChecksum(image);
    CheckSaveHeader(header);
    const int32_t levelCount = Data2::GlobalData ? Data2::GlobalData->LevelCount : 0;
    if (header.Level < 1 || header.Level > levelCount)
        throw ESaveRefused(
            ClassLib::Format("the campaign has no level %d", static_cast<int>(header.Level)));
    std::unique_ptr<TScenario> level;
    try {
        level = ReadScenarioFile(Data2::GlobalData->LevelFiles[header.Level - 1], services);
    } catch (const std::exception& error) {
        // The level file's own fault, which names it, not the save's.
        throw ESaveRefused(ClassLib::ExceptionMessage(error));
    }
    if (header.HasTransfer)
        loaded->Transfer.LoadFromStream(&image);
    loaded->Scenario = LoadScenario(image, &services);
    loaded->Transfer.RestoreTransferredFlags(*loaded->Scenario);
    loaded->RandomStates = ReadRandomStates(image);
    // The writer that adds the checksum always stores the states before it.
    Data::CheckData(!header.Checksummed || loaded->RandomStates);
    loaded->Scenario->AfterLoadGame();
    RefreshFromLevelFile(*loaded->Scenario, *level);
    return loaded;
}

std::unique_ptr<TLoadedGame> ReadSaveFile(const AnsiString& path, const TScenario& services) {
    const auto refused = [&path](const AnsiString& problem) {
        return ClassLib::Exception(CannotLoadSaveMessage(path, problem));
    };
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadPlainFile(path);
    } catch (const ESaveRefused& error) {
        throw refused(error.Message);
    } catch (const ClassLib::EFOpenError&) {
        throw refused(ClassLib::FileExists(path) ? "the file cannot be opened"
                                                 : "the file does not exist");
    } catch (const std::exception& error) {
        throw refused("the file cannot be read (" + ClassLib::ExceptionMessage(error) + ")");
    }
    ClassLib::TMemoryStream image(std::move(bytes));
    const int64_t size = image.GetSize();
    try {
        return ReadSavedGame(image, services);
    } catch (const ESaveRefused& error) {
        throw refused(error.Message);
    } catch (const std::exception& error) {
        throw refused("the save is damaged (" + ReadFailure(error, image.GetPosition(), size) +
                      ")");
    }
}

AnsiString CannotLoadSaveMessage(const AnsiString& path, const AnsiString& problem) {
    AnsiString message = ClassLib::Format("Cannot load \"%s\": %s", path, problem);
    // A problem told in a sentence of its own (a level file's message) has its stop.
    if (message.back() != '.')
        message += '.';
    return message;
}

void RestoreRandomStates(const TLoadedGame& loaded) {
    if (!loaded.RandomStates)
        return;
    Base::RandomSeed = (*loaded.RandomStates)[0];
    Base::AIRandomSeed = (*loaded.RandomStates)[1];
    Base::SavedRandomSeed = (*loaded.RandomStates)[2];
}

void TakeTransfer(TLoadedGame& loaded, TTransfer& into) {
    into.Clear();
    into.ID = loaded.Transfer.ID;
    MoveUnits(loaded.Transfer.Available, into.Available);
    MoveUnits(loaded.Transfer.Transferred, into.Transferred);
}

} // namespace GameSession
