// Leafing through a book the game opens (the diary, the spell book): the same keys,
// hint and cursor for each, with its own entries of the key table, and the same row of
// tabs along the lower edge.
#pragma once

#include "ui/game/Hotkeys.h"

#include <array>
#include <cstdint>
#include <functional>

namespace DXWin {
class TDXControl;
class TDXWindow;
} // namespace DXWin

namespace Main {

class TSpellBookTab;

// The game's key table, or the default one while no game runs.
THotkeyTable BookKeyTable();

constexpr int BookTabCount = 4;

struct TBookTabLayout {
    int X, Y;
    int Sprite; // global sprite table entry
    const char* Caption;
};
using TBookTabLayouts = std::array<TBookTabLayout, BookTabCount>;

// The book's tabs, the tab at index i hinted with key entry firstKey + i and selecting
// itself when clicked.
std::array<TSpellBookTab*, BookTabCount> MakeBookTabs(DXWin::TDXWindow& book,
                                                      const TBookTabLayouts& layouts, int firstKey,
                                                      const std::function<void(int)>& select);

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
