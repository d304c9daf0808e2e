/*
 * Draws sprite frames onto DirectDraw surfaces, locked memory and bitmaps. For each sprite it
 * picks one of three paths: a textured Direct3D quad when BlendMode is nonzero, a DirectDraw blit
 * from the frame's surface, or software composition through DrawFrameToLocked. The public
 * functions first work out the frame's place, cut it by the target's bounds and the clip, and pass
 * the visible rectangle to helpers that turn it into texture coordinates or a blit source
 * rectangle. Every quad goes through DrawQuad, which sets blend, filter and texture state on the
 * shared D3DFramework device. The beam, transformed and stretched paths set filtering back to
 * point afterwards. The two sampling functions point the device at a scratch surface, draw the
 * same quads unblended, read the pixels back, and then restore the render target, viewport and
 * blend enable.
 */
#include "engine/graphics/SpriteDrawing.h"

#include "engine/app/D3DFramework.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/GfxSurfaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Gfx {

using namespace Win32;
using D3DFrame::D3DFramework;

namespace {

// The target's bounds, cut by the clip when there is one.
RECT Bounds(IDirectDrawSurface7* target, const RECT* clip) {
    DDSURFACEDESC2 desc;
    target->GetSurfaceDesc(&desc);
    const RECT bounds{0, 0, int32_t(desc.dwWidth), int32_t(desc.dwHeight)};
    return clip ? Intersect(bounds, *clip) : bounds;
}

// Right and bottom are exclusive: a 16x8 sprite at (10, 20) gives {10, 20, 26, 28}.
RECT FrameRect(const TSprite& sprite, int x, int y) {
    return {x, y, x + sprite.Width, y + sprite.Height};
}

// Source colour keying is used only when the sprite has a key and the caller has not turned it
// off. DDBLT_WAIT makes the blit wait while the blitter is busy instead of failing.
uint32_t BlitFlags(const TSprite& sprite, bool useKey = true) {
    return DDBLT_WAIT | (useKey && sprite.ColorKey != NoColorKey ? DDBLT_KEYSRC : 0);
}

// One quad corner: screen position X, Y and texture coordinates U, V, later copied into a
// D3DTLVERTEX.
struct TCorner {
    float X, Y, U, V;
};

// The blended sprite's frame texture with its size, or no texture.
struct TTexture {
    IDirectDrawSurface7* Surface = nullptr;
    // These defaults of 1 keep the size nonzero when the constructor returns early.
    float Width = 1, Height = 1;
    float U = 0, V = 0; // the far edges of the sprite in it

    // Surface stays null when there is no framework, no device, or no surface for the frame. Every
    // caller tests Surface before drawing.
    TTexture(const TSprite& sprite, int frame) {
        if (!D3DFramework || !D3DFramework->Device() || !(Surface = sprite.Surface(frame)))
            return;
        DDSURFACEDESC2 desc;
        Surface->GetSurfaceDesc(&desc);
        Width = float(desc.dwWidth);
        Height = float(desc.dwHeight);
        // U and V are fractions of the texture. A 30-pixel-wide sprite with TextureScaleX 1 in a
        // 32-wide texture gives U = 30 / 32 = 0.9375, so the texture beyond the sprite is not
        // sampled.
        U = float(sprite.Width) * sprite.TextureScaleX / Width;
        V = float(sprite.Height) * sprite.TextureScaleY / Height;
    }
};

// Both filters of stage 0 are set together, and the setting stays on the device after the draw.
void SetFilters(IDirect3DDevice7* device, bool linear) {
    const uint32_t filter = linear ? D3DTFG_LINEAR : D3DTFG_POINT;
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
}

// Blend states of the sprite's mode, the filters, the texture, and the fan drawn.
void DrawQuad(const TSprite& sprite, const TTexture& texture, const TCorner (&corners)[4],
              bool linear, bool blend = true) {
    IDirect3DDevice7* device = D3DFramework->Device();
    const int mode = sprite.BlendMode();
    // With blending on, mode 0xFE gives srcalpha * src + dest, mode 0xFF gives src + (1 -
    // srcalpha) * dest, and any other mode gives src + dest. With blend false the factors are
    // still set, but the quad's texels replace the target.
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend ? 1 : 0);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND,
                           mode == 0xFE ? D3DBLEND_SRCALPHA : D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND,
                           mode == 0xFF ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    SetFilters(device, linear);
    D3DFramework->SetTexture(texture.Surface, 0);
    // These are pre-transformed vertices with z 0 and rhw 1, so positions are screen pixels;
    // diffuse and specular are both 0x00FFFFFF.
    D3DTLVERTEX vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = {corners[i].X, corners[i].Y, 0.0f,         1.0f,
                       0x00FFFFFF,   0x00FFFFFF,   corners[i].U, corners[i].V};
    // A four-vertex fan draws triangles 0-1-2 and 0-2-3, so callers pass the corners in order
    // around the quad.
    device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, vertices, 4, 0);
}

// Exact comparison: any texture scale other than 1 makes DrawVisibleQuad filter linearly.
bool Unscaled(const TSprite& sprite) {
    return sprite.TextureScaleX == 1.0f && sprite.TextureScaleY == 1.0f;
}

// A quad over visible, the part of full (the frame's place) that shows. Mirrored, target
// column c samples frame column (full.right - 1 - c) at the same place within the texel
// as the unmirrored draw samples column c, clipped or not.
void DrawVisibleQuad(const TSprite& sprite, const TTexture& texture, const RECT& visible,
                     const RECT& full, bool mirrored, bool blend = true) {
    // sx and sy are texture coordinates per frame pixel; with scale 1 and a 64-wide texture, sx =
    // 1 / 64.
    const float sx = sprite.TextureScaleX / texture.Width;
    const float sy = sprite.TextureScaleY / texture.Height;
    float u0, u1, v0, v1;
    // The whole, unmirrored frame starts at 0 and shifts only the far edge by TexelOffset, whereas
    // the general branch shifts both ends.
    if (visible == full && !mirrored) {
        u0 = 0;
        u1 = (float(sprite.Width) - TexelOffset) * sx;
        v0 = 0;
        v1 = (float(sprite.Height) - TexelOffset) * sy;
    } else {
        // This maps a target column edge to a frame offset. Example: with full spanning columns
        // 10..20 and visible 12..20, the unmirrored offsets are 2 and 10, and the mirrored ones
        // are 7 and -1, so u runs backwards across the frame.
        const auto u = [&](int column) {
            const int offset = mirrored ? full.right - 1 - column : column - full.left;
            return (float(offset) - TexelOffset) * sx;
        };
        u0 = u(visible.left);
        u1 = u(visible.right);
        // Rows are never mirrored, so v is always measured from full.top.
        v0 = (float(visible.top - full.top) - TexelOffset) * sy;
        v1 = (float(visible.bottom - full.top) - TexelOffset) * sy;
    }
    // The screen corners sit on visible's integer edges. Filtering is point for unscaled textures
    // and linear otherwise.
    const auto l = float(visible.left), t = float(visible.top), r = float(visible.right),
               b = float(visible.bottom);
    DrawQuad(sprite, texture, {{l, t, u0, v0}, {r, t, u1, v0}, {r, b, u1, v1}, {l, b, u0, v1}},
             !Unscaled(sprite), blend);
}

// The whole texture over destination, filtered linearly.
void DrawStretchedQuad(const TSprite& sprite, const TTexture& texture, const RECT& destination,
                       bool blend = true) {
    // Unlike DrawVisibleQuad, this shifts the positions by TexelOffset rather than the texture
    // coordinates. The coordinates span 0 to the sprite's far edges U and V.
    const float l = float(destination.left) + TexelOffset, t = float(destination.top) + TexelOffset,
                r = float(destination.right) + TexelOffset,
                b = float(destination.bottom) + TexelOffset;
    DrawQuad(
        sprite, texture,
        {{l, t, 0, 0}, {r, t, texture.U, 0}, {r, b, texture.U, texture.V}, {l, b, 0, texture.V}},
        true, blend);
}

// Valid frames run from 0 to FrameCount() - 1; a sprite with no frames has none.
bool ValidFrame(const TSprite& sprite, int frame) {
    return frame >= 0 && frame < sprite.FrameCount();
}

void DrawInSoftware(TSprite& sprite, IDirectDrawSurface7* target, int frame, int x, int y,
                    const RECT& visible) {
    // Lock takes a non-const RECT, hence the copy. A failed lock draws nothing.
    RECT area = visible;
    DDSURFACEDESC2 locked;
    if (FAILED(target->Lock(&area, &locked, DDLOCK_WAIT, nullptr)))
        return;
    // The locked pointer addresses visible's top-left corner, so the size is cut to visible and
    // the sprite is shifted by the same amount. Example: visible at (40, 30) with the sprite at
    // (35, 30) draws at (-5, 0) in the locked area. No clip is passed because visible is already
    // clipped.
    locked.dwWidth = uint32_t(visible.right - visible.left);
    locked.dwHeight = uint32_t(visible.bottom - visible.top);
    DrawSpriteToLocked(&sprite, locked, frame, x - visible.left, y - visible.top, nullptr);
    target->Unlock(&area);
}

} // namespace

namespace {

// DrawSprite and its mirrored twin: a quad for blended sprites, else a blit, of the
// visible part of the frame's place.
void DrawFromSurface(TSprite& sprite, IDirectDrawSurface7* target, int frame, const RECT& visible,
                     const RECT& full, bool mirrored) {
    // A blended sprite needs a device texture; without one nothing is drawn and there is no
    // fallback to a blit.
    if (sprite.BlendMode() != 0) {
        const TTexture texture(sprite, frame);
        if (texture.Surface)
            DrawVisibleQuad(sprite, texture, visible, full, mirrored);
        return;
    }
    IDirectDrawSurface7* surface = sprite.Surface(frame);
    if (!surface)
        return;
    // Example: with full 10..20 and visible 12..20 mirrored, from spans columns 0..8, which the
    // mirror flips onto target columns 12..20.
    RECT to = visible;
    // Mirrored, target column c shows frame column (full.right - 1 - c).
    RECT from{mirrored ? full.right - visible.right : visible.left - full.left,
              visible.top - full.top,
              mirrored ? full.right - visible.left : visible.right - full.left,
              visible.bottom - full.top};
    // The mirror effect is filled in every time, but it is passed, with DDBLT_DDFX, only for
    // mirrored draws.
    DDBLTFX fx;
    fx.dwSize = sizeof fx;
    fx.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
    target->Blt(&to, surface, &from, BlitFlags(sprite) | (mirrored ? DDBLT_DDFX : 0),
                mirrored ? &fx : nullptr);
}

} // namespace

void DrawSprite(TSprite* sprite, IDirectDrawSurface7* target, int frame, int x, int y,
                const RECT* clip) {
    if (!sprite || !target || sprite->Width == 0 || sprite->Height == 0 ||
        !ValidFrame(*sprite, frame))
        return;
    const RECT full = FrameRect(*sprite, x, y);
    // full keeps the unclipped place so the helpers can tell which part of the frame visible
    // shows.
    const RECT visible = Intersect(Bounds(target, clip), full);
    if (IsEmpty(visible))
        return;
    // Sprites without surfaces are drawn by locking the target and composing in software.
    if (sprite->HasSurfaces())
        DrawFromSurface(*sprite, target, frame, visible, full, false);
    else
        DrawInSoftware(*sprite, target, frame, x, y, visible);
}

void DrawSpriteMirrored(TSprite* sprite, IDirectDrawSurface7* target, int frame, int x, int y,
                        const RECT* clip) {
    // Unlike DrawSprite, a sprite without surfaces draws nothing here.
    if (!sprite || !target || !sprite->HasSurfaces())
        return;
    const RECT full = FrameRect(*sprite, x, y);
    const RECT visible = Intersect(Bounds(target, clip), full);
    if (!IsEmpty(visible))
        DrawFromSurface(*sprite, target, frame, visible, full, true);
}

void DrawSpriteBeam(TSprite* sprite, int frame, int x1, int y1, int x2, int y2, int mode) {
    if (!sprite || sprite->BlendMode() == 0 || !sprite->HasSurfaces() || (x1 == x2 && y1 == y2) ||
        mode < 0 || mode > 3)
        return;
    const TTexture texture(*sprite, frame);
    if (!texture.Surface)
        return;
    // The start point moves half a pixel up and left, and TexelOffset is then added to each
    // corner.
    const double px = x1 - 0.5, py = y1 - 0.5;
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    // length is nonzero because equal end points returned above, so the unit direction is finite.
    const double ux = dx / length, uy = dy / length;
    // (nx, ny) is the direction turned by 90 degrees, and the corners lie half a beam-width either
    // side of the line.
    const double nx = -uy, ny = ux;
    // Even modes use half the height as the half-width and odd modes half the width, matching the
    // turned texture. The halving is integer division, so a height of 9 gives 4.
    const double half = (mode & 1) == 0 ? sprite->Height / 2 : sprite->Width / 2;
    const auto corner = [&](double along, double across) {
        return std::pair{float(px + along * ux + across * nx + TexelOffset),
                         float(py + along * uy + across * ny + TexelOffset)};
    };
    const std::pair<float, float> positions[4] = {corner(0, -half), corner(length, -half),
                                                  corner(length, half), corner(0, half)};
    const float U = texture.U, V = texture.V;
    // Row 0 maps the frame unturned, and each later row shifts the four texture corners by one
    // more place. This gives the turns the mode selects.
    const std::pair<float, float> uv[4][4] = {
        {{0, 0}, {U, 0}, {U, V}, {0, V}},
        {{U, 0}, {U, V}, {0, V}, {0, 0}},
        {{U, V}, {0, V}, {0, 0}, {U, 0}},
        {{0, V}, {0, 0}, {U, 0}, {U, V}},
    };
    TCorner corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {positions[i].first, positions[i].second, uv[mode][i].first,
                      uv[mode][i].second};
    // The beam is always filtered linearly, and the filter is set back to point afterwards.
    DrawQuad(*sprite, texture, corners, true);
    SetFilters(D3DFramework->Device(), false);
}

void DrawSpriteTransformed(TSprite* sprite, IDirectDrawSurface7* target, int frame, int x, int y,
                           float angle, float scaleX, float scaleY) {
    if (!sprite || !target || !sprite->HasSurfaces())
        return;
    if (sprite->BlendMode() != 0) {
        const TTexture texture(*sprite, frame);
        if (!texture.Surface)
            return;
        // Corners are offsets from the hot spot, scaled, then rotated by angle and moved to (x,
        // y). Example: Width 20, HotSpotX 5 and scaleX 2 give left -10 and right 30.
        const double left = -sprite->HotSpotX * double(scaleX);
        const double top = -sprite->HotSpotY * double(scaleY);
        const double right = left + sprite->Width * double(scaleX);
        const double bottom = top + sprite->Height * double(scaleY);
        const double c = std::cos(angle), s = std::sin(angle);
        const auto corner = [&](double a, double b, float u, float v) {
            return TCorner{float(x + a * c - b * s + TexelOffset),
                           float(y + a * s + b * c + TexelOffset), u, v};
        };
        DrawQuad(*sprite, texture,
                 {corner(left, top, 0, 0), corner(right, top, texture.U, 0),
                  corner(right, bottom, texture.U, texture.V), corner(left, bottom, 0, texture.V)},
                 true);
        SetFilters(D3DFramework->Device(), false);
        return;
    }
    IDirectDrawSurface7* surface = sprite->Surface(frame);
    if (!surface)
        return;
    // The blit rectangle is centred on (x, y), and an odd size puts the extra pixel on the far
    // side. Example: width 9, scale 1 and x 100 gives columns 96..105.
    const int halfWidth = sprite->Width / 2, halfHeight = sprite->Height / 2;
    RECT to{int32_t(std::trunc(x - halfWidth * double(scaleX))),
            int32_t(std::trunc(y - halfHeight * double(scaleY))),
            int32_t(std::trunc(x + (sprite->Width - halfWidth) * double(scaleX))),
            int32_t(std::trunc(y + (sprite->Height - halfHeight) * double(scaleY)))};
    RECT from{0, 0, sprite->Width, sprite->Height};
    DDBLTFX fx;
    fx.dwSize = sizeof fx;
    // Radians become hundredths of a degree, the unit of dwRotationAngle, truncated toward zero:
    // 1.5708 gives 9000.
    fx.dwRotationAngle =
        static_cast<uint32_t>(int32_t(std::trunc(angle * 18000.0 / std::numbers::pi)));
    target->Blt(&to, surface, &from, BlitFlags(*sprite) | DDBLT_ROTATIONANGLE, &fx);
}

void DrawSpriteStretched(TSprite* sprite, IDirectDrawSurface7* target, int frame,
                         const RECT& destination, const RECT* clip, bool useColorKey) {
    if (!sprite || !target || !sprite->HasSurfaces() || IsEmpty(destination))
        return;
    const RECT visible = Intersect(Bounds(target, clip), destination);
    // A destination that reaches outside the target or the clip draws nothing at all, not a cut
    // part.
    if (IsEmpty(visible) || !(visible == destination))
        return;
    if (sprite->BlendMode() != 0) {
        const TTexture texture(*sprite, frame);
        if (!texture.Surface)
            return;
        DrawStretchedQuad(*sprite, texture, destination);
        SetFilters(D3DFramework->Device(), false);
        return;
    }
    IDirectDrawSurface7* surface = sprite->Surface(frame);
    if (!surface)
        return;
    // The blit's scaling does the stretch. With useColorKey false, the sprite's key is ignored.
    RECT to = destination;
    RECT from{0, 0, sprite->Width, sprite->Height};
    target->Blt(&to, surface, &from, BlitFlags(*sprite, useColorKey), nullptr);
}

namespace {

// What draw puts on a scratch surface of width x height, unblended, over two backgrounds:
// the pixels of area that read the same on both are the ones it covers.
template <typename Draw>
bool SampleUnblended(int width, int height, const RECT& area, Draw&& draw,
                     TDeviceFrameSamples& samples) {
    IDirect3DDevice7* device = D3DFramework ? D3DFramework->Device() : nullptr;
    if (!device)
        return false;
    DDSURFACEDESC2 desc;
    // The scratch surface is 32-bit ARGB, so each sample is one uint32_t, read below at 4 bytes
    // per pixel.
    D3DFrame::InitSurfaceDesc(desc, DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                              DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
    desc.dwWidth = uint32_t(width);
    desc.dwHeight = uint32_t(height);
    desc.ddpfPixelFormat = PixelFormatOf(TPixelLayout::ARGB8888);
    TRefPtr<IDirectDrawSurface7> scratch;
    if (!D3DFramework->DirectDraw() ||
        FAILED(D3DFramework->DirectDraw()->CreateSurface(desc, scratch)))
        return false;
    TRefPtr<IDirectDrawSurface7> renderTarget;
    D3DVIEWPORT7 viewport;
    uint32_t blending = 0;
    // Render target, viewport and blend enable are saved so they can be put back after the scratch
    // draws.
    device->GetRenderTarget(renderTarget);
    device->GetViewport(&viewport);
    device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &blending);
    if (FAILED(device->SetRenderTarget(scratch.Get(), 0)))
        return false;
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const size_t count = size_t(areaWidth) * size_t(areaHeight);
    std::vector<uint32_t> first;
    bool read = true;
    // Each pass draws over a different fill. A pixel the quad writes reads the same in both
    // passes, while one it leaves shows the fill, so comparing the passes finds coverage.
    for (const uint32_t background : {0x00000000u, 0xFFFFFFFFu}) {
        DDBLTFX fx;
        fx.dwSize = sizeof fx;
        fx.dwFillColor = background;
        scratch->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        draw();
        DDSURFACEDESC2 locked;
        if (FAILED(scratch->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) {
            read = false;
            break;
        }
        // The first pass goes into first, and the second into samples.Sources.
        std::vector<uint32_t>& pixels = first.empty() ? first : samples.Sources;
        pixels.resize(count);
        // Rows are copied one at a time because lPitch may exceed the row width; area.left * 4 is
        // the byte offset of the row's first pixel.
        for (int y = 0; y < areaHeight; ++y)
            std::memcpy(pixels.data() + size_t(y) * size_t(areaWidth),
                        static_cast<const uint8_t*>(locked.lpSurface) +
                            ptrdiff_t(area.top + y) * locked.lPitch + ptrdiff_t(area.left) * 4,
                        size_t(areaWidth) * 4);
        scratch->Unlock(nullptr);
    }
    // The blend the quads are drawn with.
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    // When the states cannot be read, the device is still restored before returning false, as
    // after a failed lock.
    const bool known = device->RasterStates(samples.States);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blending);
    if (renderTarget)
        device->SetRenderTarget(renderTarget.Get(), 0);
    device->SetViewport(&viewport);
    if (!read || !known)
        return false;
    samples.Width = areaWidth;
    samples.Height = areaHeight;
    // Covered holds 1 where both passes agree. Sources keeps the second pass, the one drawn over
    // white.
    samples.Covered.resize(count);
    for (size_t i = 0; i < count; ++i)
        samples.Covered[i] = first[i] == samples.Sources[i];
    return true;
}

} // namespace

bool SampleDeviceFrame(TSprite& sprite, int frame, const RECT& part, TDeviceFrameSamples& samples) {
    const RECT full{0, 0, sprite.Width, sprite.Height};
    // part is in frame coordinates and must be nonempty and lie wholly inside the frame.
    if (sprite.BlendMode() == 0 || !sprite.HasSurfaces() || !ValidFrame(sprite, frame) ||
        sprite.Width <= 0 || sprite.Height <= 0 || IsEmpty(part) || Intersect(part, full) != part)
        return false;
    const TTexture texture(sprite, frame);
    if (!texture.Surface)
        return false;
    // The scratch surface is the frame's size with the frame at (0, 0), and the whole frame area
    // is read back, so pixels outside part come out uncovered.
    return SampleUnblended(
        sprite.Width, sprite.Height, full,
        [&] { DrawVisibleQuad(sprite, texture, part, full, false, false); }, samples);
}

bool SampleDeviceStretched(TSprite& sprite, int frame, const RECT& destination,
                           TDeviceFrameSamples& samples) {
    // Negative left or top is refused because the scratch surface starts at (0, 0) and must
    // contain destination.
    if (sprite.BlendMode() == 0 || !sprite.HasSurfaces() || !ValidFrame(sprite, frame) ||
        IsEmpty(destination) || destination.left < 0 || destination.top < 0)
        return false;
    const TTexture texture(sprite, frame);
    if (!texture.Surface)
        return false;
    // Drawn where it lands, so every sample is taken as the draw on the target takes it.
    return SampleUnblended(
        destination.right, destination.bottom, destination,
        [&] {
            // The scratch surface reaches destination's far corner, so {10, 5, 40, 25} needs a 40
            // by 25 surface and yields 30 by 20 samples.
            DrawStretchedQuad(sprite, texture, destination, false);
            SetFilters(D3DFramework->Device(), false);
        },
        samples);
}

namespace {

// The visible part of the frame's place at (x, y) in target, cut by the clip.
RECT VisibleIn(const TPixelView& target, const TSprite& sprite, int x, int y, const RECT* clip) {
    const RECT bounds{0, 0, target.Width, target.Height};
    return Intersect(clip ? Intersect(bounds, *clip) : bounds, FrameRect(sprite, x, y));
}

// The frame over the under-layer its sub-mode names, each with its shadow.
void DrawComposed(TSprite& sprite, const TPixelView& target, int frame, const RECT& visible,
                  const RECT& full) {
    // Sub-mode 2 puts the last frame under the requested one and sub-mode 3 puts frame 0 under it,
    // unless the requested frame is that layer itself.
    const int last = sprite.FrameCount() - 1;
    if (sprite.SubMode() == 2 && frame != last)
        sprite.DrawFrameToLocked(target, last, visible, full, true);
    else if (sprite.SubMode() == 3 && frame != 0)
        sprite.DrawFrameToLocked(target, 0, visible, full, true);
    sprite.DrawFrameToLocked(target, frame, visible, full, true);
}

} // namespace

void DrawSpriteToLocked(TSprite* sprite, const DDSURFACEDESC2& locked, int frame, int x, int y,
                        const RECT* clip) {
    if (!sprite || !locked.lpSurface || !ValidFrame(*sprite, frame))
        return;
    // Bytes per pixel is dwRGBBitCount / 8: a 16-bit format gives 2 and a 32-bit format gives 4.
    const TPixelView target{static_cast<uint8_t*>(locked.lpSurface), locked.lPitch,
                            int32_t(locked.dwWidth), int32_t(locked.dwHeight),
                            int32_t(locked.ddpfPixelFormat.dwRGBBitCount / 8)};
    const RECT visible = VisibleIn(target, *sprite, x, y, clip);
    if (!IsEmpty(visible))
        DrawComposed(*sprite, target, frame, visible, FrameRect(*sprite, x, y));
}

void DrawSpriteToBitmap(TSprite* sprite, ClassLib::TBitmap* bitmap, int frame, int x, int y,
                        const RECT* clip) {
    if (!sprite || !bitmap || !ValidFrame(*sprite, frame))
        return;
    const TPixelView target = bitmap->Pixels();
    const RECT visible = VisibleIn(target, *sprite, x, y, clip);
    if (IsEmpty(visible))
        return;
    // A sprite with surfaces fills visible with colour 0, and no further clip is needed.
    if (sprite->HasSurfaces())
        FillBitmapRect(bitmap, visible, 0, nullptr);
    else
        DrawComposed(*sprite, target, frame, visible, FrameRect(*sprite, x, y));
}

void FillBitmapRect(ClassLib::TBitmap* bitmap, const RECT& rect, uint16_t color, const RECT* clip) {
    if (!bitmap)
        return;
    const TPixelView target = bitmap->Pixels();
    // The bitmap bounds are applied first, so a rectangle partly outside is cut rather than
    // refused.
    const RECT bounds = Intersect({0, 0, target.Width, target.Height}, rect);
    const RECT area = clip ? Intersect(bounds, *clip) : bounds;
    if (!IsEmpty(area))
        FillPixels(target, area, target.BytesPerPixel == 2 ? color : UnpackColor16(color));
}

} // namespace Gfx
