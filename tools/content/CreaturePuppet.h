// Beasts and riders built from solid parts in three dimensions, so that one model gives a
// true outline in every facing: the parts are seen from above at a slant and drawn far
// to near inside one dark silhouette.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace Content {

// In units, on the creature: X forward, Y to its left, Z up from the ground.
struct TPoint3 {
    double X = 0, Y = 0, Z = 0;
};

class TPuppet {
public:
    // heading: the direction faced on the map picture (east 0, south a quarter turn);
    // roll: turned over onto its side (radians about the forward axis, lying dead).
    // pivot: the height of the roll's axis; drop: how far the whole is lowered after it.
    explicit TPuppet(double heading, double roll = 0, double pivot = 0, double drop = 0);

    void Ball(TPoint3 centre, double radius, uint32_t colour);
    // A rounded limb tapering from one end to the other.
    void Limb(TPoint3 from, TPoint3 to, double fromRadius, double toRadius, uint32_t colour);
    // A flat piece (ear, wing, shield, cape) through the given corners.
    void Plate(const std::vector<TPoint3>& corners, uint32_t colour);
    // A small unshaded spot (eye, marking) drawn above the part it sits on.
    void Spot(TPoint3 centre, double radius, uint32_t colour);

    // Where a point lands on the picture.
    void Locate(TPoint3 p, double& x, double& y) const;

    // Outline width in units; the parts are used up.
    void Draw(cairo_t* cr, double outline = 1.4);

private:
    struct TPart {
        enum class TKind { Ball, Limb, Plate, Spot } Kind;
        std::vector<double> Xy; // projected points
        double R0 = 0, R1 = 0;
        double Depth = 0;
        uint32_t Colour = 0;
        int Order = 0; // ties keep the order of adding
    };
    void Project(TPoint3 p, double& x, double& y, double& depth) const;
    void Path(cairo_t* cr, const TPart& part) const;

    double FCos, FSin, FRollCos, FRollSin, FPivot, FDrop;
    std::vector<TPart> FParts;
};

} // namespace Content
