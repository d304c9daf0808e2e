// Weather on the map: the particles' 256 x 256 tile is laid over the view, repeated,
// with colour 0 transparent, so a few hundred particles cover any view. The tile moves
// with the map. Only its plotted pixels are written, straight into the target: the
// rest of the tile is clear.
#include "engine/app/D3DFramework.h"
#include "engine/graphics/SpriteDrawing.h"
#include "game/world/data/GlobalData.h"
#include "game/world/rendering/MapViewState.h"
#include "game/world/scenario/Scenario.h"

#include <cstring>

namespace GameData {

namespace {

// The picture weather state 4 lays over the whole view.
constexpr int WeatherOverlaySlot = 1110;

bool SamePixelFormat(Win32::IDirectDrawSurface7& a, Win32::IDirectDrawSurface7& b) {
    Win32::DDPIXELFORMAT first, second;
    return a.GetPixelFormat(&first) == Win32::DD_OK && b.GetPixelFormat(&second) == Win32::DD_OK &&
           first.dwRGBBitCount == second.dwRGBBitCount && first.dwRBitMask == second.dwRBitMask &&
           first.dwGBitMask == second.dwGBitMask && first.dwBBitMask == second.dwBBitMask;
}

// The tile repeated over the clip from (clip.left - shiftX, clip.top - shiftY), colour 0
// clear, as colour-keyed blits of each repeat would show it; only the plotted pixels are
// visited. A repeat reaching past the target is left out whole, as its blit would be.
void ShowTile(const TWeatherSurface& tile, const Win32::DDSURFACEDESC2& locked, const RECT& clip,
              int shiftX, int shiftY) {
    const RECT bounds{0, 0, int32_t(locked.dwWidth), int32_t(locked.dwHeight)};
    auto* const bits = static_cast<uint8_t*>(locked.lpSurface);
    for (int top = clip.top - shiftY; top < clip.bottom; top += WeatherTileSize)
        for (int left = clip.left - shiftX; left < clip.right; left += WeatherTileSize) {
            const RECT shown =
                Win32::Intersect({left, top, left + WeatherTileSize, top + WeatherTileSize}, clip);
            if (Win32::IsEmpty(shown) || Win32::Intersect(shown, bounds) != shown)
                continue;
            for (const uint32_t index : tile.Plotted) {
                const uint16_t colour = tile.Pixels[index];
                const int x = left + int(index % WeatherTileSize);
                const int y = top + int(index / WeatherTileSize);
                if (colour != 0 && x >= shown.left && x < shown.right && y >= shown.top &&
                    y < shown.bottom)
                    std::memcpy(bits + ptrdiff_t(y) * locked.lPitch + ptrdiff_t(x) * 2, &colour,
                                sizeof colour);
            }
        }
}

} // namespace

void TScenario::CreateSurfaces() {
    if (!D3DFrame::D3DFramework || !D3DFrame::D3DFramework->DirectDraw())
        return;
    Win32::DDSURFACEDESC2 desc;
    D3DFrame::InitSurfaceDesc(desc, Win32::DDSD_CAPS | Win32::DDSD_WIDTH | Win32::DDSD_HEIGHT,
                              Win32::DDSCAPS_OFFSCREENPLAIN);
    desc.dwWidth = WeatherTileSize;
    desc.dwHeight = WeatherTileSize;
    MapView.WeatherDeviceSurface = D3DFrame::D3DFramework->CreateSurface(desc);
    Win32::DDCOLORKEY transparent{0, 0};
    MapView.WeatherDeviceSurface->SetColorKey(Win32::DDCKEY_SRCBLT, &transparent);
    SpriteLibrary.RecreateSurfaces();
    PlayerSpriteLibrary.RecreateSurfaces();
}

void TScenario::FreeSurfaces() {
    MapView.WeatherDeviceSurface = nullptr;
    SpriteLibrary.ReleaseSurfaces();
    PlayerSpriteLibrary.ReleaseSurfaces();
}

void TScenario::RestoreSpriteLists() {
    SpriteLibrary.RestoreSurfaces();
    PlayerSpriteLibrary.RestoreSurfaces();
}

void TScenario::DrawWeather(Win32::IDirectDrawSurface7* target, int viewX, const RECT& clip,
                            int viewY) {
    if (Weather == wsOverlay && Data2::GlobalData)
        Gfx::DrawSpriteStretched(Data2::GlobalData->CommonSprites[WeatherOverlaySlot], target, 0,
                                 clip, &clip, true);
    // The tile keeps the display's 16-bit format: a target of another shows no particles.
    if (!target || !MapView.WeatherDeviceSurface || !DrawWeatherParticles() ||
        !SamePixelFormat(*target, *MapView.WeatherDeviceSurface))
        return;
    Win32::DDSURFACEDESC2 locked;
    if (target->Lock(nullptr, &locked, Win32::DDLOCK_WAIT, nullptr) != Win32::DD_OK)
        return;
    ShowTile(WeatherSurface, locked, clip, viewX & (WeatherTileSize - 1),
             viewY & (WeatherTileSize - 1));
    target->Unlock(nullptr);
}

} // namespace GameData
