// The services every scenario a game loads is given, and reading a scenario file of the
// "scenario" archive with them.
#pragma once

#include "platform/classlib/AnsiString.h"

#include <memory>

namespace GameData {
class TScenario;
}

namespace GameSession {

// A scenario holding the services only: map spells, quest objectives, conversations and
// the computer players' planners.
std::unique_ptr<GameData::TScenario> MakeGameServices();
// Reads the file into a new scenario with the services. A file that fails to load
// raises a message naming it, what is wrong and where reading stopped.
std::unique_ptr<GameData::TScenario> ReadScenarioFile(const ClassLib::AnsiString& name,
                                                      const GameData::TScenario& services);

} // namespace GameSession
