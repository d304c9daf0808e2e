// A game in play without its screens: the scenario, the screens it tells what happened
// and the fight and town interfaces it starts fights and town visits through.
#pragma once

#include "game/session/SessionScreens.h"

#include <cstdint>

namespace GameData {
class TScenario;
} // namespace GameData

namespace GameSession {

class TFightScreen;
class TTownScreen;

// The highest player index whose script global is 0, the player who has won; -1 while
// every player's global is set and the scenario goes on.
int32_t FindScenarioEnd(const GameData::TScenario& scenario);

class TSession {
public:
    // Headless unless screens are given; the scenario outlives the session.
    explicit TSession(GameData::TScenario& scenario, TSessionScreens* screens = nullptr);

    GameData::TScenario& Scenario() const { return FScenario; }
    TSessionScreens& Screens() const { return *FScreens; }

    // Installed by the owner; fights are refused without one, town visits run without it.
    TFightScreen* Fights = nullptr;
    TTownScreen* Towns = nullptr;

private:
    GameData::TScenario& FScenario;
    TSessionScreens FHeadless;
    TSessionScreens* FScreens;
};

} // namespace GameSession
