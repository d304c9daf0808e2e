/*
 * Shared behaviour of everything on the map. It stores the kind, position and layer, and places a
 * sprite through its hot spot to get bounds, hit tests and draw positions. It also keeps a
 * snapshot of what was last drawn so that NeedsRedraw can compare against it. The draw methods in
 * both surfaces share PlaceSprite, which skips objects outside the visible part of the view.
 */
#include "game/world/objects/MapObject.h"

#include "engine/graphics/SpriteDrawing.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/objects/ObjectWorld.h"

namespace GameData {

void TMapObject::LoadFromStream(TStream* stream) {
    TDataObject::LoadFromStream(stream);
    // A stored kind other than the object's own fails the load, so a record is never read into the
    // wrong type.
    Data::CheckData(stream->ReadValue<uint16_t>() == Kind);
    X = stream->ReadValue<int16_t>();
    Y = stream->ReadValue<int16_t>();
    Layer = stream->ReadValue<int16_t>();
}

void TMapObject::SaveToStream(TStream* stream) const {
    TDataObject::SaveToStream(stream);
    stream->WriteValue(Kind);
    stream->WriteValue(X);
    stream->WriteValue(Y);
    stream->WriteValue(Layer);
}

void TMapObject::Clear() {
    TDataObject::Clear();
    X = 0;
    Y = 0;
    Layer = DefaultLayer;
}

RECT TMapObject::GetBounds() const {
    const Gfx::TSprite* sprite = GetSprite();
    if (!sprite)
        return {};
    // The hot spot is the sprite's point that stands at (X, Y): X 100 with HotSpotX 20 and width
    // 64 gives left 80 and right 144.
    const int left = X - sprite->HotSpotX;
    const int top = Y - sprite->HotSpotY;
    return {left, top, left + sprite->Width, top + sprite->Height};
}

bool TMapObject::HitTest(int x, int y) const {
    const RECT r = GetBounds();
    // Right and bottom edges are excluded, as they are for RECT.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

RECT TMapObject::DrawBounds() const {
    const RECT bounds =
        !Selected && Kind != okGroup ? GetBounds() : UnionRects(GetBounds(), GetMarkerBounds());
    // A figure may reach past its object's bounds (a group's does); all of it must be
    // drawn again when it moves, or its edge stays behind.
    const Gfx::TSprite* sprite = GetSprite();
    if (!sprite)
        return bounds;
    const int left = X - sprite->HotSpotX;
    const int top = Y - sprite->HotSpotY;
    // The sprite rectangle is joined again because GetBounds is virtual and may be overridden to
    // return something other than the sprite.
    return UnionRects(bounds, {left, top, left + sprite->Width, top + sprite->Height});
}

bool TMapObject::PlaceSprite(int viewX, const RECT& clip, int viewY, int& x, int& y) const {
    const Gfx::TSprite* sprite = GetSprite();
    if (!sprite)
        return false;
    // The visible part of the map: the clip's size placed at the view's map position.
    const RECT visible{viewX, viewY, viewX + (clip.right - clip.left),
                       viewY + (clip.bottom - clip.top)};
    if (Win32::IsEmpty(Win32::Intersect(DrawBounds(), visible)))
        return false;
    // Map to target coordinates: X 300, view at 200 and clip left 10 with HotSpotX 20 give x = 90.
    x = X + clip.left - viewX - sprite->HotSpotX;
    y = Y + clip.top - viewY - sprite->HotSpotY;
    return true;
}

void TMapObject::DrawToBitmap(ClassLib::TBitmap* target, int viewX, const RECT& clip, int viewY) {
    int x = 0;
    int y = 0;
    if (PlaceSprite(viewX, clip, viewY, x, y))
        Gfx::DrawSpriteToBitmap(GetSprite(), target, GetFrame(), x, y, &clip);
}

void TMapObject::Draw(Win32::IDirectDrawSurface7* target, int viewX, const RECT& clip, int viewY) {
    int x = 0;
    int y = 0;
    if (PlaceSprite(viewX, clip, viewY, x, y))
        Gfx::DrawSprite(GetSprite(), target, GetFrame(), x, y, &clip);
}

void TMapObject::StoreDrawnState() {
    // The snapshot that NeedsRedraw compares against; clearing Invalidated here means the next
    // redraw is caused only by a later change.
    DrawnBounds = DrawBounds();
    DrawnFrame = GetFrame();
    DrawnSprite = GetSprite();
    DrawnSelected = Selected;
    Invalidated = 0;
}

bool TMapObject::NeedsRedraw() const {
    return Invalidated || DrawnBounds != DrawBounds() || DrawnFrame != GetFrame() ||
           DrawnSprite != GetSprite() || DrawnSelected != Selected;
}

bool TMapObject::IntersectsRect(const RECT& rect) const {
    return !Win32::IsEmpty(Win32::Intersect(DrawBounds(), rect));
}

bool TMapObject::IsOnMap() const {
    const TObjectWorld* world = World();
    return world && world->IsCellOnMap(CellX(), CellY());
}

TObjectWorld* TMapObject::World() const {
    return ObjectWorldOf(Scenario);
}

} // namespace GameData
