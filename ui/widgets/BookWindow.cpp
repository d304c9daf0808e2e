/*
 * Animates a book-shaped window opening and closing through frames of the book sprite, timed on
 * the application clock. SetVisible starts an animation and records when it began. Tick then picks
 * the stage from the elapsed time, finishes opening at the last stage, and at the end of closing
 * hides the window and may request its deletion. Draw shows the frame of the current stage.
 * GetVisibleRect reports the whole window at stage 3, its right half at stage 2, and an empty rect
 * otherwise.
 */
#include "ui/widgets/BookWindow.h"

#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/widgets/DXWinHost.h"
#include "ui/widgets/WidgetArt.h"

namespace Main {

namespace {

// Milliseconds since the start of the animation at which each stage begins.
constexpr uint32_t OpeningStageStart[BookStages] = {0, 150, 200, 250};
// Closing runs stage 2, 1, 0; the window hides at the end.
constexpr uint32_t ClosingStageStart[3] = {100, 50, 0};
constexpr uint32_t ClosingEnd = 200;

// For example, 170 ms gives stage 1: it is at least 150 but below 200.
int OpeningStage(uint32_t elapsed) {
    int stage = 0;
    while (stage + 1 < BookStages && elapsed >= OpeningStageStart[stage + 1])
        ++stage;
    return stage;
}

// For example, 60 ms gives stage 1, since it is at least 50 but below 100. 30 ms stays at stage 2.
int ClosingStage(uint32_t elapsed) {
    int stage = 2;
    while (stage > 0 && elapsed >= ClosingStageStart[stage - 1])
        --stage;
    return stage;
}

} // namespace

TBookWindow::TBookWindow(DXWin::TDXWindowSystem* windowSystem, uint32_t options)
    : TVRNWindow(windowSystem, options, 0), FBook(pgBook) {
    const Gfx::TSprite* book = FBook.Get();
    // Without the sprite, the window falls back to 568 × 456.
    FFullWidth = book ? book->Width : 568;
    FFullHeight = book ? book->Height : 456;
    SetSize(FFullWidth, FFullHeight);
}

// Showing restarts the opening unless one is already running. Hiding only starts the closing; Tick
// hides the window once 200 ms have passed.
void TBookWindow::SetVisible(bool visible) {
    if (visible && FAnimationState != asOpening) {
        FAnimationStart = DXWin::ApplicationClock();
        FAnimationState = asOpening;
        FStage = 0;
        TVRNWindow::SetVisible(true);
    } else if (!visible && Visible() && FAnimationState != asClosing) {
        FAnimationStart = DXWin::ApplicationClock();
        FAnimationState = asClosing;
        // Closing, it takes no more input: whatever opens meanwhile gets it.
        RequestDeactivate();
    }
}

void TBookWindow::Tick() {
    TVRNWindow::Tick();
    SetSize(FFullWidth, FFullHeight);
    const uint32_t elapsed = DXWin::ApplicationClock() - FAnimationStart;
    if (FAnimationState == asOpening) {
        // The visible bit is forced on for each opening tick, so the window stays shown until
        // opening ends.
        SetStateBits(DXWin::csVisible, true);
        FStage = OpeningStage(elapsed);
        if (FStage == BookStages - 1)
            FAnimationState = asIdle;
    } else if (FAnimationState == asClosing) {
        FStage = ClosingStage(elapsed);
        if (elapsed >= ClosingEnd) {
            FStage = 0;
            FAnimationState = asIdle;
            TVRNWindow::SetVisible(false);
            if (DeleteWhenClosed)
                SetRequestBits(DXWin::wsDeleteRequested, true);
        }
    }
}

void TBookWindow::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    TVRNWindow::Draw(target, bounds);
    Gfx::TSprite* book = FBook.Get();
    if (book && FStage < book->DrawableFrameCount())
        Gfx::DrawSprite(book, target, FStage, bounds.left, bounds.top, &bounds);
}

Win32::RECT TBookWindow::GetVisibleRect() const {
    if (FStage == 3)
        return {FX, FY, FX + FWidth, FY + FHeight};
    if (FStage == 2)
        return {FX + FWidth / 2, FY, FX + FWidth, FY + FHeight};
    // Stages 0 and 1 report an empty rect at the window's corner.
    return {FX, FY, FX, FY};
}

} // namespace Main
