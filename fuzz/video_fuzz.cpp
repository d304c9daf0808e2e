// Opens a video container made of arbitrary bytes, plays it through on a clock of its
// own and draws every frame into a small 16-bit surface.
#include "platform/display/DirectDraw.h"
#include "platform/video/VideoFile.h"

namespace {

class TDiscardedSound : public Win32::TVideoSound {
public:
    void Queue(const int16_t*, size_t) override {}
    void Clear() override {}
};

Win32::TRefPtr<Win32::IDirectDrawSurface7> SmallSurface() {
    Win32::TRefPtr<Win32::IDirectDraw7> directDraw;
    Win32::DirectDrawCreateEx(nullptr, directDraw);
    Win32::DDSURFACEDESC2 desc;
    desc.dwSize = Win32::DDSURFACEDESC2_SIZE;
    desc.dwFlags =
        Win32::DDSD_CAPS | Win32::DDSD_WIDTH | Win32::DDSD_HEIGHT | Win32::DDSD_PIXELFORMAT;
    desc.dwWidth = 64;
    desc.dwHeight = 48;
    desc.ddpfPixelFormat = Win32::PixelFormatOf(Win32::TPixelLayout::RGB565);
    desc.ddsCaps.dwCaps = Win32::DDSCAPS_OFFSCREENPLAIN;
    Win32::TRefPtr<Win32::IDirectDrawSurface7> surface;
    if (directDraw)
        directDraw->CreateSurface(desc, surface);
    return surface;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Win32::TRefPtr<Win32::IDirectDrawSurface7> surface = SmallSurface();
    TDiscardedSound sound;
    Win32::TVideoFile video;
    video.SetSound(&sound);
    if (video.OpenMemory(data, size) != Win32::S_OK)
        return 0;
    int32_t width = 0, height = 0;
    video.GetNativeVideoProps(width, height);
    // Bounded: a stream of frames without times still ends by its frame count.
    for (uint32_t now = 0; now < 60000 && !video.Ended(now); now += 40)
        if (video.AdvanceTo(now) && surface)
            video.DrawFrame(*surface, Win32::RECT{0, 0, 64, 48});
    return 0;
}
