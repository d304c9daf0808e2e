// The screens' pictures (towns, fight grounds, briefing views), the loading picture and
// the widget pictures.
#include "tools/content/Art.h"
#include "tools/content/Canvas.h"
#include "tools/content/ContentIds.h"
#include "tools/content/Variety.h"
#include "tools/content/WidgetArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Content {

namespace {

struct TMood {
    // Each is a 0xRRGGBB value, unpacked with shifts of 16, 8 and 0 by Mix and Stop; any byte
    // above them is ignored.
    uint32_t SkyTop, SkyBottom, Far, Near, Ground, Light;
};

// DrawSubject casts spec.Mood to size_t to index Moods, so these names must stay in the same order
// as its rows.
enum TMoodName { Dawn, Day, Dusk, Night, Winter, Autumn };

// One row per TMoodName, in enum order from Dawn; SpecOf also picks moods modulo Moods.size().
constexpr std::array<TMood, 6> Moods{{
    {0x3A4A80, 0xF0B080, 0x7A6A90, 0x4A4A60, 0x3A5030, 0xFFE0A0},
    {0x3A78C8, 0xB8D8F0, 0x7090B0, 0x4A6A50, 0x4A7A30, 0xFFFFE0},
    {0x2A2050, 0xE07840, 0x6A4060, 0x3A2A40, 0x2A3020, 0xFFC060},
    {0x080C20, 0x283060, 0x283048, 0x181C30, 0x101810, 0xE0E8FF},
    {0x6080B0, 0xE0E8F0, 0xA0B0C8, 0x8090A8, 0xE8ECF0, 0xFFFFFF},
    {0x5068A0, 0xE8C890, 0x8A7060, 0x6A4A30, 0x8A5A20, 0xFFE8B0},
}};

// Every picture is drawn on an 800 x 600 plan and scaled to its size.
constexpr double PlanWidth = 800, PlanHeight = 600;

// What a picture shows: the towns' screens, the fights' grounds and the briefings' views.
enum class TSubject {
    Street,
    Market,
    Keep,
    Harbour,
    Clearing,
    Hills,
    Swamp,
    Snowfield,
    Ramparts,
    Cave,
    Crag,
    Pass,
    Ruins,
    Camp,
    Graveyard,
    Village,
};

// A subject and a mood, all a scene needs besides its size and seed; LargePictures lists them for
// slots 1-12 and SpecOf derives the others.
struct TPictureSpec {
    TSubject Subject;
    TMoodName Mood;
};

// Blends two colours channel by channel, t = 0 giving a and t = 1 giving b, and drops the top
// byte. Mix(0x000000, 0xFFFFFF, 0.5) gives 127.5 in each channel, which lround makes 0x808080.
// Callers darken with b = 0: Mix(c, 0, 0.35) keeps 65% of each channel.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
    const auto channel = [&](int shift) {
        const double value = (a >> shift & 0xFF) * (1 - t) + (b >> shift & 0xFF) * t;
        return uint32_t(std::lround(value)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// Splits a 0xRRGGBB value into red, green and blue in 0..1, as cairo wants; at is the stop's place
// along the gradient, from 0 to 1.
void Stop(cairo_pattern_t* pattern, double at, uint32_t rgb, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(pattern, at, (rgb >> 16 & 0xFF) / 255.0,
                                      (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// Fills the current path with a vertical gradient from top to bottom.
void FillDown(cairo_t* cr, double y0, double y1, uint32_t top, uint32_t bottom, double alpha = 1) {
    // The gradient runs from y0 to y1 whatever the path's own extent; beyond them cairo pads
    // gradients with the end colours, so a taller path gets flat bands. cairo_fill consumes the
    // path, so each call needs a freshly built one.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y0, 0, y1);
    Stop(fill, 0, top, alpha);
    Stop(fill, 1, bottom, alpha);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

// A glow at full alpha in the middle, 55% of it at a fifth of the radius, nothing at the radius.
// Its square is added to the current path, so it needs no path pending, as at every call here.
void SoftLight(cairo_t* cr, double x, double y, double radius, uint32_t rgb, double alpha) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    Stop(glow, 0, rgb, alpha);
    Stop(glow, 0.2, rgb, alpha * 0.55);
    Stop(glow, 1, rgb, 0);
    cairo_set_source(cr, glow);
    cairo_rectangle(cr, x - radius, y - radius, radius * 2, radius * 2);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

// Paints the whole plan with the sky gradient down to horizon; below it the padded SkyBottom shows
// until land covers it. Then a glow, a small sun and five clouds of four puffs.
void Sky(cairo_t* cr, TVariety& variety, const TMood& mood, double horizon) {
    cairo_rectangle(cr, 0, 0, PlanWidth, PlanHeight);
    FillDown(cr, 0, horizon, mood.SkyTop, mood.SkyBottom);
    // The sun lies 20%-80% across and 30%-70% of the way down to the horizon: with a horizon at
    // 330 its centre falls between y 99 and 231.
    const double sunX = variety.Real(0.2, 0.8) * PlanWidth, sunY = horizon * variety.Real(0.3, 0.7);
    SoftLight(cr, sunX, sunY, 260, mood.Light, 0.55);
    Ellipse(cr, sunX, sunY, 16, 16);
    SetColour(cr, Mix(mood.Light, 0xFFFFFF, 0.5), 1.0, 0.9);
    cairo_fill(cr);
    // Long soft clouds lit from below.
    for (int i = 0; i < 5; ++i) {
        // A cloud may begin up to 100 left of the plan so it can run in from the edge; its four
        // puffs step w / 4 apart, and each gets its own FillDown at 35% alpha, so overlaps build
        // up.
        const double x = variety.Real(-100, PlanWidth), y = horizon * variety.Real(0.15, 0.75);
        const double w = variety.Real(120, 260);
        for (int puff = 0; puff < 4; ++puff) {
            Ellipse(cr, x + puff * w / 4, y + variety.Real(-6, 6), w / 3, variety.Real(8, 16));
            FillDown(cr, y - 16, y + 16, Mix(mood.SkyBottom, 0xFFFFFF, 0.3),
                     Mix(mood.SkyTop, mood.Light, 0.5), 0.35);
        }
    }
}

// A line of peaks or rolling hills, from left to right, filled to the bottom.
void Ridge(cairo_t* cr, TVariety& variety, double base, double amplitude, double step, uint32_t top,
           uint32_t bottom, bool snow = false) {
    // The heights are a random walk: each point moves up to amplitude from the last, clamped
    // between 2.5 amplitudes above base and one below. With base 360 and amplitude 14 the line
    // stays within y 325..374.
    std::vector<std::pair<double, double>> points;
    double y = base;
    // Points run from one step left of the plan to past its right edge, so the curve never shows
    // an end.
    for (double x = -step; x <= PlanWidth + step; x += step) {
        y = std::clamp(y + variety.Real(-amplitude, amplitude), base - amplitude * 2.5,
                       base + amplitude);
        points.emplace_back(x, y);
    }
    // The outline starts on the bottom edge one step left of the plan and closes on the bottom
    // edge past the right, so everything under the line is filled.
    cairo_move_to(cr, -step, PlanHeight);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            cairo_line_to(cr, points[i].first, points[i].second);
            continue;
        }
        const auto& [x0, y0] = points[i - 1];
        const auto& [x1, y1] = points[i];
        // Both control points sit level with their end points, half a step in, so each point is a
        // flat crest or trough and the segments join smoothly.
        cairo_curve_to(cr, x0 + step / 2, y0, x1 - step / 2, y1, x1, y1);
    }
    cairo_line_to(cr, PlanWidth + step, PlanHeight);
    cairo_close_path(cr);
    // The gradient starts at the highest point the clamp allows, so the top colour falls on the
    // tallest crests whatever the walk did.
    FillDown(cr, base - amplitude * 2.5, PlanHeight, top, bottom);
    if (!snow)
        return;
    for (const auto& [x, py] : points)
        if (py < base - amplitude * 0.8) {
            cairo_move_to(cr, x - step * 0.35, py + 14);
            cairo_line_to(cr, x, py);
            cairo_line_to(cr, x + step * 0.35, py + 14);
            cairo_line_to(cr, x + step * 0.12, py + 9);
            cairo_line_to(cr, x - step * 0.08, py + 16);
            cairo_close_path(cr);
            SetColour(cr, 0xF0F4FF, 1.0, 0.85);
            cairo_fill(cr);
        }
}

// Jagged mountains with straight flanks.
void Peaks(cairo_t* cr, TVariety& variety, double base, double height, uint32_t colour, bool snow) {
    // Peak follows peak from the left edge: each is 70-160 wide with its top 40%-100% of height
    // above base, and the valley after it up to 30% of height above base.
    cairo_move_to(cr, 0, PlanHeight);
    cairo_line_to(cr, 0, base);
    std::vector<std::pair<double, double>> tops;
    // The walk stops only once x reaches 860, so the last slope runs past the right edge before
    // the path drops to the bottom.
    for (double x = 0; x < PlanWidth + 60;) {
        const double w = variety.Real(70, 160), top = base - height * variety.Real(0.4, 1.0);
        cairo_line_to(cr, x + w / 2, top);
        tops.emplace_back(x + w / 2, top);
        x += w;
        cairo_line_to(cr, x, base - variety.Real(0, height * 0.3));
    }
    cairo_line_to(cr, PlanWidth + 60, PlanHeight);
    cairo_close_path(cr);
    // Lighter at the tops and darker below base; the range starts at the highest possible top,
    // base − height.
    FillDown(cr, base - height, base + 80, Mix(colour, 0xFFFFFF, 0.15), Mix(colour, 0, 0.2));
    for (const auto& [x, top] : tops) {
        // The shaded right flank.
        cairo_move_to(cr, x, top);
        // A thin triangle down the right slope from the top to base, spanning 0.1 to 0.6 of the
        // peak's height right of it, laid over the fill at 15% black.
        cairo_line_to(cr, x + (base - top) * 0.6, base);
        cairo_line_to(cr, x + (base - top) * 0.1, base);
        cairo_close_path(cr);
        SetColour(cr, 0x000000, 1.0, 0.15);
        cairo_fill(cr);
        if (snow) {
            // The cap grows with the peak: d is 28% of its height above base, so a peak 100 high
            // gets a notched cap about 28 deep.
            const double d = (base - top) * 0.28;
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x + d * 0.6, top + d);
            cairo_line_to(cr, x + d * 0.2, top + d * 0.75);
            cairo_line_to(cr, x - d * 0.1, top + d * 1.05);
            cairo_line_to(cr, x - d * 0.6, top + d);
            cairo_close_path(cr);
            SetColour(cr, 0xF4F8FF, 1.0, 0.9);
            cairo_fill(cr);
        }
    }
}

// A band twice height tall centred on y, clear at both edges and strongest at y, softening the
// join between layers already drawn.
void Haze(cairo_t* cr, double y, double height, uint32_t rgb, double alpha) {
    cairo_rectangle(cr, 0, y - height, PlanWidth, height * 2);
    cairo_pattern_t* haze = cairo_pattern_create_linear(0, y - height, 0, y + height);
    Stop(haze, 0, rgb, 0);
    Stop(haze, 0.5, rgb, alpha);
    Stop(haze, 1, rgb, 0);
    cairo_set_source(cr, haze);
    cairo_fill(cr);
    cairo_pattern_destroy(haze);
}

// A trunk 15% of height, then three triangles, each lower and wider. For height 100 (w 32) the
// tiers span ground − 100 to − 48, − 78 to − 30 and − 56 to − 12, half widths 17.6, 25.6 and 33.6,
// so each overlaps the next; snow covers the top 45% of every tier.
void Pine(cairo_t* cr, double x, double ground, double height, uint32_t colour, bool snow) {
    const double w = height * 0.32;
    cairo_rectangle(cr, x - w * 0.08, ground - height * 0.15, w * 0.16, height * 0.15);
    SetColour(cr, 0x2A1A10);
    cairo_fill(cr);
    for (int tier = 0; tier < 3; ++tier) {
        const double top = ground - height + tier * height * 0.22;
        const double bottom = ground - height * 0.12 - (2 - tier) * height * 0.18;
        const double half = w * (0.55 + tier * 0.25);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + half, bottom);
        cairo_line_to(cr, x - half, bottom);
        cairo_close_path(cr);
        SetColour(cr, colour, 1.0 - tier * 0.08);
        cairo_fill(cr);
        if (snow) {
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x + half * 0.5, top + (bottom - top) * 0.45);
            cairo_line_to(cr, x - half * 0.5, top + (bottom - top) * 0.45);
            cairo_close_path(cr);
            SetColour(cr, 0xF0F4FF, 1.0, 0.9);
            cairo_fill(cr);
        }
    }
}

// A trunk narrowing to 55% of height, crowned by six overlapping blobs scattered a quarter of
// height either side and 55%-85% up; each tree takes 18 values from variety.
void LeafTree(cairo_t* cr, TVariety& variety, double x, double ground, double height,
              uint32_t colour) {
    cairo_move_to(cr, x - height * 0.04, ground);
    cairo_line_to(cr, x - height * 0.02, ground - height * 0.55);
    cairo_line_to(cr, x + height * 0.02, ground - height * 0.55);
    cairo_line_to(cr, x + height * 0.05, ground);
    cairo_close_path(cr);
    SetColour(cr, 0x2A1A10);
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        const double cx = x + variety.Real(-0.25, 0.25) * height;
        const double cy = ground - height * variety.Real(0.55, 0.85);
        const double r = height * variety.Real(0.16, 0.24);
        Ellipse(cr, cx, cy, r, r * 0.85);
        SetColour(cr, colour, 0.85 + i * 0.06);
        cairo_fill(cr);
    }
}

// Scatters count trees from 20 left of the plan to 20 past its right, each up to 6 above or below
// ground.
void Forest(cairo_t* cr, TVariety& variety, double ground, double low, double high, uint32_t colour,
            int count, bool pines, bool snow = false) {
    for (int i = 0; i < count; ++i) {
        const double x = variety.Real(-20, PlanWidth + 20), h = variety.Real(low, high);
        const double y = ground + variety.Real(-6, 6);
        // With pines set, Int is never called and every tree is a pine; otherwise a pine only when
        // Int(0, 2) returns 0, else a leaf tree at 80% of the drawn height.
        if (pines || variety.Int(0, 2) == 0)
            Pine(cr, x, y, h, colour, snow);
        else
            LeafTree(cr, variety, x, y, h * 0.8, colour);
    }
}

// A lit window is filled warm and throws a glow of 2.5 times its width in radius; an unlit one is
// a dark pane.
void Window(cairo_t* cr, double x, double y, double w, double h, bool lit) {
    cairo_rectangle(cr, x, y, w, h);
    SetColour(cr, lit ? 0xFFC860 : 0x201810);
    cairo_fill(cr);
    if (lit)
        SoftLight(cr, x + w / 2, y + h / 2, w * 2.5, 0xFFB040, 0.35);
}

// A timbered house: wall, pitched roof, door, windows and a chimney.
void House(cairo_t* cr, TVariety& variety, double x, double ground, double w, double h,
           double light, bool lamps) {
    const std::array<uint32_t, 4> walls{0xC8B090, 0xB89870, 0xD0C0A0, 0xA08060};
    const std::array<uint32_t, 3> roofs{0x7A3020, 0x4A4A58, 0x6A4A2A};
    // light darkens both picks toward black: light 1 keeps the colour, light 0.65 keeps 65% of
    // each channel.
    const uint32_t wall = Mix(walls[size_t(variety.Int(0, 3))], 0x000000, 1 - light);
    const uint32_t roof = Mix(roofs[size_t(variety.Int(0, 2))], 0x000000, 1 - light);
    cairo_rectangle(cr, x, ground - h, w, h);
    FillDown(cr, ground - h, ground, wall, Mix(wall, 0, 0.35));
    // Beams.
    SetColour(cr, Mix(0x3A2410, 0, 1 - light));
    cairo_set_line_width(cr, 3);
    // Frame and a rail at 55% of the wall's height go into one path, stroked once at width 3.
    cairo_rectangle(cr, x, ground - h, w, h);
    cairo_move_to(cr, x, ground - h * 0.55);
    cairo_line_to(cr, x + w, ground - h * 0.55);
    cairo_stroke(cr);
    // The roof rises 50%-80% of the wall's height and overhangs 8 each side; the chimney stands
    // 70% across, its foot inside the roof.
    const double peak = h * variety.Real(0.5, 0.8);
    cairo_move_to(cr, x - 8, ground - h);
    cairo_line_to(cr, x + w / 2, ground - h - peak);
    cairo_line_to(cr, x + w + 8, ground - h);
    cairo_close_path(cr);
    FillDown(cr, ground - h - peak, ground - h, Mix(roof, 0xFFFFFF, 0.15), Mix(roof, 0, 0.3));
    cairo_rectangle(cr, x + w * 0.7, ground - h - peak * 0.9, w * 0.1, peak * 0.6);
    SetColour(cr, Mix(0x584038, 0, 1 - light));
    cairo_fill(cr);
    cairo_rectangle(cr, x + w * 0.4, ground - h * 0.4, w * 0.2, h * 0.4);
    SetColour(cr, Mix(0x4A2C14, 0, 1 - light));
    cairo_fill(cr);
    Window(cr, x + w * 0.12, ground - h * 0.85, w * 0.18, h * 0.2, lamps);
    // The right window is lit only when lamps is set and Int(0, 1) is non-zero; && skips that draw
    // when lamps is false, so lit and unlit houses take different numbers of values from variety.
    Window(cr, x + w * 0.7, ground - h * 0.85, w * 0.18, h * 0.2, lamps && variety.Int(0, 1));
}

// Fills from top to the bottom of the plan, then 150 stones whose Ellipse extents grow from 6 and
// 3 at top to 18 and 8 at the bottom, so the paving recedes.
void Cobbles(cairo_t* cr, TVariety& variety, double top, uint32_t colour) {
    cairo_rectangle(cr, 0, top, PlanWidth, PlanHeight - top);
    FillDown(cr, top, PlanHeight, Mix(colour, 0, 0.2), colour);
    for (int i = 0; i < 150; ++i) {
        const double y = variety.Real(top, PlanHeight), depth = (y - top) / (PlanHeight - top);
        Ellipse(cr, variety.Real(0, PlanWidth), y, 6 + depth * 12, 3 + depth * 5);
        SetColour(cr, colour, variety.Real(0.7, 1.2), 0.7);
        cairo_fill(cr);
    }
}

// Six stripes alternating b and a, each slanting 4 to the right over a drop of 34, then a half
// disc under each stripe for a scalloped edge.
void Awning(cairo_t* cr, double x, double top, double w, uint32_t a, uint32_t b) {
    const int stripes = 6;
    for (int i = 0; i < stripes; ++i) {
        cairo_move_to(cr, x + w * i / stripes, top);
        cairo_line_to(cr, x + w * (i + 1) / stripes, top);
        cairo_line_to(cr, x + w * (i + 1) / stripes + 4, top + 34);
        cairo_line_to(cr, x + w * i / stripes + 4, top + 34);
        cairo_close_path(cr);
        SetColour(cr, i % 2 ? a : b);
        cairo_fill(cr);
    }
    for (int i = 0; i < stripes; ++i) {
        // cairo's angles turn from +x toward +y, which points down, so the arc from 0 to π is the
        // lower half.
        cairo_arc(cr, x + 4 + w * (i + 0.5) / stripes, top + 34, w / stripes / 2, 0, M_PI);
        SetColour(cr, i % 2 ? a : b);
        cairo_fill(cr);
    }
}

// Two posts 110 tall, a counter 45 tall and w wide, seven goods on it, and an awning from 120
// above ground, reaching 6 past the left post side and 2 past the right.
void Stall(cairo_t* cr, TVariety& variety, double x, double ground, double w) {
    const std::array<uint32_t, 4> cloth{0xB83020, 0x2A5AA8, 0x3A8A3A, 0xD8A020};
    const uint32_t colour = cloth[size_t(variety.Int(0, 3))];
    for (const double px : {x + 4, x + w - 4}) {
        cairo_rectangle(cr, px - 3, ground - 110, 6, 110);
        SetColour(cr, 0x4A3018);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, x, ground - 45, w, 45);
    FillDown(cr, ground - 45, ground, 0x8A6038, 0x4A3018);
    // Goods on the counter: fruit, jars, bolts of cloth.
    for (int i = 0; i < 7; ++i) {
        const std::array<uint32_t, 5> goods{0xD84020, 0xE8B030, 0x60A030, 0xA06030, 0x8040A0};
        // Seven goods from 12 inside the left end to 12 inside the right, step (w − 24) / 6: for w
        // 150 they sit 21 apart.
        Ellipse(cr, x + 12 + i * (w - 24) / 6, ground - 50, 9, 7);
        FillOutlined(cr, goods[size_t(variety.Int(0, 4))], 0.8);
    }
    Awning(cr, x - 6, ground - 120, w + 8, colour, 0xF0E8D0);
}

// A faceless silhouette h tall on ground: a head 88% up and a body narrowing from 0.32 h at the
// feet to a rounded shoulder line at 70%.
void Figure(cairo_t* cr, double x, double ground, double h, uint32_t colour) {
    Ellipse(cr, x, ground - h * 0.88, h * 0.1, h * 0.11);
    cairo_move_to(cr, x - h * 0.16, ground);
    cairo_line_to(cr, x - h * 0.12, ground - h * 0.7);
    cairo_curve_to(cr, x - h * 0.05, ground - h * 0.8, x + h * 0.05, ground - h * 0.8, x + h * 0.12,
                   ground - h * 0.7);
    cairo_line_to(cr, x + h * 0.16, ground);
    cairo_close_path(cr);
    SetColour(cr, colour);
    cairo_fill(cr);
}

// Wall and merlons form one path, so one gradient covers both; merlons are merlon wide and tall
// with a gap of one merlon between them.
void Battlements(cairo_t* cr, double x0, double x1, double top, double ground, uint32_t colour,
                 double merlon) {
    cairo_rectangle(cr, x0, top, x1 - x0, ground - top);
    // The 0.5 of slack lets a merlon end exactly at x1 despite rounding; for x0 120, x1 680 and
    // merlon 28 the merlons start at 120, 176, … 624, ten in all.
    for (double x = x0; x + merlon <= x1 + 0.5; x += merlon * 2)
        cairo_rectangle(cr, x, top - merlon, merlon, merlon);
    FillDown(cr, top - merlon, ground, Mix(colour, 0xFFFFFF, 0.12), Mix(colour, 0, 0.35));
    // Courses of stone.
    SetColour(cr, 0x000000, 1.0, 0.18);
    cairo_set_line_width(cr, 1.2);
    int row = 0;
    // Courses every 0.6 merlon down to ground, with upright joints every 1.2 merlon shifted half
    // that on odd rows, as in laid stone; every line joins one path, stroked once below.
    for (double y = top + merlon * 0.6; y < ground; y += merlon * 0.6, ++row) {
        cairo_move_to(cr, x0, y);
        cairo_line_to(cr, x1, y);
        for (double x = x0 + (row % 2) * merlon * 0.6; x < x1; x += merlon * 1.2) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y - merlon * 0.6);
        }
    }
    cairo_stroke(cr);
}

// A tower w wide and h tall, merlons w / 7. A roof colour of 0 means no roof; any other draws a
// cone from the merlon tops to 1.3 w above the wall, a pole 24 tall and a pennant.
void Tower(cairo_t* cr, double x, double ground, double w, double h, uint32_t colour, uint32_t roof,
           bool lit) {
    Battlements(cr, x - w / 2, x + w / 2, ground - h, ground, colour, w / 7);
    if (roof) {
        cairo_move_to(cr, x - w * 0.62, ground - h - w / 7);
        cairo_line_to(cr, x, ground - h - w * 1.3);
        cairo_line_to(cr, x + w * 0.62, ground - h - w / 7);
        cairo_close_path(cr);
        FillDown(cr, ground - h - w * 1.3, ground - h, Mix(roof, 0xFFFFFF, 0.2), Mix(roof, 0, 0.3));
        cairo_move_to(cr, x, ground - h - w * 1.3);
        cairo_line_to(cr, x, ground - h - w * 1.3 - 24);
        SetColour(cr, 0x202020);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, x, ground - h - w * 1.3 - 24);
        cairo_line_to(cr, x + 18, ground - h - w * 1.3 - 19);
        cairo_line_to(cr, x, ground - h - w * 1.3 - 14);
        SetColour(cr, 0xC02820);
        cairo_fill(cr);
    }
    // Slits every 0.9 w, starting 0.4 w below the wall top and stopping once they would begin
    // lower than ground − 0.5 w.
    for (double y = ground - h + w * 0.4; y < ground - w * 0.5; y += w * 0.9) {
        cairo_rectangle(cr, x - w * 0.06, y, w * 0.12, w * 0.3);
        SetColour(cr, lit ? 0xFFC050 : 0x181010);
        cairo_fill(cr);
    }
}

// The water's colours mix the mood's sky toward fixed dark tones; 120 ripples grow longer (10 to
// 60), thicker (1 to 3) and fainter (alpha 0.4 to 0.15) toward the bottom.
void Water(cairo_t* cr, TVariety& variety, double top, const TMood& mood) {
    cairo_rectangle(cr, 0, top, PlanWidth, PlanHeight - top);
    FillDown(cr, top, PlanHeight, Mix(mood.SkyBottom, 0x204060, 0.45),
             Mix(mood.SkyTop, 0x0A1A2A, 0.6));
    for (int i = 0; i < 120; ++i) {
        const double y = variety.Real(top, PlanHeight), depth = (y - top) / (PlanHeight - top);
        const double x = variety.Real(0, PlanWidth), len = 10 + depth * 50;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + len, y);
        SetColour(cr, Mix(mood.Light, 0xFFFFFF, 0.3), 1.0, 0.15 + 0.25 * (1 - depth));
        cairo_set_line_width(cr, 1 + depth * 2);
        cairo_stroke(cr);
    }
}

// A hull whose deck lies 0.3-0.35 size above waterline and whose keel dips 0.1 below, with two
// masts at ±0.35 size, each carrying a sail from 1.45 to 0.5 size above the water with bowed
// sides.
void Ship(cairo_t* cr, double x, double waterline, double size, uint32_t sail) {
    cairo_move_to(cr, x - size, waterline - size * 0.3);
    cairo_line_to(cr, x + size * 1.1, waterline - size * 0.35);
    cairo_curve_to(cr, x + size * 0.8, waterline, x + size * 0.5, waterline + size * 0.1,
                   x - size * 0.6, waterline + size * 0.05);
    cairo_close_path(cr);
    FillDown(cr, waterline - size * 0.35, waterline, 0x6A4020, 0x2A1808);
    for (const double mast : {-0.35, 0.35}) {
        const double mx = x + mast * size;
        cairo_move_to(cr, mx, waterline - size * 0.3);
        cairo_line_to(cr, mx, waterline - size * 1.6);
        SetColour(cr, 0x2A1808);
        cairo_set_line_width(cr, size * 0.05);
        cairo_stroke(cr);
        cairo_move_to(cr, mx - size * 0.35, waterline - size * 1.45);
        cairo_curve_to(cr, mx - size * 0.2, waterline - size * 1.0, mx - size * 0.2,
                       waterline - size * 0.8, mx - size * 0.35, waterline - size * 0.5);
        cairo_line_to(cr, mx + size * 0.35, waterline - size * 0.5);
        cairo_curve_to(cr, mx + size * 0.5, waterline - size * 0.8, mx + size * 0.5,
                       waterline - size * 1.0, mx + size * 0.35, waterline - size * 1.45);
        cairo_close_path(cr);
        FillDown(cr, waterline - size * 1.45, waterline - size * 0.5, sail, Mix(sail, 0, 0.3));
    }
}

// A triangle 2 size wide and 0.9 size tall, a dark door wedge under the apex, and a pole rising
// 0.3 size above it.
void Tent(cairo_t* cr, double x, double ground, double size, uint32_t colour) {
    cairo_move_to(cr, x - size, ground);
    cairo_line_to(cr, x, ground - size * 0.9);
    cairo_line_to(cr, x + size, ground);
    cairo_close_path(cr);
    FillDown(cr, ground - size, ground, Mix(colour, 0xFFFFFF, 0.2), Mix(colour, 0, 0.4));
    cairo_move_to(cr, x, ground - size * 0.9);
    cairo_line_to(cr, x - size * 0.2, ground);
    cairo_line_to(cr, x + size * 0.2, ground);
    cairo_close_path(cr);
    SetColour(cr, 0x140C08, 1.0, 0.85);
    cairo_fill(cr);
    cairo_move_to(cr, x, ground - size * 0.9);
    cairo_line_to(cr, x, ground - size * 1.2);
    SetColour(cr, 0x3A2410);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void Campfire(cairo_t* cr, double x, double ground, double size) {
    SoftLight(cr, x, ground - size, size * 8, 0xFF9030, 0.5);
    for (int i = 0; i < 3; ++i) {
        const double w = size * (1 - i * 0.25);
        cairo_move_to(cr, x - w, ground);
        cairo_curve_to(cr, x - w, ground - size * 1.2, x, ground - size * (1.6 + i * 0.5), x,
                       ground - size * (2.2 + i * 0.4));
        cairo_curve_to(cr, x, ground - size * 1.6, x + w, ground - size * 1.2, x + w, ground);
        cairo_close_path(cr);
        SetColour(cr, std::array<uint32_t, 3>{0xD04010, 0xF09020, 0xFFE080}[size_t(i)]);
        cairo_fill(cr);
    }
}

void Gravestone(cairo_t* cr, double x, double ground, double size, bool cross, double lean) {
    // The stone is drawn about its foot: translate, then rotate by lean in radians, so it tilts
    // round the point where it meets the ground; cairo_restore undoes both for every later shape.
    cairo_save(cr);
    cairo_translate(cr, x, ground);
    cairo_rotate(cr, lean);
    if (cross) {
        // Upright and crossbar are two rectangles wound the same way, so the default winding rule
        // fills their overlap once.
        cairo_rectangle(cr, -size * 0.12, -size * 1.4, size * 0.24, size * 1.4);
        cairo_rectangle(cr, -size * 0.45, -size * 1.1, size * 0.9, size * 0.22);
    } else {
        cairo_move_to(cr, -size * 0.4, 0);
        cairo_line_to(cr, -size * 0.4, -size * 0.8);
        // From π to 2π the arc passes over the top, rounding the head at 0.8 size.
        cairo_arc(cr, 0, -size * 0.8, size * 0.4, M_PI, 2 * M_PI);
        cairo_line_to(cr, size * 0.4, 0);
        cairo_close_path(cr);
    }
    FillDown(cr, -size * 1.4, 0, 0x8A8A90, 0x3A3A44);
    cairo_restore(cr);
}

void DeadTree(cairo_t* cr, TVariety& variety, double x, double ground, double height,
              uint32_t colour) {
    // Strokes one branch and, while depth is above 0, two children from its tip, each 68% as long,
    // 60% as wide and turned 0.3-0.7 radian aside. Depth 4 makes 1 + 2 + 4 + 8 + 16 = 31 strokes;
    // the lambda passes itself as self because it cannot name itself.
    const auto branch = [&](auto&& self, double bx, double by, double angle, double length,
                            double width, int depth) -> void {
        const double ex = bx + std::cos(angle) * length, ey = by + std::sin(angle) * length;
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, ex, ey);
        SetColour(cr, colour);
        cairo_set_line_width(cr, width);
        // The round cap stays set on cr after the tree, as it is part of cairo's state.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        if (depth == 0)
            return;
        self(self, ex, ey, angle - variety.Real(0.3, 0.7), length * 0.68, width * 0.6, depth - 1);
        self(self, ex, ey, angle + variety.Real(0.3, 0.7), length * 0.68, width * 0.6, depth - 1);
    };
    // −π/2 points up, since y grows downward; the trunk is 42% of height long and 6% thick, tilted
    // by up to 0.1 radian.
    branch(branch, x, ground, -M_PI / 2 + variety.Real(-0.1, 0.1), height * 0.42, height * 0.06, 4);
}

// The top is jagged: broken raises the left corner, the middle point sits 0.4 broken below h and
// the right corner 0.3 broken above. A horizontal gradient lights the shaft from the left.
void Column(cairo_t* cr, double x, double ground, double w, double h, double broken) {
    cairo_move_to(cr, x - w / 2, ground);
    cairo_line_to(cr, x - w / 2, ground - h);
    cairo_line_to(cr, x - w * 0.1, ground - h - broken);
    cairo_line_to(cr, x + w * 0.2, ground - h + broken * 0.4);
    cairo_line_to(cr, x + w / 2, ground - h - broken * 0.3);
    cairo_line_to(cr, x + w / 2, ground);
    cairo_close_path(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(x - w / 2, 0, x + w / 2, 0);
    Stop(fill, 0, 0xD8D0C0);
    Stop(fill, 0.6, 0xA8A090);
    Stop(fill, 1, 0x605850);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    SetColour(cr, 0x000000, 1.0, 0.2);
    cairo_set_line_width(cr, 1.5);
    // f takes −0.3, −0.1, 0.1 and 0.3; the bound 0.31 keeps the last flute, which repeated adding
    // of 0.2 can leave a hair above 0.3.
    for (double f = -0.3; f <= 0.31; f += 0.2) {
        cairo_move_to(cr, x + f * w, ground);
        cairo_line_to(cr, x + f * w, ground - h + 4);
    }
    cairo_stroke(cr);
}

// Reeds between y0 and y1 grow from 20 to about 80 tall and from 1.5 to about 3.5 thick with
// depth; those where Int(0, 3) returns 0 also get a seed head near the tip.
void Reeds(cairo_t* cr, TVariety& variety, double y0, double y1, int count, uint32_t colour) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
        const double x = variety.Real(0, PlanWidth), y = variety.Real(y0, y1);
        // Dividing by y1 − y0 + 1 keeps the depth fraction below 1 and never divides by zero, even
        // when y0 equals y1.
        const double h = 20 + (y - y0) / (y1 - y0 + 1) * 60, lean = variety.Real(-12, 12);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x, y - h * 0.5, x + lean, y - h * 0.8, x + lean * 1.3, y - h);
        SetColour(cr, colour, variety.Real(0.7, 1.2));
        cairo_set_line_width(cr, 1.5 + (y - y0) / (y1 - y0 + 1) * 2);
        cairo_stroke(cr);
        if (variety.Int(0, 3) == 0) {
            Ellipse(cr, x + lean * 1.1, y - h * 0.85, 2.5, 8);
            SetColour(cr, 0x4A3018);
            cairo_fill(cr);
        }
    }
}

// count flakes anywhere on the plan, each sized between 1 and 3.2 with alpha between 0.5 and 0.9.
void Snowfall(cairo_t* cr, TVariety& variety, int count) {
    for (int i = 0; i < count; ++i) {
        const double r = variety.Real(1, 3.2);
        Ellipse(cr, variety.Real(0, PlanWidth), variety.Real(0, PlanHeight), r, r);
        SetColour(cr, 0xFFFFFF, 1.0, variety.Real(0.5, 0.9));
        cairo_fill(cr);
    }
}

// Dark edges that draw the eye to the middle.
void Vignette(cairo_t* cr, double strength) {
    // Centred on the plan's middle: clear within 200, reaching strength at 560, and padded beyond.
    // A corner, 500 from the centre, gets (500 − 200) / 360 ≈ 0.83 of strength; cairo_paint covers
    // the whole surface.
    cairo_pattern_t* shade = cairo_pattern_create_radial(400, 300, 200, 400, 300, 560);
    Stop(shade, 0, 0x000000, 0);
    Stop(shade, 1, 0x000000, strength);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
}

// The ground in front, a gentle rise filled with its colour.
void Ground(cairo_t* cr, double y, uint32_t top, uint32_t bottom) {
    cairo_move_to(cr, 0, PlanHeight);
    cairo_line_to(cr, 0, y + 10);
    // The top edge runs from y + 10 at the left to y at the right, bowing through control points
    // 12 above and 14 below y; the curve cannot rise above y − 12, where the gradient starts.
    cairo_curve_to(cr, 250, y - 12, 550, y + 14, PlanWidth, y);
    cairo_line_to(cr, PlanWidth, PlanHeight);
    cairo_close_path(cr);
    FillDown(cr, y - 12, PlanHeight, top, bottom);
}

void Grass(cairo_t* cr, TVariety& variety, double y0, int count, uint32_t colour) {
    // Set once for every blade; blades are 4 tall at y0 and 18 at the bottom, tipped up to 3
    // sideways.
    cairo_set_line_width(cr, 1.5);
    for (int i = 0; i < count; ++i) {
        const double x = variety.Real(0, PlanWidth), y = variety.Real(y0, PlanHeight);
        const double h = 4 + (y - y0) / (PlanHeight - y0) * 14;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + variety.Real(-3, 3), y - h);
        SetColour(cr, colour, variety.Real(0.7, 1.3));
        cairo_stroke(cr);
    }
}

// ---------------------------------------------------------------- the subjects

void DrawStreet(cairo_t* cr, TVariety& variety, const TMood& mood, bool lamps) {
    // Horizon at 330 and far peaks, two rows of houses, the street with its cobbles and four
    // passers-by; lamps lights every left window and some right ones.
    Sky(cr, variety, mood, 330);
    Peaks(cr, variety, 300, 90, mood.Far, false);
    // Two rows of houses narrowing toward the far end of the street.
    for (int side = 0; side < 2; ++side)
        for (int i = 4; i >= 0; --i) {
            // For i from 4 down to 0, scale falls from 1.09 to 0.45, ground rises from 540 to 360
            // and light falls from 0.93 to 0.65: the higher a house stands, the smaller and darker
            // it is.
            const double scale = 0.45 + i * 0.16, w = 120 * scale, h = 150 * scale;
            const double ground = 360 + i * 45;
            // Centres move out from 300 on the left and 500 on the right by (i + 1) × 91 × scale,
            // so lower houses stand further out.
            const double x = side == 0 ? 300 - (i + 1) * 70 * scale * 1.3 - w / 2
                                       : 500 + (i + 1) * 70 * scale * 1.3 - w / 2;
            House(cr, variety, x, ground, w, h, 0.65 + 0.07 * i, lamps);
        }
    // A trapezoid from 340..460 at y 360 spreading to 60..740 at the bottom.
    cairo_move_to(cr, 340, 360);
    cairo_line_to(cr, 460, 360);
    cairo_line_to(cr, 740, PlanHeight);
    cairo_line_to(cr, 60, PlanHeight);
    cairo_close_path(cr);
    FillDown(cr, 360, PlanHeight, 0x7A7060, 0x4A4034);
    for (int i = 0; i < 120; ++i) {
        const double y = variety.Real(362, PlanHeight), d = (y - 360) / 240;
        // half = 60 + d × 280 traces the street's own edges, 60 at y 360 and 340 at the bottom, so
        // the cobbles stay on the road.
        const double half = 60 + d * 280;
        Ellipse(cr, 400 + variety.Real(-half, half), y, 3 + d * 10, 1.5 + d * 4);
        SetColour(cr, 0x8A8070, variety.Real(0.6, 1.2), 0.7);
        cairo_fill(cr);
    }
    // Figures 40-70 tall between y 400 and 520, tinted 30% toward the mood's near colour.
    for (int i = 0; i < 4; ++i)
        Figure(cr, variety.Real(260, 540), variety.Real(400, 520), variety.Real(40, 70),
               Mix(0x301C10, mood.Near, 0.3));
}

void DrawMarket(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 300);
    // Seven houses 110 wide at 120 spacing from x −30 close the square at 330, with a tower in the
    // middle above the cobbles.
    for (int i = 0; i < 7; ++i)
        House(cr, variety, -30 + i * 120, 330, 110, 130, 0.8, false);
    Tower(cr, 400, 330, 60, 200, 0xA09888, 0x3A4A70, false);
    Cobbles(cr, variety, 330, 0x8A7A64);
    for (int i = 0; i < 4; ++i)
        Stall(cr, variety, 30 + i * 195, 470 + (i % 2) * 20, 150);
    for (int i = 0; i < 9; ++i)
        Figure(cr, variety.Real(0, PlanWidth), variety.Real(520, 590), variety.Real(70, 100),
               std::array<uint32_t, 4>{0x602818, 0x283860, 0x385020, 0x503828}[size_t(i % 4)]);
}

void DrawKeep(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 360);
    Ridge(cr, variety, 360, 14, 60, mood.Far, mood.Near);
    // The curtain wall runs 120..680 with merlons 28; the keep stands in the middle and narrower
    // towers at both ends, their feet 10 below the wall's.
    Battlements(cr, 120, 680, 240, 460, 0x9A9488, 28);
    Tower(cr, 400, 460, 160, 330, 0xA8A294, 0x4A3A5A, true);
    Tower(cr, 120, 470, 90, 280, 0x948E80, 0x6A2A20, true);
    Tower(cr, 680, 470, 90, 280, 0x948E80, 0x6A2A20, true);
    // The gate.
    cairo_move_to(cr, 360, 460);
    cairo_line_to(cr, 360, 400);
    cairo_arc(cr, 400, 400, 40, M_PI, 2 * M_PI);
    cairo_line_to(cr, 440, 460);
    cairo_close_path(cr);
    SetColour(cr, 0x1A120C);
    cairo_fill(cr);
    Cobbles(cr, variety, 460, 0x8A8070);
    // Two lamp posts 80 tall at x 250 and 550, each topped by a glow and a flame.
    for (const double x : {250.0, 550.0}) {
        cairo_rectangle(cr, x - 3, 380, 6, 80);
        SetColour(cr, 0x3A2410);
        cairo_fill(cr);
        SoftLight(cr, x, 375, 40, 0xFFA040, 0.7);
        Ellipse(cr, x, 375, 6, 9);
        SetColour(cr, 0xFFD070);
        cairo_fill(cr);
    }
    // Six figures 80 tall, 90 apart from x 180, each shifted up to 20 either way.
    for (int i = 0; i < 6; ++i)
        Figure(cr, 180 + i * 90 + variety.Real(-20, 20), variety.Real(520, 590), 80, 0x403838);
}

void DrawHarbour(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 320);
    Peaks(cr, variety, 320, 70, mood.Far, false);
    // The sea starts at the horizon, 320; two ships sit on it before the quay, its houses, a pier
    // on posts and three crates are drawn.
    Water(cr, variety, 320, mood);
    Ship(cr, 520, 380, 70, 0xE8E0C8);
    Ship(cr, 690, 350, 40, 0xC8B898);
    // The quay and its houses on the left, a pier reaching out.
    for (int i = 0; i < 4; ++i)
        House(cr, variety, -20 + i * 85, 420, 80, 100 + i * 8, 0.75, false);
    cairo_rectangle(cr, 0, 420, 380, 40);
    FillDown(cr, 420, 460, 0x8A7A64, 0x4A3E30);
    for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, 300 + i * 40, 470, 8, 60);
        SetColour(cr, 0x3A2410);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 280, 455, 260, 16);
    FillDown(cr, 455, 471, 0x8A6038, 0x5A3A18);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, 320 + i * 60, 430, 26, 26);
        FillOutlined(cr, 0x8A6030, 1.2);
    }
    // Drawn after the quay and pier, this large ship in the lower left stands in front of them.
    Ship(cr, 160, 560, 110, 0xD8C8A8);
    Vignette(cr, 0.3);
}

void DrawClearing(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 300);
    // Far trees 90-160 tall are blended 35% toward the sky and veiled by haze; near ones 160-240
    // tall keep the plain near colour. The framing leaf trees below are rooted at 640, under the
    // plan, so only their upper trunks and crowns show.
    Forest(cr, variety, 330, 90, 160, Mix(mood.Near, mood.SkyBottom, 0.35), 40, false);
    Haze(cr, 320, 40, mood.SkyBottom, 0.4);
    Forest(cr, variety, 360, 160, 240, mood.Near, 24, false);
    Ground(cr, 360, Mix(mood.Ground, mood.Light, 0.25), Mix(mood.Ground, 0, 0.3));
    SoftLight(cr, 400, 470, 260, mood.Light, 0.25);
    Grass(cr, variety, 380, 260, mood.Ground);
    // Trunks framing the clearing at both sides.
    for (const double x : {30.0, 90.0, 720.0, 780.0})
        LeafTree(cr, variety, x, 640, 520, Mix(mood.Near, 0, 0.5));
    Vignette(cr, 0.35);
}

void DrawHills(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 330);
    Peaks(cr, variety, 300, 110, mood.Far, true);
    Haze(cr, 300, 30, mood.SkyBottom, 0.5);
    // Ridges come nearer with wider steps (90, 120, 160) and lower bases, with small pines on the
    // middle band.
    Ridge(cr, variety, 340, 14, 90, Mix(mood.Near, mood.Far, 0.4), mood.Near);
    Ridge(cr, variety, 390, 12, 120, Mix(mood.Ground, mood.Near, 0.4), mood.Ground);
    Forest(cr, variety, 400, 20, 40, Mix(mood.Near, 0, 0.3), 16, true);
    Ridge(cr, variety, 450, 10, 160, Mix(mood.Ground, mood.Light, 0.2), Mix(mood.Ground, 0, 0.4));
    Grass(cr, variety, 450, 300, mood.Ground);
    for (int i = 0; i < 5; ++i) {
        const double x = variety.Real(0, PlanWidth), y = variety.Real(480, 580);
        Ellipse(cr, x, y, variety.Real(14, 30), variety.Real(8, 14));
        FillDown(cr, y - 14, y + 14, 0xA09888, 0x504840);
    }
}

void DrawSwamp(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 320);
    // A low dark forest in haze above a marsh that fills everything from 335 down.
    Forest(cr, variety, 330, 60, 120, Mix(mood.Far, 0x203020, 0.4), 30, false);
    Haze(cr, 330, 50, Mix(mood.SkyBottom, 0xA0B0A0, 0.5), 0.6);
    cairo_rectangle(cr, 0, 335, PlanWidth, PlanHeight - 335);
    FillDown(cr, 335, PlanHeight, 0x3A4A38, 0x141C14);
    // Pools reflecting the sky between tussocks.
    for (int i = 0; i < 9; ++i) {
        const double x = variety.Real(0, PlanWidth), y = variety.Real(360, 580);
        // d is 0 at the marsh's top and 1 at the bottom, so pool extents grow from 40 and 6 to 150
        // and 28 and the far pools look flat.
        const double d = (y - 335) / 265;
        Ellipse(cr, x, y, 40 + d * 110, 6 + d * 22);
        FillDown(cr, y - 20, y + 20, Mix(mood.SkyBottom, 0x304030, 0.4), 0x1A2A24, 0.9);
    }
    for (int i = 0; i < 4; ++i)
        DeadTree(cr, variety, variety.Real(0, PlanWidth), variety.Real(360, 560),
                 variety.Real(120, 260), 0x1A1A14);
    Reeds(cr, variety, 340, PlanHeight, 140, 0x5A6A30);
    Haze(cr, 500, 60, 0xB0C0B0, 0.25);
    Vignette(cr, 0.45);
}

void DrawSnowfield(cairo_t* cr, TVariety& variety, const TMood& mood) {
    // Apart from the sky, colours here are fixed rather than taken from the mood.
    Sky(cr, variety, mood, 320);
    Peaks(cr, variety, 310, 150, 0x8898B0, true);
    Haze(cr, 310, 30, 0xE0E8F0, 0.6);
    Ridge(cr, variety, 350, 10, 100, 0xE8EEF8, 0xC8D4E4);
    Forest(cr, variety, 370, 60, 120, 0x283828, 22, true, true);
    Ridge(cr, variety, 430, 8, 140, 0xF4F8FF, 0xB8C8DC);
    // Thirty faint streaks as shadows on the snow below 450.
    for (int i = 0; i < 30; ++i) {
        const double x = variety.Real(0, PlanWidth), y = variety.Real(450, PlanHeight);
        Ellipse(cr, x, y, variety.Real(20, 60), 3);
        SetColour(cr, 0x8090B0, 1.0, 0.25);
        cairo_fill(cr);
    }
    // Drawn last, the flakes lie over every layer.
    Snowfall(cr, variety, 260);
}

void DrawRamparts(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 380);
    Ridge(cr, variety, 380, 10, 80, mood.Far, mood.Near);
    // Towers far along the wall, then the wall walk under the viewer's feet.
    Battlements(cr, 0, PlanWidth, 300, 400, 0x7A7468, 16);
    for (const double x : {140.0, 420.0, 700.0})
        Tower(cr, x, 400, 80, 170, 0x8A8478, 0x5A2A20, true);
    cairo_rectangle(cr, 0, 400, PlanWidth, 200);
    FillDown(cr, 400, PlanHeight, 0x6A6458, 0x3A3630);
    // Bricks widen from 70 to 126 as rows come nearer, odd rows shifted half a brick left; twelve
    // per row still cross the 800 width, row 1 running from −39 to 894.
    for (int row = 0; row < 8; ++row)
        for (int i = 0; i < 12; ++i) {
            const double y = 410 + row * 24, w = 70 + row * 8;
            cairo_rectangle(cr, i * w - (row % 2) * w / 2, y, w - 3, 21);
            SetColour(cr, 0x80786A, variety.Real(0.75, 1.1));
            cairo_fill(cr);
        }
    // The parapet in front, with its merlons against the sky.
    Battlements(cr, 0, PlanWidth, 560, PlanHeight + 20, 0x5A564E, 60);
    // Three fires on the walk, each with an extra glow around it.
    for (int i = 0; i < 3; ++i) {
        const double x = 150 + i * 250;
        SoftLight(cr, x, 440, 60, 0xFF8020, 0.5);
        Campfire(cr, x, 470, 10);
    }
    Vignette(cr, 0.3);
}

void DrawCave(cairo_t* cr, TVariety& variety, const TMood& mood) {
    // The cave mouth: a glimpse of the land, seen from the dark inside.
    Sky(cr, variety, mood, 300);
    Ridge(cr, variety, 300, 12, 80, mood.Far, mood.Near);
    Ground(cr, 340, mood.Ground, Mix(mood.Ground, 0, 0.5));
    // The plan rectangle and the mouth outline form one path; under the even-odd rule the mouth
    // lies inside twice and stays unfilled, leaving a hole through which the land shows.
    cairo_rectangle(cr, 0, 0, PlanWidth, PlanHeight);
    cairo_move_to(cr, 180, 430);
    cairo_curve_to(cr, 160, 250, 280, 110, 400, 110);
    cairo_curve_to(cr, 540, 110, 650, 260, 620, 430);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    FillDown(cr, 0, PlanHeight, 0x2A2420, 0x4A4038);
    // The fill rule is part of cairo's state, so it goes back to winding before anything else is
    // filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SoftLight(cr, 400, 300, 320, mood.Light, 0.25);
    // Stalactites from the roof and rocks on the floor.
    for (int i = 0; i < 22; ++i) {
        const double x = variety.Real(0, PlanWidth), len = variety.Real(30, 120);
        // Stalactites between x 170 and 630 hang from 90, the others from the top edge; each is
        // 16-40 wide at its root and 30-120 long.
        const double w = variety.Real(8, 20), top = x > 170 && x < 630 ? 90 : 0;
        cairo_move_to(cr, x - w, top);
        cairo_line_to(cr, x + w, top);
        cairo_line_to(cr, x, top + len);
        cairo_close_path(cr);
        FillDown(cr, top, top + len, 0x3A322C, 0x6A5E50);
    }
    cairo_rectangle(cr, 0, 430, PlanWidth, 170);
    FillDown(cr, 430, PlanHeight, 0x4A4038, 0x1E1A16);
    for (int i = 0; i < 14; ++i) {
        const double x = variety.Real(0, PlanWidth), y = variety.Real(440, 590);
        Ellipse(cr, x, y, variety.Real(16, 40), variety.Real(8, 18));
        FillDown(cr, y - 18, y + 18, 0x6A5E50, 0x2A2420);
    }
    Campfire(cr, 400, 520, 16);
    Vignette(cr, 0.55);
}

void DrawCrag(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 420);
    Peaks(cr, variety, 380, 120, mood.Far, false);
    Haze(cr, 380, 40, mood.SkyBottom, 0.5);
    // A castle on a rock above a dark forest.
    cairo_move_to(cr, 380, PlanHeight);
    // A rock from the bottom edge to a flat top at 290-300; a wall and two roofed towers stand on
    // it, a pine forest at 560 in front of its foot.
    cairo_line_to(cr, 420, 360);
    cairo_line_to(cr, 470, 300);
    cairo_line_to(cr, 640, 290);
    cairo_line_to(cr, 690, 380);
    cairo_line_to(cr, 760, PlanHeight);
    cairo_close_path(cr);
    FillDown(cr, 290, PlanHeight, Mix(mood.Near, mood.Light, 0.15), Mix(mood.Near, 0, 0.5));
    Battlements(cr, 480, 640, 220, 300, Mix(0x8A8478, mood.Near, 0.4), 14);
    Tower(cr, 500, 300, 50, 160, Mix(0x8A8478, mood.Near, 0.4), 0x4A2A3A, true);
    Tower(cr, 600, 300, 70, 220, Mix(0x8A8478, mood.Near, 0.4), 0x4A2A3A, true);
    Forest(cr, variety, 560, 100, 200, Mix(mood.Near, 0, 0.4), 30, true);
    Vignette(cr, 0.4);
}

void DrawPass(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 300);
    // Far snowy peaks up to 200 high behind haze, then bare near peaks on a base of 420.
    Peaks(cr, variety, 330, 200, mood.Far, true);
    Haze(cr, 330, 40, mood.SkyBottom, 0.4);
    Peaks(cr, variety, 420, 160, mood.Near, false);
    // A road winding up between the slopes.
    cairo_move_to(cr, 360, PlanHeight);
    // The road is about 20 wide at 420, the near peaks' base, and broadens as it winds down to the
    // bottom edge between x 360 and 520.
    cairo_curve_to(cr, 300, 520, 520, 470, 420, 420);
    cairo_line_to(cr, 440, 420);
    cairo_curve_to(cr, 560, 470, 380, 530, 520, PlanHeight);
    cairo_close_path(cr);
    FillDown(cr, 420, PlanHeight, 0xA08868, 0x6A5438);
    Forest(cr, variety, 590, 80, 160, Mix(mood.Near, 0, 0.3), 14, true);
}

void DrawRuins(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 360);
    Ridge(cr, variety, 350, 12, 80, mood.Far, mood.Near);
    Ground(cr, 400, mood.Ground, Mix(mood.Ground, 0, 0.4));
    // Six columns 110 apart alternate their feet between 440 and 460 and break off at random
    // heights of 80-240.
    for (int i = 0; i < 6; ++i)
        Column(cr, 120 + i * 110, 440 + (i % 2) * 20, 36, variety.Real(80, 240),
               variety.Real(6, 20));
    // A slab 260 wide at y 240, then ten rubble blocks between 470 and 590.
    cairo_rectangle(cr, 100, 240, 260, 26);
    FillDown(cr, 240, 266, 0xC8C0B0, 0x706858);
    for (int i = 0; i < 10; ++i) {
        const double x = variety.Real(0, PlanWidth), y = variety.Real(470, 590);
        cairo_rectangle(cr, x, y, variety.Real(20, 60), variety.Real(10, 20));
        FillDown(cr, y, y + 20, 0xB0A898, 0x605848);
    }
    Grass(cr, variety, 420, 300, mood.Ground);
}

void DrawCamp(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 340);
    Forest(cr, variety, 360, 60, 120, Mix(mood.Near, 0, 0.3), 40, true);
    Ground(cr, 370, mood.Ground, Mix(mood.Ground, 0, 0.5));
    // Tents 155 apart alternate their ground between 430 and 460 and cycle three sizes (70, 80,
    // 90) and three colours by i % 3.
    for (int i = 0; i < 5; ++i)
        Tent(cr, 90 + i * 155, 430 + (i % 2) * 30, 70 + (i % 3) * 10,
             std::array<uint32_t, 3>{0xB0A080, 0x8A3020, 0x506080}[size_t(i % 3)]);
    Campfire(cr, 400, 540, 22);
    // Five figures on an ellipse 120 wide and 20 deep round the fire at (400, 560), at 0.4, 1.7,
    // 3.0, 4.3 and 5.6 radians; drawn after it, those below 540 stand before the flames.
    for (int i = 0; i < 5; ++i) {
        const double a = i * 1.3 + 0.4;
        Figure(cr, 400 + std::cos(a) * 120, 560 + std::sin(a) * 20, 70, 0x201410);
    }
    Vignette(cr, 0.45);
}

void DrawGraveyard(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 380);
    Ridge(cr, variety, 380, 12, 80, mood.Far, mood.Near);
    Haze(cr, 400, 50, Mix(mood.SkyBottom, 0xFFFFFF, 0.3), 0.4);
    Ground(cr, 420, Mix(mood.Ground, mood.Near, 0.3), Mix(mood.Ground, 0, 0.5));
    // A dead tree at the right and a chapel, a House with lamps on, at the back.
    DeadTree(cr, variety, 650, 450, 320, 0x141018);
    // A chapel at the back.
    House(cr, variety, 120, 420, 120, 120, 0.5, true);
    // Each row comes nearer: stones grow 24, 34, 44, sit 50 lower and shift 40 right; a non-zero
    // Int(0, 1) makes a cross, and lean tilts up to 0.15 radian.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 6; ++i)
            Gravestone(cr, 80 + i * 130 + row * 40 + variety.Real(-20, 20), 470 + row * 50,
                       24 + row * 10, variety.Int(0, 1), variety.Real(-0.15, 0.15));
    Haze(cr, 560, 40, 0xC0C8D0, 0.3);
    Vignette(cr, 0.5);
}

void DrawVillage(cairo_t* cr, TVariety& variety, const TMood& mood) {
    Sky(cr, variety, mood, 330);
    Ridge(cr, variety, 330, 16, 90, mood.Far, Mix(mood.Far, mood.Near, 0.5));
    Ridge(cr, variety, 380, 10, 110, Mix(mood.Ground, mood.Light, 0.2), mood.Ground);
    // Six small houses 62 apart from x 220, alternating their ground between 410 and 422.
    for (int i = 0; i < 6; ++i)
        House(cr, variety, 220 + i * 62 + variety.Real(-10, 10), 410 + (i % 2) * 12, 56, 46, 0.85,
              false);
    Forest(cr, variety, 430, 40, 80, mood.Near, 12, false);
    // Fields in strips down the slope.
    for (int i = 0; i < 4; ++i) {
        // Strip i spans 470 + 36i to 506 + 36i at the left and 450 + 40i to 490 + 40i at the
        // right, so neighbours meet exactly and the fields rise to the right.
        cairo_move_to(cr, 0, 470 + i * 36);
        cairo_line_to(cr, PlanWidth, 450 + i * 40);
        cairo_line_to(cr, PlanWidth, 490 + i * 40);
        cairo_line_to(cr, 0, 506 + i * 36);
        cairo_close_path(cr);
        SetColour(cr, i % 2 ? 0xB89A40 : Mix(mood.Ground, 0xFFFFFF, 0.1));
        cairo_fill(cr);
    }
}

void DrawSubject(cairo_t* cr, TVariety& variety, const TPictureSpec& spec) {
    // Picks the mood row, then the drawer; only Street takes more, lamps, which is on at Dusk and
    // Night.
    const TMood& mood = Moods[size_t(spec.Mood)];
    // Every TSubject value has its case; a value without one would return with nothing drawn.
    switch (spec.Subject) {
    case TSubject::Street:
        return DrawStreet(cr, variety, mood, spec.Mood == Dusk || spec.Mood == Night);
    case TSubject::Market:
        return DrawMarket(cr, variety, mood);
    case TSubject::Keep:
        return DrawKeep(cr, variety, mood);
    case TSubject::Harbour:
        return DrawHarbour(cr, variety, mood);
    case TSubject::Clearing:
        return DrawClearing(cr, variety, mood);
    case TSubject::Hills:
        return DrawHills(cr, variety, mood);
    case TSubject::Swamp:
        return DrawSwamp(cr, variety, mood);
    case TSubject::Snowfield:
        return DrawSnowfield(cr, variety, mood);
    case TSubject::Ramparts:
        return DrawRamparts(cr, variety, mood);
    case TSubject::Cave:
        return DrawCave(cr, variety, mood);
    case TSubject::Crag:
        return DrawCrag(cr, variety, mood);
    case TSubject::Pass:
        return DrawPass(cr, variety, mood);
    case TSubject::Ruins:
        return DrawRuins(cr, variety, mood);
    case TSubject::Camp:
        return DrawCamp(cr, variety, mood);
    case TSubject::Graveyard:
        return DrawGraveyard(cr, variety, mood);
    case TSubject::Village:
        return DrawVillage(cr, variety, mood);
    }
}

// Slots 1-12 (800 x 600): the towns' screens (street, market, keep, harbour), the fights'
// grounds (clearing, hills, swamp, snowfield, ramparts, cave) and two views for the menu
// and the briefing. The 400 x 300 pictures after them are the briefings' views.
constexpr std::array<TPictureSpec, 12> LargePictures{{
    {TSubject::Street, Dusk},
    {TSubject::Market, Day},
    {TSubject::Keep, Autumn},
    {TSubject::Harbour, Dawn},
    {TSubject::Clearing, Day},
    {TSubject::Hills, Autumn},
    {TSubject::Swamp, Dusk},
    {TSubject::Snowfield, Winter},
    {TSubject::Ramparts, Dusk},
    {TSubject::Cave, Day},
    {TSubject::Crag, Night},
    {TSubject::Pass, Dawn},
}};

// The order in which SpecOf cycles through subjects for the 400 × 300 pictures after slot 12; each
// of the sixteen appears once.
constexpr std::array<TSubject, 16> BriefingSubjects{
    TSubject::Village, TSubject::Ruins,     TSubject::Camp, TSubject::Graveyard,
    TSubject::Pass,    TSubject::Harbour,   TSubject::Crag, TSubject::Clearing,
    TSubject::Swamp,   TSubject::Snowfield, TSubject::Keep, TSubject::Hills,
    TSubject::Street,  TSubject::Market,    TSubject::Cave, TSubject::Ramparts,
};

// The slot must be at least 1, as slot − 1 indexes LargePictures. Later slots take the next
// subject in turn and mood (5 × index + index / 16) mod 6; the second term shifts the moods on
// each pass. Slot 14 (index 1) gives Ruins at mood 5, Autumn; slot 15 gives Camp at 10 mod 6 = 4,
// Winter, turned to Autumn below.
TPictureSpec SpecOf(uint32_t slot) {
    if (slot <= LargePictures.size())
        return LargePictures[slot - 1];
    const size_t index = slot - LargePictures.size() - 1;
    const TSubject subject = BriefingSubjects[index % BriefingSubjects.size()];
    TMoodName mood = TMoodName((index * 5 + index / BriefingSubjects.size()) % Moods.size());
    // Winter belongs to the snowfield alone: a Snowfield always gets Winter and any other subject
    // drawn Winter gets Autumn. Slot 22 (index 9) is Snowfield at 45 mod 6 = 3, Night, made
    // Winter.
    if (subject == TSubject::Snowfield)
        mood = Winter;
    else if (mood == Winter)
        mood = Autumn;
    return {subject, mood};
}

// The 800 × 600 plan is scaled to the canvas, 0.5 both ways for 400 × 300, and every random value
// comes from one TVariety made from seed.
TPicture Scene(int width, int height, uint32_t seed, const TPictureSpec& spec) {
    TCanvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    cairo_scale(cr, width / PlanWidth, height / PlanHeight);
    TVariety variety(seed);
    DrawSubject(cr, variety, spec);
    return canvas.Picture();
}

void Title(cairo_t* cr, const char* text, double x, double y, double size) {
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // Subtracting x_bearing centres the visible glyphs on x rather than the pen's origin. A shadow
    // at 60% black goes 3 down and right first, then the text path is built again for FillLit and
    // an outline a thirtieth of the size.
    cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing + 3, y + 3);
    cairo_text_path(cr, text);
    SetColour(cr, 0x000000, 1.0, 0.6);
    cairo_fill(cr);
    cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y);
    cairo_text_path(cr, text);
    FillLit(cr, 0xE8C060);
    SetColour(cr, 0x3A2008);
    cairo_set_line_width(cr, size / 30);
    cairo_stroke(cr);
}

} // namespace

TPicture DrawLoadingPicture() {
    // A Crag at Dusk with seed 24, copied onto a fresh canvas so the title and the loading line
    // can be drawn over it.
    TPicture scene = Scene(800, 600, 24, {TSubject::Crag, Dusk});
    TCanvas canvas(800, 600);
    cairo_t* cr = canvas.Cr();
    // Wraps scene's pixels without copying: ARGB32 takes 4 bytes per pixel and rows of 800 × 4, so
    // Pixels must hold 800 × 600 packed 32-bit values, as Scene's canvas gave them. scene outlives
    // the surface, which goes after the paint.
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(scene.Pixels.data()),
                                            CAIRO_FORMAT_ARGB32, 800, 600, 800 * 4);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(image);
    Title(cr, "Varnholt", 400, 170, 96);
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 24);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "Loading...", &extents);
    // Centred on 400 by the text's width, baseline at 560 near the bottom.
    cairo_move_to(cr, 400 - extents.width / 2, 560);
    SetColour(cr, 0xF0E0C0);
    cairo_show_text(cr, "Loading...");
    return canvas.Picture();
}

// The briefing's parchment where the text rolls (150..480 across, between the rolls),
// keyed around it so that the map shows beside the scroll.
Tools::TPicture DrawScenarioBook() {
    // A 346 × 420 parchment placed at (142, 60) in a 488 × 480 picture; every other pixel stays 0,
    // the keyed area around it.
    constexpr int Left = 142, Top = 60, Width = 346, Height = 420;
    Tools::TPicture picture{Left + Width, Top + Height, {}};
    picture.Pixels.assign(size_t(picture.Width) * size_t(picture.Height), 0);
    const Tools::TPicture parchment = DrawParchment(Width, Height, 5);
    // Copies one row of Width pixels at a time, from row y of the parchment to row Top + y of the
    // picture, Left pixels in.
    for (int y = 0; y < Height; ++y)
        std::copy_n(parchment.Pixels.begin() + ptrdiff_t(y) * Width, Width,
                    picture.Pixels.begin() + ptrdiff_t(Top + y) * picture.Width + Left);
    return picture;
}

void DrawPictures(TLibrary& library) {
    // Every slot from 1 to PictureCount: the loading picture by its own drawer, scenes for the
    // others, and the run from VerticalParchment to TransferBackdrop by the Add calls after the
    // loop.
    for (uint32_t slot = 1; slot <= uint32_t(PictureCount); ++slot) {
        // Checked before the skipped range, so the loading slot is drawn here whatever its number.
        if (slot == InterfaceSlot::LoadingPicture) {
            library.Add(slot, {DrawLoadingPicture()}, PictureOptions());
            continue;
        }
        // The range is skipped as a whole, so those slots must stay consecutive; any slot numbered
        // between them is left to the calls below.
        if (slot >= PictureSlot::VerticalParchment && slot <= PictureSlot::TransferBackdrop)
            continue;
        // Slots up to 12 are the large 800 × 600 scenes; every scene is seeded with its own slot
        // number.
        const bool large = slot <= 12;
        const int width = large ? 800 : 400, height = large ? 600 : 300;
        library.Add(slot, {Scene(width, height, slot, SpecOf(slot))}, PictureOptions());
    }
    library.Add(PictureSlot::VerticalParchment, {DrawParchment(240, 400, 1)}, KeyedOptions());
    library.Add(PictureSlot::VerticalRoller, DrawRoller(264, 24, true, 4), KeyedOptions());
    library.Add(PictureSlot::HorizontalParchment, {DrawParchment(400, 160, 2)}, KeyedOptions());
    library.Add(PictureSlot::HorizontalRoller, DrawRoller(24, 184, false, 4), KeyedOptions());
    // Short enough for the tabs (34 x 44 at y 386, drawn 17 higher unless selected) to
    // show below it.
    library.Add(PictureSlot::Book, DrawBook(568, 400), KeyedOptions());
    library.Add(PictureSlot::ScenarioBook, {DrawScenarioBook()}, KeyedOptions());
    // Both rolls are drawn by separate calls with the same arguments, 350 × 50.
    library.Add(PictureSlot::ScenarioBookBottomRoll, {DrawRoller(350, 50, true, 1)},
                KeyedOptions());
    library.Add(PictureSlot::ScenarioBookTopRoll, {DrawRoller(350, 50, true, 1)}, KeyedOptions());
    library.Add(PictureSlot::TransferBackdrop, {DrawTransferBackdrop()}, PictureOptions());
}

} // namespace Content
