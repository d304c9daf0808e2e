#include "ui/game/WaitingCaption.h"

#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

#include <algorithm>

namespace Main {

ClassLib::AnsiString WaitingForPlayer(const GameData::TPlayer& player) {
    ClassLib::AnsiString name = player.Name;
    // A line break would tear the line apart, a NUL cut it short.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
    if (name.find_first_not_of(' ') == ClassLib::AnsiString::npos)
        name = ClassLib::Format("Player %d",
                                player.Scenario ? player.Scenario->IndexOfPlayer(&player) : 0);
    return ClassLib::Format("Waiting for %s...", name);
}

} // namespace Main
