#include "game/session/Session.h"

#include "game/world/scenario/Scenario.h"

namespace GameSession {

int32_t FindScenarioEnd(const GameData::TScenario& scenario) {
    for (int i = scenario.PlayerCount() - 1; i >= 0; --i)
        if (scenario.Globals[size_t(i)] == 0)
            return i;
    return -1;
}

TSession::TSession(GameData::TScenario& scenario, TSessionScreens* screens)
    : FScenario(scenario), FScreens(screens ? screens : &FHeadless) {}

} // namespace GameSession
