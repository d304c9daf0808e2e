/*
 * Shared parts of the game's books: the key table that hints and keys are read from, a row of tab
 * buttons captioned with their keys, the dispatch of a key to five leafing actions, and the hint
 * and cursor over a page's turning edges. The caller supplies the layouts, key entries and
 * actions, and these functions keep no state between calls.
 */
#include "ui/game/BookLeafing.h"

#include "engine/widgets/DXControl.h"
#include "engine/widgets/DXWindow.h"
#include "ui/game/Game.h"
#include "ui/game/SpellBookTab.h"
#include "ui/widgets/WidgetArt.h"

namespace Main {

THotkeyTable BookKeyTable() {
    // Returned by value, so the caller holds its own copy of the table.
    return Game ? Game->Hotkeys() : MakeKeyTable();
}

std::array<TSpellBookTab*, BookTabCount> MakeBookTabs(DXWin::TDXWindow& book,
                                                      const TBookTabLayouts& layouts, int firstKey,
                                                      const std::function<void(int)>& select) {
    const THotkeyTable keys = BookKeyTable();
    std::array<TSpellBookTab*, BookTabCount> tabs{};
    for (int tab = 0; tab < BookTabCount; ++tab) {
        const TBookTabLayout& layout = layouts[size_t(tab)];
        auto* button = new TSpellBookTab(&book, &book, CommonSprite(layout.Sprite));
        button->SetPosition(layout.X, layout.Y);
        button->SetHint(MakeHotkeyCaption(keys[size_t(firstKey + tab)], layout.Caption));
        // select is captured by copy, so the callback does not depend on the caller's function
        // object living on; tab is the index the click reports.
        button->OnClick = [select, tab](DXWin::TDXControl*) { select(tab); };
        tabs[size_t(tab)] = button;
    }
    return tabs;
}

bool LeafByKey(const THotkeyTable& keys, const TLeafingKeys& entries, const TLeafing& leafing,
               uint32_t& code) {
    // Checked in this order and the first match wins, so a key bound to two entries closes the
    // book rather than turning a page.
    const std::pair<int, const std::function<void()>*> bindings[] = {
        {entries.Close, &leafing.Close},       {entries.PreviousPage, &leafing.PreviousPage},
        {entries.NextPage, &leafing.NextPage}, {entries.FirstPage, &leafing.FirstPage},
        {entries.LastPage, &leafing.LastPage},
    };
    for (const auto& [entry, action] : bindings) {
        if (MatchHotkey(keys[size_t(entry)], code)) {
            (*action)();
            return true;
        }
    }
    return false;
}

void ShowPageTurn(DXWin::TDXControl& book, const THotkeyTable& keys, const TLeafingKeys& entries,
                  int x, int margin, bool hasPrevious, bool hasNext) {
    // With a width of 500 and a margin of 40, x below 40 is the previous edge and x above 460 the
    // next one; x of exactly 40 or 460 gets neither.
    if (x < margin && hasPrevious) {
        book.SetHint(MakeHotkeyCaption(keys[size_t(entries.PreviousPage)], "Previous page"));
        book.SetCursor(MainDataSprite(msPageTurnCursor));
    } else if (x > book.Width() - margin && hasNext) {
        book.SetHint(MakeHotkeyCaption(keys[size_t(entries.NextPage)], "Next page"));
        book.SetCursor(MainDataSprite(msPageTurnCursor));
    } else {
        book.SetHint("");
        book.SetCursor(MainDataSprite(msNormalCursor));
    }
}

} // namespace Main
