// The tiny test world with every player planned by the computer player's handler.
//
//   TestSupport::TAIWorld world;            // red (local), blue and green (computer)
//   AIHandler::TAIHandler& blue = world.Handler(1);
#pragma once

#include "game/ai/AIHandler.h"
#include "game/world/data/GlobalData.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <memory>

namespace TestSupport {

inline TTinyWorldOptions AIWorldOptions(TTinyWorldOptions options = {}) {
    options.PlannerFactory = AIHandler::ComputerPlayerFactory();
    return options;
}

// Plain values for a fighter of the planner's tests.
struct TFighterValues {
    int16_t HitPoints = 30;
    int16_t ActionPoints = 100;
    int16_t Attack = 12;
    int16_t Counterattack = 0;
    int16_t Defence = 4;
};

inline void AddFighter(TTestGameData& data, int id, const char* name,
                       const TFighterValues& values = {}) {
    data.AddUnitPrototype(id, name);
    GameData::TUnitStats& stats =
        data.Global().UnitPrototypes[data.Global().FindUnitPrototype(id)].Stats;
    SetStat(stats, GameData::HITPOINTS, values.HitPoints);
    SetStat(stats, GameData::ACTIONPOINTS, values.ActionPoints);
    SetStat(stats, GameData::ATTACK, values.Attack);
    if (values.Counterattack)
        SetStat(stats, GameData::COUNTERATTACK, values.Counterattack);
    SetStat(stats, GameData::DEFENCE, values.Defence);
    SetStat(stats, GameData::SIGHT, 3);
}

// Sight over a few cells, and height steps that a flat map never reaches.
inline void SetPlannerWorldConstants(TTestGameData& data) {
    data.SetConstant(Data2::gcSightDistanceScale, 1);
    for (int i = 0; i < 3; ++i)
        data.SetConstant(Data2::gcFirstStepHeight + i, 10 * (i + 1));
}

class TAIWorld : public TTinyWorld {
public:
    explicit TAIWorld(const TTinyWorldOptions& options = {})
        : TTinyWorld(AIWorldOptions(options)) {}

    AIHandler::TAIHandler& Handler(int player) const {
        return static_cast<AIHandler::TAIHandler&>(*Player(player).AI);
    }
};

} // namespace TestSupport
