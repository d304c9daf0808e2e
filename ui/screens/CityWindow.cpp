// The town window: its controls, the town actions' handlers and the town view's layout.
#include "ui/screens/CityWindow.h"

#include "engine/graphics/SpriteDrawing.h"
#include "game/session/town/TownRules.h"
#include "game/world/cities/City.h"
#include "game/world/data/GlobalData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/sound/SoundTracks.h"
#include "ui/game/Game.h"
#include "ui/game/MapWindow.h"
#include "ui/screens/CityArt.h"
#include "ui/screens/FaceControl.h"
#include "ui/widgets/MenuButtons.h"
#include "ui/widgets/SpriteButton.h"
#include "ui/widgets/SpriteScrollBar.h"
#include "ui/widgets/TextControls.h"
#include "ui/widgets/WidgetArt.h"

#include <algorithm>

namespace Main {

using namespace GameData;

namespace {

// Flags for a control that both draws and takes input from the start.
constexpr uint32_t Shown = DXWin::csEnabled | DXWin::csVisible;
constexpr int WindowHeight = 600;
// Panels grow upward from the window's bottom edge, so a one-row panel starts at y = 600 - 130 =
// 470.
constexpr int CellWidth = 94, CellHeight = 130;
// Rows a list panel shows before its scroll bar is needed.
constexpr int ScrollingRows = 4;

// PanelX plus Columns cells of 94 ends 3 pixels short of ButtonX: 377 + 3 * 94 = 659 against 662,
// 674 + 94 = 768 against 771, 703 + 94 = 797 against 800, so each expand button and scroll bar sit
// just right of their panel's cells.
struct TListPanelPlace {
    int PanelX, Columns, ButtonX;
    const char* Hint;
};
// Defenders, other units, civilians.
constexpr TListPanelPlace ListPanels[CityListPanels] = {
    {377, 3, 662, "Defenders"},
    {674, 1, 771, "Other units"},
    {703, 1, 800, "Civilian units"},
};
// The expand button ends at 570 + 26 = 596, inside the 600-pixel window; the scroll bar spans 88
// to 88 + 472 = 560, above it.
constexpr int ExpandButtonY = 570, ExpandButtonWidth = 15, ExpandButtonHeight = 26;
constexpr int ScrollBarY = 88, ScrollBarWidth = 15, ScrollBarHeight = 472;
constexpr int ScrollArrowLength = 15, ScrollThumbLength = 26;

// Building buttons share a 740-pixel strip starting at x 30, split evenly among the enabled
// merchants by ArrangeBuildingButtons.
constexpr int ButtonAreaLeft = 30, ButtonAreaWidth = 740, ButtonY = 86;
constexpr int DefaultButtonWidth = 100, DefaultButtonHeight = 30;
// Indexed by building 0..5; the two houses carry no caption, only a hint.
constexpr const char* BuildingCaptions[CityBuildingCount] = {"Inn",       "MAGE", "TRAINER",
                                                             "HERBALIST", "",     ""};
constexpr const char* BuildingHints[CityBuildingCount] = {"Enter inn",          "Enter mage",
                                                          "Enter battlemaster", "Enter herbalist",
                                                          "Enter house",        "Enter house"};

constexpr int LeaveX = 614, LeaveY = 18, GoldX = 614, GoldY = 86;
constexpr int ButtonFont = 1;

// A menu-styled text button: font, background, caption and hint are set before AutoSize, and the
// text is centred after it, so centring uses the final size.
TMenuButton* MakeTextButton(DXWin::TDXGroup* parent, DXWin::TDXWindow* window, const char* caption,
                            const char* hint) {
    auto* button = new TMenuButton(parent, window);
    button->SetFont(InterfaceFont(ButtonFont));
    button->SetBackground(CommonSprite(csMenuButton));
    button->SetText(caption);
    button->SetHint(hint);
    button->AutoSize();
    button->CenterTextHorizontally();
    button->CenterTextVertically();
    return button;
}

} // namespace

TCityWindow::TCityWindow(DXWin::TDXWindowSystem* windowSystem, TGame& game)
    : TVRNWindow(windowSystem, 0, 0), FGame(game) {
    // 800 wide by 600 high, the height every bottom-anchored panel below counts up from.
    SetSize(800, WindowHeight);

    LeaveButton = MakeTextButton(this, this, "LEAVE", "Leave town");
    LeaveButton->SetPosition(LeaveX, LeaveY);
    LeaveButton->OnClick = [this](DXWin::TDXControl*) { LeavePressed(); };
    // The gold figure is a button used only as a display: it gets no click handler and starts at
    // 0.
    GoldDisplay = MakeTextButton(this, this, "0", "Your gold");
    GoldDisplay->SetPosition(GoldX, GoldY);

    // The gate group shows as three cells in one row; LayOutPanels sets its row count and place.
    GateGroupPanel = new TFaceControl(this, this, Shown);
    GateGroupPanel->ColumnCount = 3;
    GateGroupPanel->SetHint("Entering/Leaving group");
    GateGroupPanel->OnDrawCell = [this](int row, int column, const Win32::RECT& rect,
                                        Win32::IDirectDrawSurface7* target) {
        DrawCell(cpnGateGroup, row, column, rect, target);
    };

    std::array<Gfx::TSprite*, ScrollBarSpriteCount> scrollParts{};
    for (int i = 0; i < ScrollBarSpriteCount; ++i)
        scrollParts[size_t(i)] = CommonSprite(csFirstScrollPart + i);
    // Pointers to the members let one loop fill DefendersPanel, OtherUnitsPanel and CiviliansPanel
    // in the order of ListPanels.
    std::array<TFaceControl**, CityListPanels> panels{&DefendersPanel, &OtherUnitsPanel,
                                                      &CiviliansPanel};
    for (int i = 0; i < CityListPanels; ++i) {
        const TListPanelPlace& place = ListPanels[i];
        auto* container = new DXWin::TDXGroup(this, this, Shown);
        Containers[size_t(i)] = container;
        auto* panel = new TFaceControl(container, this, Shown);
        panel->ColumnCount = place.Columns;
        panel->VisibleRowCount = ScrollingRows;
        panel->SetHint(place.Hint);
        // Panel i draws as cpnDefenders + i, following the TCityPanel numbers: 0 gives 1 for
        // defenders, 2 gives 3 for civilians.
        const int cityPanel = cpnDefenders + i;
        panel->OnDrawCell = [this, cityPanel](int row, int column, const Win32::RECT& rect,
                                              Win32::IDirectDrawSurface7* target) {
            DrawCell(cityPanel, row, column, rect, target);
        };
        *panels[size_t(i)] = panel;

        auto* expand = new TSpriteButton(container, this);
        expand->SetPosition(place.ButtonX, ExpandButtonY);
        expand->SetSize(ExpandButtonWidth, ExpandButtonHeight);
        // The captured index toggles only its own panel; the relayout then updates its rows, the
        // button's sprites and the scroll bar together.
        expand->OnClick = [this, i](DXWin::TDXControl*) {
            Expanded[size_t(i)] = !Expanded[size_t(i)];
            LayOutPanels();
        };
        ExpandButtons[size_t(i)] = expand;

        auto* bar = new TSpriteScrollBar(container, DXWin::sbVertical, ScrollArrowLength,
                                         ScrollThumbLength);
        bar->SetPosition(place.ButtonX, ScrollBarY);
        bar->SetSize(ScrollBarWidth, ScrollBarHeight);
        bar->SetSprites(scrollParts);
        // The panel and the window both keep the bar; LayOutPanels sets its range from the panel's
        // rows.
        panel->ScrollBar = bar;
        PanelScrollBars[size_t(i)] = bar;
    }
    // Civilians reach the player only through the inn's hire grid.
    Containers[cpnCivilians - cpnDefenders]->Hide();

    auto* buildings = new DXWin::TDXGroup(this, this, Shown);
    // The buildings' group takes the last slot, index 3, after the three list containers.
    Containers[CityListPanels] = buildings;
    for (int i = 0; i < CityBuildingCount; ++i) {
        auto* button = MakeTextButton(buildings, this, BuildingCaptions[i], BuildingHints[i]);
        button->OnClick = [this, i](DXWin::TDXControl*) { BuildingPressed(i); };
        // Buttons and labels stay hidden and disabled until ArrangeBuildingButtons finds an
        // enabled merchant for them.
        button->Hide();
        button->Disable();
        BuildingButtons[size_t(i)] = button;
        auto* label = new TTextLabel(buildings, this);
        label->SetFont(InterfaceFont(ButtonFont));
        label->Hide();
        BuildingLabels[size_t(i)] = label;
    }
    // Lays the panels out collapsed before the merchant controls are made.
    LayOutPanels();
    CreateMerchantControls();
}

TCityWindow::~TCityWindow() {
    ReleaseSprites();
}

void TCityWindow::SetScenario(TScenario* scenario) {
    // Passing the current scenario again keeps the open town and selection as they are.
    if (scenario == FScenario)
        return;
    // A town of the scenario before is no longer open.
    ReleaseSprites();
    if (Visible())
        Hide();
    ClearPress();
    FSelectedID = 0;
    OpenMerchant = omNone;
    FCity = nullptr;
    // The scenario is replaced only after the old town's sprites, press state, selection and
    // merchant are gone.
    FScenario = scenario;
}

TPlayer* TCityWindow::LocalPlayer() const {
    if (!FScenario)
        return nullptr;
    TPlayer* player = FScenario->PlayerAt(FScenario->CurrentPlayerIndex);
    // Null unless the player on turn is also the viewing player and a local one, so a player at
    // another machine gets no screen work here.
    if (!player || player != FScenario->ViewingPlayer() || player->Type != ptLocal)
        return nullptr;
    return player;
}

void TCityWindow::EnterCity(TCity* town, TGroup* group) {
    // A null town is ignored; otherwise the rules handle the entry with this window as their
    // screen.
    if (town)
        GameSession::EnterTown(*town, group, this);
}

void TCityWindow::TownEntered(TCity& town) {
    // The town is recorded before the local check, so Town() answers for any player's entry, while
    // music, layout and showing happen only for a player at this machine.
    FCity = &town;
    if (!LocalPlayer())
        return;

    FGame.MusicResumePending = false;
    PlayMusic(town.MusicID, GameSettings.MusicVolume, false, 0);

    const TGroup& gate = *town.GateGroup;
    // The selection starts on the gate group's first unit, or none for an empty group.
    SetSelection(gate.UnitCount() > 0 ? gate.UnitAt(0) : nullptr);
    ClearPress();
    Expanded = {};
    // Every list panel starts collapsed and scrolled to its top.
    for (TSpriteScrollBar* bar : PanelScrollBars) {
        bar->SetPositionValue(0);
        bar->UpdatePosition(false);
    }

    // Sprites come first because ArrangeBuildingButtons reads ButtonPictures for the buttons'
    // backgrounds and sizes.
    AcquireSprites();
    ArrangeBuildingButtons();
    LayOutPanels();
    OpenMerchant = omNone;
    UpdatePanels();

    FGame.StopSounds();
    FGame.HideMapScreen();
    // Shown before painting, since PaintBackdrop draws nothing while the window is hidden.
    Show();
    PaintBackdrop();
}

void TCityWindow::LeaveCity() {
    if (FScenario)
        GameSession::LeaveTown(*FScenario, this);
}

void TCityWindow::TownLeft() {
    // Leaving with no town recorded does nothing.
    if (!FCity)
        return;
    // Only a window on screen closes and brings the map back; the state below is reset either way.
    if (Visible()) {
        FGame.MusicResumePending = false;
        Close();
        if (TMapWindow* map = FGame.MapWindow())
            map->Invalidate();
        // With no music waiting to resume, the map screen starts the scenario's.
        FGame.ShowMapScreen();
        // Sprites are given back only after the map screen is shown again.
        ReleaseSprites();
    }
    ClearPress();
    FSelectedID = 0;
    OpenMerchant = omNone;
    FCity = nullptr;
}

bool TCityWindow::ApplyMoveUnit(int32_t from, int32_t unitID, int32_t to, int32_t row) {
    // False without a scenario, otherwise whatever the rules decide for the move.
    return FScenario && GameSession::MoveTownUnit(*FScenario, from, unitID, to, row, this);
}

void TCityWindow::TownUnitsMoved() {
    // Screen work is skipped for a move by a player not at this machine, or while the window is
    // hidden.
    if (!LocalPlayer() || !Visible())
        return;
    // The selection is fixed first, since the moved unit may have been the selected one, so the
    // merchant panel refreshes for the kept or new selection.
    KeepSelectionAtGate();
    LayOutPanels();
    RefreshMerchantPanel();
}

void TCityWindow::PaintBackdrop() {
    TMapWindow* map = FGame.MapWindow();
    if (!Visible() || !map || !map->RenderSurface())
        return;
    // Draws straight onto the map window's render surface: the town picture, then the open
    // building's picture over it at the same origin.
    if (TownPicture)
        Gfx::DrawSprite(TownPicture, map->RenderSurface(), 0, 0, 0, nullptr);
    if (BuildingPicture)
        Gfx::DrawSprite(BuildingPicture, map->RenderSurface(), 0, 0, 0, nullptr);
}

const TMerchant* TCityWindow::Building(int building) const {
    return FCity ? GameSession::MerchantOf(*FCity, building) : nullptr;
}

void TCityWindow::ArrangeBuildingButtons() {
    // After conversations: a script may have taken the selected unit away.
    if (FCity && LocalPlayer() && Visible()) {
        KeepSelectionAtGate();
        RefreshMerchantPanel();
    }
    // The first pass counts the enabled merchants to size the slots.
    int count = 0;
    for (int i = 0; i < CityBuildingCount; ++i)
        if (const TMerchant* merchant = Building(i); merchant && merchant->Enabled)
            ++count;
    // A town without buildings shows no buttons.
    const int slot = count > 0 ? ButtonAreaWidth / count : 0;
    // k counts only enabled buttons, so disabled buildings leave no gap: with four enabled and
    // 100-pixel buttons, slot is 740 / 4 = 185 and the third gets x = 30 + 2 * 185 + (185 - 100) /
    // 2 = 442.
    int k = 0;
    for (int i = 0; i < CityBuildingCount; ++i) {
        TMenuButton* button = BuildingButtons[size_t(i)];
        TTextLabel* label = BuildingLabels[size_t(i)];
        const TMerchant* merchant = Building(i);
        if (!merchant || !merchant->Enabled) {
            button->Hide();
            button->Disable();
            label->Hide();
            continue;
        }
        Gfx::TSprite* picture = ButtonPictures[size_t(i)];
        // A building without its own picture falls back to the common menu sprite; with neither, a
        // fixed 100 by 30 size is set instead.
        button->SetBackground(picture ? picture : CommonSprite(csMenuButton));
        button->AutoSize();
        if (!picture && !CommonSprite(csMenuButton))
            button->SetSize(DefaultButtonWidth, DefaultButtonHeight);
        button->CenterTextHorizontally();
        button->CenterTextVertically();
        const int x = ButtonAreaLeft + k * slot + (slot - button->Width()) / 2;
        button->SetPosition(x, ButtonY);
        button->Show();
        button->Enable();
        // The merchant's Text1 sits right under the button, at the button's width.
        label->SetCaption(merchant->Text1);
        label->SetPosition(x, ButtonY + button->Height());
        label->SetSize(button->Width(), DefaultButtonHeight);
        label->Show();
        ++k;
    }
}

int TCityWindow::PanelRows(int panel) const {
    // Without a town each panel counts one row.
    if (!FCity)
        return 1;
    switch (panel) {
    case cpnDefenders:
        // Defenders count by the town's RowCount, the others by their list sizes, never below one,
        // so an empty panel still keeps a row of cells.
        return std::max(1, int(FCity->RowCount));
    case cpnOtherUnits:
        return std::max(1, FCity->OtherUnits.Count());
    case cpnCivilians:
        return std::max(1, FCity->Civilians.Count());
    default:
        return 1;
    }
}

void TCityWindow::LayOutPanels() {
    // The gate group is always one row at the bottom left, 3 * 94 = 282 wide.
    GateGroupPanel->RowCount = 1;
    GateGroupPanel->SetPosition(0, WindowHeight - CellHeight);
    GateGroupPanel->SetSize(GateGroupPanel->ColumnCount * CellWidth, CellHeight);
    const std::array<TFaceControl*, CityListPanels> panels{DefendersPanel, OtherUnitsPanel,
                                                           CiviliansPanel};
    for (int i = 0; i < CityListPanels; ++i) {
        TFaceControl& panel = *panels[size_t(i)];
        // A collapsed panel holds one row; an expanded one every row PanelRows gives.
        panel.RowCount = Expanded[size_t(i)] ? PanelRows(cpnDefenders + i) : 1;
        const int visible = panel.VisibleRows();
        // Anchored at the bottom: with 4 visible rows a panel spans y 80 to 600.
        panel.SetPosition(ListPanels[i].PanelX, WindowHeight - visible * CellHeight);
        panel.SetSize(panel.ColumnCount * CellWidth, visible * CellHeight);
        // The button shows what a press does: collapse an expanded panel, expand another.
        const int sprite = Expanded[size_t(i)] ? csCollapseButton : csExpandButton;
        ExpandButtons[size_t(i)]->SetSprites(CommonSprite(sprite), CommonSprite(sprite + 1),
                                             CommonSprite(sprite + 1), CommonSprite(sprite));
        TSpriteScrollBar& bar = *PanelScrollBars[size_t(i)];
        // A scroll bar shows only past four rows, so six rows give a range of 0..2; otherwise
        // range and position go back to 0, so the panel is shown from its top row.
        if (panel.RowCount > ScrollingRows) {
            bar.SetRange(0, panel.RowCount - ScrollingRows);
            bar.UpdatePosition(false);
            bar.Show();
            bar.Enable();
        } else {
            bar.SetRange(0, 0);
            bar.SetPositionValue(0);
            bar.UpdatePosition(false);
            bar.Hide();
            bar.Disable();
        }
    }
}

// Sets the selection and refreshes the merchant panel, where SetSelection alone leaves the panel
// as it was.
void TCityWindow::SelectUnit(TUnit* unit) {
    SetSelection(unit);
    RefreshMerchantPanel();
}

void TCityWindow::SetSelection(const TUnit* unit) {
    // Only the identifier is kept; 0 means none.
    FSelectedID = unit ? unit->ID : 0;
}

TUnit* TCityWindow::SelectedUnit() const {
    const TCity* town = EnteredTown();
    if (!town || FSelectedID == 0)
        return nullptr;
    // Looked up afresh in the gate group each time, so a unit that left it reads as null.
    return town->GateGroup->FindUnitByID(FSelectedID);
}

void TCityWindow::KeepSelectionAtGate() {
    const TCity* town = EnteredTown();
    // A selection that still exists is kept; only a vanished one falls back to the first gate
    // unit, or none.
    if (!town || SelectedUnit())
        return;
    const TGroup& gate = *town->GateGroup;
    SetSelection(gate.UnitCount() > 0 ? gate.UnitAt(0) : nullptr);
}

TUnit* TCityWindow::UnitAt(int panel, int row, int column) const {
    if (!FCity || row < 0 || column < 0)
        return nullptr;
    switch (panel) {
    case cpnGateGroup:
        // Gate cells are column numbers in the single row, below MaxGroupUnits.
        return row == 0 && column < MaxGroupUnits ? FCity->GateGroup->UnitAt(column) : nullptr;
    case cpnDefenders: {
        if (column >= DefenderRowSize)
            return nullptr;
        // Defender cells count row by row: row r, column c is place r * DefenderRowSize + c, and
        // places from DefenderPlaceCount on are empty.
        const int place = row * DefenderRowSize + column;
        return place < FCity->DefenderPlaceCount() ? FCity->DefenderAt(place) : nullptr;
    }
    case cpnOtherUnits:
        // Other units and civilians are one-column lists indexed by row.
        return column == 0 && row < FCity->OtherUnits.Count() ? FCity->OtherUnits[row] : nullptr;
    case cpnCivilians:
        return column == 0 && row < FCity->Civilians.Count() ? FCity->Civilians[row] : nullptr;
    default:
        return nullptr;
    }
}

void TCityWindow::SelectOtherGateUnit(const TUnit* leaving) {
    const TCity* town = EnteredTown();
    // The selection moves only when the leaving unit is the selected one.
    if (!town || leaving != SelectedUnit())
        return;
    const TGroup& gate = *town->GateGroup;
    // With gate units A, B and C, A leaving selects B and B leaving selects A; a lone unit leaving
    // clears the selection.
    if (gate.UnitCount() > 1)
        SetSelection(gate.UnitAt(gate.UnitAt(0) == leaving ? 1 : 0));
    else
        SetSelection(nullptr);
}

void TCityWindow::ClearPress() {
    PressPending = false;
    Dragging = false;
    PressedUnit = nullptr;
    PressPanel = cpnNone;
}

} // namespace Main
