// What a machine shows while it waits for another machine's player, so that the person
// at it knows whom the game waits for.
#pragma once

#include "platform/classlib/AnsiString.h"

namespace GameData {
class TPlayer;
}

namespace Main {

// "Waiting for <name>...": the name the player plays under, or its number when it has
// none; a peer chose the name, so its control characters show as blanks.
ClassLib::AnsiString WaitingForPlayer(const GameData::TPlayer& player);

} // namespace Main
