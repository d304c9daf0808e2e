// The town window's mouse and keys: pressing and dragging units between the places,
// double clicks, the expand, leave and building buttons.
#include "ui/screens/CityWindow.h"

#include "game/world/cities/City.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/ActionValidation.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "ui/game/Game.h"
#include "ui/screens/FaceControl.h"

#include <cstdlib>

namespace Main {

using namespace GameData;

namespace {

// A press becomes a drag once the mouse has moved further than this either way.
constexpr int DragThreshold = 5;
// The Windows virtual-key code for Escape.
constexpr Win32::WPARAM EscapeKey = 27;

} // namespace

// Maps a panel ID to its face control. Any other ID, cpnNone included, gives null, so callers must
// check the result or use an ID that PanelAt returned.
TFaceControl* TCityWindow::PanelControl(int panel) const {
    switch (panel) {
    case cpnGateGroup:
        return GateGroupPanel;
    case cpnDefenders:
        return DefendersPanel;
    case cpnOtherUnits:
        return OtherUnitsPanel;
    case cpnCivilians:
        return CiviliansPanel;
    default:
        return nullptr;
    }
}

// A panel accepts the mouse only when its control is visible and enabled and, unless the control
// sits directly on this window, its parent is as well. A hidden container therefore blocks clicks
// on the panel inside it.
bool TCityWindow::PanelUsable(int panel) const {
    const TFaceControl* control = PanelControl(panel);
    if (!control || !control->Visible() || !control->Enabled())
        return false;
    const DXWin::TDXGroup* container = control->Parent();
    return container == this || (container->Visible() && container->Enabled());
}

// Walks the panels from cpnGateGroup to cpnCivilians, so their IDs must be consecutive. It returns
// the first usable panel whose hit test takes the point, with its row and column; on a miss it
// sets row and column to -1 and returns cpnNone.
int TCityWindow::PanelAt(int x, int y, int& row, int& column) const {
    for (int panel = cpnGateGroup; panel <= cpnCivilians; ++panel) {
        if (!PanelUsable(panel))
            continue;
        const TFaceControl& control = *PanelControl(panel);
        const Win32::POINT local = control.ScreenToLocal({x, y});
        if (control.HitTest(local.x, local.y, row, column))
            return panel;
    }
    row = column = -1;
    return cpnNone;
}

// Returns null while the scenario is busy, so every handler that posts an action goes through this
// check.
TPlayer* TCityWindow::CommandingPlayer() const {
    // Until the last posted action has its result there is no slot for the next.
    return FScenario && !FScenario->IsBusy() ? LocalPlayer() : nullptr;
}

// The town counts as the local side's when its owner index equals the current player's index.
bool TCityWindow::OwnsTown() const {
    return FCity && FScenario && FCity->Owner == FScenario->CurrentPlayerIndex;
}

// Gate-group units can always be pressed, defenders only in the player's own town, and other units
// only when they belong to the current player. Civilians and cpnNone never can.
bool TCityWindow::MayPress(int panel, const TUnit& unit) const {
    switch (panel) {
    case cpnGateGroup:
        return true;
    case cpnDefenders:
        return OwnsTown();
    case cpnOtherUnits:
        return FCity->GetUnitPlayer(unit) == FScenario->CurrentPlayer;
    default:
        return false;
    }
}

void TCityWindow::PostMove(int32_t from, const TUnit& unit, int32_t to, int32_t row) {
    FCity->PostMoveUnit(uint32_t(from), unit.ID, uint32_t(to), row);
}

// A right click on any unit opens its sheet. A left press on a unit that may be pressed only
// records the press; dragging waits for MouseMove. A press in the gate group also selects the unit
// at once.
void TCityWindow::MouseDown(int button, DXWin::TShiftState shift, int x, int y) {
    TVRNWindow::MouseDown(button, shift, x, y);
    MouseX = x;
    MouseY = y;
    if (!FCity || !LocalPlayer())
        return;
    int row = -1, column = -1;
    const int panel = PanelAt(x, y, row, column);
    TUnit* unit = UnitAt(panel, row, column);
    if (!unit)
        return;
    if (button == DXWin::mbRight) {
        FGame.ShowUnitSheet(unit, x, y);
        return;
    }
    if (button != DXWin::mbLeft || !MayPress(panel, *unit))
        return;
    const TFaceControl& control = *PanelControl(panel);
    // HitTest gives the row including the scroll, and CellRect wants the visible row. For example,
    // row 5 with a scroll position of 3 is the cell in visible row 2.
    const Win32::RECT cell = control.CellRect(row - control.ScrollPosition(), column);
    const Win32::POINT corner = control.LocalToScreen({cell.left, cell.top});
    PressPending = true;
    Dragging = false;
    PressedUnit = unit;
    PressX = x;
    PressY = y;
    // The offset of the press from the cell's top-left corner on screen, kept so that the dragged
    // copy does not jump to the cursor.
    GrabX = x - corner.x;
    GrabY = y - corner.y;
    PressPanel = panel;
    if (panel == cpnGateGroup)
        SelectUnit(unit);
}

// The position is tracked even without a press, since Draw and DrawCell use it for hovering.
void TCityWindow::MouseMove(DXWin::TShiftState shift, int x, int y) {
    TVRNWindow::MouseMove(shift, x, y);
    MouseX = x;
    MouseY = y;
    // Movement of more than DragThreshold on either axis starts the drag. From a press at x 100, a
    // move to 106 starts it and a move to 105 does not.
    if (PressPending && !Dragging &&
        (std::abs(x - PressX) > DragThreshold || std::abs(y - PressY) > DragThreshold))
        Dragging = true;
}

// Only a left release ends a press. A drop also needs a drag in progress and a commanding player;
// ClearPress always runs, so a refused drop leaves no press behind.
void TCityWindow::MouseUp(int button, DXWin::TShiftState shift, int x, int y) {
    TVRNWindow::MouseUp(button, shift, x, y);
    if (button != DXWin::mbLeft)
        return;
    if (Dragging && PressedUnit && FCity && CommandingPlayer())
        Drop(x, y);
    ClearPress();
}

// Works out the target panel and row under the release point and posts the move only when the
// target differs from the source and IsValidCityMove accepts it.
void TCityWindow::Drop(int x, int y) {
    const TUnit& unit = *PressedUnit;
    const int from = PressPanel;
    int row = -1, column = -1;
    const int to = PanelAt(x, y, row, column);
    // Civilians take no drop; a drop where the unit stands moves nothing, though a
    // defender may change rows.
    if (to == cpnNone || to == cpnCivilians || (to == from && to != cpnDefenders) ||
        (to == cpnDefenders && from == cpnDefenders && FCity->FindDefenderRow(unit) == row))
        return;
    // Only the defenders' panel takes a row; every other target gets -1.
    const int32_t targetRow = to == cpnDefenders ? row : -1;
    if (!MayMove(from, unit, to, targetRow))
        return;
    // Checked before posting: when the unit arrives in an empty gate group it becomes the
    // selection; when it leaves the gate group, the selection passes to another gate unit.
    const bool wasEmpty = FCity->GateGroup->UnitCount() == 0;
    PostMove(from, unit, to, targetRow);
    if (to == cpnGateGroup) {
        if (wasEmpty)
            SetSelection(&unit);
    } else if (from == cpnGateGroup) {
        SelectOtherGateUnit(&unit);
    }
}

bool TCityWindow::MayMove(int32_t from, const TUnit& unit, int32_t to, int32_t row) const {
    return FScenario && FScenario->CurrentPlayer &&
           IsValidCityMove(*FScenario, *FScenario->CurrentPlayer, uint32_t(from), unit.ID,
                           uint32_t(to), row);
}

// A double click moves a unit between the gate group and the other units. Sending it away from the
// gate works only while no merchant is open.
void TCityWindow::DblClick(int button, DXWin::TShiftState shift, int x, int y) {
    // The window's own press, not a unit's: the first click of the pair started that.
    TVRNWindow::MouseDown(button, shift, x, y);
    MouseX = x;
    MouseY = y;
    if (button != DXWin::mbLeft || !FCity || !CommandingPlayer())
        return;
    // The first click's press is dropped, so the pair never turns into a drag.
    ClearPress();
    int row = -1, column = -1;
    const int panel = PanelAt(x, y, row, column);
    TUnit* unit = UnitAt(panel, row, column);
    if (!unit)
        return;
    const TGroup& gate = *FCity->GateGroup;
    if (panel == cpnGateGroup && OpenMerchant == omNone) {
        if (!MayMove(cpnGateGroup, *unit, cpnOtherUnits, -1))
            return;
        PostMove(cpnGateGroup, *unit, cpnOtherUnits, -1);
        SelectOtherGateUnit(unit);
    } else if (panel == cpnOtherUnits && MayMove(cpnOtherUnits, *unit, cpnGateGroup, -1)) {
        // As in Drop, a unit arriving in an empty gate group becomes the selection.
        const bool wasEmpty = gate.UnitCount() == 0;
        PostMove(cpnOtherUnits, *unit, cpnGateGroup, -1);
        if (wasEmpty)
            SetSelection(unit);
    }
}

// The base class sees the key first; Escape then acts like the leave button.
void TCityWindow::KeyDown(Win32::WPARAM& key, DXWin::TShiftState shift) {
    TVRNWindow::KeyDown(key, shift);
    if (key == EscapeKey)
        LeavePressed();
}

// Ignored in the middle of a press or drag. An open merchant is closed first; only with none open
// is the leave action posted.
void TCityWindow::LeavePressed() {
    TPlayer* player = CommandingPlayer();
    if (!FCity || !player || PressPending || Dragging)
        return;
    if (OpenMerchant == omNone)
        player->PostAction(true, TLeaveCityAction{}.Encode());
    else
        CloseMerchant();
}

// A stale selection is cleared when the gate group is empty. A visit is posted only with a unit
// selected; otherwise the player is told to select one.
void TCityWindow::BuildingPressed(int building) {
    TPlayer* player = CommandingPlayer();
    if (!FCity || !player)
        return;
    if (FCity->GateGroup->UnitCount() == 0)
        SetSelection(nullptr);
    if (SelectedUnit())
        player->PostAction(true, TVisitMerchantAction{uint32_t(building)}.Encode());
    else
        FGame.ShowMessage("Unit must be selected to enter");
}

} // namespace Main
