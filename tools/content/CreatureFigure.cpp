/*
 * Draws one humanoid creature with cairo in figure units: ground at y = 0, hip at -26, shoulder at
 * -46, head centre at -54, and x = 0 down the middle. DrawFigure applies the pose's bob and fall,
 * then hands on to Humanoid, which paints back to front for the view: far limbs, cape, robe or
 * legs and torso, Head, then near arms. Each arm is a Limb whose end point becomes the grip passed
 * to Weapon, and the shield arm may add a Shield. Every straight stroke goes through Line, which
 * lays a wider underlay beneath the segment.
 */
#include "tools/content/CreatureFigure.h"

#include "tools/content/Canvas.h"

#include <cmath>

namespace Content {

namespace {

constexpr uint32_t Steel = 0xC8CCD8, Wood = 0x7A5030, Ink = 0x181010;

// Strokes the segment twice: first 1.6 units wider with SetColour's 0.3 variant of the colour,
// then at the given width in the plain colour on top. The path is rebuilt for the second pass
// because cairo_stroke clears it.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t colour, double width) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColour(cr, colour, 0.3);
    cairo_set_line_width(cr, width + 1.6);
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A limb from (x, y) at angle (radians from straight down, positive forward) of length.
void Limb(cairo_t* cr, double x, double y, double angle, double length, uint32_t colour,
          double width, double& endX, double& endY) {
    // Angle 0 points straight down and pi/2 straight forward (+x); e.g. angle 0.3 with length 18
    // ends about 5.3 forward and 17.2 below the start. The end point is returned so the caller can
    // hang a hand item on it.
    endX = x + std::sin(angle) * length;
    endY = y + std::cos(angle) * length;
    Line(cr, x, y, endX, endY, colour, width);
}

void Weapon(cairo_t* cr, TWeapon weapon, double x, double y, double angle, uint32_t trim) {
    // angle: direction the weapon points (radians from straight up, positive forward).
    const double ux = std::sin(angle), uy = -std::cos(angle);
    // (ux, uy) is the unit direction of the weapon and (-uy, ux) its perpendicular, used for
    // guards, blades and prong spacing; along(d) gives the point d units from the hand, negative d
    // lying behind the grip.
    const auto along = [&](double d, double& px, double& py) {
        px = x + ux * d;
        py = y + uy * d;
    };
    double tx, ty, bx, by;
    switch (weapon) {
    case TWeapon::SwordShield:
        along(22, tx, ty);
        Line(cr, x, y, tx, ty, Steel, 2.2);
        // Crossguard 8 units across, perpendicular to the blade and centred on the hand.
        Line(cr, x - uy * 4, y + ux * 4, x + uy * 4, y - ux * 4, trim, 2);
        break;
    case TWeapon::SpearShield:
    case TWeapon::Lance:
        along(38, tx, ty);
        // The shaft runs 12 behind the grip; the head is a triangle 5.2 wide at the shaft tip with
        // its point 9 further on.
        along(-12, bx, by);
        Line(cr, bx, by, tx, ty, Wood, 2.2);
        cairo_move_to(cr, tx - uy * 2.6, ty + ux * 2.6);
        cairo_line_to(cr, tx + ux * 9, ty + uy * 9);
        cairo_line_to(cr, tx + uy * 2.6, ty - ux * 2.6);
        cairo_close_path(cr);
        FillOutlined(cr, Steel, 1);
        break;
    case TWeapon::HolySymbol: {
        // A staff crowned with a gold sun ring and its rays.
        along(34, tx, ty);
        along(-14, bx, by);
        Line(cr, bx, by, tx, ty, 0xE8E0C8, 2.2);
        // The sun sits 6 units beyond the shaft's end (40 against 34); the 8 rays, 45 degrees
        // apart, run from radius 5 to 9, just outside the 5.5 ring.
        const double cx = x + ux * 40, cy = y + uy * 40;
        for (int ray = 0; ray < 8; ++ray) {
            const double a = ray * M_PI / 4;
            Line(cr, cx + std::cos(a) * 5, cy + std::sin(a) * 5, cx + std::cos(a) * 9,
                 cy + std::sin(a) * 9, trim, 1.4);
        }
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, 5.5, 0, 2 * M_PI);
        // One preserved path stroked twice: 4 wide with the 0.4 variant, then 2.2 wide with the
        // 1.2 variant over it.
        SetColour(cr, trim, 0.4);
        cairo_set_line_width(cr, 4);
        cairo_stroke_preserve(cr);
        SetColour(cr, trim, 1.2);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        break;
    }
    case TWeapon::Staff:
        along(40, tx, ty);
        along(-14, bx, by);
        Line(cr, bx, by, tx, ty, Wood, 2.4);
        Ellipse(cr, tx, ty, 3.5, 3.5);
        FillOutlined(cr, trim, 1);
        break;
    case TWeapon::Club:
        along(30, tx, ty);
        Line(cr, x, y, tx, ty, Wood, 4);
        Ellipse(cr, tx, ty, 6, 6);
        FillOutlined(cr, Wood, 1.2);
        break;
    case TWeapon::Axe:
        along(26, tx, ty);
        Line(cr, x, y, tx, ty, Wood, 2.4);
        cairo_move_to(cr, tx, ty);
        // The blade reaches 9 units out along the perpendicular and spans from 4 ahead to 6 back
        // along the haft; pointing straight up, it juts toward +x.
        cairo_line_to(cr, tx + uy * -9 + ux * 4, ty - ux * -9 + uy * 4);
        cairo_line_to(cr, tx + uy * -9 - ux * 6, ty - ux * -9 - uy * 6);
        cairo_close_path(cr);
        FillOutlined(cr, trim, 1);
        break;
    case TWeapon::Pitchfork:
        along(36, tx, ty);
        along(-10, bx, by);
        Line(cr, bx, by, tx, ty, Wood, 2);
        for (int prong = -1; prong <= 1; ++prong) {
            // Three steel prongs at -3, 0 and 3 across the shaft tip, each 7 long.
            const double px = tx - uy * prong * 3, py = ty + ux * prong * 3;
            Line(cr, px, py, px + ux * 7, py + uy * 7, Steel, 1.2);
        }
        break;
    case TWeapon::Bow: {
        // Held upright in front of the hand.
        cairo_arc(cr, x - 8, y, 16, -M_PI / 3, M_PI / 3);
        SetColour(cr, Wood, 0.8);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        Line(cr, x, y - 14, x, y + 14, 0xE0E0D0, 0.6);
        break;
    }
    case TWeapon::None:
        break;
    }
}

// Shield 14 * scale wide, top edge at y - 9 and point at y + 11; scale narrows only the width, and
// Humanoid passes 0.6 in profile.
void Shield(cairo_t* cr, double x, double y, double scale, uint32_t colour, uint32_t trim) {
    cairo_move_to(cr, x - 7 * scale, y - 9);
    cairo_line_to(cr, x + 7 * scale, y - 9);
    cairo_curve_to(cr, x + 7 * scale, y + 3, x + 3 * scale, y + 8, x, y + 11);
    cairo_curve_to(cr, x - 3 * scale, y + 8, x - 7 * scale, y + 3, x - 7 * scale, y - 9);
    cairo_close_path(cr);
    FillOutlined(cr, colour, 1.2);
    Line(cr, x, y - 7, x, y + 7, trim, 1.6);
}

void Head(cairo_t* cr, const TCreatureLook& look, TView view, double x, double y) {
    // side covers both profile views, face only Front and Side, so Back and SideAway show no eyes,
    // beard, tusks or mouth.
    const bool side = view == TView::Side || view == TView::SideAway;
    const bool face = view == TView::Front || view == TView::Side;
    // Hoods and veils first draw a larger shape behind the head, nudged 1 back in profile.
    if (look.Head == THead::Hood || look.Head == THead::Veil) {
        Ellipse(cr, x - (side ? 1 : 0), y - 1, 9, 10);
        FillOutlined(cr, look.Main, 1.2);
    }
    Ellipse(cr, x, y, 7, 7.5);
    FillOutlined(cr, look.Head == THead::Skull ? look.Main : look.Skin, 1.2);
    if (face) {
        // In profile one eye sits 4 forward; front-on two sit 2.8 either side. Both are filled
        // together in Ink.
        const double ex = side ? x + 4 : x;
        if (side) {
            Ellipse(cr, ex, y - 1, 1.2, 1.4);
        } else {
            Ellipse(cr, x - 2.8, y - 1, 1.2, 1.4);
            Ellipse(cr, x + 2.8, y - 1, 1.2, 1.4);
        }
        SetColour(cr, Ink);
        cairo_fill(cr);
    }
    switch (look.Head) {
    case THead::Helmet:
    case THead::PlumedHelmet:
    case THead::Horned:
        // Upper half-disc: angles pi to 2 pi pass over the top because cairo's y grows downward.
        cairo_arc(cr, x, y - 1, 8, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        FillOutlined(cr, look.Head == THead::Horned ? 0x6A6A70 : Steel, 1.2);
        if (look.Head == THead::PlumedHelmet) {
            // The plume curves back to x - 14, behind the head of the right-facing profile.
            cairo_move_to(cr, x, y - 9);
            cairo_curve_to(cr, x - 4, y - 20, x - 12, y - 16, x - 14, y - 8);
            cairo_curve_to(cr, x - 8, y - 12, x - 4, y - 12, x, y - 9);
            FillOutlined(cr, 0xC02828, 1);
        }
        if (look.Head == THead::Horned) {
            for (int sideSign : {-1, 1}) {
                // In profile the -1 horn is skipped, leaving only the forward one.
                if (side && sideSign < 0)
                    continue;
                cairo_move_to(cr, x + sideSign * 6, y - 5);
                cairo_curve_to(cr, x + sideSign * 12, y - 8, x + sideSign * 13, y - 14,
                               x + sideSign * 10, y - 18);
                cairo_curve_to(cr, x + sideSign * 10, y - 12, x + sideSign * 7, y - 9,
                               x + sideSign * 3, y - 8);
                FillOutlined(cr, 0xE8E0C8, 1);
            }
        }
        break;
    case THead::WizardHat:
        // Brim 22 wide at y - 4; apex 22 above it and 2 forward.
        cairo_move_to(cr, x - 11, y - 4);
        cairo_line_to(cr, x + 11, y - 4);
        cairo_line_to(cr, x + 2, y - 26);
        cairo_close_path(cr);
        FillOutlined(cr, look.Main, 1.2);
        Line(cr, x - 11, y - 4, x + 11, y - 4, look.Trim, 1.6);
        if (face) { // a white beard
            // The beard shifts 4 forward in profile, matching the eye.
            cairo_move_to(cr, x - 5 + (side ? 4 : 0), y + 2);
            cairo_line_to(cr, x + 5 + (side ? 4 : 0), y + 2);
            cairo_line_to(cr, x + (side ? 4 : 0), y + 14);
            cairo_close_path(cr);
            FillOutlined(cr, 0xF0F0F0, 1);
        }
        break;
    case THead::Hood:
        // Seen from behind or side-away, the hood is painted over the whole head.
        if (!face) {
            Ellipse(cr, x, y, 8, 8.5);
            FillOutlined(cr, look.Main, 1.2);
        }
        break;
    case THead::Veil:
        cairo_arc(cr, x, y - 1, 8.5, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        FillOutlined(cr, look.Main, 1);
        Ellipse(cr, x, y - 9, 3, 3);
        FillOutlined(cr, look.Trim, 1);
        break;
    case THead::StrawHat:
        Ellipse(cr, x, y - 5, 12, 3);
        FillOutlined(cr, 0xD8C070, 1);
        cairo_arc(cr, x, y - 6, 6, M_PI, 2 * M_PI);
        FillOutlined(cr, 0xD8C070, 1);
        break;
    case THead::Bare:
        if (look.Size > 1.2) { // a troll's heavy brow and tusks
            Line(cr, x - 6, y - 3, x + 6, y - 3, look.Skin, 2.2);
            if (face) {
                Line(cr, x - 3 + (side ? 4 : 0), y + 4, x - 3 + (side ? 4 : 0), y + 1, 0xF0F0E0,
                     1.2);
                // In profile one tusk, shifted 4 forward; front-on a second at x + 3.
                if (!side)
                    Line(cr, x + 3, y + 4, x + 3, y + 1, 0xF0F0E0, 1.2);
            }
        }
        break;
    case THead::Skull:
        if (face) {
            Line(cr, x - 3 + (side ? 4 : 0), y + 5, x + 3, y + 5, Ink, 1);
        }
        break;
    }
}

void Humanoid(cairo_t* cr, const TCreatureLook& look, TView view, const TPose& pose) {
    const bool bones = look.Body == TBody::Bones;
    const bool robed = look.Body == TBody::Robed;
    const bool side = view == TView::Side || view == TView::SideAway;
    // Legs 26 long from the hip reach the ground at y = 0.
    const double hipY = -26, shoulderY = -46, headY = -54;
    // swing spans ±0.5 radians over one step; e.g. Walk 0.25 gives 0.5. Standing still it is 0.
    const double swing = pose.Moving ? std::sin(pose.Walk * 2 * M_PI) * 0.5 : 0;
    // Size over 1.2 gives 7-wide limbs, otherwise 5; bones stay 2.2 at any size.
    const double limbWidth = bones ? 2.2 : look.Size > 1.2 ? 7 : 5;
    double ex, ey;
    // Arm angles: back arm and front (weapon) arm.
    double weaponArm = 0.3 + pose.Strike * 1.4 - pose.Cast * 2.2;
    // Angles as in Limb. Strike 1 takes the weapon arm to 1.7 rad, past horizontal forward; Cast 1
    // takes it to -1.9 rad, up and back. The shield arm swings against the legs.
    double shieldArm = 0.2 - swing * 0.6 - pose.Cast * 2.4;
    if (pose.Moving)
        weaponArm += swing * 0.5;

    // Front and back views: both legs straight down from x = ±5.
    const auto legs = [&] {
        for (double x : {-5.0, 5.0})
            Limb(cr, x, hipY, 0, 26, look.Legs, limbWidth, ex, ey);
    };
    const auto weaponHand = [&](double x) {
        const double outward = x < 0 ? -1 : 1;
        // Side views use weaponArm; front and back spread the arm outward, its sign taken from x,
        // so it mirrors between x = -11 and 11.
        const double armAngle =
            side ? weaponArm : outward * (0.2 + pose.Strike * 0.5 + pose.Cast * 2.2);
        Limb(cr, x, shoulderY, armAngle, 18, look.Skin, limbWidth * 0.8, ex, ey);
        // In profile the weapon tilts forward with Strike and back while casting; front and back
        // only lean it 0.25 outward.
        const double pointing = side ? 0.5 + pose.Strike * 1.3 - pose.Cast * 0.4 : outward * 0.25;
        Weapon(cr, look.Weapon, ex, ey, pointing, look.Trim);
        if (pose.Cast > 0) {
            // Glow of radius 10 on the hand: pale yellow at alpha 0.9 * Cast in the middle, fading
            // to transparent blue at the rim. The pattern is destroyed once the fill has used it.
            cairo_pattern_t* glow = cairo_pattern_create_radial(ex, ey, 0, ex, ey, 10);
            cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.8, 0.9 * pose.Cast);
            cairo_pattern_add_color_stop_rgba(glow, 1, 0.3, 0.6, 1, 0);
            cairo_set_source(cr, glow);
            Ellipse(cr, ex, ey, 10, 10);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
        }
    };
    const auto shieldHand = [&](double x, bool front) {
        Limb(cr, x, shoulderY, side ? shieldArm : 0.15, 17, look.Skin, limbWidth * 0.8, ex, ey);
        // A shield only for the two shield weapons and only when front is set; in profile it moves
        // 3 forward. Skeletons carry a fixed brown one, others Trim with a Main stripe.
        if ((look.Weapon == TWeapon::SwordShield || look.Weapon == TWeapon::SpearShield) && front)
            Shield(cr, ex + (side ? 3 : 0), ey - 4, side ? 0.6 : 1.0, bones ? 0x7A5A3A : look.Trim,
                   look.Main);
    };

    // Back view: both arms go down before the torso, which then covers them.
    if (view == TView::Back) {
        weaponHand(-11);
        shieldHand(11, true);
    }
    if (side) {
        // Far side first: the other leg and the shield arm.
        Limb(cr, 0, hipY, -swing, 26, look.Legs, limbWidth, ex, ey);
        // In Side this pass draws the far arm bare and the shield comes later, in front of the
        // body; in SideAway the shield shows here, behind it.
        shieldHand(-2, view == TView::SideAway);
    }
    if (look.Cape) {
        cairo_move_to(cr, -9, shoulderY);
        cairo_line_to(cr, 9, shoulderY);
        // Cape from the shoulders to y = -6, flaring back to -16..-4 in profile or to ±13
        // front-on. Staff bearers wear it in Trim, others in a fixed blue.
        cairo_line_to(cr, side ? -4 : 13, -6);
        cairo_line_to(cr, side ? -16 : -13, -6);
        cairo_close_path(cr);
        FillOutlined(cr, look.Weapon == TWeapon::Staff ? look.Trim : 0x2A40A0, 1.2);
    }
    if (robed) {
        const double half = side ? 9 : 12;
        cairo_move_to(cr, -half * 0.6, shoulderY);
        cairo_line_to(cr, half * 0.6, shoulderY);
        // With no legs, the robe's hem slides with the step by swing * 3, at most 1.5 units.
        cairo_line_to(cr, half + (pose.Moving ? swing * 3 : 0), 0);
        cairo_line_to(cr, -half + (pose.Moving ? swing * 3 : 0), 0);
        cairo_close_path(cr);
        FillOutlined(cr, look.Main, 1.4);
        Line(cr, -half * 0.2, shoulderY + 6, -half * 0.2, -2, look.Trim, 1.6);
    } else {
        // In profile the near leg, swinging opposite the far one, is drawn over it.
        if (side)
            Limb(cr, 0, hipY, swing, 26, look.Legs, limbWidth, ex, ey);
        else
            legs();
        const double half = bones ? 5 : side ? 7 : 10;
        const double width = look.Size > 1.2 ? 1.4 : 1.0;
        // Torso from y = -48 to -22 (height 26); half-width 5, 7 or 10, times 1.4 for big bodies,
        // so a front-on troll is 28 wide.
        RoundedRect(cr, -half * width, shoulderY - 2, 2 * half * width, hipY - shoulderY + 6, 4);
        FillOutlined(cr, look.Main, 1.4);
        if (bones) {
            // Four ribs, 4 apart from y = -43 to -31, each 14 wide.
            for (int rib = 0; rib < 4; ++rib)
                Line(cr, -7, shoulderY + 3 + rib * 4, 7, shoulderY + 3 + rib * 4, look.Main, 1.2);
        } else {
            Line(cr, -half * width, hipY + 1, half * width, hipY + 1, look.Trim, 2.4); // belt
        }
    }
    // Head nudged 1 forward in profile.
    Head(cr, look, view, side ? 1 : 0, headY);
    // Front view: both arms come after the head, so they lie over the body.
    if (view == TView::Front) {
        shieldHand(11, true);
        weaponHand(-11);
    }
    if (side) {
        // In profile the weapon arm is nearest and drawn last, with the Side view's shield arm
        // after it.
        weaponHand(1);
        if (view == TView::Side)
            shieldHand(2, true);
    }
}

} // namespace

void DrawFigure(cairo_t* cr, const TCreatureLook& look, TView view, const TPose& pose) {
    // save/restore keep the bob, rotation and any source set inside from reaching the caller.
    cairo_save(cr);
    cairo_translate(cr, 0, pose.Bob);
    // Topples about the feet and lies at full length, so it reads as fallen in every view.
    if (pose.Fall > 0)
        cairo_rotate(cr, -pose.Fall * M_PI / 2);
    Humanoid(cr, look, view, pose);
    cairo_restore(cr);
}

} // namespace Content
