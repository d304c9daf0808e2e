// Leafing through a book the game opens (the diary, the spell book): the same keys,
// hint and cursor for each, with its own entries of the key table.
#pragma once

#include "ui/game/Hotkeys.h"

#include <cstdint>
#include <functional>

namespace DXWin {
class TDXControl;
}

namespace Main {

struct TLeafingKeys {
    int Close;
    int PreviousPage;
    int NextPage;
    int FirstPage;
    int LastPage;
};

struct TLeafing {
    std::function<void()> Close;
    std::function<void()> PreviousPage;
    std::function<void()> NextPage;
    std::function<void()> FirstPage;
    std::function<void()> LastPage;
};

// Runs what the key does; false when it is none of the leafing keys.
bool LeafByKey(const THotkeyTable& keys, const TLeafingKeys& entries, const TLeafing& leafing,
               uint32_t& code);

// Over a page's turning edge with a page to turn to, the turn's hint and cursor;
// elsewhere no hint and the normal cursor.
void ShowPageTurn(DXWin::TDXControl& book, const THotkeyTable& keys, const TLeafingKeys& entries,
                  int x, int margin, bool hasPrevious, bool hasNext);

} // namespace Main
