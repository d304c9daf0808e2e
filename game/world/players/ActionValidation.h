// Actions come from the screens, the computer player and other machines alike; the
// executor checks each against the world before giving it its effect.
#pragma once

#include "game/world/players/AnswerPrompt.h"
#include "game/world/players/PlayerAction.h"

namespace GameData {

class TCity;
class TPlayer;
class TScenario;

// 0 when the player on turn may execute the action, else the result its poster gets.
// Only state that every machine shares is consulted, never what one machine's screens
// show, so every machine refuses alike and the games stay in step. Orders name the
// player's own selected (for a move, active) group; attacks need an enemy that can
// defend, faced from beside it or from a town's cells; entries need the location's
// cells and the points for the entry cost (arNoActionPoints without them); a spell's
// caster stands in the group and can cast it on the cell; town actions need an entered
// town. While a fight or a conversation holds the game (TScenario::Prompt) only the
// answer it awaits passes: the fight's commands from the machine that answers for the
// side whose prompt is open, the page's answer from the one that answers for the player
// on turn; both are refused at any other time. A peer's action passes only for the
// player it holds (LocalSender: this machine's own). Anything
// else naming an absent object, a cell off the map or an argument out of range (a move's
// reserve beyond 0..the group's points among them) is refused with "cannot go there"
// (arCannotGoThere).
int32_t ValidateAction(const TScenario& scenario, const TPlayerAction& action,
                       uint32_t sender = LocalSender);

// Whether the prompt takes the action from the sender as its answer: fight commands
// (flee or accept) from the machine that answers for the side awaited, a page's answer
// from the one that answers for the player on turn. The one rule every reader of the
// peers' messages and the executor apply alike.
bool IsAwaitedAnswer(const TScenario& scenario, const TAnswerPrompt& prompt,
                     const TPlayerAction& action, uint32_t sender);

// The town whose gate group the player's group has become by entering it; null when
// the player stands in none.
TCity* FindEnteredCity(const TScenario& scenario, const TPlayer& player);
// A move of a unit between the places of the town the player has entered: the
// player's own unit, standing in the place named, moved between the gate group, the
// defender rows (only in the player's own town) and the other units, into a place
// with room that takes it. Moving a defender onto its own row is valid and changes
// nothing.
bool IsValidCityMove(const TScenario& scenario, const TPlayer& player, uint32_t from,
                     uint32_t unitID, uint32_t to, int32_t row);

} // namespace GameData
