// The map window's picture: the scenario through its own drawing services, then the
// spell range, the planned path with its cost, and the click marker.
#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/GfxRects.h"
#include "engine/graphics/SpriteDrawing.h"
#include "game/world/cities/City.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "ui/game/Game.h"
#include "ui/game/MapWindow.h"
#include "ui/widgets/WidgetArt.h"

#include <cmath>
#include <cstring>

namespace Main {

using namespace GameData;

namespace {

constexpr uint32_t CostTextColour = 0xFFFFFF;

// Angle in radians of one step between cells, with y growing downward: a step right gives 0 and a
// step down gives pi/2.
double StepAngle(int fromX, int fromY, int toX, int toY) {
    return std::atan2(double(toY - fromY), double(toX - fromX));
}

} // namespace

// Draws in a fixed order: map picture, then effects, then overlays. The range circle, path and
// marker therefore lie on top of everything the scenario draws.
void TMapWindow::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    if (FScenario && target) {
        // Surfaces are made on first draw. If no render surface results, the map picture is
        // skipped but the overlays still draw.
        if (!FRenderSurface)
            RecreateSurfaces();
        const Win32::RECT clip = bounds;
        // Kept in a named local, so it lasts until the end of this frame's drawing and not just
        // this statement.
        const auto pictures = FScenario->HoldPicturesForFrame();
        bool fogged = false;
        if (FRenderSurface) {
            // FRedraw is passed in and then cleared, so a requested full redraw happens once.
            FScenario->RedrawMapView(FRenderSurface.Get(), ViewX(), FRedraw,
                                     TScenario::roBackground | TScenario::roObjects, clip, ViewY());
            FRedraw = false;
            // When a fogged view is produced, it is copied to the target in place of the plain
            // render. The spell effect, weather and fog passes below are then skipped.
            fogged = FScenario->RedrawFoggedView(FFoggedSurface.Get(), FRenderSurface.Get(),
                                                 ViewX(), clip, ViewY());
            Win32::RECT whole = clip;
            target->Blt(&whole, fogged ? FFoggedSurface.Get() : FRenderSurface.Get(), &whole,
                        Win32::DDBLT_WAIT, nullptr);
        }
        if (!fogged) {
            FScenario->DrawSpellEffect(target, clip.left - ViewX(), clip.top - ViewY(), clip);
            FScenario->DrawWeather(target, ViewX(), clip, ViewY());
            FScenario->DrawFog(target, ViewX(), clip, ViewY());
        }
        // Fills a strip one panel wide, starting just past the map's right edge (Width * CellSize
        // map pixels), over the map's full height with colour 0.
        Gfx::FillRect(target, clip.left + FScenario->Width * CellSize - ViewX(), clip.top - ViewY(),
                      PanelWidth, FScenario->Height * CellSize, 0, &clip);
        FScenario->DrawObjectOverlays(target, ViewX(), clip, ViewY());
        DrawSpellRange(target, clip);
        DrawPath(target, clip);
        DrawMarker(target, clip);
    }
    TDXWindow::Draw(target, bounds);
}

void TMapWindow::DrawSpellRange(Win32::IDirectDrawSurface7* target, const Win32::RECT& clip) {
    // Nothing is drawn unless a spell is being aimed and it is not the spell without a range.
    if (!Game || Game->SpellBeingTargeted < 1 || Game->SpellBeingTargeted == SpellWithoutRange)
        return;
    const Data2::TSpellPrototype* spell = Data2::FindSpellByID(Game->SpellBeingTargeted);
    const TGroup* group =
        FScenario->CurrentPlayer ? FScenario->CurrentPlayer->GetSelectedGroup() : nullptr;
    // Spells aimed at the own group get no circle. Caster is bounds-checked before UnitAt uses it.
    if (!spell || spell->TargetFlags == SpellTargetsOwnGroup || !group || Game->Caster < 0 ||
        Game->Caster >= MaxGroupUnits)
        return;
    const TUnit* caster = group->UnitAt(Game->Caster);
    if (!caster)
        return;
    // Range grows with the caster's level by whole cells plus half a cell: level 3 gives 5 *
    // CellSize + HalfCell.
    const int32_t radius = (caster->Effective.Level() + 2) * CellSize + HalfCell;
    // Centred on the group's pixel position and drawn in the current player's colour.
    DrawCircle(target, clip.left + group->X - ViewX(), clip.top + group->Y - ViewY(), radius,
               TGame::PlayerColor(FScenario->CurrentPlayerIndex));
}

void TMapWindow::DrawCircle(Win32::IDirectDrawSurface7* target, int32_t x, int32_t y,
                            int32_t radius, uint32_t colour) {
    Win32::HDC dc = nullptr;
    // Plots straight into the surface memory exposed by the device context. A negative radius or a
    // failed GetDC draws nothing.
    if (radius < 0 || target->GetDC(&dc) != Win32::DD_OK || !dc)
        return;
    const int bytes = dc->BitsPerPixel / 8;
    // On 16-bit surfaces the colour is packed into that format; other depths store it as given.
    const uint32_t pixel = bytes == 2 ? Gfx::PackColor16(colour) : colour;
    const auto plot = [&](int32_t px, int32_t py) {
        // Each pixel is clipped to the surface, and depths under 16 bits draw nothing at all.
        if (px < 0 || py < 0 || px >= dc->Width || py >= dc->Height || bytes < 2)
            return;
        std::memcpy(dc->Bits + py * dc->Pitch + px * bytes, &pixel, size_t(std::min(bytes, 4)));
    };
    // Midpoint circle: one pixel per step along each octant.
    int32_t dx = radius, dy = 0, error = 1 - radius;
    while (dx >= dy) {
        // Each step plots eight points: the (dx, dy) point mirrored into four quadrants, and its
        // swapped twin. Where the octants meet, some points repeat.
        for (const auto& [sx, sy] : {std::pair{dx, dy}, std::pair{dy, dx}}) {
            plot(x + sx, y + sy);
            plot(x - sx, y + sy);
            plot(x + sx, y - sy);
            plot(x - sx, y - sy);
        }
        ++dy;
        // error decides when dx shrinks. For radius 3, error starts at -2, the first step keeps dx
        // at 3 and error becomes 1, and the second step drops dx to 2. The points plotted are
        // (3,0), (3,1) and (2,2).
        if (error < 0) {
            error += 2 * dy + 1;
        } else {
            --dx;
            error += 2 * (dy - dx) + 1;
        }
    }
    target->ReleaseDC(dc);
}

void TMapWindow::DrawPath(Win32::IDirectDrawSurface7* target, const Win32::RECT& clip) {
    const TGroup* group = ActiveGroup();
    // FHoverPathFound comes from the hover planning in the input code; without a found path
    // nothing is drawn.
    if (!FHoverPathFound || !group || !Data2::GlobalData)
        return;
    const int32_t points = group->LowestActionPoints();
    const int32_t reserve = Data2::GlobalData->GameConstants[Data2::gcLeastActionPoints];
    int previousX = FHoverPathFromX;
    int previousY = FHoverPathFromY;
    for (const TPathStep& step : FHoverPath) {
        // Arrow 0 marks steps reached while keeping the reserve, 1 steps that eat into it, and 2
        // steps beyond the points. With 10 points and a reserve of 2, costs 8, 9 and 11 give
        // arrows 0, 1 and 2.
        const int arrow = step.Cost <= points - reserve ? 0 : step.Cost <= points ? 1 : 2;
        const int32_t x = clip.left + step.X * CellSize + HalfCell - ViewX();
        const int32_t y = clip.top + step.Y * CellSize + HalfCell - ViewY();
        // Each arrow is rotated to point from the previous cell to this one; the first arrow
        // points from the path's start cell.
        if (Gfx::TSprite* sprite = Data2::GlobalData->CommonSprites[cgPathArrow + arrow])
            Gfx::DrawSpriteTransformed(sprite, target, 0, x, y,
                                       float(StepAngle(previousX, previousY, step.X, step.Y)), 1.0f,
                                       1.0f);
        previousX = step.X;
        previousY = step.Y;
    }
    const Gfx::TFont* font = InterfaceFont(0);
    if (!font)
        return;
    // Shows the last step's cost, centred on the final cell. After the loop, previousX and
    // previousY hold that cell, or the start cell when the path is empty.
    const AnsiString text = ClassLib::IntToStr(FHoverPath.empty() ? 0 : FHoverPath.back().Cost);
    const int32_t x = clip.left + previousX * CellSize + HalfCell - ViewX();
    const int32_t y = clip.top + previousY * CellSize + HalfCell - ViewY();
    font->DrawString(target, x - font->TextWidth(text) / 2, y - font->TextHeight(text) / 2, &clip,
                     CostTextColour, text);
}

void TMapWindow::DrawMarker(Win32::IDirectDrawSurface7* target, const Win32::RECT& clip) {
    // The marker draws only while it is visible and on a frame the sprite has. It is placed by its
    // hot spot.
    Gfx::TSprite* marker = Data2::MainData ? Data2::MainData->Sprites[msMarker] : nullptr;
    if (!FMarkerVisible || !marker || FMarkerFrame >= marker->DrawableFrameCount())
        return;
    Gfx::DrawSprite(marker, target, FMarkerFrame, clip.left + FMarkerX - ViewX() - marker->HotSpotX,
                    clip.top + FMarkerY - ViewY() - marker->HotSpotY, &clip);
}

} // namespace Main
