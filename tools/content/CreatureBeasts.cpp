// The four-legged, eight-legged and mounted creatures, modelled as solid puppets.
#include "tools/content/Canvas.h"
#include "tools/content/ContentIds.h"
#include "tools/content/CreatureFigure.h"
#include "tools/content/CreaturePuppet.h"

#include <algorithm>
#include <cmath>

namespace Content {

namespace {

// Fixed colours: Steel for the lance head, Wood for its shaft, Dark for hooves, eyes and the visor
// slit.
constexpr uint32_t Steel = 0xC8CCD8, Wood = 0x7A5030, Dark = 0x181010;

// Scales each of the three channels by factor and truncates, clamping at 255, so factors above 1
// lighten; any top byte is dropped. Example: Shade(0x7A5030, 0.8) gives 122*0.8=97.6→97,
// 80*0.8=64, 48*0.8=38.4→38, that is 0x614026.
uint32_t Shade(uint32_t rgb, double factor) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double c = double(rgb >> shift & 0xFF) * factor;
        out |= uint32_t(std::min(255.0, c)) << shift;
    }
    return out;
}

// Step phase of one leg: the swing forward (radians) and how high the foot is lifted.
struct TStep {
    // Both stay zero for a creature that is not moving.
    double Swing = 0, Lift = 0;
};
// offset shifts the leg's place in the walk cycle, and 0.5 puts it in opposite phase. The foot
// lifts only while cos is positive. Example: Walk 0 and offset 0 give no swing and the full lift;
// Walk 0.25 gives the full swing forward with the foot on the ground.
TStep StepOf(const TPose& pose, double offset, double amplitude, double lift) {
    if (!pose.Moving)
        return {};
    const double a = 2 * M_PI * (pose.Walk + offset);
    return {std::sin(a) * amplitude, std::max(0.0, std::cos(a)) * lift};
}

// A leg from its root down to the ground in two parts; the joint bends forward (hind
// legs, knee) or back (front legs, elbow).
void Leg(TPuppet& puppet, TPoint3 root, double upper, double lower, double bend, TStep step,
         double r0, double r1, uint32_t colour, uint32_t foot) {
    // The upper segment hangs at swing plus bend from the vertical; the joint is raised by half
    // the lift.
    const double a = step.Swing;
    const TPoint3 joint{root.X + std::sin(a + bend) * upper, root.Y,
                        root.Z - std::cos(a + bend) * upper + step.Lift * 0.5};
    // The foot sits forward of or behind the joint by the horizontal part of the lower segment,
    // found with Pythagoras and shrunk to 40%; if the joint is higher than the segment is long, dx
    // is 0 and the foot lands straight below. Example: the wolf's standing front leg has its root
    // at Z 18, so the joint is at X≈9.53, Z≈8.31 and dx=√(10.5²−8.31²)≈6.42, which puts the foot
    // at X≈12.1 under the root.
    const double reach = std::max(0.0, joint.Z - step.Lift);
    const double dx = std::sqrt(std::max(0.0, lower * lower - reach * reach));
    const TPoint3 end{joint.X - (bend > 0 ? dx : -dx) * 0.4 + std::sin(a) * 2, root.Y, step.Lift};
    // The two segments taper from r0 through the average of r0 and r1 to r1, so the joint radius
    // matches on both sides.
    puppet.Limb(root, joint, r0, (r0 + r1) / 2, colour);
    puppet.Limb(joint, end, (r0 + r1) / 2, r1, colour);
    // The foot ball sits slightly ahead of the leg's end, raised by 0.6 of r1.
    puppet.Ball({end.X + 0.6, end.Y, end.Z + r1 * 0.6}, r1 * 1.15, foot);
}

// Drawn in canvas coordinates after the puppet, so it lies over the figure; strength scales the
// alpha and nothing is drawn when it is zero or less.
void Glow(cairo_t* cr, double x, double y, double radius, double strength) {
    if (strength <= 0)
        return;
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.85, 0.95 * strength);
    cairo_pattern_add_color_stop_rgba(glow, 0.4, 0.6, 0.8, 1, 0.6 * strength);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.3, 0.5, 1, 0);
    cairo_set_source(cr, glow);
    Ellipse(cr, x, y, radius, radius);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

// A low long hunter: pointed snout, upright ears, a bushy tail; bites with a lunge,
// howls to cast, rolls onto its side to die.
void Wolf(cairo_t* cr, const TCreatureLook& look, double heading, const TPose& pose) {
    // Fall from 0 to 1 turns into a second argument of 0 to a quarter turn; the third and fourth
    // arguments go to the puppet as they stand.
    TPuppet puppet(heading, pose.Fall * M_PI / 2, 20, pose.Fall * 12);
    const double lunge = pose.Strike * 7;
    const double breathe = pose.Bob * 0.5;
    const double howl = pose.Cast;
    const uint32_t fur = look.Main, dark = look.Legs, pale = look.Skin;
    // Two bobs per walk cycle, up to 1.2 units each way; none when standing.
    const double gallop = pose.Moving ? std::sin(pose.Walk * 4 * M_PI) * 1.2 : 0;
    const double bodyZ = 21 + breathe + gallop;
    // Far to near does not matter here: the puppet sorts by depth.
    for (double side : {-1.0, 1.0}) {
        const double y = side * 4.5;
        // Front legs bend their joint back, and bend further as Strike grows; the two sides' phase
        // offsets are swapped between front and hind legs, so diagonal legs step together.
        Leg(puppet, {12 + lunge, y, bodyZ - 3}, 10, 10.5, -0.25 - pose.Strike * 0.5,
            StepOf(pose, side > 0 ? 0 : 0.5, 0.55, 4), 2.6, 1.8, dark, dark);
        Leg(puppet, {-13 + lunge * 0.4, y, bodyZ - 2}, 10, 11, 0.45,
            StepOf(pose, side > 0 ? 0.5 : 0, 0.5, 4), 3.4, 1.8, dark, dark);
    }
    // The back and a paler, lower belly run from the shoulders to the hips, and both move forward
    // with the lunge.
    puppet.Limb({13 + lunge, 0, bodyZ + 1}, {-13 + lunge * 0.4, 0, bodyZ}, 8, 6.5, fur);
    puppet.Limb({9 + lunge, 0, bodyZ - 4}, {-6 + lunge * 0.4, 0, bodyZ - 3}, 5, 4, pale);
    puppet.Ball({16 + lunge, 0, bodyZ + 3}, 7.6, fur); // the ruff
    // The tail hangs in a bushy curve and swishes as it goes.
    const double swish = pose.Moving ? std::sin(pose.Walk * 2 * M_PI) * 3 : pose.Bob;
    const double tailLift = pose.Strike * 5 + howl * 3;
    // Three tapering segments, darkening and then ending in a pale tip; tailLift raises every
    // joint alike.
    puppet.Limb({-18 + lunge * 0.4, 0, bodyZ + 1}, {-26, swish, bodyZ - 3 + tailLift}, 3, 3.8, fur);
    puppet.Limb({-26, swish, bodyZ - 3 + tailLift}, {-33, swish * 1.6, bodyZ - 8 + tailLift}, 3.8,
                2.2, Shade(fur, 0.8));
    puppet.Limb({-33, swish * 1.6, bodyZ - 8 + tailLift}, {-36, swish * 1.8, bodyZ - 12 + tailLift},
                2.2, 0.8, pale);
    // Head on a forward neck: lowered to bite, raised to howl.
    const double lift = howl * 1.0 - pose.Strike * 0.35;
    const double nx = 18 + lunge, nz = bodyZ + 4;
    // Rotates a (forward, up) offset by lift in the X–Z plane about the neck base; side passes
    // straight into Y. Example: with lift 0, onNeck(6, 7, 0) is (nx+6, 0, nz+7).
    const auto onNeck = [&](double forward, double up, double side) {
        return TPoint3{nx + forward * std::cos(lift) - up * std::sin(lift), side,
                       nz + forward * std::sin(lift) + up * std::cos(lift)};
    };
    const TPoint3 head = onNeck(6, 7, 0);
    puppet.Limb({nx - 2, 0, nz}, head, 5.5, 4.8, fur);
    puppet.Ball(head, 5.2, fur);
    const TPoint3 tip = onNeck(16, 4.5, 0);
    puppet.Limb(onNeck(8, 6, 0), tip, 3.2, 1.4, pale);
    puppet.Spot(onNeck(16.3, 5, 0), 1.2, Dark);
    // The jaw shows only when gape is above 0.2; with the attack set's strike values 0, 0.35, 1
    // and 0.5, it is missing from the first frame only.
    const double gape = std::max(pose.Strike, howl * 0.6);
    if (gape > 0.2) {
        const double open = 0.35 * gape;
        const TPoint3 jawTip{head.X + 10 * std::cos(lift - open), 0,
                             head.Z - 3 + 10 * std::sin(lift - open)};
        puppet.Limb({head.X + 1, 0, head.Z - 3}, jawTip, 2.4, 1.1, 0xB03030);
    }
    for (double side : {-1.0, 1.0}) {
        // Yellow eyes, and an ear plate on each side whose tip rises to 19 units up the neck.
        puppet.Spot(onNeck(9, 9, side * 2.6), 0.95, 0xF0D040);
        puppet.Plate({onNeck(3, 10.5, side * 1.4), onNeck(7.5, 10.5, side * 4.4),
                      onNeck(4.5, 19, side * 4.6)},
                     Shade(fur, 0.85));
    }
    // Draw comes before Locate and Glow, so the glow covers the head it is placed over.
    puppet.Draw(cr);
    if (pose.Cast > 0) {
        double x, y;
        puppet.Locate(onNeck(14, 14, 0), x, y);
        Glow(cr, x, y, 9, pose.Cast);
    }
}

// Eight jointed legs around a small head and a round swollen body with a red mark.
void Spider(cairo_t* cr, const TCreatureLook& look, double heading, const TPose& pose) {
    // No fall argument: dying curls the legs in below instead of tipping the body.
    TPuppet puppet(heading);
    // Both attacking and casting raise the front legs.
    const double rear = std::max(pose.Strike, pose.Cast);
    const double curl = pose.Fall;
    const double bodyZ = 10 - curl * 5 + pose.Bob * 0.5;
    // Each leg's angle from the forward axis in radians, front to back; side mirrors them.
    constexpr double Angles[4] = {0.45, 1.05, 1.75, 2.4};
    for (double side : {-1.0, 1.0})
        for (int leg = 0; leg < 4; ++leg) {
            // Each leg runs a quarter cycle after the one in front of it, and the other side half
            // a cycle off, so neighbouring legs alternate.
            const double phase =
                pose.Moving ? std::sin(2 * M_PI * (pose.Walk + leg * 0.25 + (side > 0 ? 0.5 : 0)))
                            : 0;
            const double lift =
                pose.Moving
                    ? std::max(0.0, std::cos(2 * M_PI *
                                             (pose.Walk + leg * 0.25 + (side > 0 ? 0.5 : 0)))) *
                          4
                    : 0;
            const double a = Angles[leg] + phase * 0.22;
            // Only the front two pairs rise, the first far more than the second.
            const double raise = leg == 0 ? rear * 16 : leg == 1 ? rear * 6 : 0;
            // Fall pulls the knees and feet in and lifts the feet 12 units. Example: knees reach
            // out 13 and feet 23 at Fall 0, and 7 and 6 at Fall 1.
            const double kneeOut = 13 - curl * 6, footOut = 23 - curl * 17;
            const TPoint3 root{4 + std::cos(a) * 3, side * std::sin(a) * 3, bodyZ};
            const TPoint3 knee{4 + std::cos(a) * kneeOut, side * std::sin(a) * kneeOut,
                               bodyZ + 10 + raise * 0.6};
            const TPoint3 foot{4 + std::cos(a) * footOut, side * std::sin(a) * footOut,
                               lift + raise + curl * 12};
            puppet.Limb(root, knee, 1.9, 1.5, look.Legs);
            puppet.Limb(knee, foot, 1.5, 0.7, look.Legs);
            puppet.Ball(knee, 1.7, Shade(look.Main, 1.3));
        }
    const double pitch = rear * 0.35;
    const double headX = 5 + rear * 2, headZ = bodyZ + rear * 4;
    // The abdomen sits behind the legs and dips by four times the pitch as the spider rears.
    puppet.Ball({-9, 0, bodyZ + 3 - pitch * 4}, 10.5, look.Main);
    // The mark's heights of 12 to 13.8 lie just under the abdomen ball's top at 13.5, so it sits
    // on the upper surface.
    puppet.Plate({{-3.5, 0, bodyZ + 13.2},
                  {-9, 3.2, bodyZ + 13.8},
                  {-14.5, 0, bodyZ + 12},
                  {-9, -3.2, bodyZ + 13.8}},
                 look.Trim);
    puppet.Ball({headX, 0, headZ}, 6, Shade(look.Main, 1.15));
    for (double side : {-1.0, 1.0}) {
        puppet.Spot({headX + 5, side * 1.6, headZ + 2}, 1.1, 0xFF3030);
        puppet.Spot({headX + 4.2, side * 3, headZ + 3}, 0.8, 0xFF3030);
        // Fangs reach forward and close toward the middle with Strike: each tip's side offset
        // shrinks from 1.2 to 0.2.
        puppet.Limb({headX + 4.5, side * 1.6, headZ - 2},
                    {headX + 7 + pose.Strike * 4, side * (1.2 - pose.Strike), headZ - 6}, 1.4, 0.5,
                    0xE8E0D0);
    }
    puppet.Draw(cr);
    if (pose.Cast > 0) {
        double x, y;
        puppet.Locate({headX + 8, 0, headZ + 14}, x, y);
        Glow(cr, x, y, 10, pose.Cast);
    }
}

// A winged lizard: long neck, horns, spread wings, a tail that ends in a spade; breathes fire.
void Drake(cairo_t* cr, const TCreatureLook& look, double heading, const TPose& pose) {
    TPuppet puppet(heading, pose.Fall * M_PI / 2, 16, pose.Fall * 8);
    // Battle idle frames set Walk as well as Bob, so the wings beat even while the drake stands
    // still; Bob shifts the phase only slightly.
    const double flap = std::sin((pose.Walk + pose.Bob * 0.08) * 2 * M_PI);
    // Example: moving at Walk 0.25 makes flap 1 and wingUp 11; casting raises the wings further,
    // and dying folds them down.
    const double wingUp = 6 + flap * 5 + pose.Cast * 6 - pose.Fall * 10;
    const double bodyZ = 16 + pose.Bob * 0.6;
    const double strike = pose.Strike;
    for (double side : {-1.0, 1.0}) {
        Leg(puppet, {9, side * 7, bodyZ - 3}, 8, 9, -0.3, StepOf(pose, side > 0 ? 0 : 0.5, 0.5, 4),
            3.6, 2.6, look.Legs, Shade(look.Legs, 0.6));
        Leg(puppet, {-9, side * 7, bodyZ - 2}, 8, 9, 0.5, StepOf(pose, side > 0 ? 0.5 : 0, 0.5, 4),
            4.4, 2.6, look.Legs, Shade(look.Legs, 0.6));
        // Wing: bony fingers from the elbow and the membrane scalloped between them.
        const double z = bodyZ, s = side, up = wingUp;
        const TPoint3 root{4, s * 5, z + 6}, elbow{-2, s * 14, z + 20 + up};
        const TPoint3 tipA{-8, s * 28, z + 24 + up * 1.2}, tipB{-20, s * 24, z + 12 + up},
            tipC{-18, s * 11, z + 5};
        // The membrane outline runs root, elbow, the three finger tips with a scallop between
        // each, and back along the body; the fingers are drawn over it as limbs from the elbow.
        puppet.Plate({root,
                      elbow,
                      tipA,
                      {-13, s * 21, z + 14 + up * 0.8},
                      tipB,
                      {-15, s * 14, z + 8 + up * 0.4},
                      tipC,
                      {-8, s * 5, z + 5}},
                     0x6A1A0A);
        puppet.Limb(root, elbow, 2, 1.5, look.Main);
        for (const TPoint3& tip : {tipA, tipB, tipC})
            puppet.Limb(elbow, tip, 1.2, 0.5, look.Main);
    }
    puppet.Limb({11, 0, bodyZ + 1}, {-11, 0, bodyZ}, 9.5, 8, look.Main);
    puppet.Limb({8, 0, bodyZ - 4}, {-8, 0, bodyZ - 4}, 6, 5, look.Skin);
    // The tail sweeps the ground behind.
    const double sweep = pose.Moving ? std::sin(pose.Walk * 2 * M_PI) * 4 : pose.Bob * 2;
    puppet.Limb({-15, 0, bodyZ}, {-26, sweep, bodyZ - 7}, 6.5, 4, look.Main);
    // The second segment reaches down to height 4, and the spade plate lies flat around its end.
    puppet.Limb({-26, sweep, bodyZ - 7}, {-38, sweep * 2, 4}, 4, 1.5, look.Main);
    puppet.Plate({{-37, sweep * 2, 6},
                  {-42, sweep * 2 + 4, 5},
                  {-46, sweep * 2, 3},
                  {-42, sweep * 2 - 4, 5}},
                 look.Trim);
    // Neck and head, thrust forward and down to breathe.
    const TPoint3 neckTop{18 + strike * 6, 0, bodyZ + 18 - strike * 6};
    puppet.Limb({12, 0, bodyZ + 3}, neckTop, 6, 4.5, look.Main);
    const TPoint3 snout{neckTop.X + 11, 0, neckTop.Z - 2 - strike * 2};
    puppet.Limb(neckTop, snout, 5.2, 2.8, look.Main);
    for (double side : {-1.0, 1.0}) {
        puppet.Limb({neckTop.X - 1, side * 2.6, neckTop.Z + 3},
                    {neckTop.X - 8, side * 4, neckTop.Z + 9}, 1.7, 0.5, look.Trim);
        puppet.Spot({neckTop.X + 3, side * 3.2, neckTop.Z + 2.2}, 1.1, 0xFFE040);
    }
    // Four ridge spines spaced 7 apart, running back from x 8 to x −13.
    for (int spine = 0; spine < 4; ++spine) {
        const double x = 8 - spine * 7;
        puppet.Plate({{x + 2, 0, bodyZ + 8.5}, {x - 1, 0, bodyZ + 13}, {x - 3, 0, bodyZ + 8.5}},
                     look.Trim);
    }
    puppet.Draw(cr);
    // With the attack set's strike values, every frame but the first breathes fire.
    if (strike > 0.3) { // fire breath from the open jaws
        double x0, y0, x1, y1;
        puppet.Locate(snout, x0, y0);
        puppet.Locate({snout.X + 22, 0, snout.Z - 6}, x1, y1);
        const double reach = strike;
        // The flame's centre moves 60% of reach along the line from the snout to a point 22 ahead
        // and 6 below it, and its radius is 14 times reach. Example: reach 1 puts the centre 60%
        // of the way along with a radius of 14.
        const double fx = x0 + (x1 - x0) * reach * 0.6, fy = y0 + (y1 - y0) * reach * 0.6;
        cairo_pattern_t* fire = cairo_pattern_create_radial(x0, y0, 1, fx, fy, 14 * reach);
        cairo_pattern_add_color_stop_rgba(fire, 0, 1, 1, 0.6, reach);
        cairo_pattern_add_color_stop_rgba(fire, 0.5, 1, 0.5, 0.1, reach * 0.85);
        cairo_pattern_add_color_stop_rgba(fire, 1, 0.8, 0.1, 0, 0);
        cairo_set_source(cr, fire);
        Ellipse(cr, fx, fy, 14 * reach, 14 * reach);
        cairo_fill(cr);
        cairo_pattern_destroy(fire);
    }
    if (pose.Cast > 0) {
        double x, y;
        puppet.Locate({neckTop.X + 4, 0, neckTop.Z + 12}, x, y);
        Glow(cr, x, y, 10, pose.Cast);
    }
}

// The hero kind: a knight in plate on a warhorse in its caparison, lance, shield, cape
// and a gold crest.
void MountedKnight(cairo_t* cr, const TCreatureLook& look, double heading, const TPose& pose) {
    // Horse, harness and cape colours are fixed; look only gives the rider's armour, legs and
    // trim.
    constexpr uint32_t Horse = 0x5A3A22, Mane = 0x24160E, Cloth = 0x2A40A0, Cape = 0xA82020;
    TPuppet puppet(heading, pose.Fall * M_PI / 2, 28, pose.Fall * 18);
    // Two bounces per walk cycle, because the sine is taken as an absolute value.
    const double trot = pose.Moving ? std::abs(std::sin(pose.Walk * 2 * M_PI)) * 1.5 : 0;
    const double bodyZ = 30 + trot + pose.Bob * 0.4;
    for (double side : {-1.0, 1.0}) {
        const double y = side * 4.5;
        Leg(puppet, TPoint3{12, y, bodyZ - 4}, 13, 13.5, -0.2,
            StepOf(pose, side > 0 ? 0 : 0.5, 0.45, 5), 2.8, 2, Horse, Dark);
        Leg(puppet, TPoint3{-12, y, bodyZ - 3}, 13, 14, 0.35,
            StepOf(pose, side > 0 ? 0.5 : 0, 0.45, 5), 3.6, 2, Horse, Dark);
    }
    puppet.Limb(TPoint3{-20, 0, bodyZ + 2}, TPoint3{-24, 0, bodyZ - 14}, 2.6, 3.2, Mane);
    puppet.Limb(TPoint3{14, 0, bodyZ}, TPoint3{-14, 0, bodyZ}, 8.5, 8.5, Horse);
    // The caparison: blue cloth over the back with a gold hem.
    puppet.Limb(TPoint3{9, 0, bodyZ + 1.5}, TPoint3{-11, 0, bodyZ + 1.5}, 9, 9, Cloth);
    puppet.Limb(TPoint3{9, 0, bodyZ - 6}, TPoint3{-11, 0, bodyZ - 6}, 5.5, 5.5, look.Trim);
    // The top of the horse's head; the muzzle below and ahead of it finishes the head.
    const TPoint3 poll = TPoint3{24, 0, bodyZ + 16};
    puppet.Limb(TPoint3{15, 0, bodyZ + 3}, poll, 6, 4.2, Horse);
    puppet.Limb(TPoint3{13, 0, bodyZ + 9}, TPoint3{22, 0, bodyZ + 19}, 2.4, 1.6, Mane);
    const TPoint3 muzzle = TPoint3{31, 0, bodyZ + 8};
    puppet.Limb(poll, muzzle, 4.3, 2.8, Horse);
    for (double side : {-1.0, 1.0}) {
        // An ear plate and a dark eye on each side of the head.
        puppet.Plate({TPoint3{22, side * 1.5, bodyZ + 19}, TPoint3{24, side * 2.8, bodyZ + 19},
                      TPoint3{22.5, side * 2.2, bodyZ + 24}},
                     Horse);
        puppet.Spot(TPoint3{26, side * 3.4, bodyZ + 15}, 0.9, Dark);
    }
    // The rider.
    const double seatZ = bodyZ + 9;
    for (double side : {-1.0, 1.0}) {
        puppet.Limb(TPoint3{-1, side * 5, seatZ}, TPoint3{4, side * 8.5, seatZ - 9}, 3, 2.6,
                    look.Legs);
        puppet.Limb(TPoint3{4, side * 8.5, seatZ - 9}, TPoint3{2, side * 8.5, seatZ - 17}, 2.6, 2.3,
                    look.Legs);
    }
    // The torso, head, crest, cape, shield and arms all shift forward with the strike.
    const double lean = pose.Strike * 3;
    const TPoint3 chest = TPoint3{lean, 0, seatZ + 13};
    puppet.Limb(TPoint3{-1, 0, seatZ + 2}, chest, 6, 7, look.Main);
    const TPoint3 head = TPoint3{lean + 0.5, 0, seatZ + 21};
    puppet.Ball(head, 4.8, look.Main);
    puppet.Spot(TPoint3{lean + 5, 0, seatZ + 21}, 1.0, Dark); // visor slit
    // Gold crest and a red plume: the hero stands out from the ranks.
    puppet.Plate({TPoint3{lean + 4, 0, seatZ + 25}, TPoint3{lean - 3, 0, seatZ + 28},
                  TPoint3{lean - 5, 0, seatZ + 23}},
                 look.Trim);
    puppet.Limb(TPoint3{lean - 2, 0, seatZ + 27}, TPoint3{lean - 9, 0, seatZ + 24 - pose.Bob}, 2.6,
                1.2, 0xD02828);
    // The cape trails 3 units further while moving and also sways with the idle bob.
    const double billow = 3 + (pose.Moving ? 3 : 0) + pose.Bob;
    puppet.Plate({TPoint3{lean - 2, 6.5, seatZ + 16}, TPoint3{lean - 2, -6.5, seatZ + 16},
                  TPoint3{-8 - billow, -9, seatZ - 4}, TPoint3{-8 - billow, 9, seatZ - 4}},
                 Cape);
    // Shield on the left arm, gold-rimmed.
    const TPoint3 shieldCentre = TPoint3{lean + 3, 10, seatZ + 9};
    puppet.Limb(TPoint3{lean, 7, seatZ + 16}, TPoint3{lean + 3, 8.5, seatZ + 10}, 2.4, 2.2,
                look.Main);
    // A five-point shield outline scaled by grow and moved out along Y; the smaller cloth plate
    // drawn 0.3 further out leaves a trim rim showing around it.
    const auto shield = [&](double grow, double out) {
        const TPoint3 c{shieldCentre.X, shieldCentre.Y + out, shieldCentre.Z};
        return std::vector<TPoint3>{{c.X + 5 * grow, c.Y, c.Z + 6 * grow},
                                    {c.X - 5 * grow, c.Y, c.Z + 6 * grow},
                                    {c.X - 5 * grow, c.Y, c.Z - 1 * grow},
                                    {c.X, c.Y, c.Z - 8 * grow},
                                    {c.X + 5 * grow, c.Y, c.Z - 1 * grow}};
    };
    puppet.Plate(shield(1, 0), look.Trim);
    puppet.Plate(shield(0.75, 0.3), Cloth);
    // The lance: upright at rest, lowered and thrust in the charge, raised high to cast.
    const double raise = pose.Cast;
    // Angle from the horizontal in radians: 1.25 at rest, 0.05 at a full strike (nearly level),
    // 1.55 at a full cast (nearly upright).
    const double angle = 1.25 - pose.Strike * 1.2 + raise * 0.3;
    const TPoint3 hand = TPoint3{lean + 6 + pose.Strike * 5, -8.5, seatZ + 10 + raise * 10};
    puppet.Limb(TPoint3{lean, -7, seatZ + 17}, hand, 2.4, 2.2, look.Main);
    const double ux = std::cos(angle), uz = std::sin(angle);
    // The shaft runs 10 behind the hand and 34 ahead of it, the steel point adds 5 more, and a
    // pennant plate hangs below just behind the tip.
    const TPoint3 butt{hand.X - ux * 10, hand.Y, hand.Z - uz * 10};
    const TPoint3 tip{hand.X + ux * 34, hand.Y, hand.Z + uz * 34};
    puppet.Limb(butt, tip, 1.3, 0.7, Wood);
    puppet.Limb(tip, {tip.X + ux * 5, tip.Y, tip.Z + uz * 5}, 0.9, 0.2, Steel);
    puppet.Plate({{tip.X - ux * 2, tip.Y, tip.Z - uz * 2},
                  {tip.X - ux * 9, tip.Y, tip.Z - uz * 9},
                  {tip.X - ux * 7 + uz * 5, tip.Y, tip.Z - uz * 7 - ux * 5 - 2}},
                 look.Trim);
    puppet.Draw(cr);
    if (pose.Cast > 0) {
        double x, y;
        puppet.Locate(hand, x, y);
        Glow(cr, x, y, 11, pose.Cast);
    }
}

} // namespace

void DrawBeast(cairo_t* cr, const TCreatureLook& look, int facing, const TPose& pose) {
    // Turns the facing's step on the map into a heading angle; facing 0 (0, 1) gives π/2. Facing
    // must be 0–7, and body kinds other than the four handled here draw nothing.
    const double heading = std::atan2(FacingDY[size_t(facing)], FacingDX[size_t(facing)]);
    switch (look.Body) {
    case TBody::Wolf:
        Wolf(cr, look, heading, pose);
        break;
    case TBody::Spider:
        Spider(cr, look, heading, pose);
        break;
    case TBody::Drake:
        Drake(cr, look, heading, pose);
        break;
    case TBody::Mounted:
        MountedKnight(cr, look, heading, pose);
        break;
    default:
        break;
    }
}

} // namespace Content
