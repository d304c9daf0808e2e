// The save and load pages of the main menu: the slots of the save folder, newest first,
// with their pictures; saving to, loading from and deleting a slot.
#include "engine/app/DXApplication.h"
#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/GfxRects.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/widgets/DXListBox.h"
#include "game/session/GameParams.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"
#include "platform/classlib/Files.h"
#include "ui/frontend/MainMenu.h"
#include "ui/game/SavedGames.h"
#include "ui/widgets/WidgetArt.h"

#include <cstdlib>
#include <ctime>

namespace FrontEnd {

namespace {

constexpr int ListX = 120, ListY = 201, RowWidth = 410, RowHeight = 66, VisibleRows = 4;
constexpr int BarWidth = 15, BarArrowLength = 52, BarThumbLength = 26;
constexpr int OkX = 136, CancelX = 336, DeleteX = 536, ButtonY = 532;
constexpr int OrnamentBX = 70, OrnamentBY = 137, OrnamentAX = 235, OrnamentAY = 47;
constexpr int ThumbnailX = 261, ThumbnailY = 73;
constexpr uint32_t MainText = 0xABCDEF, AutosaveText = 0xB8B8B8, DateText = 0x909090;
constexpr uint32_t SelectedFrame = 0xC0C0C0;

// The save page uses index 0 of the per-page slot arrays and every other page maps to 1, so
// OkButton, CancelButton and DeleteButton test for mpOptions before calling this.
int SlotIndex(int page) {
    return page == Main::mpSave ? 0 : 1;
}

// Keeps the top 5, 6 and 5 bits of red, green and blue of a 0xRRGGBB value as 16-bit 5-6-5; for
// example 0xC0C0C0 gives 0xC000 | 0x0600 | 0x0018 = 0xC618.
uint32_t Rgb565(uint32_t rgb) {
    return ((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F);
}

// The file time as the menu shows it: "12/31/2004  9:05:07 PM".
AnsiString DateAndTime(int64_t seconds) {
    const std::time_t time = std::time_t(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    // The hour is shown on a 12-hour clock: tm_hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM.
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    return ClassLib::Format("%d/%d/%d  %d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday,
                            local.tm_year + 1900, hour, local.tm_min, local.tm_sec,
                            local.tm_hour < 12 ? "AM" : "PM");
}

} // namespace

// Each slot page gets its own scroll bar, list and OK, Cancel and Delete buttons, stored at
// SlotIndex(page). Drawing and clicks go back to the menu through the callbacks set here, and
// whether OK saves or loads is fixed when the page is built.
void TMainMenu::BuildSlotPage(int page) {
    DXWin::TDXGroup* group = FPages[size_t(page)];
    const size_t index = size_t(SlotIndex(page));
    const bool saving = page == Main::mpSave;
    auto* bar =
        new Main::TSpriteScrollBar(group, DXWin::sbVertical, BarArrowLength, BarThumbLength);
    // The bar is as tall as the visible rows, 66 * 4 = 264 pixels, so it runs alongside the whole
    // list.
    bar->SetSize(BarWidth, RowHeight * VisibleRows);
    auto* list = new DXWin::TDXListBox(group, RowWidth, RowHeight, bar);
    list->SetPosition(ListX, ListY);
    list->SetVisibleRows(VisibleRows);
    list->UpdateLayout();
    list->OnDrawItem = [this](Win32::IDirectDrawSurface7* target, const Win32::RECT& rect,
                              bool hover, bool selected,
                              int row) { DrawSlotItem(target, rect, hover, selected, row); };
    // A double click on a row acts as a click on OK, but only when UpdateSlotButtons has enabled
    // it. A negative ItemAt means the click missed every row.
    list->OnDblClick = [this, list, index](int button, DXWin::TShiftState, int x, int y) {
        if (button == DXWin::mbLeft && list->ItemAt(x, y) >= 0 && FSlotOk[index]->Enabled())
            FSlotOk[index]->Click();
    };
    FSlotBars[index] = bar;
    FSlotLists[index] = list;
    FSlotOk[index] = MakeButton(group, OkX, ButtonY, "OK",
                                saving ? "Save game to selected slot" : "Load selected game");
    FSlotCancel[index] =
        MakeButton(group, CancelX, ButtonY, "CANCEL", saving ? "Cancel saving" : "Cancel loading");
    FSlotDelete[index] = MakeButton(group, DeleteX, ButtonY, "DELETE", "Delete selected savegame");
    FSlotOk[index]->OnClick = [this, saving](DXWin::TDXControl*) {
        if (saving)
            SaveSelected();
        else
            LoadSelected();
    };
    FSlotCancel[index]->OnClick = [this](DXWin::TDXControl*) { LeaveSubPage(); };
    FSlotDelete[index]->OnClick = [this](DXWin::TDXControl*) { DeleteSelected(); };
    group->OnDraw = [this, page](Win32::IDirectDrawSurface7* target, const Win32::RECT&) {
        DrawSlotPage(target, page);
    };
}

// The options page has its own OK and Cancel and no Delete; any other page is looked up through
// SlotIndex.
Main::TMenuButton* TMainMenu::OkButton(int page) const {
    return page == Main::mpOptions ? FOptionsOk : FSlotOk[size_t(SlotIndex(page))];
}
Main::TMenuButton* TMainMenu::CancelButton(int page) const {
    return page == Main::mpOptions ? FOptionsCancel : FSlotCancel[size_t(SlotIndex(page))];
}
Main::TMenuButton* TMainMenu::DeleteButton(int page) const {
    return page == Main::mpOptions ? nullptr : FSlotDelete[size_t(SlotIndex(page))];
}
DXWin::TDXListBox* TMainMenu::SlotList(int page) const {
    return FSlotLists[size_t(SlotIndex(page))];
}

// Passes the campaign's level count so each listed save's Loadable flag is set.
void TMainMenu::ScanSaveGames() {
    FSaves.Scan(LevelCount());
}

bool TMainMenu::IsAutosaveRow(int row) const {
    const int record = RecordOfRow(row);
    return record >= 0 && FSaves[record].Autosave;
}

// Rescans the folder before each showing. The save page gets one extra row 0 for a new save while
// a slot number is free: 3 saves and a free slot give 4 rows, with row 0 empty and rows 1 to 3
// showing records 0 to 2. Selection and scroll go back to the top.
void TMainMenu::FillSlotList(int page) {
    ScanSaveGames();
    DXWin::TDXListBox& list = *SlotList(page);
    const bool emptyRow = page == Main::mpSave && FSaves.FirstFreeSlot() >= 0;
    list.SetItemCount(FSaves.Count() + (emptyRow ? 1 : 0));
    list.SetSelection(0);
    list.SetTopRow(0);
    list.UpdateLayout();
}

void TMainMenu::ShowSavePage() {
    ShowSubPage(Main::mpSave, mbSave);
    FillSlotList(Main::mpSave);
    UpdateSlotButtons();
}

void TMainMenu::ShowLoadPage() {
    ShowSubPage(Main::mpLoad, mbLoad);
    FillSlotList(Main::mpLoad);
    UpdateSlotButtons();
}

// Maps a list row to an index into FSaves, or -1 for the empty row or a row past the list. It
// reads FPage rather than a page argument, so it only gives records while the save or load page is
// current. For example, on the save page with a free slot, row 2 is record 1.
int TMainMenu::RecordOfRow(int row) const {
    if (FPage != Main::mpSave && FPage != Main::mpLoad)
        return -1;
    const int record = FPage == Main::mpSave && FSaves.FirstFreeSlot() >= 0 ? row - 1 : row;
    return record >= 0 && record < FSaves.Count() ? record : -1;
}

// On the save page OK is allowed on any row, the empty one included, except a level-start
// autosave. Loading needs a real record whose level the campaign has. Delete needs a real record
// that is not a level-start autosave; a turn autosave can still be overwritten and deleted.
void TMainMenu::UpdateSlotButtons() {
    const DXWin::TDXListBox& list = *SlotList(FPage);
    const int record = RecordOfRow(list.Selection());
    const bool hasRows = list.ItemCount() > 0;
    const bool autosave = IsAutosaveRow(list.Selection());
    if (FPage == Main::mpSave) {
        OkButton(FPage)->SetEnabled(hasRows && !autosave);
        DeleteButton(FPage)->SetEnabled(record >= 0 && !autosave);
    } else {
        // A save of a level the campaign does not have cannot be loaded.
        OkButton(FPage)->SetEnabled(record >= 0 && FSaves[record].Loadable);
        DeleteButton(FPage)->SetEnabled(record >= 0 && !autosave);
    }
}

// Gives three lines: level and name, then turn and gold or an unreadable notice, then the file
// time. For example, a turn autosave at turn 5 with 300 gold reads "[autosave] Turn: 5  Gold:
// 300", while a level-start autosave shows only "[autosave]" and its gold.
std::array<AnsiString, 3> TMainMenu::SlotRowText(int record) const {
    if (record < 0)
        return {"Empty slot", "", ""};
    const TSaveGame& save = FSaves[record];
    const Main::TSaveHeader& header = save.Header;
    AnsiString second;
    if (!save.Loadable) {
        second = ClassLib::Format("Unreadable: the campaign has no level %d", int(header.Level));
    } else {
        // A level's start save shows no turn; the autosave of each turn is marked as one.
        AnsiString turn = ClassLib::Format("Turn: %d", int(header.Turn));
        if (save.Autosave)
            turn = "[autosave]";
        else if (save.TurnAutosave)
            turn = "[autosave] " + turn;
        second = ClassLib::Format("%s  %s", turn, ClassLib::Format("Gold: %d", int(header.Gold)));
    }
    return {ClassLib::Format("Level: %d. %s", int(header.Level), header.LevelName), second,
            DateAndTime(save.FileTime)};
}

// Autosaves and saves that cannot be loaded are drawn in the dimmer grey. The text needs the
// interface font, but the frame is drawn even without it.
void TMainMenu::DrawSlotItem(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect,
                             bool hover, bool selected, int row) {
    const int record = RecordOfRow(row);
    if (const Gfx::TFont* font = Main::InterfaceFont(1)) {
        std::array<AnsiString, 3> lines = SlotRowText(record);
        const bool dim = record >= 0 && (FSaves[record].Autosave || FSaves[record].TurnAutosave ||
                                         !FSaves[record].Loadable);
        const uint32_t colour = Gfx::PackColor16(dim ? AutosaveText : MainText);
        // Only the first line is fitted, to the row width less 6 pixels on each side.
        font->FitTextToWidth(lines[0], RowWidth - 12, -1);
        const int x = rect.left + 6;
        // The three lines sit 4, 22 and 40 pixels into the 66-pixel row.
        font->DrawString(target, x, rect.top + 4, &rect, colour, lines[0]);
        font->DrawString(target, x, rect.top + 22, &rect, colour, lines[1]);
        font->DrawString(target, x, rect.top + 40, &rect, Gfx::PackColor16(DateText), lines[2]);
    }
    DrawListFrame(target, rect, hover, selected);
}

void TMainMenu::DrawListFrame(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect,
                              bool hover, bool selected) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Hover takes precedence over selection, and an unhovered, unselected row gets no frame.
    if (hover) {
        const uint32_t tick = DXApp::Application ? DXApp::Application->TickCount : 0;
        // tick % 128 runs 0 to 127, so the distance from 64 runs 0 to 64 and grey swings between
        // 127 and 191 every 128 ticks. Tick 64 gives 191 and tick 0 gives 127.
        const uint32_t grey = 191 - uint32_t(std::abs(int(tick % 128) - 64));
        Gfx::FrameRect(target, rect.left, rect.top + 1, width, height - 2,
                       Rgb565(grey << 16 | grey << 8 | grey), nullptr);
    } else if (selected) {
        Gfx::FrameRect(target, rect.left, rect.top + 1, width, height - 2, Rgb565(SelectedFrame),
                       nullptr);
    }
}

// Both ornaments are drawn first, then the picture of the selected save. On the save page with the
// empty row selected, the current game's picture shows instead. An empty list shows no picture.
void TMainMenu::DrawSlotPage(Win32::IDirectDrawSurface7* target, int page) {
    if (Gfx::TSprite* ornament = FSprites[6]; ornament && ornament->DrawableFrameCount() > 0)
        Gfx::DrawSprite(ornament, target, 0, OrnamentBX, OrnamentBY, nullptr);
    if (Gfx::TSprite* ornament = FSprites[5]; ornament && ornament->DrawableFrameCount() > 0)
        Gfx::DrawSprite(ornament, target, 0, OrnamentAX, OrnamentAY, nullptr);
    const DXWin::TDXListBox& list = *SlotList(page);
    if (list.ItemCount() == 0)
        return;
    const int record = RecordOfRow(list.Selection());
    if (record >= 0)
        DrawThumbnail(target, ThumbnailX, ThumbnailY, FSaves[record].Header.Thumbnail);
    else if (page == Main::mpSave && FGame)
        DrawThumbnail(target, ThumbnailX, ThumbnailY, FGame->Thumbnail.data());
}

void TMainMenu::SaveSelected() {
    const int record = RecordOfRow(SlotList(Main::mpSave)->Selection());
    // A negative record is the empty row, and with no free slot there is no file name to write to.
    if (record < 0 && FSaves.FirstFreeSlot() < 0)
        return;
    if (record >= 0 && FSaves[record].Autosave)
        return;
    // An existing save is written over under its own name; the empty row writes a new file named
    // after the lowest free slot.
    const AnsiString name =
        record >= 0 ? FSaves[record].FileName : SlotFileName(FSaves.FirstFreeSlot());
    if (!SaveToFile || !SaveToFile(name)) {
        // The page stays, listing what the folder holds now.
        FillSlotList(Main::mpSave);
        const AnsiString problem = Main::SaveFolderProblem();
        ReportError(problem.empty() ? AnsiString("The game could not be saved.")
                                    : "The game could not be saved: " + problem);
        return;
    }
    // The menu is left only after a successful save.
    ResumeGame();
}

void TMainMenu::LoadSelected() {
    const int record = RecordOfRow(SlotList(Main::mpLoad)->Selection());
    if (record < 0 || !FSaves[record].Loadable || !FGame)
        return;
    // Copied out of FSaves before the menu is hidden; its name and header are still needed after
    // the load.
    const TSaveGame save = FSaves[record];
    Hide();
    AnsiString error;
    if (!LoadFromFile || !LoadFromFile(save.FileName, error)) {
        // Back where the player was: the menu's load page over whatever game there is.
        const int openedOn = FOpenedOn;
        Run(Main::mpLoad);
        FOpenedOn = openedOn;
        ReportError(error.empty() ? AnsiString(Main::ErrorLoadingGameMessage)
                                  : Main::ErrorLoadingGameMessage + ("\n" + error));
        return;
    }
    // A level-start save begins its level anew; any other goes on where it was saved.
    if (!save.Header.LevelStart) {
        ResumeGame();
        return;
    }
    ShowMainPage();
    GameSession::TGameParams params;
    params.Reset();
    if (FGame->Scenario) {
        const GameData::TScenario& scenario = *FGame->Scenario;
        // Player names are copied from the scenario for as many players as both the scenario and
        // the parameters have room for.
        for (int i = 0; i < scenario.PlayerCount() && size_t(i) < params.Players.size(); ++i)
            params.Players[size_t(i)].Name = scenario.Players[i]->Name;
    }
    // The session starts afresh from these parameters, with the player names copied from the
    // scenario.
    FGame->StartGame(params);
    FGame->Activate();
}

void TMainMenu::DeleteSelected() {
    DXWin::TDXListBox& list = *SlotList(FPage);
    const int record = RecordOfRow(list.Selection());
    // Level-start autosaves and the empty row are never deleted.
    if (record < 0 || FSaves[record].Autosave)
        return;
    ClassLib::DeleteFile(Main::SaveFolder() + FSaves[record].FileName);
    FSaves.Remove(record);
    // Both slot lists lose one row, never going below zero, and the selection is left where it
    // was.
    for (DXWin::TDXListBox* slots : FSlotLists) {
        slots->SetItemCount(std::max(0, slots->ItemCount() - 1));
        slots->UpdateLayout();
    }
    UpdateSlotButtons();
}

} // namespace FrontEnd
