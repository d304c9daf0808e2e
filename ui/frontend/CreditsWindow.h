// The credits: the lines of "credits.txt" scroll up over changing background pictures
// with the credits music, until they have passed or the player clicks or presses Escape.
#pragma once

#include "engine/graphics/GfxFont.h"
#include "engine/graphics/Sprite.h"
#include "ui/widgets/VRNWindow.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace FrontEnd {

class TCreditsWindow : public Main::TVRNWindow {
public:
    static constexpr int MaxLines = 1024;
    static constexpr int LineSize = 128; // a line keeps 127 characters
    // More pictures than this are not credits: the count is damaged.
    static constexpr int MaxBackgrounds = 256;
    static constexpr int LineSpacing = 31;
    static constexpr int PixelsPerBackground = 240;

    // Reads "credits.txt" of the globals archive and takes the fonts and pictures. A
    // missing or damaged file gives the lines and pictures read before the damage;
    // pictures the sprite list lacks stay black.
    explicit TCreditsWindow(DXWin::TDXWindowSystem* windowSystem);
    ~TCreditsWindow() override;

    // Plays the credits music and shows the credits modally.
    void Run();

    int LineCount() const { return int(FLines.size()); }
    const char* Line(int index) const { return FLines[size_t(index)].data(); }
    int BackgroundCount() const { return int(FBackgrounds.size()); }
    uint32_t BackgroundID(int index) const { return FBackgrounds[size_t(index)].first; }
    int32_t Scroll() const { return FScroll; }
    bool Finished() const { return FFinished; }
    const Gfx::TSprite* CurrentBackground() const { return FCurrentBackground; }

private:
    void Read();
    void TickCredits();
    void DrawCredits(Win32::IDirectDrawSurface7* target);
    void Finish();

    std::vector<std::array<char, LineSize>> FLines;
    int32_t FScroll = 0;
    bool FFinished = false;
    Gfx::TFont* FFont1 = nullptr;
    Gfx::TFont* FFont2 = nullptr;
    std::vector<std::pair<uint32_t, Gfx::TSprite*>> FBackgrounds;
    Gfx::TSprite* FCurrentBackground = nullptr;
    uint32_t FOwnTicks = 0; // counts ticks when no application keeps the count
};

} // namespace FrontEnd
