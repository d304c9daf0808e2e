// Two players of a level trade places in the order of play, each keeping its own side:
// measuring a two-side level in both seat orders tells the level's balance from the
// first mover's advantage.
#pragma once

#include "tools/levels/LevelDescription.h"

namespace Tools {

// Players a and b trade their lines, and every index naming one of them names the
// other: the owners of groups and cities, the orders' players and the players of the
// quests and objectives. Guards and heroes name cells and follow their groups. A
// conversation is written for a mask of players that the description does not rewrite,
// so one meant for a and not for b (or the reverse) raises, as does an index that names
// no player.
void ExchangeSeats(TLevelDescription& level, int a, int b);

} // namespace Tools
