/*
 * Finds the folder for saved games and reads a save's fixed header. SaveFolder prefers the path
 * set by the data and falls back to a Save folder beside the data. SaveFolderProblem creates that
 * folder when it is missing and returns a message when it cannot; WritableSaveFolder turns that
 * message into an exception. ReadSaveHeader reports its failures through its return value instead
 * of throwing.
 */
#include "ui/game/SavedGames.h"

#include "engine/core/Archive.h"
#include "engine/core/CryptoStream.h"
#include "engine/core/InvalidData.h"
#include "game/world/data/DataArchives.h"
#include "platform/classlib/Exception.h"
#include "platform/classlib/Files.h"

#include <algorithm>
#include <cstring>

namespace Main {

using ClassLib::AnsiString;

AnsiString SaveFolder() {
    // The folder the data's opening set, else the one beside the data.
    return Data2::SavePath.empty() ? Data::DataPath + "Save/" : Data2::SavePath;
}

AnsiString SaveFolderProblem() {
    const AnsiString folder = SaveFolder();
    // An empty string means the folder exists or was just created.
    if (ClassLib::DirectoryExists(folder) || ClassLib::ForceDirectories(folder))
        return {};
    return ClassLib::Format("Cannot create the folder of saved games \"%s\".", folder);
}

AnsiString WritableSaveFolder() {
    if (const AnsiString problem = SaveFolderProblem(); !problem.empty())
        throw ClassLib::EFCreateError(problem);
    return SaveFolder();
}

bool ReadSaveHeader(const AnsiString& name, TSaveHeader& header, AnsiString* error) {
    try {
        Data::TCryptoStream stream(SaveFolder() + name,
                                   ClassLib::fmOpenRead | ClassLib::fmShareDenyWrite);
        // Reading into a local copy means the caller's header is written only after
        // CheckSaveHeader returns.
        TSaveHeader read{};
        stream.ReadBuffer(&read, sizeof read);
        CheckSaveHeader(read);
        header = read;
        return true;
    } catch (const std::exception& failure) {
        if (error)
            *error = ClassLib::ExceptionMessage(failure);
        return false;
    }
}

} // namespace Main
