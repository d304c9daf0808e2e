#include "game/session/SavedGame.h"

#include "engine/core/Archive.h"
#include "engine/core/CryptoStream.h"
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

void WriteSavedGame(Data::TStream& stream, const TScenario& scenario, const TSaveDetails& details) {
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
    stream.WriteBuffer(header.get(), sizeof *header);
    if (details.Transfer)
        details.Transfer->SaveToStream(&stream);
    // The scenario stores a town's gate group among its other units, where leaving the
    // town puts them, and leaves the running game as it is.
    scenario.SaveToStream(&stream);
    WriteRandomStates(stream);
}

void WriteSaveFile(const AnsiString& path, const TScenario& scenario, const TSaveDetails& details) {
    ClassLib::TMemoryStream plain;
    WriteSavedGame(plain, scenario, details);
    const AnsiString key = Data::CryptKey(path);
    Data::Encode(plain.Memory(), plain.GetSize(), Data::HashKey(key.c_str()), key, 0);
    ClassLib::WriteFileAtomically(path, plain.Memory(), size_t(plain.GetSize()));
}

std::unique_ptr<TLoadedGame> ReadSavedGame(Data::TStream& stream, const TScenario& services) {
    auto loaded = std::make_unique<TLoadedGame>();
    TSaveHeader& header = loaded->Header;
    stream.ReadBuffer(&header, sizeof header);
    CheckSaveHeader(header);
    const int32_t levelCount = Data2::GlobalData ? Data2::GlobalData->LevelCount : 0;
    Data::CheckData(header.Level >= 1 && header.Level <= levelCount);
    const std::unique_ptr<TScenario> level =
        ReadScenarioFile(Data2::GlobalData->LevelFiles[header.Level - 1], services);
    if (header.HasTransfer)
        loaded->Transfer.LoadFromStream(&stream);
    loaded->Scenario = LoadScenario(stream, &services);
    loaded->Transfer.RestoreTransferredFlags(*loaded->Scenario);
    loaded->RandomStates = ReadRandomStates(stream);
    loaded->Scenario->AfterLoadGame();
    RefreshFromLevelFile(*loaded->Scenario, *level);
    return loaded;
}

std::unique_ptr<TLoadedGame> ReadSaveFile(const AnsiString& path, const TScenario& services) {
    Data::TCryptoStream stream(path, ClassLib::fmOpenRead | ClassLib::fmShareDenyWrite);
    return ReadSavedGame(stream, services);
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
