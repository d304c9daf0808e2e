// The services every scenario a game loads is given, and reading a scenario file of the
// "scenario" archive with them.
#pragma once

#include "platform/classlib/AnsiString.h"

#include <cstdint>
#include <exception>
#include <memory>

namespace GameData {
class TScenario;
}

namespace GameSession {

// A scenario holding the services only: map spells, quest objectives, conversations and
// the computer players' planners. The sounds are the program's to install
// (InstallFrameworkSounds), silent until then, and the network of a network game the
// game object's (TGame::UseNetwork).
std::unique_ptr<GameData::TScenario> MakeGameServices();
// Reads the file into a new scenario with the services. A file that fails to load
// raises a message naming it, what is wrong and where reading stopped.
std::unique_ptr<GameData::TScenario> ReadScenarioFile(const ClassLib::AnsiString& name,
                                                      const GameData::TScenario& services);

// Why and where reading a stored file stopped, as the player is told: "invalid data at
// byte 120 of 4000", "the file ends too early at byte 40 of 40", or the error's own
// message at the byte.
ClassLib::AnsiString ReadFailure(const std::exception& error, int64_t position, int64_t size);

} // namespace GameSession
