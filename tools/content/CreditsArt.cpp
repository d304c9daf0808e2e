// The credits' background pictures: a landscape each, its left part washed pale so that
// the dark lines read over it.
#include "tools/content/Art.h"
#include "tools/content/Canvas.h"
#include "tools/content/Variety.h"

#include <algorithm>
#include <array>

namespace Content {

namespace {

// The four colours of one background: the sky gradient's top and bottom, then the far and near
// ridge fills.
struct TCreditsMood {
    uint32_t SkyTop, SkyBottom, Far, Near;
};

constexpr std::array<TCreditsMood, 4> CreditsMoods{{
    {0x3A78C8, 0xD8E8F0, 0x7090B0, 0x3A6A38},
    {0x2A2050, 0xE07840, 0x6A4060, 0x2A2A20},
    {0x6080B0, 0xE0E8F0, 0xA0B0C8, 0xD8DCE0},
    {0x5068A0, 0xE8C890, 0x8A7060, 0x6A4A20},
}};

TPicture CreditsBackground(int index) {
    const TCreditsMood& mood = CreditsMoods[size_t(index)];
    TCanvas canvas(800, 600);
    cairo_t* cr = canvas.Cr();
    // The sky fades over the top 420 pixels. Below that the bottom colour holds, and the ridges
    // cover it.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 420);
    for (const auto& [at, rgb] : {std::pair{0.0, mood.SkyTop}, std::pair{1.0, mood.SkyBottom}})
        cairo_pattern_add_color_stop_rgb(sky, at, (rgb >> 16 & 0xFF) / 255.0,
                                         (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Seeded by index, so each background gets its own ridges.
    TVariety variety(uint32_t(700 + index));
    for (const auto& [base, rough, colour] :
         {std::tuple{360.0, 16.0, mood.Far}, std::tuple{470.0, 8.0, mood.Near}}) {
        cairo_move_to(cr, 0, 600);
        double y = base;
        // Steps of 25 up to 825 place 34 points, the last one beyond the 800-pixel edge.
        for (double x = 0; x <= 825; x += 25) {
            // A clamped random walk: the far ridge (base 360, rough 16) stays within 312 to 392
            // and the near one (470, 8) within 446 to 486, so the near ridge always lies below the
            // far one.
            y = std::clamp(y + variety.Real(-rough, rough), base - rough * 3, base + rough * 2);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, 800, 600);
        cairo_close_path(cr);
        SetColour(cr, colour);
        cairo_fill(cr);
    }
    // The pale column the text scrolls up, fading out toward the picture.
    cairo_pattern_t* wash = cairo_pattern_create_linear(0, 0, 420, 0);
    // Alpha is 0.9 to 0.85 over the first 336 pixels (0.8 of 420), then fades to nothing by x =
    // 420.
    cairo_pattern_add_color_stop_rgba(wash, 0, 0.96, 0.92, 0.82, 0.9);
    cairo_pattern_add_color_stop_rgba(wash, 0.8, 0.96, 0.92, 0.82, 0.85);
    cairo_pattern_add_color_stop_rgba(wash, 1, 0.96, 0.92, 0.82, 0);
    cairo_set_source(cr, wash);
    cairo_rectangle(cr, 0, 0, 420, 600);
    cairo_fill(cr);
    return canvas.Picture();
}

} // namespace

void DrawCreditsBackgrounds(TLibrary& library) {
    for (int i = 0; i < int(CreditsMoods.size()); ++i)
        library.Add(uint32_t(FirstCreditsBackground + i), {CreditsBackground(i)}, PictureOptions());
}

} // namespace Content
