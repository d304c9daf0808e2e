// The fog's edges over the map window, composed under one lock of the target from the
// device's own samples of their edge sprites (of the part the clip leaves visible), a
// row of pixels at a time, so that a row of equal edges blends as one span. Where the
// device does not draw the sprites, or not on this target, they are drawn one sprite
// at a time.
#include "engine/app/D3DFramework.h"
#include "engine/graphics/SpriteDrawing.h"
#include "game/world/fog/Fog.h"
#include "game/world/players/Player.h"
#include "game/world/rendering/MapViewState.h"
#include "game/world/rendering/RenderTargetScope.h"
#include "game/world/scenario/Scenario.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace GameData {

namespace {

constexpr int CellSize = 40;

struct TFogCell {
    int Left, Top; // in the target
    Gfx::TSprite* First;
    Gfx::TSprite* Second;
};

// The part of the target a sprite may show in (the clip within the target) and the part
// the device draws on (the viewport within that); false when the device does not draw on
// the target.
bool ComposableAreas(Win32::IDirectDrawSurface7* target, const RECT& clip, RECT& shown,
                     RECT& drawn) {
    Win32::IDirect3DDevice7* device =
        D3DFrame::D3DFramework ? D3DFrame::D3DFramework->Device() : nullptr;
    Win32::TRefPtr<Win32::IDirectDrawSurface7> renderTarget;
    if (!device || Win32::FAILED(device->GetRenderTarget(renderTarget)) ||
        renderTarget.Get() != target)
        return false;
    Win32::D3DVIEWPORT7 viewport;
    Win32::DDSURFACEDESC2 desc;
    if (Win32::FAILED(device->GetViewport(&viewport)) ||
        Win32::FAILED(target->GetSurfaceDesc(&desc)))
        return false;
    const RECT port{int32_t(viewport.dwX), int32_t(viewport.dwY),
                    int32_t(viewport.dwX + viewport.dwWidth),
                    int32_t(viewport.dwY + viewport.dwHeight)};
    shown = Win32::Intersect(clip, {0, 0, int32_t(desc.dwWidth), int32_t(desc.dwHeight)});
    drawn = Win32::Intersect(shown, port);
    return !Win32::IsEmpty(drawn);
}

// A network peer or a person playing against computers never sees through the eyes of
// the side on turn.
const TFog* ShownFog(const TScenario& scenario) {
    const TPlayer* player = scenario.ScreenPlayer();
    return player ? player->Fog.get() : nullptr;
}

// The map cells a view shows, inclusive.
struct TCellSpan {
    int FirstColumn, LastColumn, FirstRow, LastRow;
};

TCellSpan VisibleCells(const TScenario& scenario, int viewX, const RECT& clip, int viewY) {
    return {std::max(0, viewX / CellSize),
            std::min(scenario.Width - 1, (viewX + (clip.right - clip.left) - 1) / CellSize),
            std::max(0, viewY / CellSize),
            std::min(scenario.Height - 1, (viewY + (clip.bottom - clip.top) - 1) / CellSize)};
}

// The map pixel's cell's first pixel, left of or above it.
int FloorToCell(int v) {
    return (v >= 0 ? v / CellSize : -((-v + CellSize - 1) / CellSize)) * CellSize;
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

void TScenario::DrawFog(Win32::IDirectDrawSurface7* target, int viewX, const RECT& clip,
                        int viewY) {
    const TFog* shown = ShownFog(*this);
    if (!shown || !target)
        return;
    if (ComposeFog(target, viewX, clip, viewY))
        return;
    const TFog& fog = *shown;
    const TCellSpan cells = VisibleCells(*this, viewX, clip, viewY);
    for (int y = cells.FirstRow; y <= cells.LastRow; ++y)
        for (int x = cells.FirstColumn; x <= cells.LastColumn; ++x) {
            Gfx::TSprite* first = nullptr;
            Gfx::TSprite* second = nullptr;
            fog.GetEdgeSprites(x, y, first, second);
            const int left = x * CellSize + clip.left - viewX;
            const int top = y * CellSize + clip.top - viewY;
            if (first)
                Gfx::DrawSprite(first, target, 0, left, top, &clip);
            if (second)
                Gfx::DrawSprite(second, target, 0, left, top, &clip);
        }
}

bool TScenario::ComposeFog(Win32::IDirectDrawSurface7* target, int viewX, const RECT& clip,
                           int viewY) {
    RECT shown, drawn;
    if (!ComposableAreas(target, clip, shown, drawn))
        return false;
    const TFog& fog = *ShownFog(*this);
    const TCellSpan cells = VisibleCells(*this, viewX, clip, viewY);
    struct TComposed {
        int Left, Top;
        const Gfx::TBlendedTile* Tiles[2];
    };
    std::vector<TComposed> composed;
    std::vector<TFogCell> byDevice;
    for (int y = cells.FirstRow; y <= cells.LastRow; ++y)
        for (int x = cells.FirstColumn; x <= cells.LastColumn; ++x) {
            TFogCell cell{x * CellSize + clip.left - viewX, y * CellSize + clip.top - viewY,
                          nullptr, nullptr};
            fog.GetEdgeSprites(x, y, cell.First, cell.Second);
            TComposed tiles{cell.Left, cell.Top, {nullptr, nullptr}};
            bool composable = true;
            for (int layer = 0; layer < 2; ++layer) {
                Gfx::TSprite* sprite = layer == 0 ? cell.First : cell.Second;
                if (!sprite)
                    continue;
                // Cells are composed a layer at a time: their sprites must not reach into
                // each other.
                if (sprite->Width > CellSize || sprite->Height > CellSize)
                    return false;
                const RECT full{cell.Left, cell.Top, cell.Left + sprite->Width,
                                cell.Top + sprite->Height};
                const RECT visible = Win32::Intersect(shown, full);
                if (Win32::IsEmpty(visible))
                    continue;
                tiles.Tiles[layer] =
                    Contains(drawn, visible)
                        ? MapView.FogTiles.Find(sprite, 0,
                                                {visible.left - full.left, visible.top - full.top,
                                                 visible.right - full.left,
                                                 visible.bottom - full.top})
                        : nullptr;
                composable = composable && tiles.Tiles[layer];
            }
            if (!composable)
                byDevice.push_back(cell);
            else if (tiles.Tiles[0] || tiles.Tiles[1])
                composed.push_back(tiles);
        }
    Win32::DDSURFACEDESC2 locked;
    if (Win32::FAILED(target->Lock(nullptr, &locked, Win32::DDLOCK_WAIT, nullptr)))
        return false;
    Gfx::TTileRowComposer composer;
    if (!composer.Begin(locked)) {
        target->Unlock(nullptr);
        return false;
    }
    // A row of cells at a time (the cells go row by row): every first edge of a pixel
    // row, then every second one over them.
    for (size_t begin = 0; begin < composed.size();) {
        size_t end = begin;
        while (end < composed.size() && composed[end].Top == composed[begin].Top)
            ++end;
        const int top = composed[begin].Top;
        for (int row = std::max(0, drawn.top - top); row < CellSize && top + row < drawn.bottom;
             ++row)
            for (int layer = 0; layer < 2; ++layer) {
                for (size_t i = begin; i < end; ++i) {
                    const Gfx::TBlendedTile* tile = composed[i].Tiles[layer];
                    if (tile && row < tile->Height)
                        composer.Add(*tile, row, composed[i].Left);
                }
                composer.Flush(top + row);
            }
        begin = end;
    }
    target->Unlock(nullptr);
    for (const TFogCell& cell : byDevice) {
        if (cell.First)
            Gfx::DrawSprite(cell.First, target, 0, cell.Left, cell.Top, &clip);
        if (cell.Second)
            Gfx::DrawSprite(cell.Second, target, 0, cell.Left, cell.Top, &clip);
    }
    return true;
}

bool TScenario::RedrawFoggedView(Win32::IDirectDrawSurface7* fogged,
                                 Win32::IDirectDrawSurface7* retained, int viewX, const RECT& clip,
                                 int viewY) {
    if (!fogged || !retained || SpellEffect || WeatherShown()) {
        MapView.Fogged.Valid = false;
        return false;
    }
    const TFog* fog = ShownFog(*this);
    const TCellSpan cells = VisibleCells(*this, viewX, clip, viewY);
    const int columns = std::max(0, cells.LastColumn - cells.FirstColumn + 1);
    std::vector<TMapViewState::TFoggedView::TEdges> edges;
    // Edges reaching past their cell would reach into a neighbour composed apart.
    bool withinCells = true;
    if (fog)
        for (int y = cells.FirstRow; y <= cells.LastRow; ++y)
            for (int x = cells.FirstColumn; x <= cells.LastColumn; ++x) {
                Gfx::TSprite* first = nullptr;
                Gfx::TSprite* second = nullptr;
                fog->GetEdgeSprites(x, y, first, second);
                for (const Gfx::TSprite* sprite : {first, second})
                    withinCells =
                        withinCells &&
                        (!sprite || (sprite->Width <= CellSize && sprite->Height <= CellSize));
                edges.push_back({first, second});
            }
    // Kept only when composed right after the retained view's previous redraw; it then
    // moves as the retained view moved, and what that one drew again is composed again.
    const int dx = viewX - MapView.Fogged.ViewX;
    const int dy = viewY - MapView.Fogged.ViewY;
    const bool whole = !MapView.Fogged.Valid || !withinCells || MapView.RedrawnWhole ||
                       MapView.Fogged.RedrawCount + 1 != MapView.RedrawCount ||
                       MapView.Fogged.Clip != clip || MapView.Fogged.Fog != fog ||
                       std::abs(dx) >= clip.right - clip.left ||
                       std::abs(dy) >= clip.bottom - clip.top;
    // Parts of whole cells: a cell's edges are composed whole or cut by the clip alone,
    // as in a frame composed at once.
    const auto cellAligned = [&](const RECT& rect) {
        const int offsetX = clip.left - viewX;
        const int offsetY = clip.top - viewY;
        return Win32::Intersect({FloorToCell(rect.left - offsetX) + offsetX,
                                 FloorToCell(rect.top - offsetY) + offsetY,
                                 -FloorToCell(offsetX - rect.right) + offsetX,
                                 -FloorToCell(offsetY - rect.bottom) + offsetY},
                                clip);
    };
    std::vector<RECT> parts;
    if (whole) {
        parts.push_back(clip);
    } else {
        if (dx != 0 || dy != 0)
            ScrollImage(fogged, dx, dy, clip);
        for (const RECT& rect : MapView.RedrawnParts)
            parts.push_back(cellAligned(rect));
        // Cells new to the view lie in the strips drawn again.
        const int oldColumns = MapView.Fogged.Columns;
        const int oldRows = oldColumns > 0 ? int(MapView.Fogged.Edges.size()) / oldColumns : 0;
        for (size_t i = 0; i < edges.size(); ++i) {
            const int x = cells.FirstColumn + int(i) % columns;
            const int y = cells.FirstRow + int(i) / columns;
            const int oldX = x - MapView.Fogged.FirstColumn;
            const int oldY = y - MapView.Fogged.FirstRow;
            if (oldX < 0 || oldX >= oldColumns || oldY < 0 || oldY >= oldRows ||
                edges[i] == MapView.Fogged.Edges[size_t(oldY * oldColumns + oldX)])
                continue;
            const int left = x * CellSize + clip.left - viewX;
            const int top = y * CellSize + clip.top - viewY;
            parts.push_back(Win32::Intersect({left, top, left + CellSize, top + CellSize}, clip));
        }
    }
    {
        const TRenderTargetScope renderTarget(fogged);
        for (RECT part : parts) {
            if (Win32::IsEmpty(part))
                continue;
            fogged->Blt(&part, retained, &part, Win32::DDBLT_WAIT, nullptr);
            DrawFog(fogged, viewX + part.left - clip.left, part, viewY + part.top - clip.top);
        }
    }
    MapView.Fogged = {
        true,           viewX,   viewY,           clip, MapView.RedrawCount, fog, cells.FirstColumn,
        cells.FirstRow, columns, std::move(edges)};
    return true;
}

} // namespace GameData
