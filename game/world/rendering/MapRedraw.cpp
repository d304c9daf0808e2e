// The retained map view: a short scroll shifts the kept image and draws only the
// uncovered strips, otherwise only the rectangles of changed objects are drawn
// again; anything else starts from scratch.
#include "engine/app/D3DFramework.h"
#include "game/world/cities/City.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/rendering/MapViewState.h"
#include "game/world/scenario/Scenario.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace GameData {

namespace {

// Upper bound on DirtyRects; once it holds this many rectangles, AddDirtyRect widens the last one
// instead of appending, and CollectDirtyRects reserves this much up front.
constexpr size_t DirtyRectCapacity = 1000;

int RectWidth(const RECT& r) {
    return r.right - r.left;
}

int RectHeight(const RECT& r) {
    return r.bottom - r.top;
}

RECT Offset(const RECT& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Colour-fills the rectangle with 0 through a DirectDraw blit; the copy gives Blt the non-const
// RECT pointer it takes.
void FillBlack(Win32::IDirectDrawSurface7* target, const RECT& rect) {
    Win32::DDBLTFX fx;
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0;
    RECT area = rect;
    target->Blt(&area, nullptr, nullptr, Win32::DDBLT_COLORFILL | Win32::DDBLT_WAIT, &fx);
}

} // namespace

void TScenario::RedrawMapView(Win32::IDirectDrawSurface7* target, int viewX, bool force,
                              int32_t options, const RECT& clip, int viewY) {
    const TObjectIndex::TRedrawScope redraw(FObjectIndex);
    // The move since the last redraw, in map pixels: a view left of 130 after 100 gives dx 30, so
    // the kept pixels must shift 30 to the left.
    const int dx = viewX - MapView.RedrawViewLeft;
    const int dy = viewY - MapView.RedrawViewTop;
    // The kept image is reused only under the same clip and options and a move shorter than the
    // clip in both axes; with a 640-wide clip, dx 640 or more uncovers everything and falls to the
    // full redraw.
    const bool keptImageUsable = !force && clip == MapView.RedrawClip &&
                                 options == MapView.RedrawOptions &&
                                 std::abs(dx) < RectWidth(clip) && std::abs(dy) < RectHeight(clip);
    // A part's own view is the map pixel at its top-left corner.
    const auto drawPart = [&](const RECT& part) {
        // Where no background tile covers the part, old pixels would stay.
        const RECT tiles = Offset({0, 0, Background.Width * TileSize, Background.Height * TileSize},
                                  clip.left - viewX, clip.top - viewY);
        // The tile extent is put into target coordinates so it can be compared with the part; a
        // part only partly over tiles is blackened first, then drawn.
        if (!(options & roBackground) || Win32::Intersect(part, tiles) != part)
            FillBlack(target, part);
        // With clip.left 10, part.left 600 and viewX 200, the part is drawn as the view at map x
        // 790.
        DrawArea(target, viewX + part.left - clip.left, options, part, viewY + part.top - clip.top);
        MapView.RedrawnParts.push_back(part);
    };
    // Counts every redraw, partial or whole, so a record of a later composition can tell which
    // redraw it followed.
    ++MapView.RedrawCount;
    MapView.RedrawnWhole = false;
    MapView.RedrawnParts.clear();
    // The per-redraw record starts empty; in a full redraw RedrawnParts and DirtyRects stay empty
    // and RedrawnWhole tells the caller why.
    MapView.DirtyRects.clear();
    if (keptImageUsable) {
        if (dx != 0 || dy != 0) {
            ScrollImage(target, dx, dy, clip);
            // The uncovered column, then the uncovered row without that column.
            RECT column = clip;
            // View moved right (dx 30, clip 0..640): the right strip 610..640 is uncovered; moved
            // left (dx -30): the left strip 0..30. With dx 0 the column is never drawn.
            if (dx > 0)
                column.left = clip.right - dx;
            else
                column.right = clip.left - dx;
            RECT row = clip;
            if (dy > 0)
                row.top = clip.bottom - dy;
            else
                row.bottom = clip.top - dy;
            // The row stops at the column so the corner both strips share is drawn only once; with
            // dx 0 it spans the whole clip width.
            if (dx > 0)
                row.right = column.left;
            else if (dx < 0)
                row.left = column.right;
            if (dx != 0)
                drawPart(column);
            if (dy != 0 && !Win32::IsEmpty(row))
                drawPart(row);
        }
        // Changed objects are drawn after the strips, and their rectangles were already clipped to
        // the target's clip.
        if (options & roObjects) {
            CollectDirtyRects(viewX, clip, viewY);
            for (const RECT& rect : MapView.DirtyRects)
                drawPart(rect);
        }
    } else {
        // Full redraw: the whole surface is cleared and the clip is drawn from the view's own
        // corner.
        MapView.RedrawnWhole = true;
        D3DFrame::ClearSurface(target);
        DrawArea(target, viewX, options, clip, viewY);
    }
    // Drawn states are stored after both kinds of redraw, so the next CollectDirtyRects compares
    // against what this one put on screen.
    StoreDrawnStates(viewX, clip, viewY);
    // Only now is the new view recorded: CollectDirtyRects above reads the previous view to find
    // what the kept image shows.
    MapView.RedrawViewLeft = viewX;
    MapView.RedrawViewTop = viewY;
    MapView.RedrawClip = clip;
    MapView.RedrawOptions = options;
}

void TScenario::ScrollImage(Win32::IDirectDrawSurface7* target, int dx, int dy, const RECT& clip) {
    // The destination is the clip less the uncovered strip; the source is that rectangle moved by
    // the scroll. With clip 0..640 and dx 30, pixels 30..640 go to 0..610.
    RECT destination{clip.left + std::max(0, -dx), clip.top + std::max(0, -dy),
                     clip.right - std::max(0, dx), clip.bottom - std::max(0, dy)};
    RECT source = Offset(destination, dx, dy);
    target->Blt(&destination, target, &source, Win32::DDBLT_WAIT, nullptr);
}

// Merging rescans from the slot just filled by the swapped-in last entry, so the list order is not
// kept; entries passed before the rectangle grew are not checked again.
void TScenario::AddDirtyRect(RECT rect) {
    if (Win32::IsEmpty(rect))
        return;
    for (size_t i = 0; i < MapView.DirtyRects.size();) {
        if (!CanMergeRects(MapView.DirtyRects[i], rect)) {
            ++i;
            continue;
        }
        rect = UnionRects(MapView.DirtyRects[i], rect);
        MapView.DirtyRects[i] = MapView.DirtyRects.back();
        MapView.DirtyRects.pop_back();
    }
    // When the list is full the new rectangle widens the last entry, so nothing changed is left
    // undrawn, at the cost of redrawing more.
    if (MapView.DirtyRects.size() < DirtyRectCapacity)
        MapView.DirtyRects.push_back(rect);
    else // a full list still covers everything that changed
        MapView.DirtyRects.back() = UnionRects(MapView.DirtyRects.back(), rect);
}

void TScenario::CollectDirtyRects(int viewX, const RECT& clip, int viewY) {
    MapView.DirtyRects.reserve(DirtyRectCapacity);
    // Offset from map to target coordinates; add() moves each map rectangle by it and clips it to
    // the target's clip.
    const int dx = clip.left - viewX;
    const int dy = clip.top - viewY;
    const auto add = [&](const RECT& mapRect) {
        AddDirtyRect(Win32::Intersect(Offset(mapRect, dx, dy), clip));
    };
    // The map area the retained image shows; anything outside it lies in the strips RedrawMapView
    // draws whole.
    const RECT keptView = VisibleMapRect(MapView.RedrawViewLeft, clip, MapView.RedrawViewTop);
    // What the retained image shows, and what may show now.
    MapView.RedrawObjects.assign(MapView.DrawnObjects.begin(), MapView.DrawnObjects.end());
    FObjectIndex.Collect(VisibleMapRect(viewX, clip, viewY), MapView.RedrawObjects);
    SortInDrawOrder(MapView.RedrawObjects);
    for (const TMapObject* object : MapView.RedrawObjects) {
        const bool drawnState =
            TObjectIndex::IsRoaming(*object) ||
            std::binary_search(MapView.DrawnObjects.begin(), MapView.DrawnObjects.end(), object,
                               std::less<>());
        if (!drawnState) // no pixel of it in the retained image: where the image is kept
            add(Win32::Intersect(object->DrawBounds(), keptView));
        else if (object->NeedsRedraw())
            add(UnionRects(object->DrawnBounds, object->DrawBounds()));
        // A city's decorations are redrawn on every partial redraw, whether or not the city
        // changed.
        if (object->Kind == okCity) {
            const auto* city = static_cast<const TCity*>(object);
            for (int d = 0; d < city->Decorations.Count(); ++d)
                add(city->GetDecorationBounds(d));
        }
    }
}

// Runs after every redraw so that the drawn bounds kept by each object describe the image just
// made.
void TScenario::StoreDrawnStates(int viewX, const RECT& clip, int viewY) {
    // The objects that left the view keep the state they left with; roaming objects
    // always keep theirs, as their pictures change anywhere.
    for (TMapObject* object : MapView.DrawnObjects)
        object->StoreDrawnState();
    const RECT view = VisibleMapRect(viewX, clip, viewY);
    MapView.RedrawObjects.clear();
    FObjectIndex.Collect(view, MapView.RedrawObjects);
    MapView.DrawnObjects.clear();
    for (TMapObject* object : MapView.RedrawObjects) {
        object->StoreDrawnState();
        // Roaming objects are kept out of the list; CollectDirtyRects counts them as drawn anyway.
        if (!TObjectIndex::IsRoaming(*object) && object->IntersectsRect(view))
            MapView.DrawnObjects.push_back(object);
    }
    // Sorted by address for the binary search in CollectDirtyRects.
    std::sort(MapView.DrawnObjects.begin(), MapView.DrawnObjects.end(), std::less<>());
}

} // namespace GameData
