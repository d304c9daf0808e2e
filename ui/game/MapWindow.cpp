// The map window's view: binding, scrolling by drag, screen edge and request,
// following another player's group, and the click marker's animation.
#include "ui/game/MapWindow.h"

#include "engine/app/D3DFramework.h"
#include "engine/app/DXApplication.h"
#include "engine/widgets/DXWinHost.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinInput.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/WinQueue.h"
#include "platform/win32/WinWindow.h"
#include "ui/game/Game.h"

#include <algorithm>
#include <cstdlib>

namespace Main {

using namespace GameData;

namespace {

// Centring aims at the middle of the part the command bar leaves free.
constexpr int32_t CentreShift = 145;
// The band in pixels along the view's border that scrolls the map, and the pixels moved per tick
// there.
constexpr int32_t EdgeMargin = 5;
constexpr int32_t EdgeStep = 5;
// Drag speed is clamped to 200 pixels of offset, and offsets of 19 or less give no scrolling.
constexpr int32_t DragLimit = 200;
constexpr int32_t DragDeadZone = 19;
// The click marker advances one frame every 5 application ticks.
constexpr uint32_t MarkerTicksPerFrame = 5;

} // namespace

TMapWindow::TMapWindow(DXWin::TDXWindowSystem* windowSystem)
    : DXWin::TDXWindow(windowSystem, DXWin::woBackground, 0) {
    SetBoundsRect({0, 0, ViewWidth, ViewHeight});
    if (Data2::MainData)
        SetCursor(Data2::MainData->Sprites[Data2::msPointerCursor]);
}

// Clears the drag cursor callback, which captures this window, and detaches from the scenario, so
// neither keeps calling a destroyed window.
TMapWindow::~TMapWindow() {
    if (FDragging)
        StopDrag();
    if (FScenario && FScenario->ViewScroller == this)
        FScenario->ViewScroller = nullptr;
}

void TMapWindow::SetVisible(bool visible) {
    TDXWindow::SetVisible(visible);
    if (visible)
        return;
    // The cursor this screen forces (wait, drag) must not stay over the screens that
    // take its place.
    if (FDragging)
        StopDrag();
    if (DXWin::TDXWindowSystem* system = GetWindowSystem())
        system->SetForcedCursor(nullptr);
}

// Detaches from the old scenario before binding the new one, so only one scenario scrolls through
// this window. Clearing FCostsGroup makes the next RefreshCosts fill the new scenario's cost map.
void TMapWindow::SetScenario(TScenario* scenario) {
    if (FScenario && FScenario->ViewScroller == this)
        FScenario->ViewScroller = nullptr;
    if (FDragging)
        StopDrag();
    FScenario = scenario;
    if (FScenario)
        FScenario->ViewScroller = this;
    FRedraw = true;
    FMarkerVisible = false;
    FCentring = false;
    FReportWhenCentred = false;
    FHover = {};
    FHoverCost = -1;
    FHoverPathFound = false;
    FCostsGroup = nullptr;
}

void TMapWindow::Invalidate() {
    FRedraw = true;
}

// FRedraw makes the next draw render the whole map again into whatever surfaces exist then.
void TMapWindow::ReleaseSurfaces() {
    FRenderSurface = nullptr;
    FFoggedSurface = nullptr;
    FRedraw = true;
}

// Without a DirectDraw framework both surfaces stay null. Both are 800 by 600, off-screen and in
// video memory.
void TMapWindow::RecreateSurfaces() {
    FRenderSurface = nullptr;
    FFoggedSurface = nullptr;
    FRedraw = true;
    if (!D3DFrame::D3DFramework)
        return;
    Win32::DDSURFACEDESC2 desc;
    D3DFrame::InitSurfaceDesc(desc, Win32::DDSD_CAPS | Win32::DDSD_WIDTH | Win32::DDSD_HEIGHT,
                              Win32::DDSCAPS_OFFSCREENPLAIN | Win32::DDSCAPS_VIDEOMEMORY);
    desc.dwWidth = ViewWidth;
    desc.dwHeight = ViewHeight;
    FRenderSurface = D3DFrame::D3DFramework->CreateSurface(desc);
    // The fog's edges are blended through the device, which renders into it meanwhile.
    desc.ddsCaps.dwCaps |= Win32::DDSCAPS_3DDEVICE;
    FFoggedSurface = D3DFrame::D3DFramework->CreateSurface(desc);
}

void TMapWindow::CenterOn(int32_t x, int32_t y, bool report, int32_t steps) {
    if (!FScenario)
        return;
    // Example: x 1000 gives a view left of 1000 - 655/2 = 673, because integer division yields
    // 327; y 500 gives a top of 200.
    FScenario->ScrollViewTo(x - (ViewWidth - CentreShift) / 2, y - ViewHeight / 2, steps);
    FCentring = true;
    FReportWhenCentred = report;
}

void TMapWindow::CenterViewOn(int32_t x, int32_t y, int32_t steps) {
    if (!FScenario)
        return;
    FScenario->ScrollViewTo(x - ViewWidth / 2, y - ViewHeight / 2, steps);
    // No group following pulls the view away while the script's scroll runs.
    FCentring = true;
    FReportWhenCentred = false;
}

bool TMapWindow::IsOnScreen(int32_t x, int32_t y) const {
    // What lies under the side panels is not seen, so a group there is scrolled to.
    return x >= ViewX() && x < ViewX() + ViewWidth - PanelWidth && y >= ViewY() &&
           y < ViewY() + ViewHeight;
}

void TMapWindow::ShowMarker(int32_t screenX, int32_t screenY) {
    // The marker is stored in map pixels at the centre of the clicked cell, so it stays on that
    // cell while the view scrolls.
    const TPoint centre = SnapToCellCentre(ViewX() + screenX, ViewY() + screenY);
    FMarkerX = centre.X;
    FMarkerY = centre.Y;
    FMarkerFrame = 0;
    FMarkerVisible = true;
}

void TMapWindow::HideMarker() {
    FMarkerVisible = false;
}

void TMapWindow::SetView(int32_t x, int32_t y) {
    if (!FScenario)
        return;
    // Example: a map 1000 pixels wide gives maxX 1000 - 800 + 230 = 430, so its last column ends
    // just left of the panels; a map 500 pixels high gives max(0, -100) = 0.
    const int32_t maxX = std::max(0, FScenario->Width * CellSize - ViewWidth + PanelWidth);
    const int32_t maxY = std::max(0, FScenario->Height * CellSize - ViewHeight);
    FScenario->SetViewPosition(std::clamp(x, 0, maxX), std::clamp(y, 0, maxY));
}

int32_t TMapWindow::ViewX() const {
    return FScenario ? FScenario->View.Left : 0;
}

int32_t TMapWindow::ViewY() const {
    return FScenario ? FScenario->View.Top : 0;
}

int32_t TMapWindow::EdgeAt(int32_t x, int32_t y) {
    // Bands are five pixels deep: y below 5 is top, and y above 594 is bottom.
    const bool top = y<EdgeMargin, bottom = y> ViewHeight - 1 - EdgeMargin;
    const bool left = x<EdgeMargin, right = x> ViewWidth - 1 - EdgeMargin;
    // Corners win over sides. Example: (2, 300) gives 4 (left), and (797, 2) gives 6 (top-right).
    if (top)
        return left ? 5 : right ? 6 : 1;
    if (bottom)
        return left ? 7 : right ? 8 : 3;
    return right ? 2 : left ? 4 : 0;
}

void TMapWindow::ScreenToTile(int32_t x, int32_t y, int32_t& cellX, int32_t& cellY) const {
    // Without a scenario the map counts as one cell, so the result is cell (0, 0).
    const int32_t width = FScenario ? FScenario->Width : 1;
    const int32_t height = FScenario ? FScenario->Height : 1;
    cellX = std::clamp((ViewX() + x) / CellSize, 0, std::max(0, width - 1));
    cellY = std::clamp((ViewY() + y) / CellSize, 0, std::max(0, height - 1));
}

bool TMapWindow::InCommand() const {
    if (!FScenario || !FScenario->CurrentPlayer)
        return false;
    const TPlayer* viewer = FScenario->ViewingPlayer();
    // Orders come only from the player on turn when that player is also the one viewing the map
    // and is local.
    return viewer == FScenario->CurrentPlayer && viewer->Type == ptLocal;
}

void TMapWindow::StartDrag(int x, int y) {
    FDragging = true;
    FDragStartX = x;
    FDragStartY = y;
    // The cursor stays where the drag began, drawn as the hand.
    if (DXWin::TDXWindowSystem* system = GetWindowSystem()) {
        // The window system calls this back each frame while the drag lasts; StopDrag must clear
        // it.
        system->SetOnDrawCursor([this](Win32::IDirectDrawSurface7* target, int, int) {
            if (Gfx::TSprite* cursor =
                    Data2::MainData ? Data2::MainData->Sprites[msDragCursor] : nullptr)
                DXWin::DrawCursorSprite(cursor, target, FDragStartX, FDragStartY);
        });
    }
}

void TMapWindow::StopDrag() {
    FDragging = false;
    if (DXWin::TDXWindowSystem* system = GetWindowSystem())
        system->SetOnDrawCursor(nullptr);
}

void TMapWindow::DragView() {
    const DXWin::TDXWindowSystem* system = GetWindowSystem();
    const int32_t offsetX = system->MouseX() - FDragStartX;
    const int32_t offsetY = system->MouseY() - FDragStartY;
    // Example: an offset of 250 clamps to 200 and scrolls 20 pixels this tick; an offset of 15
    // lies in the dead zone and scrolls nothing.
    const auto speed = [](int32_t d) {
        d = std::clamp(d, -DragLimit, DragLimit);
        return std::abs(d) <= DragDeadZone ? 0 : d;
    };
    SetView(ViewX() + speed(offsetX) / 10, ViewY() + speed(offsetY) / 10);
    if (offsetX == 0 && offsetY == 0)
        return;
    SetView(ViewX() + offsetX, ViewY() + offsetY);
    // Back to the held point; the window system learns it from the move it is sent.
    Win32::POINT held{FDragStartX, FDragStartY};
    if (DXApp::Application && DXApp::Application->Window)
        Win32::ClientToScreen(DXApp::Application->Window, &held);
    Win32::SetCursorPos(held.x, held.y);
    Win32::PostMessage(nullptr, Win32::WM_MOUSEMOVE, 0,
                       Win32::PointToLParam(FDragStartX, FDragStartY));
}

void TMapWindow::ScrollAtEdge() {
    const DXWin::TDXWindowSystem* system = GetWindowSystem();
    // Edge scrolling is skipped when another window lies over the screen's centre.
    if (system->WindowAt(ViewWidth / 2, ViewHeight / 2) != this)
        return;
    int32_t dx = 0, dy = 0;
    // Example: code 6 (top-right) moves the view 5 pixels right and 5 up, and SetView clamps it to
    // the map.
    switch (EdgeAt(system->MouseX(), system->MouseY())) {
    case 1:
        dy = -EdgeStep;
        break;
    case 2:
        dx = EdgeStep;
        break;
    case 3:
        dy = EdgeStep;
        break;
    case 4:
        dx = -EdgeStep;
        break;
    case 5:
        dx = dy = -EdgeStep;
        break;
    case 6:
        dx = EdgeStep, dy = -EdgeStep;
        break;
    case 7:
        dx = -EdgeStep, dy = EdgeStep;
        break;
    case 8:
        dx = dy = EdgeStep;
        break;
    default:
        return;
    }
    SetView(ViewX() + dx, ViewY() + dy);
}

void TMapWindow::FollowOtherPlayer() {
    TPlayer* player = FScenario->CurrentPlayer;
    const TPlayer* viewer = FScenario->ViewingPlayer();
    const TGroup* group = player ? player->GetSelectedGroup() : nullptr;
    // Following stops while a centring scroll runs and when the local player on turn is the
    // viewer; otherwise the view tracks the selected group of the player on turn.
    if (!group || !viewer || FCentring || (player == viewer && player->Type == ptLocal))
        return;
    if (!viewer->IsObjectVisible(*group))
        return;
    SetView(group->X - (ViewWidth - CentreShift) / 2, group->Y - ViewHeight / 2);
}

void TMapWindow::AdvanceMarker() {
    if (!FMarkerVisible || !DXApp::Application ||
        DXApp::Application->TickCount % MarkerTicksPerFrame != 0)
        return;
    const Gfx::TSprite* marker = Data2::MainData ? Data2::MainData->Sprites[msMarker] : nullptr;
    // Example: a marker with 4 drawable frames shows frames 0 to 3, one every 5 ticks, and is
    // hidden on the tick after frame 3.
    if (!marker || FMarkerFrame + 1 >= marker->DrawableFrameCount())
        FMarkerVisible = false;
    else
        ++FMarkerFrame;
}

void TMapWindow::CastOnOwnGroup() {
    if (!Game || Game->SpellBeingTargeted < 1)
        return;
    const Data2::TSpellPrototype* spell = Data2::FindSpellByID(Game->SpellBeingTargeted);
    const TGroup* group =
        FScenario->CurrentPlayer ? FScenario->CurrentPlayer->GetSelectedGroup() : nullptr;
    if (!spell || spell->TargetFlags != SpellTargetsOwnGroup || !group)
        return;
    // Feeds a left click at the selected group's screen position, so the spell takes the same
    // click path as a manually targeted one.
    MouseDown(DXWin::mbLeft, 0, group->X - ViewX(), group->Y - ViewY());
}

void TMapWindow::Tick() {
    TDXWindow::Tick();
    DXWin::TDXWindowSystem* system = GetWindowSystem();
    if (!FScenario || !system)
        return;
    // GetKeyState's high bit, read as a negative value, means the middle button is still down;
    // once it is released the drag ends even when the release was not seen.
    if (FDragging && Win32::GetKeyState(Win32::VK_MBUTTON) >= 0)
        StopDrag();
    const bool inCommand = InCommand();
    if (inCommand && FDragging)
        DragView();
    else if (inCommand)
        ScrollAtEdge();
    // Centring ends when the scenario has no scroll steps left; with report, the player on turn's
    // action result becomes arDone only then.
    if (FCentring && FScenario->ScrollSteps <= 0) {
        FCentring = false;
        if (FReportWhenCentred && FScenario->CurrentPlayer)
            FScenario->CurrentPlayer->SetActionResult(arDone);
        FReportWhenCentred = false;
    }
    // The cursor is chosen before following and marker animation, and outside command as well, so
    // it tracks the current state each tick.
    ChooseCursor();
    FollowOtherPlayer();
    AdvanceMarker();
    if (inCommand)
        CastOnOwnGroup();
}

} // namespace Main
