/*
 * Checks TFrameScaler, which SetGeometry configures with a frame size and a target rectangle and
 * which then Draws the frame, or part of it, into a 32-bit destination. The first test redraws
 * only the destination areas TargetOf gives for changed frame rectangles and compares the result
 * with a whole redraw of the new frame; the second checks the exact pixels of a one-to-one copy
 * and of a doubled width.
 */
#include "platform/display/FrameScaler.h"

#include <gtest/gtest.h>

#include <vector>

using Win32::RECT;
using Win32::TFrameScaler;

namespace {

struct TScaled {
    int32_t Width;
    int32_t Height;
    std::vector<uint32_t> Pixels;

    void Draw(TFrameScaler& scaler, const std::vector<uint32_t>& frame, const RECT& area) {
        // The destination holds 32-bit pixels, so its pitch is Width * 4 bytes.
        scaler.Draw(frame.data(), reinterpret_cast<uint8_t*>(Pixels.data()), Width * 4, area);
    }
};

// A linear congruential sequence from the seed gives a repeatable, varied frame; shifting right by
// 8 leaves 24 bits, so the top byte of every pixel is zero.
std::vector<uint32_t> Pattern(int32_t width, int32_t height, uint32_t seed) {
    std::vector<uint32_t> pixels(size_t(width * height));
    for (uint32_t& pixel : pixels) {
        seed = seed * 1664525u + 1013904223u;
        pixel = seed >> 8;
    }
    return pixels;
}

} // namespace

TEST(FrameScaler, RedrawingWhereTheFrameChangedGivesTheWholeDrawingOfTheNewFrame) {
    // Enlarged by 1.6 and by an uneven factor, shrunk, and one to one, each with a border.
    const struct {
        int32_t frameWidth, frameHeight;
        RECT to;
    } cases[] = {{50, 30, {0, 4, 80, 52}},
                 {37, 23, {3, 1, 100, 70}},
                 {60, 40, {2, 2, 41, 29}},
                 {20, 10, {1, 1, 21, 11}}};
    for (const auto& c : cases) {
        TFrameScaler scaler;
        scaler.SetGeometry(c.frameWidth, c.frameHeight, c.to);
        // The destination is two pixels wider and taller than the target's right and bottom edges,
        // leaving a border the scaler must not touch.
        const int32_t width = c.to.right + 2, height = c.to.bottom + 2;
        std::vector<uint32_t> frame = Pattern(c.frameWidth, c.frameHeight, 1);
        // Filling with 7 marks every pixel not yet drawn.
        TScaled partly{width, height, std::vector<uint32_t>(size_t(width * height), 7)};
        // The old frame is drawn whole first; only the changes are redrawn on top of it.
        partly.Draw(scaler, frame, scaler.Target());
        // Two places change, one at the frame's edge; only what depends on them is drawn.
        const RECT changes[] = {{5, 3, 9, 6},
                                {c.frameWidth - 3, c.frameHeight - 2, c.frameWidth, c.frameHeight}};
        for (const RECT& change : changes)
            for (int32_t y = change.top; y < change.bottom; ++y)
                for (int32_t x = change.left; x < change.right; ++x)
                    frame[size_t(y * c.frameWidth + x)] ^= 0x00FFFFFF;
        for (const RECT& change : changes)
            partly.Draw(scaler, frame, scaler.TargetOf(change));
        TScaled whole{width, height, std::vector<uint32_t>(size_t(width * height), 7)};
        // A fresh destination gets the new frame drawn whole; the partly redrawn one must equal it
        // pixel for pixel.
        whole.Draw(scaler, frame, scaler.Target());
        EXPECT_EQ(partly.Pixels, whole.Pixels) << c.frameWidth << " x " << c.frameHeight;
        // Outside the target nothing is touched.
        EXPECT_EQ(whole.Pixels[0], 7u);
        EXPECT_EQ(whole.Pixels.back(), 7u);
    }
}

TEST(FrameScaler, OneToOneCopiesAndEnlargingBlendsNeighbours) {
    const std::vector<uint32_t> frame = {0x000000, 0xFF00FF};
    TFrameScaler scaler;
    scaler.SetGeometry(2, 1, {0, 0, 2, 1});
    TScaled same{2, 1, std::vector<uint32_t>(2)};
    same.Draw(scaler, frame, scaler.Target());
    // The copy is exact in colour, and the top byte of every drawn pixel becomes 0xFF.
    EXPECT_EQ(same.Pixels, (std::vector<uint32_t>{0xFF000000, 0xFFFF00FF}));

    scaler.SetGeometry(2, 1, {0, 0, 4, 1});
    TScaled wide{4, 1, std::vector<uint32_t>(4)};
    // Doubling 2 pixels to 4: with channel steps of 255, a quarter is 63.75 and three quarters
    // 191.25, which come out as 0x3F and 0xBF.
    wide.Draw(scaler, frame, scaler.Target());
    // The outer pixels keep their colours, the inner ones mix a quarter and three quarters.
    EXPECT_EQ(wide.Pixels, (std::vector<uint32_t>{0xFF000000, 0xFF3F003F, 0xFFBF00BF, 0xFFFF00FF}));
}
