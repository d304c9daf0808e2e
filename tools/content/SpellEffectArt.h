// The spell families' effect sprites in the spell library.
#pragma once

#include "tools/content/Library.h"

namespace Content {

// Cast, flight, strike, area, aura and beam sprites of every effect family.
void DrawSpellEffects(TLibrary& library);

} // namespace Content
