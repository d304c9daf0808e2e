/*
 * Builds the service scenario whose installed handlers every scenario is read with, and reads
 * scenario files from the scenario archive with it. A failed load is rethrown as one message
 * naming the file, the kind of error and the byte where reading stopped, taken from the stream
 * that is still open.
 */
#include "game/session/GameServices.h"

#include "engine/core/InvalidData.h"
#include "game/ai/AIHandler.h"
#include "game/script/Conversation.h"
#include "game/script/QuestObjective.h"
#include "game/spells/MapSpellEffect.h"
#include "game/world/data/DataArchives.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"

namespace GameSession {

namespace {

// What the player is told of a level file that failed to load: its name, what is wrong
// and where reading stopped.
ClassLib::AnsiString DamagedFileMessage(const ClassLib::AnsiString& fileName,
                                        const std::exception& error, ClassLib::TStream& stream) {
    // The stream's position at the catch is where reading stopped, as in byte 120 of a 4000-byte
    // file.
    return ClassLib::Format("The file '%s' is damaged: %s.", fileName,
                            ReadFailure(error, stream.GetPosition(), stream.GetSize()));
}

} // namespace

ClassLib::AnsiString ReadFailure(const std::exception& error, int64_t position, int64_t size) {
    ClassLib::AnsiString what;
    // The first type that matches picks the wording; any other exception keeps its own message.
    if (dynamic_cast<const Data::EInvalidData*>(&error))
        what = "invalid data";
    else if (dynamic_cast<const ClassLib::EReadError*>(&error))
        what = "the file ends too early";
    else
        what = ClassLib::ExceptionMessage(error);
    return ClassLib::Format("%s at byte %lld of %lld", what, static_cast<long long>(position),
                            static_cast<long long>(size));
}

std::unique_ptr<GameData::TScenario> MakeGameServices() {
    auto services = std::make_unique<GameData::TScenario>();
    GameData::InstallMapSpells(*services);
    GameData::InstallQuestObjectives(*services);
    GameData::InstallConversations(*services);
    AIHandler::InstallComputerPlayers(*services);
    return services;
}

std::unique_ptr<GameData::TScenario> ReadScenarioFile(const ClassLib::AnsiString& name,
                                                      const GameData::TScenario& services) {
    // Checked before opening, so a closed archive gets its own message instead of a dereference of
    // a null archive.
    if (!Data2::ScenarioArchive)
        throw ClassLib::Exception(ClassLib::Format(
            "Cannot load scenario '%s': the scenario archive is not open.", name.c_str()));
    const auto stream = Data2::ScenarioArchive->OpenFile(name);
    try {
        // The stream is declared outside the try, so it stays open in the catch and its position
        // can still be read.
        return GameData::LoadScenario(*stream, &services);
    } catch (const std::exception& error) {
        // The player and the log learn which file is damaged and where reading stopped.
        throw ClassLib::Exception(DamagedFileMessage(name, error, *stream));
    }
}

} // namespace GameSession
