// Two drawing routines the unit panels of several screens share: a unit's face in its
// frame with name, effects and overlays, and a vertical value bar (hit points, action
// points, mana, experience).
#pragma once

#include "platform/WinTypes.h"
#include "platform/classlib/AnsiString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gfx {
class TFont;
class TSprite;
} // namespace Gfx
namespace GameData {
class TUnit;
}
namespace Win32 {
class IDirectDrawSurface7;
}

namespace Main {

// Slots of the global data's interface sprite table the routines draw.
constexpr int gsUnavailableOverlay = 1088; // over a face that cannot be chosen
constexpr int gsValueBarFrame = 1103;      // behind every value bar
constexpr int gsDefaultFaceOverlay = 1086; // the plain face frame

// DrawUnitFace's flags.
constexpr uint32_t ufPortrait = 0x1;  // draw the unit's portrait (and the caption)
constexpr uint32_t ufAvailable = 0x2; // no "unavailable" overlay
constexpr uint32_t ufOverlay = 0x4;   // the given overlay in place of the default one

void DrawUnitFace(Gfx::TSprite* frame, Gfx::TSprite* overlay, const GameData::TUnit* unit,
                  Gfx::TFont* font, const ClassLib::AnsiString& caption, uint32_t flags,
                  const Win32::RECT& rect, Win32::IDirectDrawSurface7* target);

constexpr int32_t ValueBarLength = 46;

// The filled part of a value bar in pixels, 0..46: the share of the span from minimum
// to maximum, or of maximum alone when minimum is negative; 0 when there is no span.
int32_t ValueBarFill(int32_t minimum, int32_t value, int32_t maximum);
// A bar's number as printed: thousands as "%dK" when the maximum is 1000 or more.
ClassLib::AnsiString ValueBarNumber(int32_t number, int32_t maximum);

// The numbers' colour: a light parchment that reads on the panels' dark wells.
constexpr uint32_t ValueBarNumberColour = 0xE8D8A8;
// The least room between the numbers of two bars side by side.
constexpr int32_t ValueBarNumberGap = 3;

// One bar of a row of value bars.
struct TValueBar {
    Gfx::TSprite* Sprite;
    int32_t Minimum, Value, Maximum;
};

// The left edges of the columns of numbers of a row of bars, from the columns' ideal
// centres (in order) and widths: each column centred on its centre where there is room;
// columns that would come nearer than gap are pushed apart as a group, centred on their
// centres together; all kept inside left..right where they fit, never nearer than gap.
std::vector<int32_t> ValueBarColumns(const std::vector<int32_t>& centres,
                                     const std::vector<int32_t>& widths, int32_t gap, int32_t left,
                                     int32_t right);

// A row of bars, the first at x, each spacing further right, their tops at y: the frame,
// then the bar sprite (animated by the application's clock) filled from the bottom; above
// each, its value over its maximum (see ValueBarNumber) in the small interface font and
// ValueBarNumberColour, in a column as wide as the wider number, centred on the bar
// where the neighbours' numbers leave room and moved apart where they do not
// (ValueBarColumns, between left and right).
void DrawValueBars(Win32::IDirectDrawSurface7* target, const TValueBar* bars, size_t count,
                   int32_t x, int32_t spacing, int32_t y, int32_t left, int32_t right);
// One bar alone, its numbers centred on it.
void DrawValueBar(Win32::IDirectDrawSurface7* target, Gfx::TSprite* bar, int32_t x, int32_t minimum,
                  int32_t value, int32_t maximum, int32_t y);

} // namespace Main
