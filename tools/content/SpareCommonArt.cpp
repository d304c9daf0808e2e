// The common slots no screen draws from a fixed layout: the fight seen on the map, the
// spell book button held down, the fight markers by owner, the ornaments' corners and
// the value bars' empty track.
#include "tools/content/Art.h"
#include "tools/content/Canvas.h"
#include "tools/content/ContentIds.h"
#include "tools/content/Variety.h"

#include <cmath>

namespace Content {

namespace {

// Shared by the sword guards, the pressed button's seam and the flourishes' scroll, so those golds
// match.
constexpr uint32_t Gold = 0xD8B050;

// A sword along the x axis from the hilt at 0 to the point at length.
void Sword(cairo_t* cr, double length, double width) {
    // The blade runs from 22% of the length to the point, tapering from 90%. The guard (18% to
    // 23%) and the grip (0 to 18%) are drawn after it and so lie on top of its base.
    cairo_move_to(cr, length * 0.22, -width / 2);
    cairo_line_to(cr, length * 0.9, -width / 2);
    cairo_line_to(cr, length, 0);
    cairo_line_to(cr, length * 0.9, width / 2);
    cairo_line_to(cr, length * 0.22, width / 2);
    cairo_close_path(cr);
    FillOutlined(cr, 0xD8DCE4, 1);
    // The guard is 3.2 blade widths tall, centred on the axis, and crosses the blade just behind
    // where it starts.
    cairo_rectangle(cr, length * 0.18, -width * 1.6, length * 0.05, width * 3.2);
    FillOutlined(cr, Gold, 0.8);
    // The grip is narrower than the blade, at 0.7 of its width, and runs from the hilt at the
    // origin to the guard.
    cairo_rectangle(cr, 0, -width * 0.35, length * 0.18, width * 0.7);
    FillOutlined(cr, 0x5A3418, 0.8);
}

// Two swords clashing over a cloud of dust, sparks where the blades meet.
std::vector<TPicture> Skirmish() {
    return DrawFrames(72, 72, 8, [](cairo_t* cr, int frame) {
        // Dust is reseeded with the same value on every frame, so the nine puffs keep their places
        // and only turn by 0.2 rad a frame. Sparks are seeded with 50 + frame, so they change
        // every frame.
        TVariety dust(7);
        TVariety sparks(uint32_t(50 + frame));
        // sin(frame·π/4) repeats every 8 frames, so the swing loops over the sprite's frames. For
        // example, frame 2 gives +0.35 rad and frame 6 gives −0.35 rad.
        const double swing = std::sin(frame * M_PI / 4) * 0.35;
        for (int i = 0; i < 9; ++i) {
            const double a = dust.Real(0, 2 * M_PI) + frame * 0.2, r = dust.Real(10, 22);
            // Halving the vertical radius flattens the cloud into a ring lying on the ground
            // around (36, 46).
            const double x = 36 + std::cos(a) * r, y = 46 + std::sin(a) * r * 0.5;
            // Each puff's alpha falls to zero at radius 13, the same radius as the ellipse it
            // fills, so puffs have soft edges. The pattern is destroyed after each fill.
            cairo_pattern_t* puff = cairo_pattern_create_radial(x, y, 0, x, y, 13);
            cairo_pattern_add_color_stop_rgba(puff, 0, 0.78, 0.7, 0.56, 0.75);
            cairo_pattern_add_color_stop_rgba(puff, 1, 0.6, 0.52, 0.4, 0);
            cairo_set_source(cr, puff);
            Ellipse(cr, x, y, 13, 13);
            cairo_fill(cr);
            cairo_pattern_destroy(puff);
        }
        // With no swing, the swords rise from (12, 58) at −45° and from (60, 58) at −135°, and
        // cross at (36, 34), just under the sparks' centre. The swing is added on one side and
        // subtracted on the other, so the blades move as mirror images.
        for (int side = 0; side < 2; ++side) {
            // Save and restore keep one sword's translate and rotate from carrying over into the
            // other.
            cairo_save(cr);
            cairo_translate(cr, side ? 60 : 12, 58);
            cairo_rotate(cr, side ? -M_PI * 0.75 - swing : -M_PI * 0.25 + swing);
            Sword(cr, 44, 5);
            cairo_restore(cr);
        }
        // Sparks appear only on even frames, so they flash on and off. Each one is a ray from
        // radius 2 out to a random 4–14 around (36, 30).
        if (frame % 2 == 0)
            for (int i = 0; i < 6; ++i) {
                const double a = sparks.Real(0, 2 * M_PI), r = sparks.Real(4, 14);
                cairo_move_to(cr, 36 + std::cos(a) * 2, 30 + std::sin(a) * 2);
                cairo_line_to(cr, 36 + std::cos(a) * r, 30 + std::sin(a) * r);
                SetColour(cr, 0xFFE070);
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            }
    });
}

// A heater shield in the owner's colour with two crossed swords.
TPicture FightMarker(uint32_t colour) {
    TCanvas canvas(40, 40);
    cairo_t* cr = canvas.Cr();
    // The shield's two curves meet at its point, (20, 36), at the bottom of the 40 x 40 canvas.
    cairo_move_to(cr, 8, 6);
    cairo_line_to(cr, 32, 6);
    cairo_curve_to(cr, 32, 22, 28, 30, 20, 36);
    cairo_curve_to(cr, 12, 30, 8, 22, 8, 6);
    cairo_close_path(cr);
    FillOutlined(cr, colour, 1.5);
    for (int side = 0; side < 2; ++side) {
        cairo_save(cr);
        // The small swords have their hilts at the shield's lower corners and cross over its face,
        // as in Skirmish.
        cairo_translate(cr, side ? 31 : 9, 31);
        cairo_rotate(cr, side ? -M_PI * 0.75 : -M_PI * 0.25);
        Sword(cr, 28, 3.2);
        cairo_restore(cr);
    }
    return canvas.Picture();
}

// A gilt scroll in a corner, 16 x 16: corner 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right.
TPicture Flourish(int corner) {
    TCanvas canvas(16, 16);
    cairo_t* cr = canvas.Cr();
    // The picture is mirrored so the top-left drawing serves every corner. For corner 3, the
    // canvas is translated to (16, 16) and scaled by (−1, −1), so the path point (2, 2) lands at
    // (14, 14).
    cairo_translate(cr, corner % 2 ? 16 : 0, corner >= 2 ? 16 : 0);
    cairo_scale(cr, corner % 2 ? -1 : 1, corner >= 2 ? -1 : 1);
    // Two subpaths are drawn: an L-shaped border along the corner's edges and a curl inside it.
    // Both are stroked together.
    cairo_move_to(cr, 2, 15);
    cairo_line_to(cr, 2, 2);
    cairo_line_to(cr, 15, 2);
    cairo_move_to(cr, 5, 13);
    cairo_curve_to(cr, 5, 7, 7, 5, 13, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, 0x2A1808);
    cairo_set_line_width(cr, 3);
    // A wide dark stroke goes under a narrower gold one drawn on the same path, which leaves a
    // dark edge around the gold.
    cairo_stroke_preserve(cr);
    SetColour(cr, Gold, 1.2);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // (8, 8) is the canvas centre, so every mirror leaves the red stud in the same place.
    Ellipse(cr, 8, 8, 2.2, 2.2);
    FillOutlined(cr, 0xC03020, 0.8);
    return canvas.Picture();
}

} // namespace

void DrawSpareCommonSprites(TLibrary& library) {
    using namespace CommonSlot;
    // The pressed button is a single frame with a gold seam down its middle at x = 14. Every
    // KeyedOptions point in this function is half the sprite's width and height.
    library.Add(SpellBookButtonPressed,
                DrawFrames(28, 28, 1,
                           [](cairo_t* cr, int) {
                               RoundedRect(cr, 2, 2, 24, 25, 3);
                               FillOutlined(cr, 0x3A1A50, 1.5);
                               cairo_move_to(cr, 14, 2);
                               cairo_line_to(cr, 14, 27);
                               SetColour(cr, Gold, 0.8);
                               cairo_set_line_width(cr, 1.5);
                               cairo_stroke(cr);
                           }),
                KeyedOptions(14, 14));
    library.Add(FightOnMap, Skirmish(), KeyedOptions(36, 36));
    // There is one marker per entry of PlayerColours, numbered on from FirstFightMarker, so the
    // number of slots follows the size of that list.
    for (uint32_t owner = 0; owner < PlayerColours.size(); ++owner)
        library.Add(FirstFightMarker + owner, {FightMarker(PlayerColours[owner])},
                    KeyedOptions(20, 20));
    // Corner numbers are passed through unchanged, so FirstFlourish + 0 to + 3 are top-left,
    // top-right, bottom-left and bottom-right.
    for (uint32_t corner = 0; corner < 4; ++corner)
        library.Add(FirstFlourish + corner, {Flourish(int(corner))}, KeyedOptions());
    library.Add(ValueBarTrack,
                DrawFrames(8, 46, 1,
                           [](cairo_t* cr, int) {
                               cairo_rectangle(cr, 0, 0, 8, 46);
                               // The horizontal gradient is dark at both edges and lighter in the
                               // middle, so the empty track looks like a groove.
                               cairo_pattern_t* well = cairo_pattern_create_linear(0, 0, 8, 0);
                               cairo_pattern_add_color_stop_rgb(well, 0, 0.03, 0.02, 0.01);
                               cairo_pattern_add_color_stop_rgb(well, 0.5, 0.16, 0.11, 0.07);
                               cairo_pattern_add_color_stop_rgb(well, 1, 0.05, 0.03, 0.02);
                               cairo_set_source(cr, well);
                               cairo_fill(cr);
                               cairo_pattern_destroy(well);
                           }),
                KeyedOptions());
}

} // namespace Content
