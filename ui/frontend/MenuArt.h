// Where the main menu finds its sprites (by ID in the global data's common library)
// and fonts (by description ID), and the music it plays.
#pragma once

#include <cstdint>

namespace FrontEnd {

enum TMenuSprite : uint32_t {
    msBackground = 1200, // animated, 800 x 600
    msBeam = 1201,       // blended, stretched from the ornament to the hovered button
    msHoverOrnament = 1202,
    msHoverMarker = 1203,
    msButton = 1204,
    msOrnamentA = 1205,
    msOrnamentB = 1206,
    msOptionsFrame = 1207,
    msFirstListBarPart = 1210,   // 13, a vertical bar's parts
    msFirstOptionBarPart = 1223, // 13, a horizontal bar's parts
    msFirstCheckBox = 1236,      // 6: checked normal, hover, pressed, then unchecked
};

constexpr int ButtonFontIDs[4] = {9, 10, 11, 12};
constexpr int HighlightFontIDs[4] = {22, 23, 24, 25};
constexpr int LabelFontID = 30;

// Entries of the global data's music and interface sound tables.
constexpr int MenuMusic = 0;
constexpr int HoverSound = 1;
constexpr int PreviewSound = 0;

} // namespace FrontEnd
