// One creature drawn in one pose, seen from the front, the back or the side (facing right).
#pragma once

#include "tools/content/CreatureKinds.h"

#include <cairo.h>

namespace Content {

enum class TView { Front, Back, Side, SideAway };

struct TPose {
    double Walk = 0; // step phase in turns (0..1); legs swing while Moving
    bool Moving = false;
    double Strike = 0; // 0 weapon ready, 1 struck out
    double Cast = 0;   // 0..1 arms raised, glow in the hand
    double Fall = 0;   // 0 standing, 1 lying dead
    double Bob = 0;    // up and down in units
};

// In units: the ground at y = 0, a man 64 units tall, centred on x = 0; the caller scales.
void DrawFigure(cairo_t* cr, const TCreatureLook& look, TView view, const TPose& pose);

// Whether the kind is a solid model drawn by DrawBeast rather than a figure.
inline bool IsBeast(TBody body) {
    return body == TBody::Wolf || body == TBody::Spider || body == TBody::Drake ||
           body == TBody::Mounted;
}
// The same units, feet at the origin, turned to the facing (0-7, south first, clockwise).
void DrawBeast(cairo_t* cr, const TCreatureLook& look, int facing, const TPose& pose);

} // namespace Content
