// The common sprites: selection, owner markers, camps, badges, city decorations, frames
// and the screens' panels.
#include "tools/content/Art.h"
#include "tools/content/Canvas.h"
#include "tools/content/ContentIds.h"
#include "tools/content/WidgetArt.h"

#include <cmath>
#include <string>

namespace Content {

namespace {

using namespace CommonSlot;

// Colours shared by the sprites below, as 24-bit hex values like the other colour constants in
// this file.
constexpr uint32_t Gold = 0xD8B050, Wood = 0x7A5030, Stone = 0x8A8A90;

// Draws the four 10 x 10 frame corners into FirstCorner + 0..3. One L-shaped path is drawn for the
// top-left corner, and the coordinate system is mirrored so that it lands in each of the others.
void Corners(TLibrary& library) {
    // Top-left, top-right, bottom-left, bottom-right: an L of gold inside each corner.
    for (int corner = 0; corner < 4; ++corner) {
        // Corners 1 and 3 are on the right and corners 2 and 3 are at the bottom, so corner 3 is
        // mirrored both ways.
        const bool right = corner % 2 == 1, bottom = corner >= 2;
        TCanvas canvas(10, 10);
        cairo_t* cr = canvas.Cr();
        // Moving the origin to the far edge and then scaling by -1 flips that axis. For a right
        // corner, x 1.5 lands at 10 - 1.5 = 8.5.
        cairo_translate(cr, right ? 10 : 0, bottom ? 10 : 0);
        cairo_scale(cr, right ? -1 : 1, bottom ? -1 : 1);
        cairo_move_to(cr, 1.5, 9);
        cairo_line_to(cr, 1.5, 1.5);
        cairo_line_to(cr, 9, 1.5);
        SetColour(cr, 0x201000);
        cairo_set_line_width(cr, 3);
        // The wide dark stroke keeps its path so that the narrow light stroke can follow the same
        // line on top. This leaves (3 - 1.4) / 2 = 0.8 pixels of dark on each side.
        cairo_stroke_preserve(cr);
        SetColour(cr, 0xF8D870);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        library.Add(FirstCorner + uint32_t(corner), {canvas.Picture()}, KeyedOptions());
    }
}

// Five owners, each given a four-frame sprite of a pulsing ring. The same loop count of 5 indexes
// PlayerColours again in the badges, decorations and owner frames below.
void OwnerMarkers(TLibrary& library) {
    for (int owner = 0; owner < 5; ++owner) {
        const uint32_t colour = PlayerColours[size_t(owner)];
        const auto frames = DrawFrames(48, 48, 4, [&](cairo_t* cr, int frame) {
            // The scale runs 1.0, 1.06, 1.12, 1.06 over frames 0-3. The ring swells and then
            // shrinks, so the last frame runs on into the first.
            const double grow = 1.0 + 0.06 * (frame < 2 ? frame : 4 - frame);
            Ellipse(cr, 24, 36, 19 * grow, 8 * grow);
            SetColour(cr, 0x000000);
            cairo_set_line_width(cr, 4);
            cairo_stroke_preserve(cr);
            SetColour(cr, colour, 1.3);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        });
        // The hot spot is the centre of the 48 x 48 frame.
        library.Add(FirstOwnerMarker + uint32_t(owner), frames, KeyedOptions(24, 24));
    }
}

// A tent (styles 0-3) or a beast's den (style 4); rise 0..1 is how far it is set up.
void Camp(cairo_t* cr, int style, double rise) {
    // The shadow is drawn first so that the tent or den covers it; every style gets one.
    Ellipse(cr, 50, 78, 40, 12);
    SetColour(cr, 0x403020, 1.0, 0.8);
    cairo_fill(cr);
    // The den returns before the tent code, so the cloth table below is indexed only by styles
    // 0-3. Its height h runs from 12 (rise 0) to 38 (rise 1).
    if (style == 4) {
        // A heap of rocks and branches with a dark opening.
        const double h = 12 + 26 * rise;
        cairo_move_to(cr, 14, 80);
        cairo_curve_to(cr, 18, 80 - h, 82, 80 - h, 86, 80);
        cairo_close_path(cr);
        FillOutlined(cr, Stone, 1.5);
        Ellipse(cr, 50, 78, 10, h * 0.35);
        SetColour(cr, 0x100808);
        cairo_fill(cr);
        // The five branches are gathered into one path and stroked once after the loop.
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, 20 + i * 14, 76 - h * 0.5);
            cairo_line_to(cr, 28 + i * 12, 70 - h * 0.9);
        }
        SetColour(cr, 0x4A3018);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        return;
    }
    constexpr uint32_t cloth[4] = {0xE8E0C8, 0xB03830, 0x6A7A3A, 0x3A5A9A};
    // The apex runs from the ground at 80 (rise 0) up to 30 (rise 1); rise 0.5 puts it at 55.
    const double top = 80 - 50 * rise;
    cairo_move_to(cr, 18, 80);
    cairo_line_to(cr, 50, top);
    cairo_line_to(cr, 82, 80);
    cairo_close_path(cr);
    FillOutlined(cr, cloth[style], 1.5);
    if (style == 1) { // stripes
        // The stripes run from the apex to x 34, 50 and 66 on the base line.
        for (int i = 1; i < 4; ++i) {
            cairo_move_to(cr, 50, top);
            cairo_line_to(cr, 18 + i * 16, 80);
        }
        SetColour(cr, 0xF0E0C0);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The doorway rises with the tent, reaching 30 pixels high when it is fully pitched.
    cairo_move_to(cr, 44, 80);
    cairo_line_to(cr, 50, 80 - 30 * rise);
    cairo_line_to(cr, 56, 80);
    cairo_close_path(cr);
    SetColour(cr, 0x201008);
    cairo_fill(cr);
    // This holds for the pitched sprite and also for the last setting-up frame, where (3 + 1) / 4
    // = 1.0.
    if (rise >= 1) { // pole and pennant
        cairo_move_to(cr, 50, top);
        cairo_line_to(cr, 50, top - 10);
        SetColour(cr, Wood);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, 50, top - 10);
        cairo_line_to(cr, 60, top - 7);
        cairo_line_to(cr, 50, top - 4);
        // The pennant takes the next style's cloth, wrapping from style 3 back to 0.
        SetColour(cr, cloth[(style + 1) % 4]);
        cairo_fill(cr);
    }
}

// Each style gets a one-frame pitched sprite and a four-frame setting-up sprite at rise 0.25, 0.5,
// 0.75 and 1.0, both with the hot spot at 50, 60 near the ground line.
void Camps(TLibrary& library) {
    for (int style = 0; style < 5; ++style) {
        library.Add(FirstPitchedCamp + uint32_t(style),
                    DrawFrames(100, 100, 1, [&](cairo_t* cr, int) { Camp(cr, style, 1.0); }),
                    KeyedOptions(50, 60));
        library.Add(FirstSettingUpCamp + uint32_t(style),
                    DrawFrames(100, 100, 4,
                               [&](cairo_t* cr, int frame) { Camp(cr, style, (frame + 1) / 4.0); }),
                    KeyedOptions(50, 60));
    }
}

void Badges(TLibrary& library) {
    // One picture holds every badge in a grid: the row is the owner (its colour) and the column is
    // the digit 1-3.
    TCanvas canvas(BadgeCellWidth * 3, BadgeCellHeight * 5);
    cairo_t* cr = canvas.Cr();
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 9);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column) {
            const double x = column * BadgeCellWidth, y = row * BadgeCellHeight;
            RoundedRect(cr, x + 0.5, y + 0.5, BadgeCellWidth - 1, BadgeCellHeight - 1, 3);
            FillOutlined(cr, PlayerColours[size_t(row)], 1);
            const std::string digit = std::to_string(column + 1);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, digit.c_str(), &extents);
            // Taking away x_bearing centres the ink rather than the advance. Putting the baseline
            // at (cell + ink height) / 2 centres a digit with no descender vertically.
            cairo_move_to(cr, x + (BadgeCellWidth - extents.width) / 2 - extents.x_bearing,
                          y + (BadgeCellHeight + extents.height) / 2);
            SetColour(cr, 0xFFFFFF);
            cairo_show_text(cr, digit.c_str());
        }
    library.Add(BadgeSheet, {canvas.Picture()}, KeyedOptions());
}

// Kinds: 0 a waving banner, 1 a watchtower pennant, 2 a shield, 3 a brazier.
void Decoration(cairo_t* cr, int kind, uint32_t colour, int frame) {
    // sin(frame * pi / 2) * 2 gives 0, 2, 0, -2 over frames 0-3, one full sway per loop.
    const double wave = std::sin(frame * M_PI / 2) * 2;
    switch (kind) {
    case 0:
        cairo_move_to(cr, 6, 46);
        cairo_line_to(cr, 6, 4);
        SetColour(cr, Wood);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 7, 6);
        cairo_curve_to(cr, 14, 6 + wave, 20, 6 - wave, 26, 7);
        cairo_line_to(cr, 26, 21);
        cairo_curve_to(cr, 20, 20 - wave, 14, 20 + wave, 7, 20);
        cairo_close_path(cr);
        FillOutlined(cr, colour, 1);
        break;
    case 1:
        cairo_rectangle(cr, 8, 20, 14, 28);
        FillOutlined(cr, Stone, 1.2);
        cairo_move_to(cr, 6, 20);
        cairo_line_to(cr, 15, 10);
        cairo_line_to(cr, 24, 20);
        cairo_close_path(cr);
        FillOutlined(cr, colour, 1.2);
        cairo_move_to(cr, 15, 10);
        cairo_line_to(cr, 15, 2);
        SetColour(cr, Wood);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 15, 2);
        cairo_line_to(cr, 24, 4 + wave);
        cairo_line_to(cr, 15, 6);
        SetColour(cr, colour, 1.2);
        cairo_fill(cr);
        break;
    case 2:
        cairo_move_to(cr, 4, 14);
        cairo_line_to(cr, 26, 14);
        cairo_curve_to(cr, 26, 30, 20, 40, 15, 44);
        cairo_curve_to(cr, 10, 40, 4, 30, 4, 14);
        cairo_close_path(cr);
        FillOutlined(cr, colour, 1.5);
        cairo_move_to(cr, 15, 18);
        cairo_line_to(cr, 15, 38);
        cairo_move_to(cr, 8, 24);
        cairo_line_to(cr, 22, 24);
        SetColour(cr, Gold);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        break;
    default: {
        cairo_move_to(cr, 9, 48);
        cairo_line_to(cr, 13, 32);
        cairo_line_to(cr, 17, 32);
        cairo_line_to(cr, 21, 48);
        cairo_close_path(cr);
        FillOutlined(cr, 0x505058, 1);
        cairo_rectangle(cr, 7, 28, 16, 5);
        FillOutlined(cr, colour, 1);
        // Odd frames lift the flame 3 more. Over frames 0-3 the tip rises by 0, 5, 0 and 1.
        const double flicker = (frame % 2 ? 3 : 0) + wave;
        cairo_move_to(cr, 8, 28);
        cairo_curve_to(cr, 6, 18, 14 + wave, 14 - flicker, 15, 6 - flicker);
        cairo_curve_to(cr, 16, 14, 25, 18, 22, 28);
        cairo_close_path(cr);
        // The gradient runs from yellow at the flame's base (y 28) to red at its tip (y 6). The
        // pattern can be destroyed once filled, because cairo_set_source keeps its own reference.
        cairo_pattern_t* fire = cairo_pattern_create_linear(0, 28, 0, 6);
        cairo_pattern_add_color_stop_rgb(fire, 0, 1.0, 0.9, 0.3);
        cairo_pattern_add_color_stop_rgb(fire, 1, 0.9, 0.2, 0.05);
        cairo_set_source(cr, fire);
        cairo_fill(cr);
        cairo_pattern_destroy(fire);
    }
    }
}

void Decorations(TLibrary& library) {
    // Kind 0-3 and owner 0-4 map to FirstDecoration + kind * 5 + owner, so the shield (kind 2) of
    // owner 3 is slot + 13. Decoration draws any kind above 2 as the brazier.
    for (int kind = 0; kind < DecorationKinds; ++kind)
        for (int owner = 0; owner < 5; ++owner) {
            // The shield does not use its frame, so it gets only one.
            const int frames = kind == 2 ? 1 : 4;
            library.Add(FirstDecoration + uint32_t(kind * 5 + owner),
                        DrawFrames(30, 50, frames,
                                   [&](cairo_t* cr, int frame) {
                                       Decoration(cr, kind, PlayerColours[size_t(owner)], frame);
                                   }),
                        KeyedOptions(15, 48));
        }
}

// A square frame of the given colour with a transparent inside.
TPicture Frame(int width, int height, int border, uint32_t colour) {
    TCanvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    // The outer and inner rounded rectangles form one path. The even-odd rule fills only the ring
    // between them, so the middle stays transparent and both edges are outlined.
    RoundedRect(cr, 0.5, 0.5, width - 1, height - 1, border);
    RoundedRect(cr, border, border, width - 2 * border, height - 2 * border, 1);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    FillOutlined(cr, colour, 1);
    return canvas.Picture();
}

// Square frames: the width and height are both size.
TPicture Frame(int size, int border, uint32_t colour) {
    return Frame(size, size, border, colour);
}

// The group panel's plate for one unit: the portrait's place, the bars' well and a
// column of boxes for the values at the right, below the 13 pixels of the first plate
// that the mini-map's frame covers.
TPicture UnitPanelPlate() {
    TCanvas canvas(238, 104);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 1, 1, 236, 102, 6);
    FillOutlined(cr, 0x3A2A1A, 2);
    RoundedRect(cr, 12, 8, 86, 86, 3); // the portrait's place
    SetColour(cr, 0x20160C);
    cairo_fill(cr);
    RoundedRect(cr, 125, 34, 60, 54, 3); // the bars' well
    SetColour(cr, 0x2A1E12);
    cairo_fill(cr);
    for (int row = 0; row < 5; ++row) {
        // The five boxes sit 18 pixels apart at y 13.5, 31.5, 49.5, 67.5 and 85.5. The half-pixel
        // offsets put the 1-pixel rim on whole pixels.
        RoundedRect(cr, 210.5, 13.5 + 18 * row, 25, 15, 3); // centred on its value
        SetColour(cr, 0x5A4630);
        cairo_fill_preserve(cr);
        SetColour(cr, Gold, 1.0, 0.6);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    RoundedRect(cr, 101.5, 63.5, 25, 15, 3); // the level
    SetColour(cr, 0x5A4630);
    cairo_fill(cr);
    return canvas.Picture();
}

// A spell book's tab in its family's colour with a gold rim.
TPicture BookTab(uint32_t colour) {
    TCanvas canvas(34, 44);
    cairo_t* cr = canvas.Cr();
    // The rectangle is 48 high on a 44-high canvas, so its lower rounded corners fall outside. The
    // tab is rounded only at the top and open at the bottom.
    RoundedRect(cr, 1, 1, 32, 48, 6);
    FillOutlined(cr, colour, 1.5);
    Ellipse(cr, 17, 14, 5, 5);
    SetColour(cr, Gold);
    cairo_fill(cr);
    return canvas.Picture();
}

// The diary's tabs: the book's tab with an emblem in its lowest 13 rows, the part that
// shows below the book while the tab is not selected: lines of writing (notes), a
// pennant (objectives), a sword (quests), a speech bubble (conversations).
TPicture DiaryTab(uint32_t colour, int emblem) {
    TCanvas canvas(34, 44);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 1, 1, 32, 48, 6);
    FillOutlined(cr, colour, 1.5);
    SetColour(cr, Gold);
    cairo_set_line_width(cr, 1.6);
    // Every emblem stays within rows 31-43, the lowest 13 of the 44. Emblem 3 and any higher value
    // draw the speech bubble.
    switch (emblem) {
    case 0:
        for (int line = 0; line < 3; ++line) {
            cairo_move_to(cr, 10, 32.5 + 4 * line);
            cairo_line_to(cr, line == 2 ? 19 : 24, 32.5 + 4 * line);
        }
        cairo_stroke(cr);
        break;
    case 1:
        cairo_move_to(cr, 12, 43);
        cairo_line_to(cr, 12, 31);
        cairo_stroke(cr);
        cairo_move_to(cr, 12.5, 31);
        cairo_line_to(cr, 24, 34.5);
        cairo_line_to(cr, 12.5, 38);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 2:
        cairo_move_to(cr, 11, 42);
        cairo_line_to(cr, 24, 31);
        cairo_move_to(cr, 11.5, 36.5);
        cairo_line_to(cr, 16.5, 41.5);
        cairo_stroke(cr);
        break;
    default:
        Ellipse(cr, 17, 35, 8, 4.5);
        cairo_fill(cr);
        cairo_move_to(cr, 12, 37);
        cairo_line_to(cr, 10, 43);
        cairo_line_to(cr, 16, 38.5);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    }
    return canvas.Picture();
}

void ScreenSprites(TLibrary& library) {
    library.Add(UnitPanel, {UnitPanelPlate()}, KeyedOptions());
    // The size of the unit panel's spell book button, drawn centred on it by the hot spot.
    for (uint32_t slot : {SpellBookButton, SpellBookButtonHover}) {
        library.Add(slot,
                    DrawFrames(28, 28, 1,
                               [&](cairo_t* cr, int) {
                                   RoundedRect(cr, 2, 1, 24, 26, 3);
                                   FillOutlined(cr, slot == SpellBookButton ? 0x5A2A7A : 0x8A4AB0,
                                                1.5);
                                   cairo_move_to(cr, 14, 1);
                                   cairo_line_to(cr, 14, 27);
                                   SetColour(cr, Gold);
                                   cairo_set_line_width(cr, 1.5);
                                   cairo_stroke(cr);
                               }),
                    KeyedOptions(14, 14));
    }
    library.Add(PortraitMark,
                DrawFrames(16, 16, 1,
                           [](cairo_t* cr, int) {
                               cairo_move_to(cr, 3, 8);
                               cairo_line_to(cr, 7, 13);
                               cairo_line_to(cr, 13, 3);
                               SetColour(cr, 0x30D040);
                               cairo_set_line_width(cr, 3);
                               cairo_stroke(cr);
                           }),
                KeyedOptions());
    library.Add(PortraitFrame, {Frame(80, 4, 0x707070)}, KeyedOptions());
    library.Add(PortraitLit, {Frame(80, 4, 0xF8E080)}, KeyedOptions());
    for (int owner = 0; owner < 5; ++owner)
        library.Add(FirstOwnerFrame + uint32_t(owner), {Frame(80, 4, PlayerColours[size_t(owner)])},
                    KeyedOptions());
    library.Add(FaceFrame, {Frame(88, 6, Gold)}, KeyedOptions(4, 4));
    // A flat 55%-opaque dark paint over the whole 80 x 80, added blended like the dead cover
    // below.
    library.Add(FaceVeil,
                DrawFrames(80, 80, 1,
                           [](cairo_t* cr, int) {
                               SetColour(cr, 0x101010, 1.0, 0.55);
                               cairo_paint(cr);
                           }),
                BlendedOptions());
    library.Add(IconFrame, {Frame(44, 3, Gold)}, KeyedOptions(2, 2));
    library.Add(DeadCover,
                DrawFrames(16, 16, 1,
                           [](cairo_t* cr, int) {
                               SetColour(cr, 0x400000, 1.0, 0.6);
                               cairo_paint(cr);
                           }),
                BlendedOptions());
    // The value bars' colours for FirstValueBar + 0..3, in that order.
    constexpr uint32_t barColours[4] = {0xD03028, 0x40B040, 0xE0C040, 0x4060E0};
    for (uint32_t i = 0; i < 4; ++i)
        library.Add(FirstValueBar + i,
                    DrawFrames(8, 46, 1,
                               [&](cairo_t* cr, int) {
                                   // The half-pixel offset and the 7 x 45 size keep the 1-pixel
                                   // outline inside the 8 x 46 sprite.
                                   cairo_rectangle(cr, 0.5, 0.5, 7, 45);
                                   FillOutlined(cr, barColours[i], 1);
                               }),
                    KeyedOptions());
    library.Add(ValueBarFrame,
                DrawFrames(8, 46, 1,
                           [](cairo_t* cr, int) {
                               cairo_rectangle(cr, 0.5, 0.5, 7, 45);
                               SetColour(cr, 0x100A06);
                               cairo_fill_preserve(cr);
                               SetColour(cr, Gold, 1.0, 0.5);
                               cairo_set_line_width(cr, 1);
                               cairo_stroke(cr);
                           }),
                KeyedOptions());
    constexpr uint32_t tabColours[4] = {0xA03020, 0x3050B0, 0x3A8A3A, 0x707070};
    // The book's four tabs take the colours in order, at FirstBookTab + 0..3.
    for (uint32_t i = 0; i < 4; ++i)
        library.Add(FirstBookTab + i, {BookTab(tabColours[i])}, KeyedOptions());
    constexpr uint32_t diaryTabColours[4] = {0x2A7A7A, 0xB07020, 0x7A3A9A, 0x8A6A40};
    // The diary tab's index is both its colour and its emblem, so tab 0 is the lines of writing
    // and tab 3 the speech bubble.
    for (uint32_t i = 0; i < 4; ++i)
        library.Add(FirstDiaryTab + i, {DiaryTab(diaryTabColours[i], int(i))}, KeyedOptions());
    library.Add(DetailFrame, {Frame(168, 208, 5, Gold)}, KeyedOptions(4, 4));
    // Effect icon frames by spell group.
    constexpr uint32_t groupColours[4] = {0xC04020, 0x3070C0, 0x40A040, 0x909090};
    // The effect frames are 22 square with a 3-pixel border, at FirstEffectFrame + 0..3.
    for (uint32_t i = 0; i < 4; ++i)
        library.Add(FirstEffectFrame + i, {Frame(22, 3, groupColours[i])}, KeyedOptions());
    // Blended, so that it keeps the surfaces a stretched draw needs (the unit sheet).
    // Wide enough for a talk page's face column beside a readable column of text.
    library.Add(Parchment, {DrawParchment(480, 400, 3)}, BlendedOptions());
    library.Add(Roller, DrawRoller(504, 24, true, 4), KeyedOptions());
}

// The map's planned path: an arrow pointing east (the map turns it along each step, so
// it is blended: blended sprites turn about their hot spot),
// green while the points last above the reserve, amber into the reserve, red beyond.
void PathArrows(TLibrary& library) {
    // Index 0 is green, 1 amber and 2 red, matching FirstPathArrow + i.
    constexpr uint32_t colours[3] = {0x50C040, 0xE0B020, 0xD03020};
    for (uint32_t i = 0; i < 3; ++i)
        library.Add(FirstPathArrow + i,
                    DrawFrames(24, 24, 1,
                               [&](cairo_t* cr, int) {
                                   // The arrow's tip is at x 21 and its axis is at y 12, so it
                                   // turns about the 12, 12 hot spot at the sprite's centre.
                                   cairo_move_to(cr, 4, 9);
                                   cairo_line_to(cr, 12, 9);
                                   cairo_line_to(cr, 12, 4);
                                   cairo_line_to(cr, 21, 12);
                                   cairo_line_to(cr, 12, 20);
                                   cairo_line_to(cr, 12, 15);
                                   cairo_line_to(cr, 4, 15);
                                   cairo_close_path(cr);
                                   FillOutlined(cr, colours[i], 1.4);
                               }),
                    BlendedOptions(12, 12));
}

} // namespace

// Fills the common library group by group. The last four calls are the common-library groups
// declared alongside this function.
void DrawCommonSprites(TLibrary& library) {
    Corners(library);
    OwnerMarkers(library);
    Camps(library);
    Badges(library);
    Decorations(library);
    ScreenSprites(library);
    PathArrows(library);
    DrawAdventureBars(library);
    DrawFightSprites(library);
    DrawCitySprites(library);
    DrawSpareCommonSprites(library);
}

} // namespace Content
