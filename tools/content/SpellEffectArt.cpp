// The spell families' effect sprites: each family has its own shapes (flames, ice shards,
// forked bolts, rays, shadows, leaves, stones, runes, motes, gusts), and a bolt in flight,
// its strike, an area and an aura move differently.
#include "tools/content/SpellEffectArt.h"

#include "tools/content/Canvas.h"
#include "tools/content/SpellFamilies.h"
#include "tools/content/Variety.h"

#include <algorithm>
#include <cmath>

namespace Content {

namespace {

// Families is indexed by this same kind number, so each enumerator picks the family at its own
// position there. The switches below choose shapes by it.
enum TKind { Fire, Ice, Lightning, Holy, Darkness, Nature, Earth, Arcane, Healing, Wind };

// This pulls one 8-bit channel out of a 0xRRGGBB colour as a value from 0 to 1: shift 16 gives
// red, 8 gives green and 0 gives blue. For example, 0xFFB030 with shift 8 gives 0xB0 = 176, which
// is 0.69. Because >> binds tighter than &, the shift happens before the mask.
double Channel(uint32_t colour, int shift) {
    return (colour >> shift & 0xFF) / 255.0;
}

// Adds a gradient stop from a packed colour, with its alpha set separately.
void AddStop(cairo_pattern_t* pattern, double at, uint32_t colour, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, at, Channel(colour, 16), Channel(colour, 8),
                                      Channel(colour, 0), alpha);
}

// Sets a solid source from a packed colour and alpha.
void Source(cairo_t* cr, uint32_t colour, double alpha) {
    cairo_set_source_rgba(cr, Channel(colour, 16), Channel(colour, 8), Channel(colour, 0), alpha);
}

// A soft round light: inner colour at the middle fading through outer to nothing.
void Glow(cairo_t* cr, double x, double y, double radius, uint32_t inner, uint32_t outer,
          double strength) {
    // A radius at or below 0.2, or a strength of zero or less, draws nothing. This lets callers
    // pass shrinking or fading values, such as Strike's 10·fade, without checks.
    if (radius <= 0.2 || strength <= 0)
        return;
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    // Three stops: the inner colour at full strength in the centre, the outer colour at 70%
    // strength by 35% of the radius, and nothing at the rim.
    AddStop(glow, 0, inner, strength);
    AddStop(glow, 0.35, outer, strength * 0.7);
    AddStop(glow, 1, outer, 0);
    cairo_set_source(cr, glow);
    Ellipse(cr, x, y, radius, radius);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

// Glows in the family's colours: Core at the centre, Colour around it.
void Glow(cairo_t* cr, double x, double y, double radius, const TFamily& family, double strength) {
    Glow(cr, x, y, radius, family.Core, family.Colour, strength);
}

// A four-pointed twinkle.
void Twinkle(cairo_t* cr, double x, double y, double size, uint32_t colour, double alpha) {
    // A soft white-centred glow, at 0.7 of the size and 0.6 of the alpha, sits under the star.
    Glow(cr, x, y, size * 0.7, 0xFFFFFF, colour, alpha * 0.6);
    // The eight vertices alternate between tips at full size and inner corners at 0.18 of the
    // size, which gives four thin rays.
    cairo_move_to(cr, x, y - size);
    cairo_line_to(cr, x + size * 0.18, y - size * 0.18);
    cairo_line_to(cr, x + size, y);
    cairo_line_to(cr, x + size * 0.18, y + size * 0.18);
    cairo_line_to(cr, x, y + size);
    cairo_line_to(cr, x - size * 0.18, y + size * 0.18);
    cairo_line_to(cr, x - size, y);
    cairo_line_to(cr, x - size * 0.18, y - size * 0.18);
    cairo_close_path(cr);
    Source(cr, 0xFFFFFF, alpha);
    cairo_fill(cr);
}

// A zigzag from one point to another, its corners thrown aside by up to jitter.
void Zigzag(cairo_t* cr, TVariety& variety, double x0, double y0, double x1, double y1, int steps,
            double jitter) {
    // (nx, ny) is the unit normal to the segment. Adding 1e-9 keeps coincident end points from
    // dividing by zero.
    const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy) + 1e-9;
    const double nx = -dy / length, ny = dx / length;
    cairo_move_to(cr, x0, y0);
    // There are steps − 1 inner corners at even fractions of the way, each pushed along the normal
    // by a random amount within ±jitter. With steps = 3, corners sit at 1/3 and 2/3, and the ends
    // stay exact.
    for (int i = 1; i < steps; ++i) {
        const double t = double(i) / steps, off = variety.Real(-jitter, jitter);
        cairo_line_to(cr, x0 + dx * t + nx * off, y0 + dy * t + ny * off);
    }
    // Only the path is built here; the caller strokes it.
    cairo_line_to(cr, x1, y1);
}

// Strokes the current path as a glowing line: a wide haze, the colour, a white-hot core.
void StrokeGlowing(cairo_t* cr, const TFamily& family, double width, double alpha) {
    // Three strokes go over the same path, each narrower and brighter: 3.2, 1.6 and 0.6 times the
    // width. The last, white stroke uses cairo_stroke, which clears the path.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Source(cr, family.Colour, 0.25 * alpha);
    cairo_set_line_width(cr, width * 3.2);
    cairo_stroke_preserve(cr);
    Source(cr, family.Colour, 0.8 * alpha);
    cairo_set_line_width(cr, width * 1.6);
    cairo_stroke_preserve(cr);
    Source(cr, 0xFFFFFF, alpha);
    cairo_set_line_width(cr, width * 0.6);
    cairo_stroke(cr);
}

// A forked lightning bolt from (x0, y0) to (x1, y1).
void ForkedBolt(cairo_t* cr, TVariety& variety, const TFamily& family, double x0, double y0,
                double x1, double y1, double width, double alpha) {
    // The main bolt's corners are kept in points so that the forks can branch from them.
    const int steps = 7;
    const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy) + 1e-9;
    const double jitter = length * 0.09;
    std::vector<std::pair<double, double>> points;
    points.emplace_back(x0, y0);
    for (int i = 1; i < steps; ++i) {
        const double t = double(i) / steps, off = variety.Real(-jitter, jitter);
        // The offset is along the unit normal (−dy, dx)/length, as in Zigzag, with jitter at 9% of
        // the bolt's length.
        points.emplace_back(x0 + dx * t - dy / length * off, y0 + dy * t + dx / length * off);
    }
    points.emplace_back(x1, y1);
    cairo_move_to(cr, x0, y0);
    for (const auto& [x, y] : points)
        cairo_line_to(cr, x, y);
    // The main bolt is stroked before the forks are built, because stroking clears the path and
    // each fork is stroked on its own.
    StrokeGlowing(cr, family, width, alpha);
    for (int fork = 0; fork < 2; ++fork) {
        // Each fork starts at an inner corner, chosen by variety.Int between 2 and steps − 2, so
        // it never starts at either end.
        const auto& [fx, fy] = points[size_t(variety.Int(2, steps - 2))];
        // The forks splay about 0.7 rad to either side of the bolt's direction, each with up to
        // ±0.3 rad of random turn.
        const double angle = std::atan2(dy, dx) + (fork ? 0.7 : -0.7) + variety.Real(-0.3, 0.3);
        // A fork reaches 20–35% of the bolt's length and is a 3-step zigzag. It is drawn at 0.55
        // of the width and 0.8 of the alpha.
        const double reach = length * variety.Real(0.2, 0.35);
        Zigzag(cr, variety, fx, fy, fx + std::cos(angle) * reach, fy + std::sin(angle) * reach, 3,
               reach * 0.2);
        StrokeGlowing(cr, family, width * 0.55, alpha * 0.8);
    }
}

// A tongue of flame from its root at (x, y) licking toward angle.
void Flame(cairo_t* cr, double x, double y, double angle, double length, double width,
           const TFamily& family, double alpha) {
    cairo_save(cr);
    // In the local frame, the root is at the origin and the flame points along +x.
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The upper edge curves out to the tip at (length, 0) and the lower edge curves back. The
    // half-circle arc from π/2 through π to 3π/2 then rounds the root behind the origin.
    cairo_move_to(cr, 0, -width);
    cairo_curve_to(cr, length * 0.4, -width * 1.1, length * 0.7, -width * 0.2, length, 0);
    cairo_curve_to(cr, length * 0.7, width * 0.2, length * 0.4, width * 1.1, 0, width);
    cairo_arc(cr, 0, 0, width, M_PI / 2, 3 * M_PI / 2);
    cairo_close_path(cr);
    // The gradient runs from the root's back edge to the tip: pale yellow, then amber, then the
    // family colour, fading to transparent dark red at the tip.
    cairo_pattern_t* fill = cairo_pattern_create_linear(-width, 0, length, 0);
    AddStop(fill, 0, 0xFFF8C0, alpha);
    AddStop(fill, 0.3, 0xFFC040, alpha);
    AddStop(fill, 0.65, family.Colour, alpha * 0.9);
    AddStop(fill, 1, 0xA01800, 0);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    cairo_restore(cr);
}

// A long crystal pointing toward angle, faceted down its middle.
void Shard(cairo_t* cr, double x, double y, double angle, double length, double width,
           double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The diamond's tip is at length, it is widest at 0.15 of the length, and its tail sits 0.3 of
    // the length behind the anchor.
    cairo_move_to(cr, length, 0);
    cairo_line_to(cr, length * 0.15, -width);
    cairo_line_to(cr, -length * 0.3, 0);
    cairo_line_to(cr, length * 0.15, width);
    cairo_close_path(cr);
    // The gradient runs across the shard, white along one long edge and deep blue along the other.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, -width, 0, width);
    AddStop(fill, 0, 0xFFFFFF, alpha);
    AddStop(fill, 0.5, 0xA8E0FF, alpha * 0.9);
    AddStop(fill, 1, 0x3878C8, alpha * 0.85);
    cairo_set_source(cr, fill);
    // The path is kept after the fill so it can be outlined. A separate line from tip to tail then
    // draws the middle facet.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    Source(cr, 0xE8F8FF, alpha);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_move_to(cr, length, 0);
    cairo_line_to(cr, -length * 0.3, 0);
    Source(cr, 0xFFFFFF, alpha * 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Leaf(cairo_t* cr, double x, double y, double angle, double size, uint32_t colour,
          double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The leaf's two pointed ends sit at ±size along x, and its sides bulge about 0.6–0.7 of the
    // size. A dark midrib is stroked over the fill.
    cairo_move_to(cr, -size, 0);
    cairo_curve_to(cr, -size * 0.4, -size * 0.7, size * 0.5, -size * 0.6, size, 0);
    cairo_curve_to(cr, size * 0.5, size * 0.6, -size * 0.4, size * 0.7, -size, 0);
    Source(cr, colour, alpha);
    cairo_fill(cr);
    cairo_move_to(cr, -size, 0);
    cairo_line_to(cr, size * 0.8, 0);
    Source(cr, 0x103008, alpha * 0.6);
    cairo_set_line_width(cr, size * 0.12);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A lump of rock, lit from the top-left.
void Stone(cairo_t* cr, TVariety& variety, double x, double y, double size, double alpha) {
    // The six corners have angles jittered by ±0.3 rad and radii of 0.7–1.1 of the size. The shape
    // therefore depends on the variety's state, and equal seeds give equal stones, as Flight's
    // Earth case relies on.
    const int corners = 6;
    for (int i = 0; i < corners; ++i) {
        const double a = i * 2 * M_PI / corners + variety.Real(-0.3, 0.3);
        const double r = size * variety.Real(0.7, 1.1);
        if (i == 0)
            cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        else
            cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
    // The diagonal gradient runs from light at the top-left to dark at the bottom-right.
    cairo_pattern_t* fill = cairo_pattern_create_linear(x - size, y - size, x + size, y + size);
    AddStop(fill, 0, 0xC8B090, alpha);
    AddStop(fill, 1, 0x4A3420, alpha);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    Source(cr, 0x201408, alpha * 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A rune: a ring of ticks around a small star.
void Rune(cairo_t* cr, double x, double y, double size, double turn, const TFamily& family,
          double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    // The ring has radius size. Stepping 4π/5 (144°) around five points visits every second vertex
    // of a pentagon, so the inner shape is a pentagram at 0.75 of the radius.
    cairo_arc(cr, 0, 0, size, 0, 2 * M_PI);
    for (int i = 0; i < 5; ++i) {
        const double a = i * 4 * M_PI / 5 - M_PI / 2;
        const double px = std::cos(a) * size * 0.75, py = std::sin(a) * size * 0.75;
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
    cairo_restore(cr);
    // The path outlives cairo_restore, so the rotated shape is stroked after the transform is
    // undone. Line widths scale with size but never drop below 1 and 0.5.
    cairo_set_line_width(cr, std::max(1.0, size * 0.14));
    Source(cr, family.Colour, alpha * 0.9);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, std::max(0.5, size * 0.05));
    Source(cr, 0xFFFFFF, alpha);
    cairo_stroke(cr);
}

// A curling streak of wind around (x, y).
void Gust(cairo_t* cr, double x, double y, double radius, double start, double sweep,
          uint32_t colour, double width, double alpha) {
    cairo_new_sub_path(cr);
    // Seventeen points along a spiral: the angle moves by sweep from start, the radius shrinks to
    // 65%, and y is squashed by 0.55 so the curl lies flat.
    for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0, a = start + sweep * t, r = radius * (1 - 0.35 * t);
        if (i == 0)
            cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a) * 0.55);
        else
            cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a) * 0.55);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Source(cr, colour, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A healing cross, soft-edged.
void Cross(cairo_t* cr, double x, double y, double size, uint32_t colour, double alpha) {
    // A white-centred glow 1.6 times the size sits behind two bars. Each bar is half the size
    // thick and twice the size long.
    Glow(cr, x, y, size * 1.6, 0xFFFFFF, colour, alpha * 0.5);
    cairo_rectangle(cr, x - size * 0.25, y - size, size * 0.5, size * 2);
    cairo_rectangle(cr, x - size, y - size * 0.25, size * 2, size * 0.5);
    Source(cr, 0xFFFFFF, alpha);
    cairo_fill(cr);
}

// A dark wisp of smoke.
void Wisp(cairo_t* cr, double x, double y, double radius, const TFamily& family, double alpha) {
    // The centre is near-black, half-alpha family colour comes at 60% of the radius, and the rim
    // is transparent.
    cairo_pattern_t* shade = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    AddStop(shade, 0, 0x100418, alpha * 0.9);
    AddStop(shade, 0.6, family.Colour, alpha * 0.45);
    AddStop(shade, 1, family.Colour, 0);
    cairo_set_source(cr, shade);
    Ellipse(cr, x, y, radius, radius);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

// One particle in the family's own shape, for casts, areas and auras.
void Particle(cairo_t* cr, int kind, TVariety& variety, double x, double y, double size,
              double angle, double alpha) {
    // The variety is only used by the Lightning (Zigzag) and Earth (Stone) shapes; the other kinds
    // ignore it.
    const TFamily& family = Families[size_t(kind)];
    switch (kind) {
    case Fire:
        // Flames always point upwards (−π/2), tilted by just a fifth of angle.
        Flame(cr, x, y, -M_PI / 2 + angle * 0.2, size * 2.2, size * 0.6, family, alpha);
        break;
    case Ice:
        Shard(cr, x, y, angle, size * 1.4, size * 0.35, alpha);
        Twinkle(cr, x, y, size * 0.7, family.Colour, alpha);
        break;
    case Lightning:
        // A short zigzag runs corner to corner across a box of ±size. Its stroke width is at least
        // 0.8.
        Zigzag(cr, variety, x - size, y - size, x + size, y + size, 3, size * 0.6);
        StrokeGlowing(cr, family, std::max(0.8, size * 0.18), alpha);
        break;
    case Holy:
        Twinkle(cr, x, y, size, family.Colour, alpha);
        break;
    case Darkness:
        Wisp(cr, x, y, size * 1.4, family, alpha);
        break;
    case Nature:
        Leaf(cr, x, y, angle, size, family.Colour, alpha);
        break;
    case Earth:
        Stone(cr, variety, x, y, size * 0.7, alpha);
        break;
    case Arcane:
        Rune(cr, x, y, size * 0.9, angle, family, alpha);
        break;
    case Healing:
        // Crosses are drawn only above size 4, and glows below that. Aura's particles shrink from
        // 5.5 to 3.5 as they rise, so those past three-quarters of their rise (size under 4)
        // become glows.
        if (size > 4)
            Cross(cr, x, y, size * 0.6, family.Colour, alpha);
        else
            Glow(cr, x, y, size * 1.3, family, alpha);
        break;
    case Wind:
        // The gust curls through 4 rad, starting at angle, so neighbouring particles curl from
        // different places.
        Gust(cr, x, y, size * 1.6, angle, 4.0, family.Colour, 1.5, alpha);
        break;
    }
}

// ---------------------------------------------------------------- cast

// The family's particles spiralling into the caster's hands while a light grows there.
std::vector<TPicture> Cast(int kind) {
    const TFamily& family = Families[size_t(kind)];
    return DrawFrames(64, 64, 6, [&](cairo_t* cr, int frame) {
        // t runs from 0 on the first frame to 1 on the sixth.
        const double t = frame / 5.0;
        // Variety is reseeded the same way every frame, so each of the nine particles keeps its
        // angle, distance and size, and moves only with t.
        TVariety variety(uint32_t(100 + kind));
        // The central light grows from radius 8 to 22 and brightens from 0.35 to 0.8.
        Glow(cr, 32, 32, 8 + t * 14, family, 0.35 + t * 0.45);
        for (int i = 0; i < 9; ++i) {
            // Over the cast, particles wind 2 rad around the centre (3.5 for Darkness) and close
            // in to a quarter of their distance. For example, a distance of 20 falls to 5.
            const double angle = variety.Real(0, 2 * M_PI) + t * (kind == Darkness ? 3.5 : 2);
            const double distance = variety.Real(14, 28) * (1 - t * 0.75);
            const double size = variety.Real(3, 5);
            // Shapes are reseeded per frame and particle, so zigzags and stones change from frame
            // to frame while their paths stay the same.
            TVariety shape(uint32_t(frame * 31 + i));
            Particle(cr, kind, shape, 32 + std::cos(angle) * distance,
                     32 + std::sin(angle) * distance, size, angle, 0.9);
        }
        if (kind == Lightning)
            for (int arc = 0; arc < 2; ++arc) {
                // These bolts are seeded per frame and arc, so they jump to new directions every
                // frame.
                TVariety flicker(uint32_t(500 + frame * 7 + arc));
                const double a = flicker.Real(0, 2 * M_PI);
                ForkedBolt(cr, flicker, family, 32, 32, 32 + std::cos(a) * 24,
                           32 + std::sin(a) * 24, 1.2, 0.9);
            }
        if (kind == Holy || kind == Arcane) {
            // The ring widens from radius 12 to 20 as the light grows.
            cairo_arc(cr, 32, 32, 12 + t * 8, 0, 2 * M_PI);
            Source(cr, family.Colour, 0.7);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    });
}

// ---------------------------------------------------------------- flight (heads up)

std::vector<TPicture> Flight(int kind) {
    const TFamily& family = Families[size_t(kind)];
    return DrawFrames(40, 40, 4, [&](cairo_t* cr, int frame) {
        // The seed depends on kind and frame. Frames stay below 4 and kinds are 8 apart, so no two
        // sprites here share a seed.
        TVariety variety(uint32_t(1100 + kind * 8 + frame));
        switch (kind) {
        // The head is near the top and the trail streams downwards, since π/2 points along +y.
        case Fire: // a comet: a white-hot head with flames streaming behind
            for (int i = 0; i < 6; ++i)
                Flame(cr, 20 + variety.Real(-2.5, 2.5), 14, M_PI / 2 + variety.Real(-0.35, 0.35),
                      variety.Real(16, 25), variety.Real(3, 5.5), family, 0.8);
            for (int i = 0; i < 4; ++i)
                Glow(cr, 20 + variety.Real(-5, 5), variety.Real(26, 38), 2.2, 0xFFE060, 0xFF6010,
                     0.8);
            Glow(cr, 20, 13, 9, family, 1.0);
            Glow(cr, 20, 12, 4.5, 0xFFFFFF, 0xFFF0A0, 1.0);
            break;
        case Ice: // a spinning crystal shard shedding sparkles
            for (int i = 0; i < 5; ++i)
                Twinkle(cr, 20 + variety.Real(-8, 8), variety.Real(22, 38), variety.Real(1.5, 3.5),
                        family.Colour, variety.Real(0.5, 1));
            Glow(cr, 20, 18, 12, family.Colour, family.Colour, 0.35);
            // The shard points up, and its width alternates between 4.5 and 3.3 on odd and even
            // frames, so it seems to spin.
            Shard(cr, 20, 20, -M_PI / 2, 17, 4.5 - (frame % 2) * 1.2, 1.0);
            break;
        case Lightning: // a jagged bolt that forks and flickers anew every frame
            Glow(cr, 20, 6, 6, family, 0.9);
            // The bolt runs from the top to the bottom edge, with its foot moved up to 5 px
            // sideways. It is rebuilt every frame.
            ForkedBolt(cr, variety, family, 20, 4, 20 + variety.Real(-5, 5), 38, 1.6, 1.0);
            break;
        case Holy: // a lance of light with a cross of rays at its head
            cairo_move_to(cr, 20, 8);
            cairo_line_to(cr, 20, 38);
            StrokeGlowing(cr, family, 1.6, 0.7);
            Glow(cr, 20, 10, 10, family, 1.0);
            for (int i = 0; i < 4; ++i) {
                // The four rays turn π/8 per frame, so four frames add up to π/2. That is the
                // spacing between rays, so the last frame leads back into the first.
                const double a = i * M_PI / 2 + frame * M_PI / 8;
                cairo_move_to(cr, 20, 10);
                cairo_line_to(cr, 20 + std::cos(a) * 10, 10 + std::sin(a) * 10);
            }
            StrokeGlowing(cr, family, 0.9, 0.9);
            break;
        case Darkness: // a swirling shadow ball
            for (int i = 0; i < 3; ++i) {
                // The three 1.8-rad arcs turn π/4 each frame around the shadow ball.
                const double a = frame * M_PI / 4 + i * 2 * M_PI / 3;
                cairo_arc(cr, 20, 20, 11, a, a + 1.8);
                Source(cr, family.Colour, 0.8);
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
            }
            Wisp(cr, 20, 26, 8, family, 0.6);
            Wisp(cr, 20, 20, 10, family, 1.0);
            break;
        case Nature: // a glob of green venom dripping behind
            // (frame + i) % 3 − 1 gives −1, 0 or 1, which shifts each drip 2.5 px sideways. The
            // drips shrink from radius 3.1 to 1.6 going down.
            for (int i = 1; i <= 4; ++i)
                Glow(cr, 20 + ((frame + i) % 3 - 1) * 2.5, 20 + i * 4.5, 3.6 - i * 0.5, 0xE8FFB0,
                     family.Colour, 0.85);
            // The glob alternates between 7 x 8 and 8 x 7, so it wobbles.
            Ellipse(cr, 20, 15, 7 + (frame % 2), 8 - (frame % 2));
            Source(cr, 0x48B020, 0.95);
            cairo_fill(cr);
            Glow(cr, 18, 12, 4, 0xF0FFD0, family.Colour, 0.9);
            break;
        case Earth: // a tumbling boulder with a trail of dust
            for (int i = 1; i <= 4; ++i)
                Glow(cr, 20, 20 + i * 4, 5 + i, 0xB09070, 0x806040, 0.35);
            // The boulder turns π/2 per frame, a full turn over four frames. Its fixed seed of 77
            // keeps the same shape every frame.
            cairo_save(cr);
            cairo_translate(cr, 20, 16);
            cairo_rotate(cr, frame * M_PI / 2);
            {
                TVariety shape(77);
                Stone(cr, shape, 0, 0, 8, 1.0);
            }
            cairo_restore(cr);
            break;
        case Arcane: // a spinning rune-star with sparkles in its wake
            for (int i = 0; i < 5; ++i)
                Twinkle(cr, 20 + variety.Real(-6, 6), variety.Real(24, 38), variety.Real(1.5, 3),
                        family.Colour, 0.9);
            Glow(cr, 20, 16, 11, family, 0.7);
            // The rune turns π/5 each frame.
            Rune(cr, 20, 16, 8, frame * M_PI / 5, family, 1.0);
            break;
        case Healing:
            for (int i = 0; i < 4; ++i)
                Glow(cr, 20 + variety.Real(-6, 6), 20 + variety.Real(-6, 14), 3, family, 0.8);
            Cross(cr, 20, 16, 6, family.Colour, 1.0);
            break;
        case Wind:
            // Three gusts are stacked from y 14 down to 30, each smaller and fainter than the one
            // above.
            for (int i = 0; i < 3; ++i)
                Gust(cr, 20, 14 + i * 8, 12 - i * 2, frame * 1.2 + i, 4.5, family.Colour, 2,
                     0.9 - i * 0.2);
            break;
        }
    });
}

// ---------------------------------------------------------------- strike (one target)

std::vector<TPicture> Strike(int kind) {
    const TFamily& family = Families[size_t(kind)];
    return DrawFrames(96, 96, 6, [&](cairo_t* cr, int frame) {
        // t runs from 1/6 to 1 and never reaches 0, so the first frame already shows the blow.
        // fade falls from 0.875 to 0.25.
        const double t = (frame + 1) / 6.0, fade = 1 - t * 0.75;
        // Variety is reseeded the same every frame, so directions and sizes stay put as the burst
        // grows. Flicker changes each frame for glitter.
        TVariety variety(uint32_t(1200 + kind));
        TVariety flicker(uint32_t(1300 + kind * 8 + frame));
        switch (kind) {
        case Fire: // an explosion: tongues of flame flung out, then smoke
            // Smoke puffs rise 30 px, swell and thicken as t grows, taking over from the fading
            // blast.
            for (int i = 0; i < 5; ++i)
                Glow(cr, 48 + variety.Real(-20, 20), 44 - t * 30 + variety.Real(-8, 8), 8 + t * 10,
                     0x706060, 0x403838, t * 0.6);
            Glow(cr, 48, 48, 18 + t * 26, 0xFFF0C0, family.Colour, fade);
            for (int i = 0; i < 14; ++i) {
                const double a = variety.Real(0, 2 * M_PI);
                // Flames lengthen from about 16 to 46 px before scaling, and thin from width 7.5
                // to 5. Their alpha is fade·1.3, capped at 1.
                Flame(cr, 48, 48, a, (16 + t * 30) * variety.Real(0.6, 1.1), 5 + 3 * (1 - t),
                      family, std::min(1.0, fade * 1.3));
            }
            // The white core shrinks to 10·fade, which is 2.5 on the last frame.
            Glow(cr, 48, 48, 10 * fade, 0xFFFFFF, 0xFFE080, fade);
            break;
        case Ice: // shards burst outwards from a frozen core and glitter away
            Glow(cr, 48, 48, 12 + t * 14, family, fade * 0.8);
            for (int i = 0; i < 9; ++i) {
                // Each shard moves out along its own angle and points that way, so the shards fly
                // outwards tip first.
                const double a = variety.Real(0, 2 * M_PI), reach = t * variety.Real(18, 36);
                Shard(cr, 48 + std::cos(a) * reach, 48 + std::sin(a) * reach, a,
                      variety.Real(8, 14), variety.Real(2, 3.5), fade);
            }
            for (int i = 0; i < 8; ++i)
                Twinkle(cr, 48 + flicker.Real(-36, 36), 48 + flicker.Real(-36, 36),
                        flicker.Real(2, 4.5), family.Colour, fade);
            break;
        case Lightning: // a bolt from the sky forks down onto the target, sparks fly
            Glow(cr, 48, 72, 10 + t * 18, family, fade);
            // The bolt shows only in frames 0–3; the last two frames keep the glow and sparks.
            if (frame < 4)
                ForkedBolt(cr, flicker, family, 48 + flicker.Real(-12, 12), 0, 48, 72, 2.2, 1.0);
            for (int i = 0; i < 8; ++i) {
                // Angles from π to 2π have a negative sine, so the sparks spray up from the target
                // at y 72. Their vertical reach is cut to 0.7.
                const double a = variety.Real(M_PI, 2 * M_PI), reach = t * variety.Real(12, 30);
                Twinkle(cr, 48 + std::cos(a) * reach, 72 + std::sin(a) * reach * 0.7, 2.5,
                        family.Colour, fade);
            }
            break;
        case Holy: // a pillar of light falls and rays spread from the target
            for (int i = 0; i < 10; ++i) {
                // Ten rays turning slowly are collected into one path and stroked once by
                // StrokeGlowing.
                const double a = i * M_PI / 5 + t * 0.5;
                cairo_move_to(cr, 48, 56);
                cairo_line_to(cr, 48 + std::cos(a) * (14 + t * 30),
                              56 + std::sin(a) * (14 + t * 30) * 0.6);
            }
            StrokeGlowing(cr, family, 1.2, fade);
            {
                // The horizontal gradient is transparent at x 30 and 66 and brightest in the
                // middle. It fills a column from the top down to y 60.
                cairo_pattern_t* pillar = cairo_pattern_create_linear(30, 0, 66, 0);
                AddStop(pillar, 0, family.Colour, 0);
                AddStop(pillar, 0.5, family.Core, fade * 0.85);
                AddStop(pillar, 1, family.Colour, 0);
                cairo_set_source(cr, pillar);
                cairo_rectangle(cr, 30, 0, 36, 60);
                cairo_fill(cr);
                cairo_pattern_destroy(pillar);
            }
            Glow(cr, 48, 56, 10 + t * 10, family, fade);
            break;
        case Darkness: // shadows coil inwards and choke the target
            for (int i = 0; i < 4; ++i) {
                // Four coils start 90° apart at radius 40 − 18t and wind 3.5 rad into the centre.
                // Their first line_to after new_sub_path starts the subpath.
                const double a = i * M_PI / 2 + t * 3;
                cairo_new_sub_path(cr);
                for (int s = 0; s <= 20; ++s) {
                    const double u = s / 20.0, r = (40 - t * 18) * (1 - u);
                    cairo_line_to(cr, 48 + std::cos(a + u * 3.5) * r,
                                  48 + std::sin(a + u * 3.5) * r * 0.8);
                }
                // The + 0.2 keeps the coils visible even when fade is lowest.
                Source(cr, family.Colour, 0.75 * fade + 0.2);
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
            }
            for (int i = 0; i < 6; ++i) {
                // The wisps close in from radius 31 to 6 as t goes from 0 to 1.
                const double a = variety.Real(0, 2 * M_PI) + t * 2, r = (1 - t) * 30 + 6;
                Wisp(cr, 48 + std::cos(a) * r, 48 + std::sin(a) * r, 9, family, 0.9);
            }
            Wisp(cr, 48, 48, 12 + t * 6, family, 1.0);
            break;
        case Nature: // thorny vines and leaves lash up around the target
            for (int i = 0; i < 6; ++i) {
                // Six vines stand 9 px apart, at x from 25.5 to 70.5. Each lean is fixed for the
                // kind, so a vine keeps its bend.
                const double x = 48 + (i - 2.5) * 9, lean = variety.Real(-0.6, 0.6);
                // Tips rise from y 80 by 40–60 px times t, and each vine ends in a leaf.
                const double top = 80 - t * variety.Real(40, 60);
                cairo_move_to(cr, x, 84);
                cairo_curve_to(cr, x + lean * 20, 70, x - lean * 20, top + 12, x + lean * 10, top);
                Source(cr, 0x2A6A18, 0.95);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
                Leaf(cr, x + lean * 10, top, -M_PI / 2 + lean, 5, family.Colour, 0.95);
            }
            for (int i = 0; i < 6; ++i)
                Leaf(cr, 48 + flicker.Real(-30, 30), 60 + flicker.Real(-30, 20),
                     flicker.Real(0, 6.3), 3.5, 0x90E060, fade);
            break;
        case Earth: // the ground bursts: rocks thrown up in a cloud of dust
            // The dust glow never fades below alpha 0.2.
            Glow(cr, 48, 72, 18 + t * 20, 0xB8A080, 0x806040, 0.6 * fade + 0.2);
            for (int i = 0; i < 8; ++i) {
                const double vx = variety.Real(-30, 30), up = variety.Real(40, 70);
                // Each rock follows a ballistic path, y = 76 − up·t + 60·t². With up = 60, it is
                // at 61 when t = 0.5 and back at 76 when t = 1. Stone draws from the same variety,
                // so the draw order must stay fixed for every frame to match.
                const double x = 48 + vx * t, y = 76 - up * t + 60 * t * t;
                Stone(cr, variety, x, y, variety.Real(3, 6), 1.0);
            }
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, 48, 76);
                // Three cracks run left, down and right from (48, 76), growing 40·t sideways.
                // Zigzag starts its own subpath at the same point.
                Zigzag(cr, variety, 48, 76, 48 + (i - 1) * 40 * t, 80 + variety.Real(-4, 6), 4, 3);
                Source(cr, 0x281808, 0.8);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
            break;
        case Arcane: // a rune circle turns and flares
            // Two runes turn in opposite directions, and the outer one grows faster.
            Rune(cr, 48, 48, 18 + t * 16, t * 2, family, fade);
            Rune(cr, 48, 48, 10 + t * 6, -t * 3, family, fade);
            for (int i = 0; i < 8; ++i) {
                const double a = variety.Real(0, 2 * M_PI) + t, reach = t * variety.Real(20, 40);
                Twinkle(cr, 48 + std::cos(a) * reach, 48 + std::sin(a) * reach, 3, family.Colour,
                        fade);
            }
            Glow(cr, 48, 48, 8 + t * 6, family, fade);
            break;
        case Healing: // soft motes rising from a gentle light
            Glow(cr, 48, 60, 22, family, 0.5 * fade + 0.2);
            for (int i = 0; i < 12; ++i) {
                const double x = 48 + variety.Real(-24, 24);
                // Motes rise 40 px over the strike and wrap after 70. For example, a start of 50
                // at t = 1 gives fmod(90, 70) = 20, which puts the mote at y 60.
                const double y = 80 - std::fmod(variety.Real(0, 60) + t * 40, 70);
                Glow(cr, x, y, variety.Real(2.5, 4.5), family, 0.9);
            }
            // The cross rises from y 70 to 40 as the strike fades.
            Cross(cr, 48, 70 - t * 30, 7, family.Colour, fade);
            break;
        case Wind: // a whirl of gusts tightening around the target
            for (int i = 0; i < 6; ++i)
                Gust(cr, 48, 40 + i * 6, 38 - i * 3 - t * 6, t * 5 + i * 1.1, 4.2, family.Colour,
                     2.2, 0.85 * fade + 0.1);
            break;
        }
    });
}

// ---------------------------------------------------------------- area (a spread of ground)

std::vector<TPicture> Area(int kind) {
    const TFamily& family = Families[size_t(kind)];
    return DrawFrames(96, 96, 6, [&](cairo_t* cr, int frame) {
        // The wave's radius grows from about 15.7 to 44, just inside the 96-pixel frame. fade
        // falls to 0.3.
        const double t = (frame + 1) / 6.0, fade = 1 - t * 0.7, radius = 10 + t * 34;
        TVariety variety(uint32_t(2200 + kind));
        TVariety flicker(uint32_t(2300 + kind * 8 + frame));
        // The wave on the ground: an ellipse seen from the side.
        Ellipse(cr, 48, 56, radius, radius * 0.55);
        // The same ellipse is stroked twice: a wide faint band in the family colour, then a thin
        // bright core line.
        Source(cr, family.Colour, 0.35 * fade);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        Source(cr, family.Core, 0.8 * fade);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // Fourteen particles sit evenly around the ellipse, with up to ±0.15 rad of jitter fixed
        // for the kind. Their size falls from about 5.7 to 4.6.
        const int count = 14;
        for (int i = 0; i < count; ++i) {
            const double a = i * 2 * M_PI / count + variety.Real(-0.15, 0.15);
            const double x = 48 + std::cos(a) * radius, y = 56 + std::sin(a) * radius * 0.55;
            Particle(cr, kind, flicker, x, y, 4 + 2 * fade, a, fade);
        }
        switch (kind) {
        case Fire: // meteors raining into the blaze
            for (int i = 0; i < 3; ++i) {
                // Meteors fall as t grows, each tilted 0.4 rad from straight up, and end in a
                // white glow.
                const double x = 20 + variety.Real(0, 56), y = t * 56 + variety.Real(-20, 10);
                Flame(cr, x, y, -M_PI / 2 - 0.4, 18, 4, family, 1.0);
                Glow(cr, x, y, 4, 0xFFFFFF, family.Colour, 1);
            }
            break;
        case Ice: // flakes whirl in the storm
            for (int i = 0; i < 14; ++i)
                Twinkle(cr, flicker.Real(6, 90), flicker.Real(6, 90), flicker.Real(1.5, 3.5),
                        family.Colour, 0.9);
            break;
        case Lightning: // strokes from above at several places
            for (int i = 0; i < 2; ++i) {
                // Strokes land within 80% of the radius across and 40% up or down, inside the
                // flattened wave.
                const double x = 48 + flicker.Real(-radius, radius) * 0.8;
                const double y = 56 + flicker.Real(-radius, radius) * 0.4;
                ForkedBolt(cr, flicker, family, x + flicker.Real(-8, 8), 0, x, y, 1.6, 1.0);
            }
            break;
        // Darkness and Earth share one loop but draw different things. Earth's dust is centred 4
        // px higher and fades, while the wisps keep alpha 0.8.
        case Darkness: // a cloud of shadow spreads
        case Earth:    // and dust
            for (int i = 0; i < 8; ++i) {
                const double a = variety.Real(0, 2 * M_PI), r = radius * variety.Real(0.2, 0.9);
                if (kind == Darkness)
                    Wisp(cr, 48 + std::cos(a) * r, 56 + std::sin(a) * r * 0.55, 12, family, 0.8);
                else
                    Glow(cr, 48 + std::cos(a) * r, 52 + std::sin(a) * r * 0.55, 10, 0xC0A888,
                         0x806040, 0.5 * fade);
            }
            break;
        // Holy, Healing and Arcane share a glow, and Nature and Wind share gusts; each kind still
        // has its own particles around the wave.
        case Holy: // a dome of light
        case Healing:
        case Arcane:
            Glow(cr, 48, 52, radius * 0.8, family, 0.45 * fade);
            break;
        case Nature:
        case Wind:
            for (int i = 0; i < 3; ++i)
                Gust(cr, 48, 40 + i * 8, radius * 0.8, t * 4 + i * 2, 3.5, family.Colour, 1.6,
                     0.7 * fade);
            break;
        }
    });
}

// ---------------------------------------------------------------- aura (a blessing or ward)

// A ring at the target's feet and the family's particles rising around it, with a halo
// for holy light.
std::vector<TPicture> Aura(int kind) {
    const TFamily& family = Families[size_t(kind)];
    return DrawFrames(96, 96, 6, [&](cairo_t* cr, int frame) {
        // fade stays 1 for frames 0–3, then falls as 1.6 − t: 0.77 on frame 4 and 0.6 on frame 5.
        const double t = (frame + 1) / 6.0, fade = frame < 4 ? 1.0 : 1.6 - t;
        // Variety is reseeded the same each frame, so particle paths and orbiting stones stay put.
        // Flicker changes per frame.
        TVariety variety(uint32_t(2400 + kind));
        TVariety flicker(uint32_t(2500 + kind * 8 + frame));
        // The ring lies at the target's feet, flattened to 26 x 9.
        Ellipse(cr, 48, 78, 26, 9);
        Source(cr, family.Colour, 0.35 * fade);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        Source(cr, family.Core, 0.9 * fade);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        {
            // A veil of light rising from the ring.
            cairo_pattern_t* veil = cairo_pattern_create_linear(0, 20, 0, 80);
            // The veil fills an arch from the ring's ends (x 22 and 74) up to (48, 20). It is
            // transparent at the top and reaches 0.3·fade at the ring.
            AddStop(veil, 0, family.Colour, 0);
            AddStop(veil, 1, family.Colour, 0.3 * fade);
            cairo_set_source(cr, veil);
            cairo_move_to(cr, 22, 78);
            cairo_curve_to(cr, 22, 50, 30, 30, 48, 20);
            cairo_curve_to(cr, 66, 30, 74, 50, 74, 78);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_pattern_destroy(veil);
        }
        for (int i = 0; i < 10; ++i) {
            const double a = variety.Real(0, 2 * M_PI) + t * 3;
            // rise wraps from 1 back to 0, so particles loop. Each climbs 60 px from the ring,
            // moves in to 60% of the ring's radius, shrinks and fades.
            const double rise = std::fmod(variety.Real(0, 1) + t * 0.6, 1.0);
            const double x = 48 + std::cos(a) * 24 * (1 - rise * 0.4);
            const double y = 78 + std::sin(a) * 8 - rise * 60;
            Particle(cr, kind, flicker, x, y, 3.5 + (1 - rise) * 2, a, fade * (1 - rise * 0.6));
        }
        if (kind == Holy) {
            // The halo sits above the target's head at y 14.
            Ellipse(cr, 48, 14, 12, 4);
            Source(cr, family.Core, fade);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
        if (kind == Earth || kind == Arcane)
            for (int i = 0; i < 4; ++i) {
                // Four objects orbit on a 28 x 10 ellipse at y 50, turning 2 rad over the
                // animation. Stones draw from variety after the particles, so each frame gets the
                // same stones.
                const double a = i * M_PI / 2 + t * 2;
                const double x = 48 + std::cos(a) * 28, y = 50 + std::sin(a) * 10;
                if (kind == Earth)
                    Stone(cr, variety, x, y, 5, fade);
                else
                    Rune(cr, x, y, 5, a, family, fade);
            }
    });
}

// ---------------------------------------------------------------- beam (foot at the caster)

std::vector<TPicture> Beam(int kind) {
    const TFamily& family = Families[size_t(kind)];
    return DrawFrames(40, 96, 6, [&](cairo_t* cr, int frame) {
        TVariety flicker(uint32_t(3300 + kind * 8 + frame));
        // Everything is drawn into a group first, so one mask can fade the whole beam at both ends
        // together.
        cairo_push_group(cr);
        // The gradient across the 40-px column is transparent at 5% and 95% and strongest in the
        // middle.
        cairo_pattern_t* core = cairo_pattern_create_linear(0, 0, 40, 0);
        AddStop(core, 0.05, family.Colour, 0);
        AddStop(core, 0.5, family.Colour, 0.35);
        AddStop(core, 0.95, family.Colour, 0);
        cairo_set_source(cr, core);
        cairo_rectangle(cr, 0, 0, 40, 96);
        cairo_fill(cr);
        cairo_pattern_destroy(core);
        if (kind == Lightning) {
            // Two bolts run from the caster at the bottom to the top edge, one 1.8 wide and one
            // 1.0 wide. Both are rebuilt every frame.
            for (int i = 0; i < 2; ++i)
                ForkedBolt(cr, flicker, family, 20 + flicker.Real(-4, 4), 96,
                           20 + flicker.Real(-4, 4), 0, i ? 1.0 : 1.8, 1.0);
        } else {
            for (int i = 0; i < 5; ++i)
                Gust(cr, 20, 96 - std::fmod(i * 20 + frame * 8.0, 96), 16, frame * 0.9 + i, 5,
                     family.Colour, 2, 0.85);
            cairo_move_to(cr, 20, 96);
            cairo_line_to(cr, 20, 0);
            StrokeGlowing(cr, family, 1.2, 0.6);
        }
        // The group becomes the source and is painted through a vertical mask. The mask is opaque
        // from 15% to 85% of the height and clear at the top and bottom.
        cairo_pop_group_to_source(cr);
        cairo_pattern_t* ends = cairo_pattern_create_linear(0, 0, 0, 96);
        cairo_pattern_add_color_stop_rgba(ends, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(ends, 0.15, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(ends, 0.85, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(ends, 1, 0, 0, 0, 0);
        cairo_mask(cr, ends);
        cairo_pattern_destroy(ends);
    });
}

} // namespace

void DrawSpellEffects(TLibrary& library) {
    // Each kind adds six sprites, numbered first + kind, so every effect type has a run of
    // consecutive IDs with one per family. Every options point is half the sprite's width and
    // height.
    for (int kind = 0; kind < EffectFamilies; ++kind) {
        const auto id = [kind](uint32_t first) { return first + uint32_t(kind); };
        library.Add(id(FirstCastEffect), Cast(kind), BlendedOptions(32, 32));
        library.Add(id(FirstFlightEffect), Flight(kind), BlendedOptions(20, 20));
        library.Add(id(FirstImpactEffect), Strike(kind), BlendedOptions(48, 48));
        library.Add(id(FirstAreaEffect), Area(kind), BlendedOptions(48, 48));
        library.Add(id(FirstAuraEffect), Aura(kind), BlendedOptions(48, 48));
        library.Add(id(FirstBeamEffect), Beam(kind), BlendedOptions(20, 48));
    }
}

} // namespace Content
