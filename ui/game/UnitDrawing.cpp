/*
 * Draws unit faces and rows of vertical value bars for the unit panels. DrawUnitFace layers the
 * frame, the portrait, effect icons, the unavailable overlay, a caption and the upper-cased name,
 * then a cover aligned as the frame is. The bar helpers compute the fill, format the numbers, and
 * place the columns of numbers so neighbours never overlap: DrawValueBars measures the numbers,
 * asks ValueBarColumns for their lefts, prints them, then draws each frame and its animated fill.
 * DrawValueBar is the one-bar case with bounds so wide that nothing moves.
 */
#include "ui/game/UnitDrawing.h"

#include "engine/app/DXApplication.h"
#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "game/world/data/GlobalData.h"
#include "game/world/units/Unit.h"
#include "ui/widgets/WidgetArt.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Main {

using ClassLib::AnsiString;

namespace {

constexpr int HeroFont = 4;
constexpr int NameFont = 2;
constexpr int CaptionX = 5;
constexpr int CaptionY = 60;
constexpr int NameTop = 5;
constexpr int NameBottom = 35;
constexpr int32_t BarFrameMilliseconds = 100;
constexpr int BarNumberFont = 2; // the bars' labels' font
constexpr int BarWidth = 8;      // of the bar frame, which the numbers are centred on

// Skips a null sprite or a frame it cannot draw, so callers pass CommonSprite results and computed
// frames unchecked.
void Draw(Gfx::TSprite* sprite, Win32::IDirectDrawSurface7* target, int frame, int x, int y,
          const Win32::RECT* clip = nullptr) {
    if (sprite && frame >= 0 && frame < sprite->DrawableFrameCount())
        Gfx::DrawSprite(sprite, target, frame, x, y, clip);
}

} // namespace

void DrawUnitFace(Gfx::TSprite* frame, Gfx::TSprite* overlay, const GameData::TUnit* unit,
                  Gfx::TFont* font, const AnsiString& caption, uint32_t flags,
                  const Win32::RECT& rect, Win32::IDirectDrawSurface7* target) {
    // The frame's hot spot is placed on the rectangle's top-left corner.
    if (frame)
        Draw(frame, target, 0, rect.left - frame->HotSpotX, rect.top - frame->HotSpotY);
    if (unit) {
        if (flags & ufPortrait)
            Draw(unit->Portrait(), target, 0, rect.left, rect.top);
        // Effect icons are drawn whether or not the portrait is.
        unit->DrawEffectIcons(target, rect.left, rect, rect.top);
        if (!(flags & ufAvailable))
            Draw(CommonSprite(gsUnavailableOverlay), target, 0, rect.left, rect.top);
        if ((flags & ufPortrait) && !caption.empty() && font)
            font->DrawString(target, rect.left + CaptionX, rect.top + CaptionY, nullptr, 0,
                             caption);
        // Heroes' names use font 4, others font 2, wrapped in a band 5 to 35 pixels below the
        // rectangle.
        if (Gfx::TFont* nameFont = InterfaceFont(unit->IsHero ? HeroFont : NameFont))
            nameFont->DrawWrappedText(
                target, {rect.left, rect.bottom + NameTop, rect.right, rect.bottom + NameBottom},
                nullptr, 0, ClassLib::UpperCase(unit->DisplayName()));
    }
    // The cover is drawn even when there is no unit.
    Gfx::TSprite* const cover =
        (flags & ufOverlay) && overlay ? overlay : CommonSprite(gsDefaultFaceOverlay);
    // Aligned as the frame is, so that the default cover lies exactly on it.
    if (cover)
        Draw(cover, target, 0, rect.left - cover->HotSpotX, rect.top - cover->HotSpotY);
}

int32_t ValueBarFill(int32_t minimum, int32_t value, int32_t maximum) {
    int64_t fill = 0;
    // Example: minimum 0, value 30, maximum 60 give 30 * 46 / 60 = 23; minimum -10, value 5,
    // maximum 20 give 5 * 46 / 20 = 11. The 64-bit products cannot overflow.
    if (minimum >= 0 && int64_t(maximum) - minimum > 0)
        fill = (int64_t(value) - minimum) * ValueBarLength / (int64_t(maximum) - minimum);
    else if (minimum < 0 && maximum > 0)
        fill = int64_t(value) * ValueBarLength / maximum;
    // A value below the span gives 0, one above it gives 46.
    return int32_t(std::clamp<int64_t>(fill, 0, ValueBarLength));
}

AnsiString ValueBarNumber(int32_t number, int32_t maximum) {
    // Division truncates: 1500 with maximum 2000 prints "1K", and 999 with maximum 1000 prints
    // "0K".
    if (maximum >= 1000)
        return ClassLib::Format("%dK", number / 1000);
    return ClassLib::IntToStr(number);
}

std::vector<int32_t> ValueBarColumns(const std::vector<int32_t>& centres,
                                     const std::vector<int32_t>& widths, int32_t gap, int32_t left,
                                     int32_t right) {
    // Entries beyond the shorter vector are ignored.
    const size_t count = std::min(centres.size(), widths.size());
    // Groups of columns laid side by side, gap apart, each group where its columns would
    // be on average.
    struct TGroup {
        size_t First, Last;
        int64_t Width;    // from the first column's left to the last one's right
        int64_t IdealSum; // of each column's ideal left less its offset in the group
        // The group's left is the average of where each of its columns would put it.
        int64_t Left() const { return IdealSum / int64_t(Last - First + 1); }
    };
    std::vector<TGroup> groups;
    for (size_t i = 0; i < count; ++i) {
        // A single column's ideal left, e.g. centre 100 and width 9 give 96.
        TGroup group{i, i, widths[i], int64_t(centres[i]) - widths[i] / 2};
        // A new group merges with each earlier group its left would come nearer than gap to, so
        // merging can run back through several groups.
        while (!groups.empty() && groups.back().Left() + groups.back().Width + gap > group.Left()) {
            const TGroup& before = groups.back();
            const int64_t shift = before.Width + gap; // of the later group's columns
            // Example: widths 10, gap 3, centres 100 and 105 give lefts 95 and 100; 95 + 10 + 3 >
            // 100, so shift 13, width 23, IdealSum 95 + 100 - 13 = 182, left 91: the columns sit
            // at 91 and 104.
            group = {before.First, group.Last, shift + group.Width,
                     before.IdealSum + group.IdealSum -
                         shift * int64_t(group.Last - group.First + 1)};
            groups.pop_back();
        }
        groups.push_back(group);
    }
    std::vector<int64_t> at(count);
    for (const TGroup& group : groups) {
        int64_t x = group.Left();
        for (size_t i = group.First; i <= group.Last; ++i) {
            at[i] = x;
            x += widths[i] + gap;
        }
    }
    // Inside the bounds: from the left, then from the right, which wins when the row is
    // wider than the room; neither sweep brings two columns nearer than gap.
    for (size_t i = 0; i < count; ++i)
        at[i] = std::max(at[i], i == 0 ? int64_t(left) : at[i - 1] + widths[i - 1] + gap);
    for (size_t i = count; i-- > 0;)
        at[i] = std::min(at[i],
                         i + 1 == count ? int64_t(right) - widths[i] : at[i + 1] - gap - widths[i]);
    std::vector<int32_t> lefts(count);
    for (size_t i = 0; i < count; ++i)
        lefts[i] = int32_t(std::clamp<int64_t>(at[i], INT32_MIN / 2, INT32_MAX / 2));
    return lefts;
}

void DrawValueBars(Win32::IDirectDrawSurface7* target, const TValueBar* bars, size_t count,
                   int32_t x, int32_t spacing, int32_t y, int32_t left, int32_t right) {
    // The value over the maximum, stacked above the bar; beside it the next bar stands.
    if (const Gfx::TFont* font = InterfaceFont(BarNumberFont)) {
        const int32_t height = font->CellHeight();
        std::vector<AnsiString> values, maxima;
        std::vector<int32_t> centres, widths;
        for (size_t i = 0; i < count; ++i) {
            values.push_back(ValueBarNumber(bars[i].Value, bars[i].Maximum));
            maxima.push_back(ValueBarNumber(bars[i].Maximum, bars[i].Maximum));
            // Each bar's centre is its left plus half the 8-pixel frame.
            centres.push_back(x + int32_t(i) * spacing + BarWidth / 2);
            widths.push_back(std::max(font->TextWidth(values[i]), font->TextWidth(maxima[i])));
        }
        const std::vector<int32_t> columns =
            ValueBarColumns(centres, widths, ValueBarNumberGap, left, right);
        const uint16_t colour = Gfx::PackColor565(ValueBarNumberColour);
        for (size_t i = 0; i < count; ++i) {
            const auto number = [&](const AnsiString& text, int32_t top) {
                // Each number is centred within its column.
                font->DrawString(target, columns[i] + (widths[i] - font->TextWidth(text)) / 2, top,
                                 nullptr, colour, text);
            };
            // The value sits two font rows above the bar's top, the maximum one row above.
            number(values[i], y - 2 * height);
            number(maxima[i], y - height);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const int32_t barX = x + int32_t(i) * spacing;
        // The frame is drawn even when the bar sprite is missing or empty.
        Draw(CommonSprite(gsValueBarFrame), target, 0, barX, y);
        Gfx::TSprite* const bar = bars[i].Sprite;
        if (!bar || bar->DrawableFrameCount() == 0)
            continue;
        const int32_t fill = ValueBarFill(bars[i].Minimum, bars[i].Value, bars[i].Maximum);
        if (fill == 0)
            continue;
        const uint32_t clock = DXApp::Application ? uint32_t(DXApp::Application->GameTime) : 0;
        // The frame advances every 100 ms of game time: with 4 frames, time 1250 gives 12 % 4 =
        // frame 0.
        const int frame = int(clock / BarFrameMilliseconds % uint32_t(bar->DrawableFrameCount()));
        // Only the bottom fill rows show: fill 23 clips to rows y + 23 to y + 46.
        const Win32::RECT filled{barX, y + ValueBarLength - fill, barX + bar->Width,
                                 y + ValueBarLength};
        Draw(bar, target, frame, barX, y, &filled);
    }
}

void DrawValueBar(Win32::IDirectDrawSurface7* target, Gfx::TSprite* bar, int32_t x, int32_t minimum,
                  int32_t value, int32_t maximum, int32_t y) {
    const TValueBar one{bar, minimum, value, maximum};
    // Spacing 0 and near-unlimited bounds leave the numbers centred on the bar.
    DrawValueBars(target, &one, 1, x, 0, y, INT32_MIN / 2, INT32_MAX / 2);
}

} // namespace Main
