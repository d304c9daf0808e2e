// The drawing of each generated sprite library.
#pragma once

#include "tools/content/Library.h"
#include "tools/content/SpellFamilies.h"

namespace Content {

void DrawInterfaceSprites(TLibrary& library);
void DrawCommonSprites(TLibrary& library);
// The mini-map's and the command bar's panels and buttons, in the common library.
void DrawAdventureBars(TLibrary& library);
// The fight screen's buttons, command beams and panels, in the common library.
void DrawFightSprites(TLibrary& library);
// The town screen's banner, frames, buttons, scroll bars and list rows, in the common
// library.
void DrawCitySprites(TLibrary& library);
void DrawFogEdges(TLibrary& library);
// The fight on the map, the spell book button held down, the fight markers, the
// ornaments' corners and the value bars' track, in the common library.
void DrawSpareCommonSprites(TLibrary& library);
// Fog-edge entry 0-1023 (the common slot less the first fog edge's).
TPicture FogEdge(int entry);
// The main menu's hall, beam, ornaments, frames, buttons, scroll bars and check box, in
// the common library.
void DrawMenuSprites(TLibrary& library);
// The credits' four 800 x 600 background pictures in the common library, from
// FirstCreditsBackground on ("credits.txt" names them).
constexpr uint32_t FirstCreditsBackground = 1250;
void DrawCreditsBackgrounds(TLibrary& library);
void DrawPictures(TLibrary& library);
// Creature kinds first to last (1-based).
void DrawCreatures(TLibrary& library, int first, int last);
// An icon per spell of families (its ID), then the effects each family shares.
void DrawSpells(TLibrary& library, const TSpellFamilies& families);

// The 800 x 600 picture shown while the game data load.
TPicture DrawLoadingPicture();
// The unit transfer window's 800 x 600 backdrop.
TPicture DrawTransferBackdrop();

} // namespace Content
