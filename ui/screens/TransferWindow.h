// The unit transfer between two scenarios of a campaign: the units carried over stand in
// the "Available:" grid, the units going into the next scenario in the "Transferred:"
// grid, and the player drags or double-clicks them across, up to the next scenario's
// limit. Units the scenario requires stay in the transferred grid. "DONE" closes the
// window with modal result 1.
//
//   TTransferWindow window(windowSystem, scenario, transfer);
//   window.ShowModal(true);
#pragma once

#include "ui/widgets/SpriteScrollBar.h"
#include "ui/widgets/VRNWindow.h"

#include <array>
#include <cstdint>

namespace GameData {
class TScenario;
class TTransfer;
class TUnit;
} // namespace GameData
namespace Gfx {
class TFont;
class TSprite;
} // namespace Gfx

namespace Main {

class TButtonLabel;
class TFaceControl;
class TMenuButton;

// The grids, as the drag record names the one a unit came from.
enum TTransferGrid : int {
    tgNone = -1,
    tgAvailable = 0,
    tgTransferred = 1,
};

class TTransferWindow : public TVRNWindow {
public:
    static constexpr int Columns = 3;
    static constexpr int VisibleRows = 3;
    static constexpr int CellWidth = 103;
    static constexpr int CellHeight = 132;
    // A press becomes a drag once the mouse is this far from the press point either way.
    static constexpr int DragDistance = 6;

    // The transfer's units are moved in place; both must outlive the window.
    TTransferWindow(DXWin::TDXWindowSystem* windowSystem, GameData::TScenario* scenario,
                    GameData::TTransfer* transfer);
    ~TTransferWindow() override;

    // Gives back what it holds first.
    void AcquireGraphics();
    void ReleaseGraphics();
    // Rows and scroll bars of both grids after their cell counts.
    void UpdateLayout();

    void Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) override;
    void MouseMove(DXWin::TShiftState shift, int x, int y) override;
    void MouseUp(int button, DXWin::TShiftState shift, int x, int y) override;

    // Mouse on a grid's cell, in screen pixels.
    void GridMouseDown(int grid, int button, int x, int y);
    void GridDblClick(int grid, int button, int x, int y);

    // How a cell is drawn, with the mouse where the window system has it.
    struct TCellLook {
        bool Drawn = false; // within the grid's cells
        GameData::TUnit* Unit = nullptr;
        ClassLib::AnsiString Caption;
        bool Lit = false;
        bool Disabled = false;
    };
    TCellLook CellLook(int grid, int index) const;

    // The unit at an index of a grid's list; null beyond it.
    GameData::TUnit* UnitAt(int grid, int index) const;
    int CellCount(int grid) const;
    // The index of the grid's cell under a screen point, counted with the scroll
    // position; -1 outside its rows and columns.
    int CellIndexAt(int grid, int x, int y) const;
    // The grid whose cell lies under a screen point; tgNone when no grid's is.
    int GridAt(int x, int y) const;
    // Whether one more unit may join the transferred list.
    bool HasRoomToTransfer() const;
    TFaceControl* Grid(int grid) const;

    GameData::TScenario* const Scenario;
    GameData::TTransfer* const Transfer;
    // Every unit that could come back to the available grid has a cell there.
    int AvailableCells = 0;
    // The scenario's limit, or more when the scenario requires more units than that.
    int TransferredCells = 0;

    // Left button held on a unit, drag not yet started.
    bool PressPending = false;
    bool Dragging = false;
    struct TDragRecord {
        GameData::TUnit* Unit = nullptr;
        int PressX = 0, PressY = 0; // screen pixels
        int GrabX = 0, GrabY = 0;   // mouse less the cell's origin
        int SourceGrid = tgNone;
    } Drag;

    // Held from AcquireGraphics to ReleaseGraphics.
    Gfx::TSprite* Backdrop = nullptr;
    Gfx::TSprite* FaceFrame = nullptr;
    std::array<Gfx::TSprite*, ScrollBarSpriteCount> ScrollBarSprites{};
    Gfx::TSprite* ButtonBackground = nullptr;
    Gfx::TSprite* TitleRibbon = nullptr;
    // Normal, hover, pressed, disabled.
    std::array<Gfx::TFont*, 4> ButtonFonts{};
    Gfx::TFont* CaptionFont = nullptr;
    Gfx::TFont* LabelFont = nullptr;

    // Children; the window owns them.
    TFaceControl* AvailableGrid = nullptr;
    TSpriteScrollBar* AvailableScrollBar = nullptr;
    TFaceControl* TransferredGrid = nullptr;
    TSpriteScrollBar* TransferredScrollBar = nullptr;
    TMenuButton* DoneButton = nullptr;
    TButtonLabel* AvailableLabel = nullptr;
    TButtonLabel* TransferredLabel = nullptr;

private:
    TFaceControl* MakeGrid(int grid, int x, int y, TSpriteScrollBar*& bar);
    void DrawCell(int grid, int row, int column, const Win32::RECT& rect,
                  Win32::IDirectDrawSurface7* target);
    void StartDrag();
    // Back to idle: no press, no drag, no drag painter.
    void EndDrag();
    void Drop(int x, int y);
    // Moves a unit that is not required to the other list, within the limit.
    void MoveAcross(int fromGrid, GameData::TUnit& unit);
};

} // namespace Main
