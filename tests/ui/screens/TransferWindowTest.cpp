// The unit transfer window on a tiny scenario: its controls, the grids' rows and scroll
// bars, units dragged and double-clicked between the grids up to the scenario's limit,
// required units held in place, and "DONE".
#include "ui/screens/TransferWindow.h"

#include "engine/app/DXApplication.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/scenario/Transfer.h"
#include "tests/engine/widgets/WidgetFixture.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"
#include "ui/screens/FaceControl.h"
#include "ui/widgets/MenuButtons.h"

#include <memory>
#include <vector>

namespace {

using namespace GameData;
using Main::tgAvailable;
using Main::tgTransferred;
using Main::TTransferWindow;

class TransferWindowTest : public WidgetTest {
protected:
    static constexpr int FootmanID = 1;

    TransferWindowTest() {
        Data.AddUnitPrototype(FootmanID, "Footman");
        // Headless: a modal window shows and returns at once.
        DXApp::Application = nullptr;
    }
    ~TransferWindowTest() override { Window.reset(); }

    // Units of the transfer get IDs from 1 in the order made.
    TUnit* AddUnit(Data::TDataList<TUnit>& list, bool required = false, bool fromScenario = false) {
        std::unique_ptr<TUnit> unit = TestSupport::MakeUnit(FootmanID);
        unit->ID = ++LastID;
        unit->Required = required;
        unit->FromScenario = fromScenario;
        return list.Add(std::move(unit));
    }
    void AddAvailable(int count) {
        for (int i = 0; i < count; ++i)
            AddUnit(Transfer.Available);
    }
    TTransferWindow& Open(uint32_t limit) {
        World.Scenario->MaxTransferUnits = limit;
        Window = std::make_unique<TTransferWindow>(&Windows, World.Scenario.get(), &Transfer);
        Window->Show();
        Windows.ProcessRequests();
        return *Window;
    }

    // The centre of a grid's cell (row and column as shown).
    static int CellX(int grid, int column) {
        return (grid == tgAvailable ? 55 : 430) + column * 103 + 49;
    }
    static int CellY(int row) { return 125 + row * 132 + 51; }
    void Press(int x, int y) {
        MoveTo(x, y);
        Mouse(Win32::WM_LBUTTONDOWN, x, y, Win32::MK_LBUTTON);
    }
    void Drag(int fromX, int fromY, int toX, int toY) {
        Press(fromX, fromY);
        MoveTo((fromX + toX) / 2, (fromY + toY) / 2);
        MoveTo(toX, toY);
        Mouse(Win32::WM_LBUTTONUP, toX, toY);
    }
    void DoubleClick(int x, int y) {
        ClickAt(x, y);
        Mouse(Win32::WM_LBUTTONDBLCLK, x, y, Win32::MK_LBUTTON);
        Mouse(Win32::WM_LBUTTONUP, x, y);
    }
    static std::vector<uint32_t> IDs(const Data::TDataList<TUnit>& list) {
        std::vector<uint32_t> ids;
        for (const TUnit* unit : list)
            ids.push_back(unit->ID);
        return ids;
    }

    TestSupport::TTestGameData Data;
    TestSupport::TTinyWorld World;
    TTransfer Transfer;
    std::unique_ptr<TTransferWindow> Window;
    uint32_t LastID = 0;
};

TEST_F(TransferWindowTest, TheControlsStandWhereTheLayoutPutsThemAndDoneClosesWithOne) {
    TTransferWindow& window = Open(2);
    EXPECT_EQ(window.Width(), 800);
    EXPECT_EQ(window.Height(), 600);
    EXPECT_TRUE(window.Modal());
    const struct {
        const DXWin::TDXControl* Control;
        int X, Y;
    } places[] = {
        {window.AvailableGrid, 55, 125},       {window.TransferredGrid, 430, 125},
        {window.AvailableScrollBar, 363, 133}, {window.TransferredScrollBar, 738, 133},
        {window.DoneButton, 614, 18},          {window.AvailableLabel, 127, 84},
        {window.TransferredLabel, 502, 84},
    };
    for (const auto& place : places) {
        EXPECT_EQ(place.Control->X(), place.X);
        EXPECT_EQ(place.Control->Y(), place.Y);
    }
    EXPECT_EQ(window.AvailableGrid->Width(), 309);
    EXPECT_EQ(window.AvailableGrid->Height(), 396);
    EXPECT_EQ(window.TransferredScrollBar->Height(), 382);
    EXPECT_EQ(window.DoneButton->Text(), "DONE");
    EXPECT_EQ(window.DoneButton->Hint(), "Finish transferring");
    EXPECT_EQ(window.AvailableLabel->Text(), "Available:");
    EXPECT_EQ(window.TransferredLabel->Text(), "Transferred:");

    // The labels take no clicks; DONE does.
    int clicks = 0;
    window.AvailableLabel->OnClick = [&](DXWin::TDXControl*) { ++clicks; };
    ClickAt(130, 90);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(window.Visible());
    ClickAt(620, 22);
    EXPECT_EQ(window.ModalResult(), 1);
    EXPECT_FALSE(window.Visible());
}

TEST_F(TransferWindowTest, GridsScrollFromTheirFourthRow) {
    const struct {
        int Available;
        uint32_t Limit;
        bool AvailableBar;
        int AvailableRange; // the bar's maximum
        bool TransferredBar;
    } cases[] = {
        {0, 0, false, 0, false},
        {9, 9, false, 0, false},
        {10, 3, true, 1, false},
        {13, 10, true, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Available);
        Window.reset();
        Transfer.Clear();
        AddAvailable(c.Available);
        TTransferWindow& window = Open(c.Limit);
        EXPECT_EQ(window.AvailableCells, c.Available);
        EXPECT_EQ(window.TransferredCells, int(c.Limit));
        EXPECT_EQ(window.AvailableScrollBar->Visible(), c.AvailableBar);
        EXPECT_EQ(window.AvailableScrollBar->Maximum(), c.AvailableRange);
        EXPECT_EQ(window.TransferredScrollBar->Visible(), c.TransferredBar);
        // Empty cells are drawn up to the count, none beyond it.
        EXPECT_EQ(window.CellLook(tgTransferred, int(c.Limit) - 1).Drawn, c.Limit > 0);
        EXPECT_FALSE(window.CellLook(tgTransferred, int(c.Limit)).Drawn);
    }

    // Scrolled one row down, the first row shows the fourth.
    Window->AvailableGrid->Scroll(1);
    EXPECT_EQ(Window->CellIndexAt(tgAvailable, CellX(tgAvailable, 0), CellY(0)), 3);
    EXPECT_EQ(Window->GridAt(CellX(tgAvailable, 0), CellY(2)), tgAvailable);
}

TEST_F(TransferWindowTest, AUnitDragsIntoTheTransferredGridAndBack) {
    AddAvailable(2);
    TTransferWindow& window = Open(2);
    // Grabbed at the cell's centre: the portrait's corner is (40, 40) up and left of it.
    Press(CellX(tgAvailable, 1), CellY(0));
    MoveTo(300, 300);
    EXPECT_TRUE(window.Dragging);
    EXPECT_EQ(window.Drag.Unit, Transfer.Available[1]);
    EXPECT_EQ(window.Drag.GrabX, 40);
    EXPECT_EQ(window.Drag.GrabY, 40);
    // Its own cell is empty while it is away, and cells under the mouse light up.
    EXPECT_EQ(window.CellLook(tgAvailable, 1).Unit, nullptr);
    MoveTo(CellX(tgTransferred, 1), CellY(0));
    EXPECT_TRUE(window.CellLook(tgTransferred, 1).Lit);
    Mouse(Win32::WM_LBUTTONUP, CellX(tgTransferred, 1), CellY(0));
    EXPECT_EQ(IDs(Transfer.Available), std::vector<uint32_t>{1});
    EXPECT_EQ(IDs(Transfer.Transferred), std::vector<uint32_t>{2});
    EXPECT_FALSE(window.Dragging);
    EXPECT_EQ(window.Drag.Unit, nullptr);

    // Back; a drop outside the grids' cells or within the same grid changes nothing.
    Drag(CellX(tgTransferred, 0), CellY(0), 400, 560);
    Drag(CellX(tgTransferred, 0), CellY(0), CellX(tgTransferred, 1), CellY(0));
    Drag(CellX(tgTransferred, 0), CellY(0), CellX(tgAvailable, 2), CellY(0));
    EXPECT_EQ(IDs(Transfer.Transferred), std::vector<uint32_t>{2});
    Drag(CellX(tgTransferred, 0), CellY(0), CellX(tgAvailable, 1), CellY(0));
    EXPECT_EQ(IDs(Transfer.Available), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Transfer.Transferred.Count(), 0);
}

TEST_F(TransferWindowTest, ADragStartsSixPixelsFromThePress) {
    AddAvailable(1);
    TTransferWindow& window = Open(1);
    const int x = CellX(tgAvailable, 0), y = CellY(0);
    const struct {
        int DX, DY;
        bool Drags;
    } moves[] = {{5, 5, false}, {-5, -5, false}, {5, -5, false},
                 {6, 0, true},  {0, -6, true},   {-6, 5, true}};
    for (const auto& move : moves) {
        SCOPED_TRACE(testing::Message() << move.DX << ", " << move.DY);
        Press(x, y);
        MoveTo(x + move.DX, y + move.DY);
        EXPECT_EQ(window.Dragging, move.Drags);
        EXPECT_EQ(window.PressPending, !move.Drags);
        // Released where it was pressed: the unit stays.
        Mouse(Win32::WM_LBUTTONUP, x, y);
        EXPECT_FALSE(window.Dragging || window.PressPending);
        EXPECT_EQ(Transfer.Available.Count(), 1);
    }
}

TEST_F(TransferWindowTest, WithTheTransferredListFullNothingMoreGoesIn) {
    AddAvailable(3);
    TTransferWindow& window = Open(1);
    DoubleClick(CellX(tgAvailable, 0), CellY(0));
    EXPECT_EQ(IDs(Transfer.Transferred), std::vector<uint32_t>{1});
    EXPECT_FALSE(window.HasRoomToTransfer());

    Drag(CellX(tgAvailable, 0), CellY(0), CellX(tgTransferred, 0), CellY(0));
    DoubleClick(CellX(tgAvailable, 1), CellY(0));
    EXPECT_EQ(IDs(Transfer.Available), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(IDs(Transfer.Transferred), std::vector<uint32_t>{1});

    // A double click sends one back, and the room it leaves takes another.
    DoubleClick(CellX(tgTransferred, 0), CellY(0));
    EXPECT_EQ(IDs(Transfer.Available), (std::vector<uint32_t>{2, 3, 1}));
    DoubleClick(CellX(tgAvailable, 1), CellY(0));
    EXPECT_EQ(IDs(Transfer.Transferred), std::vector<uint32_t>{3});
    EXPECT_FALSE(window.PressPending);
}

TEST_F(TransferWindowTest, ARequiredUnitStaysAndIsDrawnDisabled) {
    AddUnit(Transfer.Transferred, true);
    AddUnit(Transfer.Available, false, true);
    TTransferWindow& window = Open(3);
    // Pressing and moving it far starts nothing; a double click sends nothing back.
    Press(CellX(tgTransferred, 0), CellY(0));
    EXPECT_FALSE(window.PressPending);
    MoveTo(100, 500);
    EXPECT_FALSE(window.Dragging);
    Mouse(Win32::WM_LBUTTONUP, 100, 500);
    DoubleClick(CellX(tgTransferred, 0), CellY(0));
    EXPECT_EQ(IDs(Transfer.Transferred), std::vector<uint32_t>{1});

    // Under the mouse it stays dark, unless a unit is being dragged over it.
    MoveTo(CellX(tgTransferred, 0), CellY(0));
    Main::TTransferWindow::TCellLook look = window.CellLook(tgTransferred, 0);
    EXPECT_TRUE(look.Disabled);
    EXPECT_FALSE(look.Lit);
    EXPECT_EQ(look.Caption, "");
    Press(CellX(tgAvailable, 0), CellY(0));
    MoveTo(CellX(tgTransferred, 0), CellY(0));
    ASSERT_TRUE(window.Dragging);
    EXPECT_TRUE(window.CellLook(tgTransferred, 0).Lit);
    Mouse(Win32::WM_LBUTTONUP, CellX(tgTransferred, 1), CellY(0));

    // The unit the scenario handed over is marked new, wherever it stands.
    look = window.CellLook(tgTransferred, 1);
    EXPECT_EQ(look.Unit, Transfer.Transferred[1]);
    EXPECT_EQ(look.Caption, "NEW");
    EXPECT_FALSE(look.Disabled);
}

TEST_F(TransferWindowTest, RequiredUnitsBeyondTheLimitAllHaveCells) {
    // The next scenario takes two units but requires three.
    for (int i = 0; i < 3; ++i)
        AddUnit(Transfer.Transferred, true);
    AddAvailable(1);
    // One was chosen before (a transfer loaded from a saved game): it may come back.
    AddUnit(Transfer.Transferred);
    TTransferWindow& window = Open(2);
    EXPECT_EQ(window.TransferredCells, 4);
    EXPECT_EQ(window.AvailableCells, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window.CellLook(tgTransferred, i).Unit, Transfer.Transferred[i]) << i;

    DoubleClick(CellX(tgTransferred, 0), CellY(1));
    EXPECT_EQ(IDs(Transfer.Available), (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(window.CellLook(tgAvailable, 1).Unit, Transfer.Available[1]);
    // Above the limit still: nothing goes in.
    Drag(CellX(tgAvailable, 1), CellY(0), CellX(tgTransferred, 0), CellY(1));
    DoubleClick(CellX(tgAvailable, 0), CellY(0));
    EXPECT_EQ(IDs(Transfer.Transferred), (std::vector<uint32_t>{1, 2, 3}));
}

} // namespace
