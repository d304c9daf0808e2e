// A video made by the content's encoder decodes frame by frame as the caller's time
// passes, into 16-bit surfaces; damaged and truncated files are refused or end early,
// never crash.
#include "platform/video/VideoFile.h"
#include "tests/support/DisplayFixtures.h"
#include "tests/support/SampleVideo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace Win32;

// Each of the 10 frames lasts 40 ms, as the tests below rely on, so the video ends at 400 ms.
constexpr int Width = 64, Height = 48, Frames = 10;

std::vector<uint8_t> LoadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SaveBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The channels of an RGB565 value widened to 8 bits.
struct TRgb {
    int R, G, B;
};
// Each channel is scaled to 0..255 from its own full range: 0xF800 gives (255, 0, 0) and 0x07E0
// gives (0, 255, 0).
TRgb Channels565(uint32_t value) {
    return {int(value >> 11 & 31) * 255 / 31, int(value >> 5 & 63) * 255 / 63,
            int(value & 31) * 255 / 31};
}

class VideoFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TestSupport::TempDir;
        TestSupport::WriteSampleVideo(Folder->File("sample.mpg"), Width, Height, Frames);
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }

    // Draws the current frame over the whole 64 by 48 surface and reads its centre, pixel (32, 24)
    // at index 24*64+32.
    TRgb CentreOf(TVideoFile& video, TPixelLayout layout = TPixelLayout::RGB565) {
        EXPECT_EQ(video.DrawFrame(*Surface, RECT{0, 0, Width, Height}), DD_OK);
        (void)layout;
        return Channels565(
            TestSupport::ReadPixels(*Surface)[size_t(Height / 2) * Width + Width / 2]);
    }

    static TestSupport::TempDir* Folder;
    // DirectDraw is declared first because the Surface initializer uses it.
    TRefPtr<IDirectDraw7> DirectDraw = TestSupport::PrimaryDirectDraw();
    TRefPtr<IDirectDrawSurface7> Surface =
        TestSupport::MakeSurface(*DirectDraw, Width, Height, TPixelLayout::RGB565);
};

TestSupport::TempDir* VideoFileTest::Folder = nullptr;

TEST_F(VideoFileTest, FramesComeAsTheClockPassesAndTheSoundTrackIsQueued) {
    TVideoFile video;
    TRecordedVideoSound sound;
    video.SetSound(&sound);
    ASSERT_EQ(video.Open(Folder->File("sample.mpg").c_str()), S_OK);
    int32_t width = 0, height = 0;
    ASSERT_EQ(video.GetNativeVideoProps(width, height), S_OK);
    EXPECT_EQ(width, Width);
    EXPECT_EQ(height, Height);

    // AdvanceTo(0) shows the first frame, red at its centre.
    EXPECT_TRUE(video.AdvanceTo(0));
    EXPECT_EQ(video.FramesShown(), 1);
    const TRgb first = CentreOf(video);
    EXPECT_GT(first.R, 220);
    EXPECT_LT(first.G, 40);
    EXPECT_LT(first.B, 40);
    // The next frame is due 40 ms later: not before.
    EXPECT_FALSE(video.AdvanceTo(39));
    EXPECT_TRUE(video.AdvanceTo(40));
    EXPECT_EQ(video.FramesShown(), 2);

    // The manual clock goes on in 10 ms steps to the end.
    uint32_t now = 40;
    // Ended turns true at 400 ms, once the tenth frame, due at 360 ms, has stayed its 40 ms; the
    // 5000 ms cap ends the loop if it never does.
    while (!video.Ended(now) && now < 5000) {
        now += 10;
        video.AdvanceTo(now);
    }
    EXPECT_EQ(video.FramesShown(), Frames);
    EXPECT_EQ(now, uint32_t(Frames * 40)); // the last frame stays its 40 ms
    const TRgb last = CentreOf(video);
    EXPECT_LT(last.R, 40);
    EXPECT_LT(last.G, 40);
    EXPECT_GT(last.B, 220);
    // 0.4 s of sound at 44,100 Hz, give or take the encoder's last padded frame.
    const size_t frames = sound.Samples.size() / 2;
    EXPECT_GE(frames, 17000u);
    EXPECT_LE(frames, 19000u);
}

TEST_F(VideoFileTest, AFrameIsStretchedOverTheRectangleAndTheRestIsLeftAlone) {
    TVideoFile video;
    ASSERT_EQ(video.Open(Folder->File("sample.mpg").c_str()), S_OK);
    ASSERT_TRUE(video.AdvanceTo(0));
    // 0x001F is pure blue in RGB565, so any pixel the frame leaves alone still reads 0x001F.
    TestSupport::FillSurface(*Surface, 0x001F);
    ASSERT_EQ(video.DrawFrame(*Surface, RECT{8, 4, 40, 20}), DD_OK);
    const std::vector<uint32_t> pixels = TestSupport::ReadPixels(*Surface);
    // Pixel (24, 12) lies inside the rectangle from (8, 4) to (40, 20) and shows the red first
    // frame, while (2, 2) and (50, 30) lie outside it.
    EXPECT_GT(Channels565(pixels[size_t(12) * Width + 24]).R, 220);
    EXPECT_EQ(pixels[size_t(2) * Width + 2], 0x001Fu);
    EXPECT_EQ(pixels[size_t(30) * Width + 50], 0x001Fu);
    // A rectangle beyond the surface draws nothing.
    EXPECT_EQ(video.DrawFrame(*Surface, RECT{40, 0, 80, 48}), DDERR_INVALIDRECT);
}

TEST_F(VideoFileTest, FilesThatAreNoVideoAreRefused) {
    const std::vector<uint8_t> whole = LoadBytes(Folder->File("sample.mpg"));
    // The picture size in every sequence header made 0.
    std::vector<uint8_t> sizeless = whole;
    // MPEG sequence headers begin 00 00 01 B3, and the three bytes after hold the 12-bit width and
    // 12-bit height; i + 7 < size keeps every byte touched in range.
    for (size_t i = 0; i + 7 < sizeless.size(); ++i)
        if (sizeless[i] == 0 && sizeless[i + 1] == 0 && sizeless[i + 2] == 1 &&
            sizeless[i + 3] == 0xB3)
            sizeless[i + 4] = sizeless[i + 5] = sizeless[i + 6] = 0;
    std::vector<uint8_t> noise(20000);
    // Noise from a fixed formula, the same bytes on every run.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 7919 >> 3);
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"empty", {}},
        {"first bytes", std::vector<uint8_t>(whole.begin(), whole.begin() + 40)},
        {"noise", noise},
        {"size 0", sizeless},
    };
    // Each case overwrites the same bad.mpg; both opening paths must refuse it and leave a video
    // that neither advances nor draws.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SaveBytes(Folder->File("bad.mpg"), c.Bytes);
        TVideoFile video;
        EXPECT_NE(video.Open(Folder->File("bad.mpg").c_str()), S_OK);
        EXPECT_FALSE(video.IsOpen());
        EXPECT_NE(video.OpenMemory(c.Bytes.data(), c.Bytes.size()), S_OK);
        EXPECT_FALSE(video.AdvanceTo(1000));
        // A video with no frame reports S_FALSE from DrawFrame instead of drawing.
        EXPECT_EQ(video.DrawFrame(*Surface, RECT{0, 0, Width, Height}), S_FALSE);
    }
    TVideoFile video;
    EXPECT_EQ(video.Open(Folder->File("missing.mpg").c_str()), VFW_E_NOT_FOUND);
}

TEST_F(VideoFileTest, ATruncatedVideoEndsWhereItsBytesEnd) {
    const std::vector<uint8_t> whole = LoadBytes(Folder->File("sample.mpg"));
    // Cut anywhere, the video plays what its bytes hold, and ends.
    int cutShort = 0;
    for (size_t tenths = 1; tenths < 10; ++tenths) {
        SCOPED_TRACE(tenths);
        // Cuts at 10% to 90% of the file's length; a cut too short to open is skipped.
        const std::vector<uint8_t> part(whole.begin(),
                                        whole.begin() + ptrdiff_t(whole.size() * tenths / 10));
        TVideoFile video;
        if (video.OpenMemory(part.data(), part.size()) != S_OK)
            continue;
        uint32_t now = 0;
        // The 5000 ms cap turns a video that never ends into a failed check instead of a hang.
        while (!video.Ended(now) && now < 5000)
            video.AdvanceTo(now += 10);
        EXPECT_LT(now, 5000u);
        EXPECT_LE(video.FramesShown(), Frames);
        // A cut that shows some but not all frames proves the video played up to where its bytes
        // end.
        if (video.FramesShown() >= 1 && video.FramesShown() < Frames)
            ++cutShort;
    }
    EXPECT_GE(cutShort, 1);
}

} // namespace
