// Saving and loading the game in progress. A save is made whole in memory and written
// beside the old file, which it replaces only once complete; a load reads and checks
// the whole file into a scenario of its own before the running game is let go.
#include "engine/core/Archive.h"
#include "engine/core/CryptoStream.h"
#include "engine/core/InvalidData.h"
#include "engine/core/Random.h"
#include "game/world/data/GlobalData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"
#include "platform/classlib/Files.h"
#include "ui/game/Game.h"
#include "ui/game/GameLog.h"
#include "ui/game/LevelRefresh.h"
#include "ui/game/SavedGames.h"

#include <array>
#include <cstring>
#include <optional>

namespace Main {

using ClassLib::AnsiString;
using namespace GameData;

namespace {

// The campaign's player, whose gold the header shows.
constexpr int HeaderGoldPlayer = 1;

// Scrambled with the key of the file's own name, then written beside it and renamed
// over it: a failure leaves the old file as it was.
void WriteSaveFile(const AnsiString& path, ClassLib::TMemoryStream& plain) {
    const AnsiString key = Data::CryptKey(path);
    Data::Encode(plain.Memory(), plain.GetSize(), Data::HashKey(key.c_str()), key, 0);
    ClassLib::WriteFileAtomically(path, plain.Memory(), size_t(plain.GetSize()));
}

// The game's random states follow the scenario, so that a loaded game draws the numbers
// the saved one would have drawn. Saves written before end with the scenario: they keep
// the states the program holds.
constexpr char RandomStatesTag[4] = {'R', 'N', 'D', 'S'};
using TRandomStates = std::array<Base::TRandomSeed, 3>;

TRandomStates CurrentRandomStates() {
    return {Base::RandomSeed, Base::AIRandomSeed, Base::SavedRandomSeed};
}

void WriteRandomStates(Data::TStream& stream) {
    stream.WriteBuffer(RandomStatesTag, sizeof RandomStatesTag);
    for (const Base::TRandomSeed& seed : CurrentRandomStates()) {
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

bool TGame::SaveGame(const AnsiString& name, bool levelStart, bool transfer) {
    try {
        if (!Scenario)
            throw ClassLib::Exception("No game is running.");
        const AnsiString path = WritableSaveFolder() + name;
        auto header = std::make_unique<TSaveHeader>();
        std::memcpy(header->Signature, "SAVE", 4);
        header->Level = Level;
        SetLevelName(*header, Scenario->Description);
        header->Turn = Scenario->Turn;
        const TPlayer* goldPlayer = Scenario->PlayerAt(HeaderGoldPlayer);
        header->Gold = goldPlayer ? goldPlayer->Gold : 0;
        header->LevelStart = levelStart ? 1 : 0;
        header->HasTransfer = transfer ? 1 : 0;
        std::memcpy(header->Thumbnail, Thumbnail.data(), sizeof header->Thumbnail);

        ClassLib::TMemoryStream plain;
        plain.WriteBuffer(header.get(), sizeof *header);
        if (transfer)
            Transfer.SaveToStream(&plain);
        // The scenario stores a town's gate group among its other units, where leaving
        // the town puts them, and leaves the running game as it is.
        Scenario->SaveToStream(&plain);
        WriteRandomStates(plain);
        Scenario->AfterSaveGame();
        WriteSaveFile(path, plain);
    } catch (const std::exception& error) {
        // Saving runs inside the update loop: the player is told and plays on.
        const AnsiString message = ClassLib::Format("The game could not be saved: %s",
                                                    ClassLib::ExceptionMessage(error).c_str());
        LogProblem(message);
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
    SaveGame(ClassLib::Format("auto%02d", int(Level)) + ".sav", true, Level > 2);
}

bool TGame::LoadGame(const AnsiString& name) {
    auto header = std::make_unique<TSaveHeader>();
    std::unique_ptr<TScenario> loaded;
    TTransfer transfer;
    std::optional<TRandomStates> randomStates;
    // Touches nothing of the running game, so it runs behind the loading picture.
    const auto read = [&] {
        Data::TCryptoStream stream(SaveFolder() + name,
                                   ClassLib::fmOpenRead | ClassLib::fmShareDenyWrite);
        stream.ReadBuffer(header.get(), sizeof *header);
        CheckSaveHeader(*header);
        const int32_t levelCount = Data2::GlobalData ? Data2::GlobalData->LevelCount : 0;
        Data::CheckData(header->Level >= 1 && header->Level <= levelCount);
        const std::unique_ptr<TScenario> level =
            ReadScenario(Data2::GlobalData->LevelFiles[header->Level - 1]);
        if (header->HasTransfer)
            transfer.LoadFromStream(&stream);
        loaded = GameData::LoadScenario(stream, FServices.get());
        transfer.RestoreTransferredFlags(*loaded);
        randomStates = ReadRandomStates(stream);
        loaded->AfterLoadGame();
        RefreshFromLevelFile(*loaded, *level);
    };
    try {
        if (Screens.LoadingTask)
            Screens.LoadingTask(read);
        else
            read();
    } catch (const std::exception& error) {
        // The running game goes on; the caller tells the player.
        LogProblem(ClassLib::Format("The saved game \"%s\" could not be loaded: %s", name.c_str(),
                                    ClassLib::ExceptionMessage(error).c_str()));
        return false;
    }

    // The closed game's session goes with it: no winner pending, quest faults told anew.
    CloseGame();
    AutosavePending = false;
    Scenario = std::move(loaded);
    Level = header->Level;
    Loaded = true;
    if (randomStates) {
        Base::RandomSeed = (*randomStates)[0];
        Base::AIRandomSeed = (*randomStates)[1];
        Base::SavedRandomSeed = (*randomStates)[2];
    }
    // The units carried into the level are the save's, none without a transfer block.
    Transfer.Clear();
    Transfer.ID = transfer.ID;
    MoveUnits(transfer.Available, Transfer.Available);
    MoveUnits(transfer.Transferred, Transfer.Transferred);
    // A level-start save is started by its caller, as a new level is.
    if (!header->LevelStart) {
        Scenario->CreateSurfaces();
        BindScreens(Scenario.get());
        ShowMessage("Game loaded.");
    }
    return true;
}

} // namespace Main
