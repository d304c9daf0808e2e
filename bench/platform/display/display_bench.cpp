// The display device against references measured in the same run: colour-keyed and
// opaque blits against SDL2's own SDL_BlitSurface on the same RGB565 pixels and key
// (keyed sprites with SDL's run-length acceleration on, as SDL programs blit sprites,
// and off; the opaque blit also against memcpy of the same bytes); the textured, alpha-blended
// quad in pixels per second; presenting an 800 x 600 frame. The ratios are printed
// after the table.
#include "bench/RatioReporter.h"
#include "platform/display/Direct3D.h"
#include "platform/display/DirectDraw.h"
#include "platform/display/SdlDisplayWindow.h"
#include "platform/win32/WinWindow.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Win32;

namespace {

// The colour key shared by the device and SDL sprites, so both skip exactly the same pixels.
constexpr uint16_t Key = 0xF81F;
// Side of the square sprite in pixels; the structs below have members named Sprite, so they reach
// this constant as ::Sprite.
constexpr int Sprite = 64;

// A disc of radius 30 on the key colour: about 70% of its pixels are drawn.
uint16_t SpritePixel(int x, int y) {
    // 31.5 is the centre between pixel indices 0 and 63.
    const double d = std::hypot(x - 31.5, y - 31.5);
    // Inside the disc the value never equals the key: (x + y) % 31 is at most 30, giving 0x0841 *
    // 30 + 1 = 63391, below the key's 63519.
    return d < 30 ? static_cast<uint16_t>(0x0841 * ((x + y) % 31) + 1) : Key;
}

// Device-side surfaces: an RGB565 screen that is also the 3D target, a keyed 64 x 64 sprite and a
// full-screen opaque picture.
struct TDevicePixels {
    TRefPtr<IDirectDraw7> DirectDraw;
    TRefPtr<IDirectDrawSurface7> Screen;
    TRefPtr<IDirectDrawSurface7> Sprite;
    TRefPtr<IDirectDrawSurface7> Picture; // a full screen of pixels

    TDevicePixels() {
        DirectDrawCreateEx(nullptr, DirectDraw);
        // Made as a 3D device target so TexturedQuad can render into it.
        Screen = Make(800, 600, TPixelLayout::RGB565, DDSCAPS_3DDEVICE);
        Sprite = Make(::Sprite, ::Sprite, TPixelLayout::RGB565, 0);
        Picture = Make(800, 600, TPixelLayout::RGB565, 0);
        Write(*Sprite, SpritePixel);
        Write(*Picture, [](int x, int y) { return uint16_t(x * 7 + y * 13); });
        DDCOLORKEY key{Key, Key};
        // Only the sprite gets a source key; Picture has none, so the opaque blit copies every
        // pixel.
        Sprite->SetColorKey(DDCKEY_SRCBLT, &key);
    }

    // Creates an offscreen surface of the given size and layout plus any extra caps; a failure
    // aborts the program, so callers never see a null surface.
    TRefPtr<IDirectDrawSurface7> Make(int w, int h, TPixelLayout layout, uint32_t caps) {
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = uint32_t(w);
        desc.dwHeight = uint32_t(h);
        desc.ddpfPixelFormat = PixelFormatOf(layout);
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | caps;
        TRefPtr<IDirectDrawSurface7> surface;
        if (DirectDraw->CreateSurface(desc, surface) != Win32::DD_OK)
            std::abort();
        return surface;
    }

    template <class TPattern>
    static void Write(IDirectDrawSurface7& surface, TPattern pattern) {
        DDSURFACEDESC2 desc;
        // Lock fills desc with the pixel pointer, size and pitch; rows are addressed by lPitch,
        // which may exceed twice the width.
        surface.Lock(nullptr, &desc, 0, nullptr);
        for (uint32_t y = 0; y < desc.dwHeight; ++y)
            for (uint32_t x = 0; x < desc.dwWidth; ++x) {
                const uint16_t pixel = pattern(int(x), int(y));
                // Copying two bytes writes the pixel at byte offset y * pitch + 2 * x without
                // casting to a uint16_t pointer.
                std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + 2 * x, &pixel,
                            2);
            }
        surface.Unlock(nullptr);
    }
};

// Built on first use and kept for the whole run, so every device benchmark draws onto the same
// Screen.
TDevicePixels& Device() {
    static TDevicePixels pixels;
    return pixels;
}

// SDL's counterparts of the device surfaces: same sizes, RGB565 format, pixels and key.
struct TSdlPixels {
    // The same sprite twice: run-length accelerated and plain.
    SDL_Surface* SpriteRle =
        SDL_CreateRGBSurfaceWithFormat(0, ::Sprite, ::Sprite, 16, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* Screen = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* Sprite =
        SDL_CreateRGBSurfaceWithFormat(0, ::Sprite, ::Sprite, 16, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* Picture = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565);

    TSdlPixels() {
        // Both sprites get the same disc; pitch is in bytes, so it is halved to index 16-bit
        // pixels.
        for (SDL_Surface* sprite : {Sprite, SpriteRle})
            for (int y = 0; y < ::Sprite; ++y)
                for (int x = 0; x < ::Sprite; ++x)
                    static_cast<uint16_t*>(sprite->pixels)[y * sprite->pitch / 2 + x] =
                        SpritePixel(x, y);
        // The same pattern as the device's Picture, so the opaque blits copy identical data.
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                static_cast<uint16_t*>(Picture->pixels)[y * Picture->pitch / 2 + x] =
                    uint16_t(x * 7 + y * 13);
        SDL_SetColorKey(Sprite, SDL_TRUE, Key);
        SDL_SetColorKey(SpriteRle, SDL_TRUE, Key);
        // Only SpriteRle is run-length accelerated; Sprite stays plain, giving the two SDL
        // references.
        SDL_SetSurfaceRLE(SpriteRle, 1);
    }
};

TSdlPixels& Sdl() {
    static TSdlPixels pixels;
    return pixels;
}

// Sprites land at scattered positions, as on a map.
RECT SpriteRect(int i) {
    // The multipliers scatter sprites and the moduli 736 and 536 keep each fully on the 800 x 600
    // screen; i = 10 gives x = 970 % 736 = 234, y = 610 % 536 = 74.
    const int x = (i * 97) % (800 - Sprite), y = (i * 61) % (600 - Sprite);
    return {x, y, x + Sprite, y + Sprite};
}

void BM_KeyedSpriteBlit_Device(benchmark::State& state) {
    TDevicePixels& d = Device();
    int i = 0;
    for (auto _ : state) {
        const RECT to = SpriteRect(i++);
        // Destination and source sizes match, so the blit applies the key and never scales.
        d.Screen->Blt(&to, d.Sprite.Get(), nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
    }
    // Items count all 4096 sprite pixels per blit, keyed ones included, so device and SDL rates
    // are comparable.
    state.SetItemsProcessed(state.iterations() * Sprite * Sprite);
}
BENCHMARK(BM_KeyedSpriteBlit_Device);

void KeyedSpriteBlitSdl(benchmark::State& state, SDL_Surface* sprite) {
    TSdlPixels& s = Sdl();
    int i = 0;
    for (auto _ : state) {
        const RECT to = SpriteRect(i++);
        // Built from the same RECT so SDL blits land where the device's do; SDL_BlitSurface takes
        // only x and y from the destination rectangle.
        SDL_Rect rect{to.left, to.top, Sprite, Sprite};
        SDL_BlitSurface(sprite, nullptr, s.Screen, &rect);
    }
    state.SetItemsProcessed(state.iterations() * Sprite * Sprite);
}

void BM_KeyedSpriteBlit_SdlBlitSurfaceRLE(benchmark::State& state) {
    KeyedSpriteBlitSdl(state, Sdl().SpriteRle);
}
BENCHMARK(BM_KeyedSpriteBlit_SdlBlitSurfaceRLE);

void BM_KeyedSpriteBlit_SdlBlitSurface(benchmark::State& state) {
    KeyedSpriteBlitSdl(state, Sdl().Sprite);
}
BENCHMARK(BM_KeyedSpriteBlit_SdlBlitSurface);

void BM_OpaqueScreenBlit_Device(benchmark::State& state) {
    TDevicePixels& d = Device();
    for (auto _ : state)
        d.Screen->Blt(nullptr, d.Picture.Get(), nullptr, DDBLT_WAIT, nullptr);
    // 800 * 600 * 2 = 960,000 bytes per frame, the same figure in all three opaque benchmarks.
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(BM_OpaqueScreenBlit_Device);

void BM_OpaqueScreenBlit_SdlBlitSurface(benchmark::State& state) {
    TSdlPixels& s = Sdl();
    for (auto _ : state) {
        SDL_Rect rect{0, 0, 800, 600};
        SDL_BlitSurface(s.Picture, nullptr, s.Screen, &rect);
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(BM_OpaqueScreenBlit_SdlBlitSurface);

void BM_OpaqueScreenBlit_Memcpy(benchmark::State& state) {
    // Both buffers are filled at construction, so their pages exist before timing starts.
    std::vector<uint8_t> from(800 * 600 * 2, 1), to(800 * 600 * 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(BM_OpaqueScreenBlit_Memcpy);

// A 64 x 64 quad of a premultiplied ARGB texture blended (one, inverse source alpha)
// onto the RGB565 screen; point filtering as for unscaled sprites, bilinear as scaled.
void TexturedQuad(benchmark::State& state, bool linear) {
    TDevicePixels& d = Device();
    TRefPtr<IDirect3D7> direct3D;
    d.DirectDraw->QueryInterface(IID_IDirect3D7, direct3D);
    TRefPtr<IDirect3DDevice7> device;
    // Renders into Screen, which was made with DDSCAPS_3DDEVICE for this.
    direct3D->CreateDevice(IID_IDirect3DHALDevice, d.Screen.Get(), device);
    auto texture = d.Make(Sprite, Sprite, TPixelLayout::ARGB8888, DDSCAPS_TEXTURE);
    DDSURFACEDESC2 desc;
    texture->Lock(nullptr, &desc, 0, nullptr);
    for (int y = 0; y < Sprite; ++y)
        for (int x = 0; x < Sprite; ++x) {
            // Alpha varies across the texture; x = 10, y = 20 gives 40 + 60 = 100.
            const uint32_t a = uint32_t((x * 4 + y * 3) & 0xFF);
            // Colour channels are scaled by alpha, so the texel is premultiplied: for a = 100 they
            // are 78, 39 and 50, each no larger than a.
            const uint32_t texel = a << 24 | (a * 200 / 255) << 16 | (a * 100 / 255) << 8 | a / 2;
            std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + 4 * x, &texel, 4);
        }
    texture->Unlock(nullptr);
    device->SetTexture(0, texture.Get());
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    // ONE and INVSRCALPHA give src + dst * (1 - alpha), the blend for premultiplied colour.
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const uint32_t filter = linear ? D3DTFG_LINEAR : D3DTFG_POINT;
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
    int i = 0;
    for (auto _ : state) {
        const RECT r = SpriteRect(i++);
        const float x0 = float(r.left) - 0.01f, y0 = float(r.top) - 0.01f;
        const float x1 = x0 + Sprite, y1 = y0 + Sprite;
        // Pre-transformed vertices with rhw 1; texture coordinates 0 to 1 map the whole 64 x 64
        // texture onto a 64 x 64 quad, and a fan of four vertices draws it as two triangles.
        const D3DTLVERTEX quad[4] = {{x0, y0, 0, 1, 0x00FFFFFF, 0x00FFFFFF, 0, 0},
                                     {x1, y0, 0, 1, 0x00FFFFFF, 0x00FFFFFF, 1, 0},
                                     {x1, y1, 0, 1, 0x00FFFFFF, 0x00FFFFFF, 1, 1},
                                     {x0, y1, 0, 1, 0x00FFFFFF, 0x00FFFFFF, 0, 1}};
        device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, quad, 4, 0);
    }
    // Items are the device's drawn pixels rather than quads; the device was created in this call,
    // so the count covers only this run.
    state.SetItemsProcessed(int64_t(device->Statistics().PixelsDrawn));
    device->SetTexture(0, nullptr);
}

void BM_TexturedBlendedQuad_Point(benchmark::State& state) {
    TexturedQuad(state, false);
}
BENCHMARK(BM_TexturedBlendedQuad_Point);

void BM_TexturedBlendedQuad_Bilinear(benchmark::State& state) {
    TexturedQuad(state, true);
}
BENCHMARK(BM_TexturedBlendedQuad_Bilinear);

// An 800 x 600 window with its display window.
struct TBenchWindow {
    Win32::HWND Window = nullptr;
    std::unique_ptr<Win32::SdlDisplayWindow> Display;

    TBenchWindow() {
        Win32::WNDCLASS windowClass;
        // Every message goes to DefWindowProc; the window only needs to exist for the display.
        windowClass.lpfnWndProc = [](Win32::HWND w, Win32::UINT m, Win32::WPARAM wp,
                                     Win32::LPARAM lp) {
            return Win32::DefWindowProc(w, m, wp, lp);
        };
        windowClass.lpszClassName = "DisplayBench";
        Win32::RegisterClass(windowClass);
        Window = Win32::CreateWindowEx(0, "DisplayBench", "bench", Win32::WS_POPUP, 0, 0, 800, 600,
                                       nullptr, nullptr);
        Display = std::make_unique<Win32::SdlDisplayWindow>(Window, "bench");
    }
    // The display goes first, while its window still exists.
    ~TBenchWindow() {
        Display.reset();
        Win32::DestroyWindow(Window);
    }
};

// The picture and its negative, every pixel different: presenting them in turn changes
// the whole frame each time (a scroll), the worst case for a display that sends only
// what changed.
std::array<std::vector<uint16_t>, 2> AlternateFrames() {
    // Frames are taken from the device's Picture, so this also builds the device surfaces.
    const TPixelView pixels = Device().Picture->Pixels();
    std::array<std::vector<uint16_t>, 2> frames;
    for (int32_t y = 0; y < 600; ++y) {
        // Rows are read by Pitch and appended 800 pixels at a time, so the frame is packed with no
        // padding.
        const auto* row = reinterpret_cast<const uint16_t*>(pixels.Bits + y * pixels.Pitch);
        frames[0].insert(frames[0].end(), row, row + 800);
    }
    for (const uint16_t pixel : frames[0])
        frames[1].push_back(uint16_t(~pixel));
    return frames;
}

Win32::TPresentImage Image(const std::vector<uint16_t>& frame) {
    // Pitch 800 * 2 = 1600 bytes matches the packed rows of AlternateFrames.
    return {reinterpret_cast<const uint8_t*>(frame.data()), 800 * 2, 800, 600,
            TPixelLayout::RGB565};
}

// Conversion of the RGB565 back buffer and upload into the window's streaming texture.
void BM_PresentFrame800x600_ConvertAndUpload(benchmark::State& state) {
    TBenchWindow window;
    const auto frames = AlternateFrames();
    size_t next = 0;
    for (auto _ : state)
        window.Display->Upload(Image(frames[next++ % 2]));
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_PresentFrame800x600_ConvertAndUpload)->Unit(benchmark::kMillisecond);

// The whole presentation including the drawing of the frame into the window.
void BM_PresentFrame800x600_Whole(benchmark::State& state) {
    TBenchWindow window;
    const auto frames = AlternateFrames();
    size_t next = 0;
    for (auto _ : state)
        window.Display->Present(Image(frames[next++ % 2]));
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_PresentFrame800x600_Whole)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a driver already set in the environment; otherwise SDL runs with
    // its dummy video driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    return Bench::RunWithRatios(argc, argv, [](Bench::TRatioReporter& r) {
        r.Ratio("BM_KeyedSpriteBlit_Device", "BM_KeyedSpriteBlit_SdlBlitSurfaceRLE", 1.0);
        r.Ratio("BM_KeyedSpriteBlit_Device", "BM_KeyedSpriteBlit_SdlBlitSurface", 1.0);
        r.Ratio("BM_OpaqueScreenBlit_Device", "BM_OpaqueScreenBlit_SdlBlitSurface", 1.0);
        r.Ratio("BM_OpaqueScreenBlit_Device", "BM_OpaqueScreenBlit_Memcpy", 0.7);
        std::printf(
            "Textured blended 64x64 quad, point: %s\n",
            r.RateBudget(r.Rate("BM_TexturedBlendedQuad_Point"), 100, "million pixels/s", 1e6)
                .c_str());
        // The bilinear rate has no budget; best is the highest rate, and rates are divided by 1e6
        // to print millions.
        const auto bilinear = r.Rate("BM_TexturedBlendedQuad_Bilinear");
        std::printf("Textured blended 64x64 quad, bilinear: best %.0f, median %.0f million "
                    "pixels/s\n",
                    bilinear.Max / 1e6, bilinear.Median / 1e6);
        std::printf(
            "Presenting 800x600 (conversion and upload): %s\n",
            r.Budget(r.Time("BM_PresentFrame800x600_ConvertAndUpload"), 2, "ms", "%.3f").c_str());
    });
}
