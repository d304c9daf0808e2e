// Decoding one 800 x 600 frame of the sample intro and converting it into a 16-bit back
// buffer, against copying a finished 16-bit frame of that size with memcpy (the limit
// for getting a frame into the buffer at all).
#include "bench/RatioReporter.h"
#include "platform/display/DirectDraw.h"
#include "platform/display/PixelLayout.h"
#include "platform/video/VideoFile.h"
#include "tools/content/VideoArt.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using namespace Win32;

// Writes the intro video into the temporary folder on first call and returns the same path
// afterwards; main calls it before the run so the write is never timed.
const std::string& IntroFile() {
    static const std::string file = [] {
        const std::string name =
            (std::filesystem::temp_directory_path() / "vrn-bench-intro.mpg").string();
        Content::WriteVideo(name, Content::IntroSource());
        return name;
    }();
    return file;
}

// An 800 x 600 RGB565 offscreen surface that receives each converted frame.
TRefPtr<IDirectDrawSurface7> BackBuffer() {
    TRefPtr<IDirectDraw7> directDraw;
    DirectDrawCreateEx(nullptr, directDraw);
    DDSURFACEDESC2 desc;
    desc.dwSize = DDSURFACEDESC2_SIZE;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = 800;
    desc.dwHeight = 600;
    desc.ddpfPixelFormat = PixelFormatOf(TPixelLayout::RGB565);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    TRefPtr<IDirectDrawSurface7> surface;
    directDraw->CreateSurface(desc, surface);
    return surface;
}

void BM_DecodeAndConvertFrame(benchmark::State& state) {
    const TRefPtr<IDirectDrawSurface7> surface = BackBuffer();
    TVideoFile video;
    // Video time in milliseconds; each iteration advances it by 40, so 25 iterations cover one
    // second of video.
    uint32_t now = 0;
    const auto open = [&] {
        video.Open(IntroFile().c_str());
        now = 0;
    };
    open();
    for (auto _ : state) {
        // When AdvanceTo returns false the video is reopened and rewound to 0 with timing paused,
        // so the loop keeps replaying the intro and the reopening is not measured.
        if (!video.AdvanceTo(now)) {
            state.PauseTiming();
            open();
            video.AdvanceTo(now);
            state.ResumeTiming();
        }
        // Converts the current frame into the full 800 x 600 RGB565 back buffer.
        video.DrawFrame(*surface, RECT{0, 0, 800, 600});
        now += 40;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeAndConvertFrame)->Unit(benchmark::kMillisecond);

void BM_ReferenceCopyFrame(benchmark::State& state) {
    // 800 * 600 16-bit pixels, 960,000 bytes, the size of one converted frame.
    const std::vector<uint16_t> source(800 * 600, 0x1234);
    std::vector<uint16_t> target(800 * 600);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * 2);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReferenceCopyFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    IntroFile();
    const int result = Bench::RunWithRatios(argc, argv, [](Bench::TRatioReporter& r) {
        r.Slowdown("BM_DecodeAndConvertFrame", "BM_ReferenceCopyFrame", 0);
        std::printf("One 800 x 600 frame decoded and converted into the 16-bit back buffer: %s\n",
                    r.Budget(r.Time("BM_DecodeAndConvertFrame"), 4, "ms", "%.2f").c_str());
    });
    // Removes the temporary video once all benchmarks have run.
    std::filesystem::remove(IntroFile());
    return result;
}
