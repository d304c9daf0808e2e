// Spell icons, and the effects the spell families share.
#include "tools/content/Art.h"
#include "tools/content/Canvas.h"
#include "tools/content/ContentIds.h"
#include "tools/content/SpellEffectArt.h"
#include "tools/content/SpellFamilies.h"
#include "tools/content/Variety.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace Content {

namespace {

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    for (int i = 0; i < points * 2; ++i) {
        const double a = -M_PI / 2 + i * M_PI / points;
        const double r = i % 2 ? inner : outer;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The family's symbol around (20, 20), in 40 x 40.
void Symbol(cairo_t* cr, int family, uint32_t colour) {
    switch (family) {
    case 0: // flame
        cairo_move_to(cr, 20, 6);
        cairo_curve_to(cr, 30, 16, 30, 26, 27, 31);
        cairo_curve_to(cr, 24, 35, 16, 35, 13, 31);
        cairo_curve_to(cr, 10, 26, 12, 18, 20, 6);
        break;
    case 1: // snowflake
        for (int i = 0; i < 3; ++i) {
            const double a = i * M_PI / 3;
            cairo_move_to(cr, 20 - 13 * std::cos(a), 20 - 13 * std::sin(a));
            cairo_line_to(cr, 20 + 13 * std::cos(a), 20 + 13 * std::sin(a));
        }
        SetColour(cr, colour);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        Ellipse(cr, 20, 20, 4, 4);
        break;
    case 3: // sun
        Star(cr, 20, 20, 15, 9, 8);
        break;
    case 4: // crescent
        cairo_arc(cr, 20, 20, 13, 0.6, 2 * M_PI - 0.6);
        cairo_arc_negative(cr, 25, 20, 9, 2 * M_PI - 1.2, 1.2);
        cairo_close_path(cr);
        break;
    case 5: // leaf
        cairo_move_to(cr, 8, 32);
        cairo_curve_to(cr, 8, 14, 22, 6, 33, 7);
        cairo_curve_to(cr, 33, 20, 26, 32, 8, 32);
        break;
    case 6: // rock
        cairo_move_to(cr, 8, 30);
        cairo_line_to(cr, 12, 16);
        cairo_line_to(cr, 22, 9);
        cairo_line_to(cr, 32, 17);
        cairo_line_to(cr, 33, 30);
        cairo_close_path(cr);
        break;
    case 7: // rune star
        Star(cr, 20, 20, 15, 6, 5);
        break;
    case 8: // cross
        cairo_rectangle(cr, 16, 7, 8, 26);
        cairo_rectangle(cr, 7, 16, 26, 8);
        break;
    case 2: // bolt
        cairo_move_to(cr, 23, 5);
        cairo_line_to(cr, 11, 22);
        cairo_line_to(cr, 19, 22);
        cairo_line_to(cr, 15, 35);
        cairo_line_to(cr, 29, 16);
        cairo_line_to(cr, 21, 16);
        cairo_close_path(cr);
        break;
    case 9: // gust
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 7, 12 + i * 8);
            cairo_curve_to(cr, 16, 8 + i * 8, 24, 16 + i * 8, 33 - i * 3, 10 + i * 8);
        }
        SetColour(cr, colour);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        Ellipse(cr, 33, 10, 2, 2);
        break;
    }
    FillOutlined(cr, colour, 1.2);
}

// rank tells apart the map (or battle) spells of one family: one to seven dots, white for the
// first seven spells, then amber, then sky blue.
TPicture Icon(int spell, int familyIndex, int rank) {
    const TFamily& family = Families[size_t(familyIndex)];
    TCanvas canvas(40, 40);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 0.5, 0.5, 39, 39, 4);
    FillOutlined(cr, family.Ground, 1);
    // Battle spells (65 up) have a silver rim, map spells a gold one.
    RoundedRect(cr, 2, 2, 36, 36, 3);
    SetColour(cr, spell >= 65 ? 0xC0C8D8 : 0xD8B050);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Symbol(cr, familyIndex, family.Colour);
    constexpr int MostDots = 7;
    constexpr std::array<uint32_t, 3> DotColours{0xFFFFFF, 0xFFB030, 0x60C8FF};
    for (int i = 0; i <= rank % MostDots; ++i) {
        Ellipse(cr, 7 + i * 5, 34, 1.6, 1.6);
        SetColour(cr, DotColours[size_t(rank / MostDots) % DotColours.size()]);
        cairo_fill(cr);
    }
    return canvas.Picture();
}

} // namespace

void DrawSpells(TLibrary& library, const TSpellFamilies& families) {
    // Spells in ID order: each is ranked among the spells of its family and kind.
    std::map<std::pair<int, bool>, int> ranks;
    for (const auto& [spell, family] : families)
        library.Add(uint32_t(spell), {Icon(spell, family, ranks[{family, spell >= 65}]++)},
                    KeyedOptions());
    DrawSpellEffects(library);
}

} // namespace Content
