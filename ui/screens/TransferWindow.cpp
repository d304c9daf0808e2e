// The unit transfer window: its controls, graphics, layout, drawing and the moves of
// units between the two grids.
#include "ui/screens/TransferWindow.h"

#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/data/GlobalData.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/Transfer.h"
#include "ui/game/Game.h"
#include "ui/game/UnitDrawing.h"
#include "ui/screens/FaceControl.h"
#include "ui/widgets/MenuButtons.h"
#include "ui/widgets/WidgetArt.h"

#include <algorithm>
#include <cstdlib>

namespace Main {

using namespace GameData;
using Data2::GlobalData;

namespace {

// The options are passed unchanged to TVRNWindow; the window itself never reads them.
constexpr uint32_t WindowOptions = 0x110000;
// Each grid control is created enabled and visible. Its scroll bar is shown or hidden later by
// UpdateLayout.
constexpr uint32_t Shown = DXWin::csEnabled | DXWin::csVisible;

// Where the window finds its sprites: slots of the global data's common sprite table,
// and the backdrop's slot of its picture table.
constexpr int cgFaceFrame = 1086;
constexpr int cgPortraitLit = 1060;
constexpr int cgTitleRibbon = 1142;
constexpr int cgButtonBackground = 1144;
constexpr int cgFirstScrollBarPart = 1149;
constexpr int pgTransferBackdrop = 32;

// ButtonFontIDs[i] fills ButtonFonts[i]. SetFonts hands them to the DONE button in that order:
// normal, hover, pressed, disabled.
constexpr int ButtonFontIDs[4] = {22, 23, 24, 25};
constexpr int CaptionFontID = 21;
constexpr int LabelFontID = 26;
// This spacing is set on the button and label fonts while the window holds them; ReleaseFont puts
// 0 back.
constexpr int NarrowedSpacing = -3;

// Positions are window pixels. The transferred grid stands 375 pixels right of the available one,
// on the same top line.
constexpr int AvailableGridX = 55, TransferredGridX = 430, GridY = 125;
// The bar's 382 pixels, starting 8 below the grid's top, end 6 above the bottom of the
// 396-pixel-high grid (3 rows of 132).
constexpr int ScrollBarDown = 8, ScrollBarWidth = 15, ScrollBarHeight = 382;
constexpr int ScrollArrowLength = 15, ScrollThumbLength = 26;
constexpr int DoneX = 614, DoneY = 18;
constexpr int AvailableLabelX = 127, TransferredLabelX = 502, LabelY = 84;
// The ribbon and the title are both centred on x 400 of the 800-pixel-wide window.
constexpr int TitleCentreX = 400, RibbonY = 15, TitleY = 19;
// A limit read from a scenario file is trusted only this far.
constexpr uint32_t MostCells = 999;
// Where the unit sheet stands: in the middle of the screen.
constexpr int SheetX = (800 - 540) / 2, SheetY = (600 - 560) / 2;

// Returns null when the slot lists no sprite or there is no global data. Otherwise it takes a hold
// by the listed sprite's ID, which ReleaseCommon later gives back.
Gfx::TSprite* AcquireCommon(int slot) {
    // The table lends its sprites; a hold of our own keeps one for as long as we draw it.
    const Gfx::TSprite* listed = CommonSprite(slot);
    return listed && GlobalData ? GlobalData->CommonLibrary.TryAcquireSprite(listed->ID) : nullptr;
}

// The pointer is taken by reference and nulled, so releasing the same member twice gives back only
// one hold.
void ReleaseCommon(Gfx::TSprite*& sprite) {
    if (sprite && GlobalData)
        GlobalData->CommonLibrary.ReleaseSpriteByPointer(sprite);
    sprite = nullptr;
}

// Null while the global data has no font by that ID (data made in code for tests).
Gfx::TFont* AcquireFont(int id, int spacing) {
    // A negative FindFontDescription result means no font has that ID.
    if (!GlobalData || GlobalData->FindFontDescription(id) < 0)
        return nullptr;
    Gfx::TFont* font = GlobalData->GetFont(id);
    // The spacing is set on the font object GetFont returns, so it applies to whoever draws with
    // it until ReleaseFont resets it to 0.
    font->CharacterSpacing = spacing;
    return font;
}

// The fonts are shared: other screens holding them get their own spacing back.
void ReleaseFont(Gfx::TFont*& font) {
    if (font && GlobalData) {
        font->CharacterSpacing = 0;
        GlobalData->ReleaseFont(font);
    }
    font = nullptr;
}

// Only frame 0 is drawn. Null sprites and sprites with no drawable frame are skipped, and clip may
// be null, as in the drag painter.
void DrawAt(Gfx::TSprite* sprite, Win32::IDirectDrawSurface7* target, int x, int y,
            const Win32::RECT* clip) {
    if (sprite && sprite->DrawableFrameCount() > 0)
        Gfx::DrawSprite(sprite, target, 0, x, y, clip);
}

// Shared by the DONE button and both labels, since a TButtonLabel is passed as a TMenuButton&.
// AcquireGraphics calls it after the fonts are set.
void StyleLabel(TMenuButton& button, Gfx::TSprite* background) {
    button.SetBackground(background);
    button.AutoSize();
    button.CenterTextHorizontally();
    button.CenterTextVertically();
}

} // namespace

TTransferWindow::TTransferWindow(DXWin::TDXWindowSystem* windowSystem, TScenario* scenario,
                                 TTransfer* transfer)
    : TVRNWindow(windowSystem, WindowOptions, 0), Scenario(scenario), Transfer(transfer) {
    SetSize(800, 600);
    // Without a transfer, both cell counts stay 0, so each grid shows only its three empty-looking
    // rows.
    if (Transfer) {
        // Units transferred but not required may come back: they need cells here too.
        AvailableCells = Transfer->Available.Count();
        for (const TUnit* unit : Transfer->Transferred)
            if (!unit->Required)
                ++AvailableCells;
        // For example, with a limit of 5 and 7 units transferred (more than the limit, as required
        // units can make it), there are 7 cells; with 2 transferred there are 5. With no scenario,
        // the limit is 0 and the count of transferred units decides.
        const uint32_t limit = Scenario ? std::min(Scenario->MaxTransferUnits, MostCells) : 0;
        TransferredCells = std::max(int(limit), Transfer->Transferred.Count());
    }

    // The grids and scroll bars must exist before AcquireGraphics, which calls SetSprites on both
    // bars without checking for null.
    AvailableGrid = MakeGrid(tgAvailable, AvailableGridX, GridY, AvailableScrollBar);
    TransferredGrid = MakeGrid(tgTransferred, TransferredGridX, GridY, TransferredScrollBar);

    DoneButton = new TMenuButton(this, this);
    DoneButton->SetPosition(DoneX, DoneY);
    DoneButton->SetText("DONE");
    DoneButton->SetHint("Finish transferring");
    DoneButton->OnClick = [this](DXWin::TDXControl*) {
        SetModalResult(1);
        Close();
    };
    AvailableLabel = new TButtonLabel(this, this);
    AvailableLabel->SetPosition(AvailableLabelX, LabelY);
    AvailableLabel->SetText("Available:");
    TransferredLabel = new TButtonLabel(this, this);
    TransferredLabel->SetPosition(TransferredLabelX, LabelY);
    TransferredLabel->SetText("Transferred:");

    // AcquireGraphics needs the button and labels built above. UpdateLayout needs the cell counts
    // and the grids.
    AcquireGraphics();
    UpdateLayout();
}

// EndDrag comes first, so the window system drops the cursor painter that captures this window
// before it is destroyed.
TTransferWindow::~TTransferWindow() {
    EndDrag();
    ReleaseGraphics();
}

// Builds one grid with its scroll bar. The handlers convert control-local points to screen points,
// so GridMouseDown and GridDblClick work in the same screen pixels as MouseMove and MouseUp.
TFaceControl* TTransferWindow::MakeGrid(int grid, int x, int y, TSpriteScrollBar*& bar) {
    auto* control = new TFaceControl(this, this, Shown);
    control->ColumnCount = Columns;
    control->VisibleRowCount = VisibleRows;
    control->CellWidth = CellWidth;
    control->CellHeight = CellHeight;
    control->SetPosition(x, y);
    control->OnDrawCell = [this, grid](int row, int column, const Win32::RECT& rect,
                                       Win32::IDirectDrawSurface7* target) {
        DrawCell(grid, row, column, rect, target);
    };
    // The grid number is captured, so the same handler code serves both grids.
    control->OnMouseDown = [this, grid, control](int button, DXWin::TShiftState, int cx, int cy) {
        const Win32::POINT at = control->LocalToScreen({cx, cy});
        GridMouseDown(grid, button, at.x, at.y);
    };
    control->OnDblClick = [this, grid, control](int button, DXWin::TShiftState, int cx, int cy) {
        const Win32::POINT at = control->LocalToScreen({cx, cy});
        GridDblClick(grid, button, at.x, at.y);
    };

    bar = new TSpriteScrollBar(this, DXWin::sbVertical, ScrollArrowLength, ScrollThumbLength);
    // The bar starts at x + 3 × 103 − 1, so its first column overlaps the grid's last pixel: 363
    // for the available grid.
    bar->SetPosition(x + Columns * CellWidth - 1, y + ScrollBarDown);
    bar->SetSize(ScrollBarWidth, ScrollBarHeight);
    control->ScrollBar = bar;
    return control;
}

// It releases first, so calling it again does not leave a second hold on each sprite and font.
void TTransferWindow::AcquireGraphics() {
    ReleaseGraphics();
    // The picture ID for the backdrop comes from PictureIDs at slot 32, and the sprite comes from
    // the picture library rather than the common one.
    if (GlobalData)
        Backdrop = GlobalData->PictureLibrary.TryAcquireSprite(
            uint32_t(GlobalData->PictureIDs[pgTransferBackdrop]));
    FaceFrame = AcquireCommon(cgFaceFrame);
    for (int i = 0; i < ScrollBarSpriteCount; ++i)
        ScrollBarSprites[size_t(i)] = AcquireCommon(cgFirstScrollBarPart + i);
    ButtonBackground = AcquireCommon(cgButtonBackground);
    TitleRibbon = AcquireCommon(cgTitleRibbon);
    for (size_t i = 0; i < ButtonFonts.size(); ++i)
        ButtonFonts[i] = AcquireFont(ButtonFontIDs[i], NarrowedSpacing);
    CaptionFont = AcquireFont(CaptionFontID, 0);
    LabelFont = AcquireFont(LabelFontID, NarrowedSpacing);

    // Both bars are given the same array. A part whose slot lists no sprite stays null.
    AvailableScrollBar->SetSprites(ScrollBarSprites);
    TransferredScrollBar->SetSprites(ScrollBarSprites);
    DoneButton->SetFonts(ButtonFonts[0], ButtonFonts[1], ButtonFonts[2], ButtonFonts[3]);
    StyleLabel(*DoneButton, ButtonBackground);
    for (TButtonLabel* label : {AvailableLabel, TransferredLabel}) {
        label->SetFont(LabelFont);
        StyleLabel(*label, ButtonBackground);
    }
}

// This mirrors AcquireGraphics. The backdrop goes back to the picture library, everything else
// through ReleaseCommon and ReleaseFont.
void TTransferWindow::ReleaseGraphics() {
    if (Backdrop && GlobalData)
        GlobalData->PictureLibrary.ReleaseSpriteByPointer(Backdrop);
    Backdrop = nullptr;
    ReleaseCommon(FaceFrame);
    for (Gfx::TSprite*& sprite : ScrollBarSprites)
        ReleaseCommon(sprite);
    ReleaseCommon(ButtonBackground);
    ReleaseCommon(TitleRibbon);
    for (Gfx::TFont*& font : ButtonFonts)
        ReleaseFont(font);
    ReleaseFont(CaptionFont);
    ReleaseFont(LabelFont);
    // The controls draw with nothing until the next AcquireGraphics.
    if (AvailableScrollBar)
        AvailableScrollBar->SetSprites({});
    if (TransferredScrollBar)
        TransferredScrollBar->SetSprites({});
    if (DoneButton) {
        DoneButton->SetFont(nullptr);
        DoneButton->SetBackground(nullptr);
    }
    for (TButtonLabel* label : {AvailableLabel, TransferredLabel})
        if (label) {
            label->SetFont(nullptr);
            label->SetBackground(nullptr);
        }
}

// Rows are the cells divided by 3, rounded up, and never fewer than the visible rows. For example,
// 10 cells give (10 − 1) / 3 + 1 = 4 rows and a scroll range of 0..1, while 0 to 9 cells give 3
// rows and a hidden bar.
void TTransferWindow::UpdateLayout() {
    for (int grid : {tgAvailable, tgTransferred}) {
        TFaceControl& control = *Grid(grid);
        const int cells = CellCount(grid);
        control.RowCount = std::max(VisibleRows, cells > 0 ? (cells - 1) / Columns + 1 : 0);
        control.SetSize(Columns * CellWidth, VisibleRows * CellHeight);
        TSpriteScrollBar& bar = *(grid == tgAvailable ? AvailableScrollBar : TransferredScrollBar);
        if (control.RowCount > VisibleRows) {
            bar.SetRange(0, control.RowCount - VisibleRows);
            bar.UpdatePosition(false);
            bar.Show();
            bar.Enable();
        } else {
            // The position is reset to 0, so a grid that no longer scrolls is not left showing
            // rows past its top.
            bar.SetRange(0, 0);
            bar.SetPositionValue(0);
            bar.UpdatePosition(false);
            bar.Hide();
            bar.Disable();
        }
    }
}

// Any value other than the two grids, tgNone included, yields null.
TFaceControl* TTransferWindow::Grid(int grid) const {
    return grid == tgAvailable ? AvailableGrid : grid == tgTransferred ? TransferredGrid : nullptr;
}

int TTransferWindow::CellCount(int grid) const {
    return grid == tgAvailable ? AvailableCells : grid == tgTransferred ? TransferredCells : 0;
}

// For tgNone the transferred list is picked, but the grid check then returns null. An index inside
// the grid's cell count but past its list also gives null, which is an empty cell.
TUnit* TTransferWindow::UnitAt(int grid, int index) const {
    if (!Transfer || index < 0)
        return nullptr;
    const auto& list = grid == tgAvailable ? Transfer->Available : Transfer->Transferred;
    return grid != tgNone && index < list.Count() ? list[index] : nullptr;
}

// For example, a local point (210, 140) with scroll position 1 gives column 2 and row 1, so the
// index is (1 + 1) × 3 + 2 = 8. The result is not checked against the cell count; callers do that.
int TTransferWindow::CellIndexAt(int grid, int x, int y) const {
    const TFaceControl* control = Grid(grid);
    if (!control)
        return -1;
    const Win32::POINT local = control->ScreenToLocal({x, y});
    if (local.x < 0 || local.y < 0)
        return -1;
    const int column = local.x / CellWidth, row = local.y / CellHeight;
    // The row limit is the control's own visible rows, so a point in a padding row below them is
    // outside.
    if (column >= Columns || row >= control->VisibleRows())
        return -1;
    return (row + control->ScrollPosition()) * Columns + column;
}

// An index at or past the grid's cell count counts as no grid, so a drop there does nothing.
int TTransferWindow::GridAt(int x, int y) const {
    for (int grid : {tgAvailable, tgTransferred}) {
        const int index = CellIndexAt(grid, x, y);
        if (index >= 0 && index < CellCount(grid))
            return grid;
    }
    return tgNone;
}

// The comparison is unsigned and uses the scenario's raw limit, without the 999 cap applied to the
// cell count.
bool TTransferWindow::HasRoomToTransfer() const {
    return Transfer && Scenario &&
           uint32_t(Transfer->Transferred.Count()) < Scenario->MaxTransferUnits;
}

// Cells inside the cell count are drawn even with no unit. Cells beyond it, in padding rows, are
// not drawn at all.
TTransferWindow::TCellLook TTransferWindow::CellLook(int grid, int index) const {
    TCellLook look;
    if (index < 0 || index >= CellCount(grid))
        return look;
    look.Drawn = true;
    TUnit* unit = UnitAt(grid, index);
    // The dragged unit is under the mouse, not in its cell.
    if (Dragging && unit == Drag.Unit)
        unit = nullptr;
    look.Unit = unit;
    // Units marked FromScenario get the "NEW" caption.
    if (unit && unit->FromScenario)
        look.Caption = "NEW";
    // Only required units in the transferred grid are shown disabled. The same unit would look
    // enabled in the available grid, but required units never move there.
    look.Disabled = unit && grid == tgTransferred && unit->Required;
    const DXWin::TDXWindowSystem* system = GetWindowSystem();
    const bool mouseOver = system && CellIndexAt(grid, system->MouseX(), system->MouseY()) == index;
    // While dragging, whatever cell is under the mouse is lit, even an empty or disabled one, to
    // mark where the drop lands. Otherwise only an enabled unit is lit.
    look.Lit = mouseOver && (Dragging || (unit && !look.Disabled));
    return look;
}

void TTransferWindow::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    DrawAt(Backdrop, target, bounds.left, bounds.top, &bounds);
    if (TitleRibbon)
        DrawAt(TitleRibbon, target, bounds.left + TitleCentreX - TitleRibbon->Width / 2,
               bounds.top + RibbonY, &bounds);
    if (LabelFont) {
        const ClassLib::AnsiString title = "Unit transfer";
        LabelFont->DrawString(target, bounds.left + TitleCentreX - LabelFont->TextWidth(title) / 2,
                              bounds.top + TitleY, &bounds, 0, title);
    }
    TVRNWindow::Draw(target, bounds);
}

void TTransferWindow::DrawCell(int grid, int row, int column, const Win32::RECT& rect,
                               Win32::IDirectDrawSurface7* target) {
    const TCellLook look = CellLook(grid, row * Columns + column);
    if (!look.Drawn)
        return;
    // Portraits are always drawn. The available flag is added unless the cell is disabled, and the
    // overlay flag only when the cell is lit.
    uint32_t flags = ufPortrait;
    if (!look.Disabled)
        flags |= ufAvailable;
    if (look.Lit)
        flags |= ufOverlay;
    DrawUnitFace(FaceFrame, CommonSprite(cgPortraitLit), look.Unit, CaptionFont, look.Caption,
                 flags, rect, target);
}

void TTransferWindow::GridMouseDown(int grid, int button, int x, int y) {
    // One unit at a time: a press while one is being dragged is ignored.
    if (Dragging)
        return;
    const int index = CellIndexAt(grid, x, y);
    // An index of −1 or past the cell count yields no unit, so the press is ignored.
    TUnit* unit = index < CellCount(grid) ? UnitAt(grid, index) : nullptr;
    if (!unit)
        return;
    // A right click opens the unit sheet for any unit, required ones included, and never starts a
    // drag.
    if (button == DXWin::mbRight) {
        if (Game)
            Game->ShowUnitSheet(unit, SheetX, SheetY);
        return;
    }
    if (button != DXWin::mbLeft || unit->Required)
        return;
    const TFaceControl& control = *Grid(grid);
    // CellRect takes a row among the visible ones, so the scroll position is taken off the
    // absolute row.
    const int visibleRow = index / Columns - control.ScrollPosition();
    const Win32::RECT cell = control.CellRect(visibleRow, index % Columns);
    const Win32::POINT origin = control.LocalToScreen({cell.left, cell.top});
    PressPending = true;
    // GrabX and GrabY keep the mouse's offset inside the cell, so the dragged portrait follows the
    // mouse without jumping to its corner.
    Drag = {unit, x, y, x - origin.x, y - origin.y, grid};
}

void TTransferWindow::GridDblClick(int grid, int button, int x, int y) {
    if (button != DXWin::mbLeft || Dragging)
        return;
    // The first click of the pair pressed the unit; it is not dragged now.
    EndDrag();
    const int index = CellIndexAt(grid, x, y);
    if (TUnit* unit = index < CellCount(grid) ? UnitAt(grid, index) : nullptr)
        MoveAcross(grid, *unit);
    UpdateLayout();
}

// For example, after a press at (100, 200), a move to (104, 206) starts the drag because dy is 6.
// A move to (105, 205) does not.
void TTransferWindow::MouseMove(DXWin::TShiftState shift, int x, int y) {
    TVRNWindow::MouseMove(shift, x, y);
    if (PressPending &&
        (std::abs(x - Drag.PressX) >= DragDistance || std::abs(y - Drag.PressY) >= DragDistance))
        StartDrag();
}

// A left release without a drag, a plain click, only clears the pending press. Right and middle
// releases leave a pending press in place.
void TTransferWindow::MouseUp(int button, DXWin::TShiftState shift, int x, int y) {
    TVRNWindow::MouseUp(button, shift, x, y);
    if (button != DXWin::mbLeft)
        return;
    if (Dragging)
        Drop(x, y);
    EndDrag();
    UpdateLayout();
}

// Installs a cursor painter that draws the dragged unit's portrait at the mouse less the grab
// offset. Meanwhile CellLook leaves the unit's own cell empty.
void TTransferWindow::StartDrag() {
    PressPending = false;
    Dragging = true;
    if (DXWin::TDXWindowSystem* system = GetWindowSystem())
        system->SetOnDrawCursor([this](Win32::IDirectDrawSurface7* target, int x, int y) {
            if (Drag.Unit)
                DrawAt(Drag.Unit->Portrait(), target, x - Drag.GrabX, y - Drag.GrabY, nullptr);
        });
}

// The painter is removed only if StartDrag installed one. The drag record is then cleared, so
// CellLook no longer hides any unit.
void TTransferWindow::EndDrag() {
    if (Dragging)
        if (DXWin::TDXWindowSystem* system = GetWindowSystem())
            system->SetOnDrawCursor(nullptr);
    PressPending = false;
    Dragging = false;
    Drag = {};
}

// A drop on the unit's own grid, or outside any grid's cells, leaves the unit where it was.
void TTransferWindow::Drop(int x, int y) {
    if (!Drag.Unit)
        return;
    const int target = GridAt(x, y);
    if (target != tgNone && target != Drag.SourceGrid)
        MoveAcross(Drag.SourceGrid, *Drag.Unit);
}

// A unit from the available grid moves only while there is room under the limit; otherwise nothing
// happens. Required units never move either way.
void TTransferWindow::MoveAcross(int fromGrid, TUnit& unit) {
    if (!Transfer || unit.Required)
        return;
    if (fromGrid == tgAvailable && HasRoomToTransfer())
        Transfer->MoveToTransferred(&unit);
    else if (fromGrid == tgTransferred)
        Transfer->MoveToAvailable(&unit);
}

} // namespace Main
