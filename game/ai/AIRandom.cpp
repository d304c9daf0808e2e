// The computer player's draws come from its own state, which the game re-seeds at
// each computer turn: every peer of a network game makes the same choices.
#include "engine/core/Random.h"
#include "game/ai/AIHandler.h"

namespace AIHandler {

uint32_t TAIHandler::RandomValue() {
    return Base::NextRandom(Base::AIRandomSeed);
}

double TAIHandler::RandomFraction() {
    // Exactly over 2^31, so that no draw reaches 1.
    return double(RandomValue()) / 2147483648.0;
}

bool TAIHandler::Chance(double p) {
    return RandomFraction() < p;
}

} // namespace AIHandler
