// The game screens that are not built yet. Whatever needs one is refused with a line
// saying which screen is missing, and nothing is done half-way.
#pragma once

#include "platform/classlib/AnsiString.h"

#include <cstdint>

namespace Main {

enum class TGameScreen : uint8_t {
    TownWindow,
    TransferWindow,
    CreaturePedia,
    MainMenu,
    Credits,
};

class TGameScreenPlaceholders {
public:
    // "The town window is not available yet." and the like.
    static ClassLib::AnsiString MissingMessage(TGameScreen screen);
};

} // namespace Main
