// Work on threads of their own that the per-frame update would race: frames passing
// meanwhile would fall differently in every run, and what they move on (the looks,
// corpses) would differ from one run, or one machine, to the next.
#pragma once

namespace GameData {

class TScenario;

// The computer player on turn thinks (it has its action's answer and the world has
// settled), or a group prepares a spell on its caster's thread: no frame runs until
// that work is done, however soon its thread comes back to the world.
bool ThreadsAtWork(const TScenario& scenario);

} // namespace GameData
