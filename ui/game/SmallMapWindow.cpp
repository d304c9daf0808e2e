/*
 * Draws the mini-map panel and its child map control, and turns clicks on that control into moves
 * of the map window's view. The window's own OnDraw paints the background and the three number
 * read-outs. The child control paints the fogged terrain picture, the view frame and the waiting
 * band. SetScenario must be called before the control shows, since it sizes the control to the
 * map's shape and drops the cached picture. Each tick of the control rebuilds the tooltip from the
 * mouse position over the read-outs' hot rectangles.
 */
#include "ui/game/SmallMapWindow.h"

#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/GfxRects.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/fog/Fog.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "ui/game/Game.h"
#include "ui/game/MapWindow.h"
#include "ui/game/WaitingCaption.h"
#include "ui/widgets/WidgetArt.h"

#include <algorithm>

namespace Main {

using ClassLib::AnsiString;

namespace {

// Sprite and font numbers index the shared interface art. The colours are plain RGB values, packed
// for the surface when drawn.
constexpr int BackgroundSprite = 1053;
constexpr int ReadoutFont = 2;
constexpr uint32_t AreaLineColour = 0x606060;
constexpr uint32_t ViewFrameColour = 0xA0A0A0;
// Whom the game waits for, light on a black band across the foot of the map area.
constexpr int WaitingFont = 0;
constexpr int WaitingMargin = 2;
constexpr uint32_t WaitingColour = 0xFFFF;

// A number is centred on CentreX at ReadoutCentreY. Hot is the rectangle that shows its tooltip,
// measured from the window's origin.
struct TReadout {
    int CentreX;
    Win32::RECT Hot; // window coordinates
    const char* Name;
};
constexpr int ReadoutCentreY = 139;
constexpr TReadout Gold{70, {39, 130, 81, 148}, "Gold"};
constexpr TReadout Turn{122, {91, 130, 133, 148}, "Turn"};
constexpr TReadout PlayerIndex{173, {142, 130, 184, 148}, "Player"};

// Half-open: a point on the right or bottom edge is outside.
bool Inside(const Win32::RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool IsLocal(const GameData::TPlayer* player) {
    return player && player->Type == GameData::ptLocal;
}

} // namespace

// The map control stays hidden until SetScenario gives it a size. A mouse-up ends a drag only for
// the left button. Each tick of the control polls the tooltip.
TSmallMapWindow::TSmallMapWindow(DXWin::TDXWindowSystem* windowSystem)
    : TVRNWindow(windowSystem, 0, 0) {
    SetBoundsRect(Bounds);
    OnDraw = [this](Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
        DrawPanel(target, bounds);
    };
    FMapControl = new DXWin::TDXControl(this, this, DXWin::csEnabled);
    FMapControl->SetHint("Map of terrain");
    FMapControl->Hide();
    FMapControl->OnDraw = [this](Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
        DrawMap(target, bounds);
    };
    FMapControl->OnMouseDown = [this](int button, DXWin::TShiftState, int x, int y) {
        MapMouseDown(button, x, y);
    };
    FMapControl->OnMouseMove = [this](DXWin::TShiftState, int x, int y) { MapMouseMove(x, y); };
    FMapControl->OnMouseUp = [this](int button, DXWin::TShiftState, int, int) {
        if (button == DXWin::mbLeft)
            FDragging = false;
    };
    FMapControl->OnTick = [this](DXWin::TDXControl*) { UpdateTooltip(); };
}

// The map control is a child and goes with the group.
TSmallMapWindow::~TSmallMapWindow() = default;

// The map is fitted into the area box with its shape kept, using integer division. For 64x32
// cells, h = 32*137/64 = 68, giving left 22 and top 18+(110-68)/2 = 39. For 100x120 cells, h would
// be 164, so h is set to 110 and w to 100*110/120 = 91, giving left 22+23 = 45. A missing
// scenario, or one with zero or negative size, hides the control.
void TSmallMapWindow::SetScenario(GameData::TScenario* scenario) {
    FScenario = scenario;
    FDragging = false;
    // A new scenario may stand where the old one stood: its picture is made afresh.
    FPicture.Release();
    if (!scenario || scenario->Width <= 0 || scenario->Height <= 0) {
        FMapControl->Hide();
        return;
    }
    int w = AreaWidth;
    int h = scenario->Height * AreaWidth / scenario->Width;
    if (h > AreaHeight) {
        h = AreaHeight;
        w = scenario->Width * AreaHeight / scenario->Height;
    }
    const int left = AreaLeft + (AreaWidth - w) / 2;
    const int top = AreaTop + (AreaHeight - h) / 2;
    FMapControl->SetBoundsRect({left, top, left + w, top + h});
    FMapControl->Show();
}

TMapWindow* TSmallMapWindow::MapWindow() const {
    return Game ? Game->MapWindow() : nullptr;
}

// Nothing is drawn without a scenario and a player on turn. Without the read-out font only the
// background is drawn. A number 20 pixels wide is drawn from bounds.left + CentreX - 10.
void TSmallMapWindow::DrawPanel(Win32::IDirectDrawSurface7* target,
                                const Win32::RECT& bounds) const {
    if (!FScenario || !FScenario->CurrentPlayer)
        return;
    Gfx::DrawSprite(CommonSprite(BackgroundSprite), target, 0, bounds.left, bounds.top, nullptr);
    const Gfx::TFont* font = InterfaceFont(ReadoutFont);
    if (!font)
        return;
    const auto drawNumber = [&](const TReadout& readout, int value) {
        const AnsiString text = std::to_string(value);
        font->DrawString(target, bounds.left + readout.CentreX - font->TextWidth(text) / 2,
                         bounds.top + ReadoutCentreY - font->CellHeight() / 2, nullptr, 0, text);
    };
    drawNumber(Gold, FScenario->ScreenPlayer()->Gold);
    drawNumber(Turn, FScenario->Turn);
    drawNumber(PlayerIndex, FScenario->CurrentPlayerIndex);
}

// The one-pixel border lines sit just outside the fitted area, on the sides where it is shorter or
// narrower than the box. With no viewing player or no fog the area is filled black. A failed Blt
// releases the picture so the next draw makes it again. The waiting band is drawn last, over the
// picture and the frame.
void TSmallMapWindow::DrawMap(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    if (!FScenario)
        return;
    const int w = bounds.right - bounds.left;
    const int h = bounds.bottom - bounds.top;
    const uint32_t line = Gfx::PackColor565(AreaLineColour);
    if (h < AreaHeight) {
        Gfx::FillRect(target, bounds.left - 1, bounds.top - 1, w + 2, 1, line, nullptr);
        Gfx::FillRect(target, bounds.left - 1, bounds.bottom, w + 2, 1, line, nullptr);
    }
    if (w < AreaWidth) {
        Gfx::FillRect(target, bounds.left - 1, bounds.top, 1, h, line, nullptr);
        Gfx::FillRect(target, bounds.right, bounds.top, 1, h, line, nullptr);
    }
    const GameData::TPlayer* viewer = FScenario->ViewingPlayer();
    if (!viewer || !viewer->Fog) {
        Gfx::FillRect(target, bounds.left, bounds.top, w, h, 0, nullptr);
        DrawWaiting(target, bounds);
        return;
    }
    if (Win32::IDirectDrawSurface7* picture =
            FPicture.Update(FScenario->Preview, *viewer->Fog, w, h)) {
        Win32::RECT from{0, 0, w, h};
        Win32::RECT to = bounds;
        if (target->Blt(&to, picture, &from, Win32::DDBLT_WAIT, nullptr) != Win32::DD_OK)
            FPicture.Release();
    }
    DrawViewFrame(target, bounds);
    DrawWaiting(target, bounds);
}

// Only a remote player on turn gets the band. The band is as tall as the wrapped text plus two
// margins, and is clamped so it never starts above the map area.
void TSmallMapWindow::DrawWaiting(Win32::IDirectDrawSurface7* target,
                                  const Win32::RECT& bounds) const {
    const GameData::TPlayer* player = FScenario->CurrentPlayer;
    const Gfx::TFont* font = InterfaceFont(WaitingFont);
    if (!player || player->Type != GameData::ptRemote || !font)
        return;
    const AnsiString text = WaitingForPlayer(*player);
    const int width = bounds.right - bounds.left - 2 * WaitingMargin;
    const int top = std::max<int>(bounds.top, bounds.bottom - font->WrappedTextHeight(text, width) -
                                                  2 * WaitingMargin);
    const Win32::RECT band{bounds.left, top, bounds.right, bounds.bottom};
    Gfx::FillRect(target, band.left, band.top, band.right - band.left, band.bottom - band.top, 0,
                  nullptr);
    font->DrawWrappedText(target,
                          {band.left + WaitingMargin, band.top + WaitingMargin,
                           band.right - WaitingMargin, band.bottom},
                          &band, WaitingColour, text);
}

// The view's size and position are scaled from map pixels (cells times CellSize) to area pixels.
// For example, with w 137, a map 2000 pixels wide and a view 600 wide, fw = 41+1 = 42. A ViewX of
// 1800 scales to 123, which is clamped to w-fw = 95 so the frame stays inside. When fw exceeds w,
// fx goes negative, and the frame is set to span the whole width.
void TSmallMapWindow::DrawViewFrame(Win32::IDirectDrawSurface7* target,
                                    const Win32::RECT& bounds) const {
    const TMapWindow* map = MapWindow();
    if (!map)
        return;
    const int w = bounds.right - bounds.left;
    const int h = bounds.bottom - bounds.top;
    const int mapWidth = FScenario->Width * GameData::CellSize;
    const int mapHeight = FScenario->Height * GameData::CellSize;
    int fw = TMapWindow::ViewWidth * w / mapWidth + 1;
    int fh = TMapWindow::ViewHeight * h / mapHeight + 1;
    int fx = std::min(map->ViewX() * w / mapWidth, w - fw);
    int fy = std::min(map->ViewY() * h / mapHeight, h - fh);
    if (fx < 0) {
        fx = 0;
        fw = w;
    }
    if (fy < 0) {
        fy = 0;
        fh = h;
    }
    Gfx::FrameRect(target, bounds.left + fx, bounds.top + fy, fw, fh,
                   Gfx::PackColor565(ViewFrameColour), &bounds);
}

// Any missing viewer or player on turn counts as not local, so no scroll is allowed.
bool TSmallMapWindow::CanScroll() const {
    return FScenario && IsLocal(FScenario->ViewingPlayer()) && IsLocal(FScenario->CurrentPlayer) &&
           !FScenario->IsBusy();
}

void TSmallMapWindow::MapMouseDown(int button, int x, int y) {
    if (button != DXWin::mbLeft || !CanScroll())
        return;
    FDragging = true;
    CentreViewOn(x, y);
}

// Once a drag has begun, each move recentres the view while the viewing player is local.
void TSmallMapWindow::MapMouseMove(int x, int y) {
    if (FDragging && FScenario && IsLocal(FScenario->ViewingPlayer()))
        CentreViewOn(x, y);
}

// Area coordinates are scaled to map pixels, and half the view is subtracted so that point lands
// in the view's centre. A click at the middle of the area aims the view's centre at the middle of
// the map.
void TSmallMapWindow::CentreViewOn(int x, int y) const {
    TMapWindow* map = MapWindow();
    const int w = FMapControl->Width();
    const int h = FMapControl->Height();
    if (!map || w <= 0 || h <= 0)
        return;
    const int px = FScenario->Width * GameData::CellSize * x / w;
    const int py = FScenario->Height * GameData::CellSize * y / h;
    map->SetView(px - TMapWindow::ViewWidth / 2, py - TMapWindow::ViewHeight / 2);
}

// The system mouse position minus the window's origin gives window coordinates, which match the
// Hot rectangles. Outside all three rectangles the hint is empty. SetHint is called only when the
// text changes.
void TSmallMapWindow::UpdateTooltip() {
    if (!FScenario || !FScenario->CurrentPlayer)
        return;
    const DXWin::TDXWindowSystem* system = GetWindowSystem();
    if (!system)
        return;
    const int x = system->MouseX() - X();
    const int y = system->MouseY() - Y();
    AnsiString hint;
    if (Inside(Gold.Hot, x, y))
        hint = ClassLib::Format("%s: %d", Gold.Name, FScenario->ScreenPlayer()->Gold);
    else if (Inside(Turn.Hot, x, y))
        hint = ClassLib::Format("%s: %d", Turn.Name, int(FScenario->Turn));
    else if (Inside(PlayerIndex.Hot, x, y))
        hint = ClassLib::Format("%s: %d", PlayerIndex.Name, int(FScenario->CurrentPlayerIndex));
    if (hint != Hint())
        SetHint(hint);
}

} // namespace Main
