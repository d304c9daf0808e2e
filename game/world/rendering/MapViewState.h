// What the map's view keeps between frames on this machine: the retained image's last
// redraw with what it drew, the fogged view as last composed, the fog's edge tiles and
// the weather tile with its device surface. None of it is stored, digested or seen by
// the rules; the world's changes reach it only to say that an object left or that the
// kept image must be drawn again.
#pragma once

#include "engine/graphics/BlendedTiles.h"
#include "engine/graphics/Sprite.h"
#include "game/world/weather/WeatherSurface.h"
#include "platform/RefCounted.h"
#include "platform/WinTypes.h"
#include "platform/display/DirectDrawSurface.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace GameData {

using Win32::RECT;

class TFog;
class TMapObject;

struct TMapViewState {
    // The view, clip and options of the last redraw of the retained image; options 0
    // makes the next redraw start from scratch.
    int32_t RedrawViewLeft = 0;
    int32_t RedrawViewTop = 0;
    RECT RedrawClip{};
    int32_t RedrawOptions = 0;
    // The rectangles the last redraw drew as changed objects, in target coordinates.
    std::vector<RECT> DirtyRects;
    // The filed objects whose picture reached into the view at the last redraw, by
    // address: their drawn state is kept; any other filed object had no pixel in the
    // retained image.
    std::vector<TMapObject*> DrawnObjects;
    // The objects near the view in the redraw at work.
    std::vector<TMapObject*> RedrawObjects;
    // The retained view's redraws so far, and what the last one drew again: every part,
    // or the whole view.
    uint64_t RedrawCount = 0;
    bool RedrawnWhole = false;
    std::vector<RECT> RedrawnParts;

    Gfx::TBlendedTiles FogTiles;
    // The fogged view as last composed: its view, the retained view's redraw it followed,
    // the fog shown and the edges of each cell in view.
    struct TFoggedView {
        using TEdges = std::pair<const Gfx::TSprite*, const Gfx::TSprite*>;
        bool Valid = false;
        int32_t ViewX = 0;
        int32_t ViewY = 0;
        RECT Clip{};
        uint64_t RedrawCount = 0;
        const TFog* Fog = nullptr;
        int FirstColumn = 0;
        int FirstRow = 0;
        int Columns = 0;
        std::vector<TEdges> Edges;
    };
    TFoggedView Fogged;

    // The 256 x 256 weather tile the map renderer repeats over the view.
    TWeatherSurface WeatherSurface;
    // The weather tile on the display, blitted over the view; null without a display.
    Win32::TRefPtr<Win32::IDirectDrawSurface7> WeatherDeviceSurface;

    // The world changed under the kept image: the next redraw starts from scratch.
    void Invalidate() { RedrawOptions = 0; }
    // The object left the map: the kept image forgets it.
    void ForgetObject(const TMapObject* object) {
        const auto drawn = std::find(DrawnObjects.begin(), DrawnObjects.end(), object);
        if (drawn != DrawnObjects.end())
            DrawnObjects.erase(drawn);
    }
    // A cleared scenario: nothing drawn is kept.
    void Forget() {
        RedrawViewLeft = RedrawViewTop = RedrawOptions = 0;
        RedrawClip = {};
        DrawnObjects.clear();
    }
};

} // namespace GameData
