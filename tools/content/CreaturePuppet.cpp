/*
 * Builds a creature from 3D balls, spots, tapered limbs and flat plates, projects each onto a
 * slanted top-down view as it is added, and paints them back to front. The constructor fixes a
 * heading, a roll about a pivot height and a drop; Ball, Spot, Limb and Plate run Project for each
 * point and store screen coordinates with a depth. Draw lays one dark silhouette under every part
 * but spots, then sorts by depth and fills each part with a thin outline. Draw empties the list,
 * so parts must be added again before each draw.
 */
#include "tools/content/CreaturePuppet.h"

#include "tools/content/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Content {

namespace {

// The map is seen from above at a slant: ground depth is foreshortened, heights are not.
constexpr double GroundSquash = 0.45;
constexpr uint32_t OutlineColour = 0x140C08;

} // namespace

TPuppet::TPuppet(double heading, double roll, double pivot, double drop)
    : FCos(std::cos(heading)), FSin(std::sin(heading)),
      // Falls away from the viewer, so that it lies inside the picture.
      FRollCos(std::cos(roll)), FRollSin(std::sin(FCos > 1e-6 ? -roll : roll)), FPivot(pivot),
      FDrop(drop) {}

// Screen position only; the depth is discarded.
void TPuppet::Locate(TPoint3 p, double& x, double& y) const {
    double depth;
    Project(p, x, y, depth);
}

void TPuppet::Project(TPoint3 p, double& x, double& y, double& depth) const {
    // Roll turns the Y and height plane about the pivot height and drop lowers the result; heading
    // then turns X and the rolled side axis on the ground. Ground depth is squashed by 0.45,
    // height is not, and larger depth (lower on screen or higher up) draws later. E.g. with no
    // heading, roll, pivot or drop, (0, 0, 10) lands at (0, -10) with depth 4.5.
    const double z = p.Z - FPivot;
    const double side = p.Y * FRollCos - z * FRollSin;
    const double up = p.Y * FRollSin + z * FRollCos + FPivot - FDrop;
    const double gx = p.X * FCos + side * FSin;
    const double gy = p.X * FSin - side * FCos;
    x = gx;
    y = gy * GroundSquash - up;
    depth = gy + up * GroundSquash;
}

void TPuppet::Ball(TPoint3 centre, double radius, uint32_t colour) {
    TPart part{TPart::TKind::Ball, {0, 0}, radius, radius, 0, colour, int(FParts.size())};
    Project(centre, part.Xy[0], part.Xy[1], part.Depth);
    FParts.push_back(std::move(part));
}

void TPuppet::Spot(TPoint3 centre, double radius, uint32_t colour) {
    TPart part{TPart::TKind::Spot, {0, 0}, radius, radius, 0, colour, int(FParts.size())};
    Project(centre, part.Xy[0], part.Xy[1], part.Depth);
    // Lifted 1.5 in depth so a spot sorts after the part it sits on.
    part.Depth += 1.5;
    FParts.push_back(std::move(part));
}

void TPuppet::Limb(TPoint3 from, TPoint3 to, double fromRadius, double toRadius, uint32_t colour) {
    TPart part{TPart::TKind::Limb, {0, 0, 0, 0}, fromRadius, toRadius, 0, colour,
               int(FParts.size())};
    double d0, d1;
    Project(from, part.Xy[0], part.Xy[1], d0);
    Project(to, part.Xy[2], part.Xy[3], d1);
    // A limb sorts by the mean depth of its two ends.
    part.Depth = (d0 + d1) / 2;
    FParts.push_back(std::move(part));
}

void TPuppet::Plate(const std::vector<TPoint3>& corners, uint32_t colour) {
    TPart part{TPart::TKind::Plate, {}, 0, 0, 0, colour, int(FParts.size())};
    for (const TPoint3& corner : corners) {
        double x, y, d;
        Project(corner, x, y, d);
        part.Xy.push_back(x);
        part.Xy.push_back(y);
        // Depth is the mean over the corners; with no corners it stays 0.
        part.Depth += d / double(corners.size());
    }
    FParts.push_back(std::move(part));
}

void TPuppet::Path(cairo_t* cr, const TPart& part) const {
    const double* p = part.Xy.data();
    switch (part.Kind) {
    case TPart::TKind::Ball:
    case TPart::TKind::Spot:
        cairo_new_sub_path(cr);
        cairo_arc(cr, p[0], p[1], part.R0, 0, 2 * M_PI);
        break;
    case TPart::TKind::Limb: {
        const double dx = p[2] - p[0], dy = p[3] - p[1];
        const double length = std::hypot(dx, dy);
        const double r0 = part.R0, r1 = part.R1;
        cairo_new_sub_path(cr);
        // When the centres are no farther apart than the radii differ, acos below would get an
        // argument past 1, so only the larger circle is drawn.
        if (length <= std::abs(r0 - r1) + 1e-6) {
            // One end swallows the other: seen end on.
            if (r0 >= r1)
                cairo_arc(cr, p[0], p[1], r0, 0, 2 * M_PI);
            else
                cairo_arc(cr, p[2], p[3], r1, 0, 2 * M_PI);
            break;
        }
        // The two circles joined along their outer tangents.
        const double along = std::atan2(dy, dx);
        // spread is the angle from the axis to the tangent points; e.g. r0 4, r1 2, length 10
        // gives acos(0.2) ≈ 1.37 rad. The first arc goes the long way round the start circle, the
        // second the short way round the end, and closing joins them along both tangents.
        const double spread = std::acos((r0 - r1) / length);
        cairo_arc(cr, p[0], p[1], r0, along + spread, along - spread + 2 * M_PI);
        cairo_arc(cr, p[2], p[3], r1, along - spread, along + spread);
        cairo_close_path(cr);
        break;
    }
    case TPart::TKind::Plate:
        cairo_new_sub_path(cr);
        // After cairo_new_sub_path there is no current point, so the first cairo_line_to acts as a
        // move.
        for (size_t i = 0; i + 1 < part.Xy.size(); i += 2)
            cairo_line_to(cr, p[i], p[i + 1]);
        cairo_close_path(cr);
        break;
    }
}

void TPuppet::Draw(cairo_t* cr, double outline) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // One dark silhouette around the whole creature keeps its outline readable when small.
    for (const TPart& part : FParts)
        if (part.Kind != TPart::TKind::Spot)
            Path(cr, part);
    SetColour(cr, OutlineColour);
    // Stroking at twice outline leaves a border of width outline outside the merged shapes; the
    // winding fill then covers their union and the stroke's inner half.
    cairo_set_line_width(cr, 2 * outline);
    cairo_stroke_preserve(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    // Ascending depth puts far parts first; stable_sort keeps the order of adding among equal
    // depths.
    std::stable_sort(FParts.begin(), FParts.end(),
                     [](const TPart& a, const TPart& b) { return a.Depth < b.Depth; });
    for (const TPart& part : FParts) {
        Path(cr, part);
        // Spots get a flat fill and no outline; other parts are lit by FillLit and edged at half
        // the outline width with SetColour's (1, 0.7) variant.
        if (part.Kind == TPart::TKind::Spot) {
            SetColour(cr, part.Colour);
            cairo_fill(cr);
            continue;
        }
        FillLit(cr, part.Colour);
        SetColour(cr, OutlineColour, 1, 0.7);
        cairo_set_line_width(cr, outline * 0.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The parts are used up by this draw.
    FParts.clear();
}

} // namespace Content
