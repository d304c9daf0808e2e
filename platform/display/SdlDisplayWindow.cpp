#include "platform/display/SdlDisplayWindow.h"

#include "platform/classlib/Exception.h"
#include "platform/display/ChangedAreas.h"
#include "platform/display/FrameScaler.h"
#include "platform/win32/WinWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace Win32 {

namespace {
// The SDL window's data slot that leads back to its display window.
constexpr const char* DisplayKey = "vrn.display";

// The largest rectangle of the frame's aspect centred in an area.
RECT Fit(int32_t frameWidth, int32_t frameHeight, int32_t areaWidth, int32_t areaHeight) {
    if (frameWidth <= 0 || frameHeight <= 0)
        return {0, 0, areaWidth, areaHeight};
    int32_t width = areaWidth;
    auto height = static_cast<int32_t>(int64_t(frameHeight) * areaWidth / frameWidth);
    if (height > areaHeight) {
        height = areaHeight;
        width = static_cast<int32_t>(int64_t(frameWidth) * areaHeight / frameHeight);
    }
    const int32_t left = (areaWidth - width) / 2, top = (areaHeight - height) / 2;
    return {left, top, left + width, top + height};
}

// Whether the renderer draws on the processor: SDL's own software renderer, or OpenGL
// through a software rasteriser (a desktop without a graphics driver, a virtual display).
// Such a renderer draws the whole window for every frame at a cost by the pixel.
bool RendersInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0)
        return false;
    if (info.flags & SDL_RENDERER_SOFTWARE)
        return true;
    if (std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer's context is current on this thread once it has been created.
    constexpr unsigned GlRenderer = 0x1F01;
    using TGetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
    if (!name)
        return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, software))
            return true;
    return false;
}

// A window surface the scaler can draw into: 32 bits, 0xXXRRGGBB.
bool DrawableSurface(const SDL_Surface* surface) {
    return surface && surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
           surface->format->Gmask == 0xFF00 && surface->format->Bmask == 0xFF;
}

int32_t FloorDiv(int64_t a, int64_t b) {
    return static_cast<int32_t>(a >= 0 ? a / b : -((-a + b - 1) / b));
}
} // namespace

struct SdlDisplayWindow::TImpl {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    int32_t TextureWidth = 0;
    int32_t TextureHeight = 0;
    TCapturedImage Frame;
    // The last frame as it came, to compare the next with before converting it.
    std::vector<uint8_t> Source;
    TPixelLayout SourceLayout = TPixelLayout::Unsupported;
    TChangedAreas Changes;
    // Set when the last upload replaced the whole frame (a new size, the first frame).
    bool WholeFrame = true;
    // Without a renderer the frame is scaled into the window's own surface, and only the
    // parts that changed are drawn and sent (a renderer draws the whole window each time).
    TFrameScaler Scaler;
    // The window shows something else than the frame: it must be drawn again even
    // when the frame has not changed.
    std::atomic<bool> Stale{true};

    // Marks the window stale when the system asks for its picture again.
    static int WatchEvents(void* impl, SDL_Event* event) {
        auto& self = *static_cast<TImpl*>(impl);
        if (event->type != SDL_WINDOWEVENT || !self.Window ||
            event->window.windowID != SDL_GetWindowID(self.Window))
            return 0;
        switch (event->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            self.Stale = true;
            break;
        default:
            break;
        }
        return 0;
    }

    void Destroy() {
        SDL_DelEventWatch(WatchEvents, this);
        if (Texture)
            SDL_DestroyTexture(Texture);
        if (Renderer)
            SDL_DestroyRenderer(Renderer);
        if (Window) {
            SDL_SetWindowData(Window, DisplayKey, nullptr);
            SDL_DestroyWindow(Window);
        }
        Texture = nullptr;
        Renderer = nullptr;
        Window = nullptr;
    }

    RECT FrameRectIn(int32_t areaWidth, int32_t areaHeight) const {
        return Fit(Frame.Width, Frame.Height, areaWidth, areaHeight);
    }

    void Draw() const {
        SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
        SDL_RenderClear(Renderer);
        int32_t width = 0, height = 0;
        if (!Texture || SDL_GetRendererOutputSize(Renderer, &width, &height) != 0)
            return;
        const RECT r = FrameRectIn(width, height);
        const SDL_Rect target{r.left, r.top, r.right - r.left, r.bottom - r.top};
        SDL_RenderCopy(Renderer, Texture, nullptr, &target);
    }

    // Without a renderer: draws the whole window, or only where the frame changed, into
    // the window's surface and shows what was drawn.
    void DrawIntoSurface(bool whole) {
        SDL_Surface* surface = SDL_GetWindowSurface(Window);
        if (!DrawableSurface(surface) || Frame.Pixels.empty())
            return;
        Scaler.SetGeometry(Frame.Width, Frame.Height, FrameRectIn(surface->w, surface->h));
        if (whole)
            SDL_FillRect(surface, nullptr, 0);
        if (SDL_LockSurface(surface) != 0)
            return;
        std::vector<SDL_Rect> shown;
        const auto draw = [&](const RECT& area) {
            if (area.right <= area.left || area.bottom <= area.top)
                return;
            Scaler.Draw(Frame.Pixels.data(), static_cast<uint8_t*>(surface->pixels), surface->pitch,
                        area);
            shown.push_back({area.left, area.top, area.right - area.left, area.bottom - area.top});
        };
        if (whole) {
            draw(Scaler.Target());
        } else {
            for (const RECT& area : Changes.Areas())
                draw(Scaler.TargetOf(area));
        }
        SDL_UnlockSurface(surface);
        if (whole)
            SDL_UpdateWindowSurface(Window);
        else if (!shown.empty())
            SDL_UpdateWindowSurfaceRects(Window, shown.data(), int(shown.size()));
    }
};

SdlDisplayWindow::SdlDisplayWindow(HWND window, const AnsiString& title)
    : FWindow(window), FImpl(std::make_unique<TImpl>()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw ClassLib::Exception(ClassLib::Format("Error creating window. (%s)", SDL_GetError()));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    RECT placement;
    if (!GetWindowRect(window, &placement))
        placement = {0, 0, 640, 480};
    const Uint32 visibility = IsWindowVisible(window) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    FImpl->Window = SDL_CreateWindow(title.c_str(), placement.left, placement.top,
                                     std::max(1, placement.right - placement.left),
                                     std::max(1, placement.bottom - placement.top), visibility);
    if (FImpl->Window) {
        FImpl->Renderer = SDL_CreateRenderer(FImpl->Window, -1, 0);
        if (!FImpl->Renderer)
            FImpl->Renderer = SDL_CreateRenderer(FImpl->Window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (FImpl->Renderer && RendersInSoftware(FImpl->Renderer)) {
        // Drawn on the processor either way: then only what changed is drawn.
        SDL_DestroyRenderer(FImpl->Renderer);
        FImpl->Renderer = nullptr;
        // SDL would otherwise back the window's surface with a texture of a renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!DrawableSurface(SDL_GetWindowSurface(FImpl->Window)))
            FImpl->Renderer = SDL_CreateRenderer(FImpl->Window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!FImpl->Renderer && !DrawableSurface(SDL_GetWindowSurface(FImpl->Window))) {
        const AnsiString reason = SDL_GetError();
        FImpl->Destroy();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw ClassLib::Exception(ClassLib::Format("Error creating window. (%s)", reason));
    }
    SDL_SetWindowData(FImpl->Window, DisplayKey, this);
    SDL_AddEventWatch(TImpl::WatchEvents, FImpl.get());
    AttachSdlWindow(window, FImpl->Window);
    // Client coordinates are the frame's pixels wherever the frame is shown.
    TClientMapping mapping;
    mapping.FromWindow = [this](POINT p) {
        const RECT r = FrameRect();
        if (FImpl->Frame.Width <= 0 || r.right <= r.left || r.bottom <= r.top)
            return p;
        return POINT{FloorDiv(int64_t(p.x - r.left) * FImpl->Frame.Width, r.right - r.left),
                     FloorDiv(int64_t(p.y - r.top) * FImpl->Frame.Height, r.bottom - r.top)};
    };
    mapping.ToWindow = [this](POINT p) {
        const RECT r = FrameRect();
        if (FImpl->Frame.Width <= 0 || FImpl->Frame.Height <= 0)
            return p;
        return POINT{r.left + FloorDiv(int64_t(p.x) * (r.right - r.left), FImpl->Frame.Width),
                     r.top + FloorDiv(int64_t(p.y) * (r.bottom - r.top), FImpl->Frame.Height)};
    };
    mapping.ClientSize = [this] {
        if (FImpl->Frame.Width > 0)
            return SIZE{FImpl->Frame.Width, FImpl->Frame.Height};
        SIZE size;
        SDL_GetWindowSize(FImpl->Window, &size.cx, &size.cy);
        return size;
    };
    SetClientMapping(window, std::move(mapping));
}

SdlDisplayWindow::~SdlDisplayWindow() {
    if (GetSdlWindow(FWindow) == FImpl->Window) {
        SetClientMapping(FWindow, {});
        AttachSdlWindow(FWindow, nullptr);
    }
    FImpl->Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlDisplayWindow* SdlDisplayWindow::Of(HWND window) {
    SDL_Window* sdl = GetSdlWindow(window);
    return sdl ? static_cast<SdlDisplayWindow*>(SDL_GetWindowData(sdl, DisplayKey)) : nullptr;
}

SDL_Window* SdlDisplayWindow::Handle() const {
    return FImpl->Window;
}

void SdlDisplayWindow::SetFullScreen(bool fullScreen) {
    if (fullScreen != IsFullScreen())
        SDL_SetWindowFullscreen(FImpl->Window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlDisplayWindow::IsFullScreen() const {
    return (SDL_GetWindowFlags(FImpl->Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlDisplayWindow::Present(const TPresentImage& image) {
    // The same picture again is not sent, and without a renderer only what changed is
    // drawn: where drawing the window falls to the processor, a whole frame costs more
    // than the game's own drawing.
    ++FPresentedFrames;
    const bool changed = Upload(image);
    if (changed)
        ++FChangedFrames;
    else if (!FImpl->Stale)
        return;
    TImpl& impl = *FImpl;
    const bool whole = impl.Stale || impl.WholeFrame;
    impl.Stale = false;
    if (!impl.Renderer) {
        impl.DrawIntoSurface(whole);
        return;
    }
    impl.Draw();
    SDL_RenderPresent(impl.Renderer);
}

bool SdlDisplayWindow::Upload(const TPresentImage& image) {
    if (image.Width <= 0 || image.Height <= 0 || !image.Bits)
        return false;
    TImpl& impl = *FImpl;
    TCapturedImage& frame = impl.Frame;
    const auto width = size_t(image.Width);
    const auto rowOf = [&](std::vector<uint32_t>& pixels, int32_t y) {
        return pixels.data() + size_t(y) * width;
    };
    const bool sameSize = frame.Width == image.Width && frame.Height == image.Height;
    impl.Changes.Clear();
    impl.WholeFrame =
        !sameSize || image.Layout != impl.SourceLayout || (impl.Renderer && !impl.Texture);
    if (impl.WholeFrame) {
        frame.Width = image.Width;
        frame.Height = image.Height;
        frame.Pixels.resize(width * size_t(image.Height));
        const auto rowBytes = width * size_t(BytesPerPixel(image.Layout));
        impl.Source.resize(rowBytes * size_t(image.Height));
        impl.SourceLayout = image.Layout;
        for (int32_t y = 0; y < image.Height; ++y) {
            const uint8_t* row = image.Bits + ptrdiff_t(y) * image.Pitch;
            std::memcpy(impl.Source.data() + size_t(y) * rowBytes, row, rowBytes);
            ConvertRowToXrgb8888(image.Layout, row, rowOf(frame.Pixels, y), image.Width);
        }
        if (!impl.Renderer)
            return true;
        if (impl.Texture)
            SDL_DestroyTexture(impl.Texture);
        impl.Texture = SDL_CreateTexture(impl.Renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, image.Width, image.Height);
        impl.TextureWidth = impl.Texture ? image.Width : 0;
        impl.TextureHeight = impl.Texture ? image.Height : 0;
        if (impl.Texture)
            SDL_UpdateTexture(impl.Texture, nullptr, frame.Pixels.data(), image.Width * 4);
        return true;
    }
    // Only what differs from the frame shown goes on: most frames change a few small
    // places (an animation, the cursor), and each pixel sent on costs. Rows are compared
    // as they came, and only the spans that differ are converted.
    const int bytes = BytesPerPixel(image.Layout);
    const auto rowBytes = width * size_t(bytes);
    for (int32_t y = 0; y < image.Height; ++y) {
        const uint8_t* row = image.Bits + ptrdiff_t(y) * image.Pitch;
        uint8_t* kept = impl.Source.data() + size_t(y) * rowBytes;
        if (std::memcmp(row, kept, rowBytes) == 0)
            continue;
        const auto differs = [&](int32_t x) {
            return std::memcmp(row + x * bytes, kept + x * bytes, size_t(bytes)) != 0;
        };
        const uint8_t* rowEnd = row + rowBytes;
        for (int32_t x = 0; x < image.Width;) {
            const auto next = std::mismatch(row + x * bytes, rowEnd, kept + x * bytes).first;
            if (next == rowEnd)
                break;
            x = int32_t((next - row) / bytes);
            // A span ends where ColumnGap pixels in a row are alike.
            const int32_t left = x;
            int32_t right = ++x;
            for (; x < image.Width && x - right < TChangedAreas::ColumnGap; ++x)
                if (differs(x))
                    right = x + 1;
            ConvertRowToXrgb8888(image.Layout, row + left * bytes, rowOf(frame.Pixels, y) + left,
                                 right - left);
            std::memcpy(kept + left * bytes, row + left * bytes, size_t(right - left) * bytes);
            impl.Changes.AddSpan(y, left, right);
        }
    }
    for (const RECT& area : impl.Changes.Areas()) {
        if (!impl.Texture)
            break;
        const SDL_Rect rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
        SDL_UpdateTexture(impl.Texture, &rect, rowOf(frame.Pixels, area.top) + area.left,
                          image.Width * 4);
    }
    return !impl.Changes.Empty();
}

const TCapturedImage& SdlDisplayWindow::Frame() const {
    return FImpl->Frame;
}

TCapturedImage SdlDisplayWindow::CaptureWindow() const {
    TCapturedImage image;
    if (!FImpl->Renderer) {
        FImpl->DrawIntoSurface(true);
        SDL_Surface* surface = SDL_GetWindowSurface(FImpl->Window);
        if (!DrawableSurface(surface) || SDL_LockSurface(surface) != 0)
            return {};
        image.Width = surface->w;
        image.Height = surface->h;
        image.Pixels.resize(size_t(image.Width) * size_t(image.Height));
        for (int32_t y = 0; y < image.Height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface->pixels) + ptrdiff_t(y) * surface->pitch);
            std::transform(row, row + image.Width,
                           image.Pixels.begin() + ptrdiff_t(y) * image.Width,
                           [](uint32_t pixel) { return pixel | 0xFF000000; });
        }
        SDL_UnlockSurface(surface);
        return image;
    }
    if (SDL_GetRendererOutputSize(FImpl->Renderer, &image.Width, &image.Height) != 0)
        return {};
    FImpl->Draw();
    image.Pixels.resize(size_t(image.Width) * size_t(image.Height));
    if (SDL_RenderReadPixels(FImpl->Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                             image.Pixels.data(), image.Width * 4) != 0)
        return {};
    return image;
}

RECT SdlDisplayWindow::FrameRect() const {
    int32_t width = 0, height = 0;
    SDL_GetWindowSize(FImpl->Window, &width, &height);
    return FImpl->FrameRectIn(width, height);
}

} // namespace Win32
