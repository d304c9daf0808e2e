/*
 * Makes a scenario that holds the framework sounds, quest objectives, conversations and computer
 * players, then passes it to the scenario loader while a level is read from a stream.
 */
#include "tools/levels/LevelServices.h"

#include "game/ai/AIHandler.h"
#include "game/script/Conversation.h"
#include "game/script/QuestObjective.h"
#include "game/world/sound/FrameworkSounds.h"

namespace Tools {

std::unique_ptr<GameData::TScenario> LevelServices() {
    auto services = std::make_unique<GameData::TScenario>();
    GameData::InstallFrameworkSounds(*services);
    GameData::InstallQuestObjectives(*services);
    GameData::InstallConversations(*services);
    AIHandler::InstallComputerPlayers(*services);
    return services;
}

std::unique_ptr<GameData::TScenario> LoadLevel(Data::TStream& stream) {
    // The services scenario is freed when this returns, so only the loader's result outlives the
    // call.
    const std::unique_ptr<GameData::TScenario> services = LevelServices();
    return GameData::LoadScenario(stream, services.get());
}

} // namespace Tools
