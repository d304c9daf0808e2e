/*
 * Gives a fight-commands action's slot words by encoding the record and copying words 1 to 12,
 * past the answer word.
 */
#include "game/world/players/ActionRecords.h"

#include <algorithm>

namespace GameData {

std::array<uint32_t, 12> TFightCommandsAction::CommandWords() const {
    const TPlayerAction action = Encode();
    std::array<uint32_t, 12> words{};
    std::copy(action.P + 1, action.P + 13, words.begin());
    return words;
}

} // namespace GameData
