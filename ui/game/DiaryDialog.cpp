/*
 * Shows the diary as a modal book with four sections, each written once per scenario into its own
 * coloured text and read two pages at a time. FPage counts openings rather than pages: opening n
 * shows pages 2n and 2n + 1, each drawn as the section's text shifted up by whole page heights and
 * clipped to the page. Clicks, keys and tabs all change the page through the same page methods,
 * and the key table is read afresh on each key press and mouse move.
 */
#include "ui/game/DiaryDialog.h"

#include "engine/graphics/GfxFont.h"
#include "game/world/scenario/Scenario.h"
#include "ui/game/BookLeafing.h"
#include "ui/game/Game.h"
#include "ui/game/SpellBookTab.h"
#include "ui/widgets/WidgetArt.h"

namespace Main {

using ClassLib::AnsiString;

namespace {

constexpr TBookTabLayouts TabLayouts{{
    {337, 386, 1099, "Objectives"},
    {375, 386, 1100, "Quests"},
    {414, 386, 1098, "Notes"},
    {453, 386, 1101, "Conversations"},
}};

constexpr int BookOptions = DXWin::woModal | DXWin::woCentered;
constexpr int PageSpace = 274; // the height the pages leave for text
// Above each page of the conversation log, its number.
constexpr int LeftNumberY = 68, RightNumberY = 63;

// The diary's entries of the key table after its four tabs.
constexpr int hkDiaryPreviousPage = hkDiaryFirst + 4;
constexpr int hkDiaryNextPage = hkDiaryFirst + 5;
constexpr int hkDiaryFirstPage = hkDiaryFirst + 6;
constexpr int hkDiaryLastPage = hkDiaryFirst + 7;
constexpr int hkDiaryClose = hkDiaryFirst + 8;

constexpr TLeafingKeys LeafingKeys{hkDiaryClose, hkDiaryPreviousPage, hkDiaryNextPage,
                                   hkDiaryFirstPage, hkDiaryLastPage};

} // namespace

TDiaryDialog::TDiaryDialog(DXWin::TDXWindowSystem* windowSystem)
    : TBookWindow(windowSystem, BookOptions) {
    FTabButtons =
        MakeBookTabs(*this, TabLayouts, hkDiaryFirst, [this](int tab) { SelectTab(tab); });
    OnMouseDown = [this](int button, DXWin::TShiftState, int x, int) {
        HandleMouseDown(button, x);
    };
    OnMouseMove = [this](DXWin::TShiftState, int x, int) { HandleMouseMove(x); };
    OnKeyDown = [this](Win32::WPARAM& key, DXWin::TShiftState shift) { HandleKeyDown(key, shift); };
    SelectTab(dsObjectives);
}

// The tabs are children and go with the group; the texts own their nodes.
TDiaryDialog::~TDiaryDialog() = default;

void TDiaryDialog::SetScenario(GameData::TScenario* scenario) {
    FScenario = scenario;
    for (Gfx::TColorText& text : FSections)
        text.Clear();
    const Gfx::TFont* font = InterfaceFont(TextFont);
    // Without a scenario or a font the sections stay empty and every page count is 0.
    if (scenario && font)
        WriteDiarySections(*scenario, *font, PageWidth,
                           TGame::PlayerColor(scenario->CurrentPlayerIndex), FSections);
    FPage = 0;
    // -1 matches no tab, so the SelectTab below always switches and resets the page, even if
    // objectives were already open.
    FCurrentTab = -1;
    SelectTab(dsObjectives);
}

int TDiaryDialog::PageHeight() const {
    const Gfx::TFont* font = InterfaceFont(TextFont);
    const int line = font ? font->CellHeight() : 0;
    // Rounded down to whole lines so no line is cut at a page's foot: with 16-pixel lines, 274 %
    // 16 = 2 gives 272, or 17 lines.
    return line > 0 ? PageSpace - PageSpace % line : PageSpace;
}

int TDiaryDialog::PageCount() const {
    if (FCurrentTab < 0 || FCurrentTab >= TabCount)
        return 0;
    // A text that fills its last page exactly has no empty page after it.
    const int height = FSections[size_t(FCurrentTab)].GetHeight();
    // The result is the index of the last page, one less than the number of pages: with 272-pixel
    // pages a text 544 high gives 543 / 272 = 1, two pages, and one 545 high gives 2.
    return height > 0 ? (height - 1) / PageHeight() : 0;
}

void TDiaryDialog::SelectTab(int tab) {
    for (int i = 0; i < TabCount; ++i)
        FTabButtons[size_t(i)]->SetSelected(i == tab);
    if (tab == FCurrentTab)
        return;
    // Set before PageCount is read, since PageCount measures the current tab's text.
    FCurrentTab = tab;
    // Notes and conversations open at the opening holding their last page, the other sections at
    // the first.
    FPage = tab == dsNotes || tab == dsConversations ? PageCount() / 2 : 0;
}

void TDiaryDialog::PreviousPage() {
    if (FPage > 0)
        --FPage;
}

void TDiaryDialog::NextPage() {
    if (HasLaterPage())
        ++FPage;
}

void TDiaryDialog::FirstPage() {
    FPage = 0;
}

// Opening n shows pages 2n and 2n + 1, so the last page index divided by 2 is the opening that
// holds it.
void TDiaryDialog::LastPage() {
    FPage = PageCount() / 2;
}

void TDiaryDialog::CloseDiary() {
    SetModalResult(1);
    Close();
}

void TDiaryDialog::HandleMouseDown(int button, int x) {
    // A right click anywhere closes; a left click turns only at the edges, and PreviousPage and
    // NextPage refuse a turn past the ends.
    if (button == DXWin::mbRight)
        CloseDiary();
    else if (button != DXWin::mbLeft)
        return;
    else if (x < PageTurnMargin)
        PreviousPage();
    else if (x > Width() - PageTurnMargin)
        NextPage();
}

void TDiaryDialog::HandleMouseMove(int x) {
    ShowPageTurn(*this, BookKeyTable(), LeafingKeys, x, PageTurnMargin, FPage >= 1, HasLaterPage());
}

void TDiaryDialog::HandleKeyDown(Win32::WPARAM& key, DXWin::TShiftState shift) {
    // With any modifier held the key is left to the caller unchanged.
    if (shift & (DXWin::ssShift | DXWin::ssCtrl | DXWin::ssAlt))
        return;
    const THotkeyTable keys = BookKeyTable();
    uint32_t code = uint32_t(key);
    const TLeafing leafing{[this] { CloseDiary(); }, [this] { PreviousPage(); },
                           [this] { NextPage(); }, [this] { FirstPage(); }, [this] { LastPage(); }};
    // Leafing keys are tried before tab keys; the code is written back to key so the caller sees
    // whatever the matching left in it.
    if (!LeafByKey(keys, LeafingKeys, leafing, code)) {
        for (int tab = 0; tab < TabCount; ++tab)
            if (MatchHotkey(keys[size_t(hkDiaryFirst + tab)], code))
                SelectTab(tab);
    }
    key = code;
}

void TDiaryDialog::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    TBookWindow::Draw(target, bounds);
    // The text lies on the open pages only.
    if (Stage() != BookStages - 1 || FCurrentTab < 0)
        return;
    const Gfx::TColorText& text = FSections[size_t(FCurrentTab)];
    const int height = PageHeight();
    for (int side = 0; side < 2; ++side) {
        const Win32::POINT origin = side == 0 ? LeftPageOrigin : RightPageOrigin;
        const int x = bounds.left + origin.x, y = bounds.top + origin.y;
        const Win32::RECT clip{x, y, x + PageWidth, y + height};
        // The whole text is drawn shifted up by the pages before this one and clipped to the page:
        // with 272-pixel pages at opening 1, the left page is shifted by 544 and the right by 816.
        text.Draw(target, x, y - (2 * FPage + side) * height, &clip);
    }
    if (FCurrentTab == dsConversations)
        DrawPageNumbers(target, bounds);
}

void TDiaryDialog::DrawPageNumbers(Win32::IDirectDrawSurface7* target,
                                   const Win32::RECT& bounds) const {
    const Gfx::TFont* font = InterfaceFont(TextFont);
    if (!font)
        return;
    // count is the last page index, so the total shown is count + 1: with count 4 there are five
    // pages, and at opening 2 the left page reads 5/5 and no right number is drawn.
    const int count = PageCount();
    const AnsiString left = ClassLib::Format("%d/%d", 2 * FPage + 1, count + 1);
    font->DrawString(target, bounds.left + LeftPageOrigin.x, bounds.top + LeftNumberY, &bounds, 0,
                     left);
    // The last opening of an odd number of pages has no right page.
    if (count % 2 == 0 && FPage >= count / 2)
        return;
    const AnsiString right = ClassLib::Format("%d/%d", 2 * FPage + 2, count + 1);
    const int rightEdge = bounds.left + RightPageOrigin.x + PageWidth;
    // Right-aligned to the right page's outer edge.
    font->DrawString(target, rightEdge - font->TextWidth(right), bounds.top + RightNumberY, &bounds,
                     0, right);
}

} // namespace Main
