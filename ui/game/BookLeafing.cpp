#include "ui/game/BookLeafing.h"

#include "engine/widgets/DXControl.h"
#include "ui/widgets/WidgetArt.h"

namespace Main {

bool LeafByKey(const THotkeyTable& keys, const TLeafingKeys& entries, const TLeafing& leafing,
               uint32_t& code) {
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
