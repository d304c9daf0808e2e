// The player's diary: a book of four tabbed sections (objectives, quests, notes and the
// conversation log), each one long text read two pages at a time. It is written once
// when it opens, for the player on turn, and does not change while it is shown.
//
//   TDiaryDialog diary(windowSystem);
//   diary.SetScenario(scenario);
//   diary.ShowModal(true); // 1 when the player closed it
#pragma once

#include "ui/game/DiaryTexts.h"
#include "ui/widgets/BookWindow.h"

#include <array>

namespace GameData {
class TScenario;
}

namespace Main {

class TSpellBookTab;

class TDiaryDialog : public TBookWindow {
public:
    static constexpr int TabCount = DiarySectionCount;
    // The text's width on a page and where the pages' texts start, in the book.
    static constexpr int PageWidth = 196;
    static constexpr Win32::POINT LeftPageOrigin{58, 88};
    static constexpr Win32::POINT RightPageOrigin{58 + 235, 88};
    // Clicks this close to the book's left or right edge turn the page.
    static constexpr int PageTurnMargin = 60;
    static constexpr int TextFont = 3;

    explicit TDiaryDialog(DXWin::TDXWindowSystem* windowSystem);
    ~TDiaryDialog() override;

    // Writes the four sections for the scenario's player on turn and opens on the
    // objectives. Without UI font 3 the sections stay empty.
    void SetScenario(GameData::TScenario* scenario);
    // Notes and conversations open on their last opening, where the newest entries are.
    void SelectTab(int tab);
    void PreviousPage();
    void NextPage();
    void FirstPage();
    void LastPage();
    // Modal result 1.
    void CloseDiary();

    void Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) override;

    // The height of a page: whole lines of the text font.
    int PageHeight() const;
    // Pages of the current section after its first: 0 for a section of one page or
    // less, which cannot be turned.
    int PageCount() const;
    int Page() const { return FPage; }
    int CurrentTab() const { return FCurrentTab; }
    GameData::TScenario* Scenario() const { return FScenario; }
    const Gfx::TColorText& Section(int tab) const { return FSections[size_t(tab)]; }
    TSpellBookTab* Tab(int tab) const { return FTabButtons[size_t(tab)]; }

private:
    bool HasLaterPage() const { return PageCount() / 2 > FPage; }
    void HandleMouseDown(int button, int x);
    void HandleMouseMove(int x);
    void HandleKeyDown(Win32::WPARAM& key, DXWin::TShiftState shift);
    void DrawPageNumbers(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) const;

    GameData::TScenario* FScenario = nullptr;
    TDiarySections FSections;
    int FPage = 0; // the opening: pages 2 x Page and 2 x Page + 1
    int FCurrentTab = -1;
    std::array<TSpellBookTab*, TabCount> FTabButtons{};
};

} // namespace Main
