// Scroll windows unroll from their two rollers to the full length in twice that many
// milliseconds when shown, and roll up as long when hidden; book windows open and
// close in four stages.
#include "ui/widgets/ScrollWindow.h"
#include "tests/ui/widgets/GameWidgetFixture.h"
#include "ui/widgets/BookWindow.h"
#include "ui/widgets/WidgetArt.h"

namespace {

using namespace Main;

struct TUnrollCase {
    const char* Name;
    bool Horizontal;
    // Sprite sizes; 0 leaves the slot empty, so the window takes its default size.
    Win32::SIZE Parchment;
    Win32::SIZE Roller;
    int FullLength;     // height of the vertical window, width of the horizontal one
    int RolledUpLength; // two roller heights (widths across)
};

// The rolled-up length is twice the roller thickness: 20 by default gives 40, 30-high rollers give
// 60, 16-wide rollers give 32. The full length comes from the parchment sprite (300 high, 250
// wide) or is 400 by default.
const TUnrollCase UnrollCases[] = {
    {"vertical, default size", false, {0, 0}, {0, 0}, 400, 40},
    {"vertical, thick rollers", false, {60, 300}, {80, 30}, 300, 60},
    {"horizontal, default size", true, {0, 0}, {0, 0}, 400, 40},
    {"horizontal, thin rollers", true, {250, 90}, {16, 100}, 250, 32},
};

using ScrollWindowUnroll = GameWidgetTest;

TEST_F(ScrollWindowUnroll, UnrollsToFullInTwiceItsLengthAndRollsUpAsLong) {
    for (const TUnrollCase& c : UnrollCases) {
        SCOPED_TRACE(c.Name);
        // Horizontal windows read their art from picture slots, vertical ones from common sprite
        // slots; each roller is given 3 frames.
        if (c.Parchment.cx > 0 && c.Horizontal) {
            UsePictures({{pgHorizParchment, c.Parchment.cx, c.Parchment.cy},
                         {pgHorizRoller, c.Roller.cx, c.Roller.cy, 3}});
        } else if (c.Parchment.cx > 0) {
            UseSprite(cgVertParchment, c.Parchment.cx, c.Parchment.cy);
            UseSprite(cgVertRoller, c.Roller.cx, c.Roller.cy, 3);
        }
        TScrollWindow* window =
            c.Horizontal ? static_cast<TScrollWindow*>(new THorizScrollWindow(&Windows, 0))
                         : new TVertScrollWindow(&Windows, 0);
        // DeleteWhenRolledUp is set on both kinds, but only the vertical branch expects the window
        // to be gone; the test deletes the horizontal one itself.
        window->DeleteWhenRolledUp = true;
        const auto length = [&] { return c.Horizontal ? window->Width() : window->Height(); };
        EXPECT_EQ(length(), c.FullLength);
        // The animation takes twice the full length in milliseconds. Example, default size: d =
        // 800. At t = 200 the extent is 40 + 360 × 200 / 800 = 130, truncated by integer division.
        const uint32_t d = 2 * uint32_t(c.FullLength);
        const int range = c.FullLength - c.RolledUpLength;

        const uint32_t opened = Clock.Now();
        window->Show();
        for (const uint32_t t : {0u, d / 4, d / 2, d}) {
            TickAt(opened, t);
            EXPECT_EQ(window->Extent(), c.RolledUpLength + int(range * t / d)) << t << " ms";
            EXPECT_EQ(window->AnimationState(), asOpening);
        }
        // At t = d the extent is already full but the state is still opening; one millisecond
        // later the window is idle.
        TickAt(opened, d + 1);
        EXPECT_EQ(window->Extent(), c.FullLength);
        EXPECT_EQ(window->AnimationState(), asIdle);
        EXPECT_EQ(length(), c.FullLength);

        const uint32_t closed = Clock.Now();
        window->Hide();
        EXPECT_TRUE(window->Visible()); // until rolled up
        // Rolling up mirrors unrolling: the extent shrinks with (d − t) / d and reaches the
        // rolled-up length at t = d. The window stays visible until the tick after that.
        for (const uint32_t t : {0u, d / 4, d / 2, d}) {
            TickAt(closed, t);
            EXPECT_EQ(window->Extent(), c.RolledUpLength + int(range * (d - t) / d)) << t << " ms";
            EXPECT_TRUE(window->Visible());
        }
        const bool vertical = !c.Horizontal;
        TickAt(closed, d + 1);
        if (vertical) {
            // Asked to delete itself once rolled up.
            EXPECT_EQ(Windows.WindowCount(), 0);
        } else {
            EXPECT_FALSE(window->Visible());
            EXPECT_EQ(window->Extent(), c.RolledUpLength);
            EXPECT_EQ(window->AnimationState(), asIdle);
            delete window;
        }
        // These slots are cleared so the next case, which may expect the default size, does not
        // pick up this case's art. The fixture's Sprites vector keeps ownership of the sprites.
        Data2::GlobalData->CommonSprites[cgVertParchment] = nullptr;
        Data2::GlobalData->CommonSprites[cgVertRoller] = nullptr;
        Data2::GlobalData->PictureIDs[pgHorizParchment] = 0;
        Data2::GlobalData->PictureIDs[pgHorizRoller] = 0;
    }
}

TEST_F(ScrollWindowUnroll, TheVisibleRectIsTheUnrolledMiddle) {
    auto* vertical = new TVertScrollWindow(&Windows, 0);
    vertical->SetPosition(100, 50);
    const uint32_t opened = Clock.Now();
    vertical->Show();
    TickAt(opened, 400); // half way: 40 + 360 / 2 = 220 of 400 unrolled
    const Win32::RECT rect = vertical->GetVisibleRect();
    // The default vertical window is 100 wide. The top offset is (400 − 220) / 2 = 90, so the
    // unrolled part is centred in the full height.
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.right, 200);
    EXPECT_EQ(rect.top, 50 + 90);
    EXPECT_EQ(rect.bottom, 50 + 90 + 220);
}

// A modal scroll answered and rolling up must not keep the keys from the window that
// opens next (the briefing after a conversation's last page).
TEST_F(ScrollWindowUnroll, AScrollRollingUpLetsTheNextWindowHaveTheKeys) {
    // The clock never advances here, so the hidden modal scroll stays mid roll-up. Both windows
    // are deleted by hand at the end.
    auto* answered = new TVertScrollWindow(&Windows, DXWin::woModal);
    answered->Show();
    Windows.ProcessRequests();
    ASSERT_EQ(Windows.ActiveWindow(), answered);
    answered->Hide();
    Windows.ProcessRequests();
    EXPECT_TRUE(answered->Visible()) << "still rolling up";
    auto* next = new TVertScrollWindow(&Windows, 0);
    next->Show();
    Windows.ProcessRequests();
    EXPECT_EQ(Windows.ActiveWindow(), next);
    delete next;
    delete answered;
}

using BookWindowStages = GameWidgetTest;

// Opening reaches stages 1, 2 and 3 at 150, 200 and 250 ms. Closing drops back to stages 1 and 0
// at 50 and 100 ms, and at 200 ms DeleteWhenClosed removes the window.
TEST_F(BookWindowStages, OpenAt150200And250AndCloseAt50100And200) {
    auto* book = new TBookWindow(&Windows, 0);
    book->DeleteWhenClosed = true;
    EXPECT_EQ(book->Width(), 568);
    EXPECT_EQ(book->Height(), 456);
    const uint32_t opened = Clock.Now();
    book->Show();
    const struct {
        uint32_t Time;
        int Stage;
    } opening[] = {{0, 0}, {149, 0}, {150, 1}, {199, 1}, {200, 2}, {249, 2}, {250, 3}};
    for (const auto& step : opening) {
        TickAt(opened, step.Time);
        EXPECT_EQ(book->Stage(), step.Stage) << step.Time << " ms";
        const Win32::RECT pages = book->GetVisibleRect();
        // The pages are 0 wide at stages 0 and 1, 284 (half of 568) at stage 2, and 568 at stage
        // 3.
        const int pagesWidth = pages.right - pages.left;
        // Pages show from stage 2: the right half, then the whole book.
        EXPECT_EQ(pagesWidth, step.Stage == 3 ? 568 : step.Stage == 2 ? 284 : 0);
    }
    EXPECT_EQ(book->AnimationState(), asIdle);

    const uint32_t closed = Clock.Now();
    book->Hide();
    const struct {
        uint32_t Time;
        int Stage;
    } closing[] = {{0, 2}, {49, 2}, {50, 1}, {99, 1}, {100, 0}, {199, 0}};
    for (const auto& step : closing) {
        TickAt(closed, step.Time);
        EXPECT_EQ(book->Stage(), step.Stage) << step.Time << " ms";
        // Even at stage 0 the book stays visible until the 200 ms tick.
        EXPECT_TRUE(book->Visible());
    }
    TickAt(closed, 200);
    EXPECT_EQ(Windows.WindowCount(), 0);
}

TEST_F(BookWindowStages, TakesItsSizeFromTheBookSprite) {
    // A 300 × 200 book picture with four frames replaces the default 568 × 456 size.
    UsePictures({{pgBook, 300, 200, 4}});
    auto* book = new TBookWindow(&Windows, 0);
    EXPECT_EQ(book->Width(), 300);
    EXPECT_EQ(book->Height(), 200);
}

} // namespace
