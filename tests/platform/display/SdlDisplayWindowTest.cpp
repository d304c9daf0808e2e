/*
 * Checks SdlDisplayWindow attached to a window through the TestWindow fixture. Present converts a
 * frame in one of the pixel layouts and shows it; Frame returns the converted frame, and
 * CaptureWindow returns what the window shows. Upload reports whether a frame differed from the
 * last one, the frame is scaled into the window with black bars, and client coordinates stay in
 * frame pixels. Destroying the display detaches it from the window.
 */
#include "platform/display/SdlDisplayWindow.h"
#include "platform/win32/WinWindow.h"
#include "tests/support/DisplayFixtures.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

using namespace Win32;
using TestSupport::TestWindow;

TEST(SdlDisplayWindow, PresentsEachPixelFormatConverted) {
    TestWindow test(2, 1);
    // The display is found from its window, and the window's SDL handle is the display's own.
    EXPECT_EQ(SdlDisplayWindow::Of(test.Window), test.Display.get());
    EXPECT_EQ(GetSdlWindow(test.Window), test.Display->Handle());
    const struct {
        TPixelLayout layout;
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> shown;
    } cases[] = {
        {TPixelLayout::RGB565, {0x1F, 0x00, 0xE0, 0x07}, {0xFF0000FF, 0xFF00FF00}},
        {TPixelLayout::RGB555, {0x00, 0x7C, 0x10, 0x42}, {0xFFFF0000, 0xFF848484}},
        {TPixelLayout::XRGB8888,
         {0x56, 0x34, 0x12, 0x00, 0xFF, 0xFF, 0xFF, 0x00},
         {0xFF123456, 0xFFFFFFFF}},
    };
    for (const auto& c : cases) {
        // The second field is the row pitch in bytes; for a single row it equals the byte count of
        // the whole frame.
        test.Display->Present({c.bytes.data(), int32_t(c.bytes.size()), 2, 1, c.layout});
        EXPECT_EQ(test.Display->Frame().Pixels, c.shown);
        // In a window of the frame's own size, what is shown equals the converted frame, with an
        // alpha of 0xFF in every pixel.
        EXPECT_EQ(test.Display->CaptureWindow().Pixels, c.shown);
    }
}

TEST(SdlDisplayWindow, AFrameLikeTheLastIsNotUploadedAgainYetStaysShown) {
    TestWindow test(2, 1);
    std::vector<uint32_t> frame = {0x00FF0000, 0x000000FF};
    const auto image = [&frame] {
        return TPresentImage{reinterpret_cast<const uint8_t*>(frame.data()), 8, 2, 1,
                             TPixelLayout::XRGB8888};
    };
    // The first upload of a frame reports true, and an identical one right after it reports false.
    EXPECT_TRUE(test.Display->Upload(image()));
    EXPECT_FALSE(test.Display->Upload(image()));
    // Presenting after a skipped upload still shows the frame already held.
    test.Display->Present(image());
    EXPECT_EQ(test.Display->CaptureWindow().Pixels,
              (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF}));
    frame[1] = 0x0000FF00;
    // Changing a single pixel is enough for the next upload to report true.
    EXPECT_TRUE(test.Display->Upload(image()));
    EXPECT_EQ(test.Display->Frame().Pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00}));
}

TEST(SdlDisplayWindow, ScalesTheFrameIntoTheWindowAndMapsClientCoordinates) {
    // A 2 x 1 frame in an 8 x 8 window: 8 x 4 pixels, 2 rows of black above and below.
    TestWindow test(8, 8);
    const std::vector<uint32_t> frame = {0x00FF0000, 0x000000FF};
    test.Display->Present(
        {reinterpret_cast<const uint8_t*>(frame.data()), 8, 2, 1, TPixelLayout::XRGB8888});
    // The 2:1 frame fills the window's 8-pixel width at 4 rows high, centred, so it starts at row
    // 2 and ends before row 6.
    EXPECT_EQ(test.Display->FrameRect(), (RECT{0, 2, 8, 6}));
    const TCapturedImage shown = test.Display->CaptureWindow();
    ASSERT_EQ(shown.Pixels.size(), 64u);
    EXPECT_EQ(shown.Pixels[0], 0xFF000000u);         // above the frame
    // Row 3 lies inside the frame; each frame pixel covers four window columns.
    EXPECT_EQ(shown.Pixels[8 * 3 + 0], 0xFFFF0000u); // its left half
    EXPECT_EQ(shown.Pixels[8 * 3 + 7], 0xFF0000FFu); // its right half

    RECT client;
    ASSERT_TRUE(GetClientRect(test.Window, &client));
    // The client area reports the frame's size, 2 x 1, not the window's 8 x 8.
    EXPECT_EQ(client, (RECT{0, 0, 2, 1}));
    RECT placement;
    ASSERT_TRUE(GetWindowRect(test.Window, &placement));
    const POINT origin{placement.left, placement.top};
    POINT point{origin.x + 6, origin.y + 3}; // window pixel (6, 3)
    ASSERT_TRUE(ScreenToClient(test.Window, &point));
    // Window pixel (6, 3) lies at frame x = 6 / 4 = 1.5 and y = (3 - 2) / 4 = 0.25, which fall to
    // frame pixel (1, 0).
    EXPECT_EQ(point, (POINT{1, 0}));
    POINT back{1, 0};
    ASSERT_TRUE(ClientToScreen(test.Window, &back));
    // Client point (1, 0) maps back to the top-left window pixel of that frame pixel: x = 1 * 4 =
    // 4, y = 2 + 0 * 4 = 2.
    EXPECT_EQ(back, (POINT{origin.x + 4, origin.y + 2}));

    // Detached when it goes: the window is a plain window again.
    test.Display.reset();
    EXPECT_EQ(SdlDisplayWindow::Of(test.Window), nullptr);
    EXPECT_EQ(GetSdlWindow(test.Window), nullptr);
}

TEST(SdlDisplayWindow, AFrameThatChangedInPlacesShowsAsTheWholeFrameWould) {
    // Under the dummy driver the frame is scaled into the window's surface, and a later
    // frame redraws only where it differs; the picture must be that of the whole frame.
    const auto present = [](TestWindow& test, const std::vector<uint16_t>& frame) {
        test.Display->Present(
            {reinterpret_cast<const uint8_t*>(frame.data()), 2 * 40, 40, 30, TPixelLayout::RGB565});
    };
    const auto shown = [](TestWindow& test) {
        // The window surface is read row by row through its pitch, as 32-bit pixels.
        SDL_Surface* surface = SDL_GetWindowSurface(test.Display->Handle());
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            pixels.insert(pixels.end(), row, row + surface->w);
        }
        return pixels;
    };
    std::vector<uint16_t> frame(40 * 30);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint16_t(i * 2654435761u >> 16);
    TestWindow changed(64, 64);
    present(changed, frame);
    // Four pixels are inverted: the first, two in row 5 and the last, at 29 * 40 + 39 = 1199, so
    // both far corners change.
    for (const int32_t at : {0, 5 * 40 + 7, 5 * 40 + 30, 29 * 40 + 39})
        frame[size_t(at)] = uint16_t(~frame[size_t(at)]);
    present(changed, frame);
    // A second window that only ever saw the new frame gives the reference picture.
    TestWindow whole(64, 64);
    present(whole, frame);
    EXPECT_EQ(shown(changed), shown(whole));
}
