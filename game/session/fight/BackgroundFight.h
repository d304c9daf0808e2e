// A fight played without its screen: the same machine as the shown fight, each round
// played at once, the program kept running only while a side's answer is awaited.
#pragma once

#include <functional>

namespace GameData {
class TCity;
class TGroup;
class TScenario;
} // namespace GameData

namespace GameSession {

class TFight;

// What a fight without its screen needs of the program around it.
class TFightWaits {
public:
    virtual ~TFightWaits() = default;
    // Keeps the game running (its actions executed, the network read) until ready
    // holds; false when the wait was given up: the game closes, the connection is lost,
    // or nothing is left that could answer.
    virtual bool WaitFor(const std::function<bool()>& ready) = 0;
};

// Plays the begun fight's rounds until it ends (a side defeated, the attackers fled or
// out of action points, a round with nothing to play, or a wait given up). The world
// is left to the caller to put in order.
void PlayBackgroundFight(TFight& fight, TFightWaits& waits);

// A whole fight without its screen: begun between the groups (a town's defenders when
// town is set), its rounds played, and the world put in order as far as the game still
// stands once they are over (scenarioAlive). The caller closes the fight.
void RunBackgroundFight(TFight& fight, GameData::TScenario& scenario, GameData::TGroup* attacker,
                        GameData::TGroup* defender, GameData::TCity* town, TFightWaits& waits,
                        const std::function<bool()>& scenarioAlive);

} // namespace GameSession
