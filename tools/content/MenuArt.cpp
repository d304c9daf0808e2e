// The main menu's sprites: the animated hall behind it, the beam and ornament that point
// at the hovered button, the button plate, the list pages' ornaments, the options
// frame, the two scroll bars and the check box.
#include "tools/content/Art.h"
#include "tools/content/Canvas.h"
#include "tools/content/ContentIds.h"
#include "tools/content/Variety.h"

#include <cmath>

namespace Content {

namespace {

using namespace MenuSprite;

// Colours shared by several sprites: Gold for the title, rims, rays and marks; Stone for the
// hall's bricks; DarkWood for the button plate and thumbnail frame; Panel for the list and options
// boxes.
constexpr uint32_t Gold = 0xD8B050, Stone = 0x2A2630, DarkWood = 0x3A2614, Panel = 0x221A14;
// The hall's frame count: DrawMenuSprites builds one picture per frame.
constexpr int BackgroundFrames = 4;

// A dim stone hall; the torch light by the buttons flickers from frame to frame.
TPicture Hall(int frame) {
    TCanvas canvas(800, 600);
    cairo_t* cr = canvas.Cr();
    // Reseeded the same way for every frame, so the bricks match from frame to frame and only the
    // torch glow changes.
    TVariety variety(1200);
    cairo_rectangle(cr, 0, 0, 800, 600);
    SetColour(cr, 0x121014);
    cairo_fill(cr);
    for (int y = 0; y < 600; y += 30)
        for (int x = (y / 30) % 2 * -40; x < 800; x += 80) {
            // Each brick is inset one pixel inside its 80 x 30 cell, which leaves a 2-pixel joint
            // of the dark base fill.
            cairo_rectangle(cr, x + 1, y + 1, 78, 28);
            SetColour(cr, Stone, variety.Real(0.8, 1.2));
            cairo_fill(cr);
        }
    // For frames 0 to 3 the glow's alpha is about 0.22, 0.28, 0.205 and 0.164.
    const double flicker = 0.22 + 0.06 * std::sin(frame * 1.7);
    for (const double cx : {560.0, 780.0}) {
        // Two glows centred at y 120, one at x 560 and one near the right edge, each fading out by
        // a radius of 260.
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, 120, 5, cx, 120, 260);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.7, 0.3, flicker);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.6, 0.2, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    }
    // The title over the ornament's place.
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 44);
    cairo_move_to(cr, 330, 110);
    cairo_text_path(cr, "VARNHOLT");
    FillOutlined(cr, Gold, 2);
    // The dark panel the menu's pages stand on.
    RoundedRect(cr, 60.5, 30.5, 500, 560, 10);
    // A black veil at 0.35 alpha, spanning from 60 to 560 across and from 30 to 590 down.
    SetColour(cr, 0x000000, 1.0, 0.35);
    cairo_fill(cr);
    return canvas.Picture();
}

TPicture Beam(int frame) {
    TCanvas canvas(64, 16);
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, 16);
    // Even frames peak at alpha 0.35 and odd frames at 0.65, so the two-frame beam pulses; its top
    // and bottom edges are fully clear.
    const double a = 0.5 + 0.15 * ((frame % 2) ? 1 : -1);
    cairo_pattern_add_color_stop_rgba(light, 0, 1.0, 0.85, 0.4, 0);
    cairo_pattern_add_color_stop_rgba(light, 0.5, 1.0, 0.9, 0.5, a);
    cairo_pattern_add_color_stop_rgba(light, 1, 1.0, 0.85, 0.4, 0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    return canvas.Picture();
}

TPicture Ornament(int frame) {
    TCanvas canvas(92, 54);
    cairo_t* cr = canvas.Cr();
    // Each frame turns the eight rays, which are 45 degrees apart, by a further 22.5 degrees, half
    // their spacing.
    const double turn = frame * M_PI / 8;
    for (int ray = 0; ray < 8; ++ray) {
        const double angle = turn + ray * M_PI / 4;
        cairo_move_to(cr, 46, 27);
        cairo_line_to(cr, 46 + 24 * std::cos(angle), 27 + 24 * std::sin(angle));
    }
    SetColour(cr, Gold, 1.0, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Ellipse(cr, 46, 27, 9, 9);
    FillOutlined(cr, Gold, 1.5);
    return canvas.Picture();
}

TPicture Marker() {
    TCanvas canvas(16, 16);
    cairo_t* cr = canvas.Cr();
    cairo_move_to(cr, 2, 2);
    cairo_line_to(cr, 14, 8);
    cairo_line_to(cr, 2, 14);
    cairo_close_path(cr);
    FillOutlined(cr, Gold, 1);
    return canvas.Picture();
}

TPicture ButtonPlate() {
    TCanvas canvas(180, 40);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 1, 1, 178, 38, 6);
    FillOutlined(cr, DarkWood, 2);
    // The .5 offsets put the 1-pixel gold line on pixel centres, so cairo draws it one pixel wide
    // instead of blurring it across two.
    RoundedRect(cr, 4.5, 4.5, 171, 31, 4);
    SetColour(cr, Gold, 1.0, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return canvas.Picture();
}

// The box the slot list stands in, with a gold rim.
TPicture ListPanel() {
    TCanvas canvas(480, 380);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 1, 1, 478, 378, 8);
    FillOutlined(cr, Panel, 2);
    RoundedRect(cr, 6.5, 6.5, 467, 367, 6);
    SetColour(cr, Gold, 1.0, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return canvas.Picture();
}

// The frame round the thumbnail at (261, 73) when drawn at (235, 47).
TPicture ThumbnailFrame() {
    TCanvas canvas(182, 152);
    cairo_t* cr = canvas.Cr();
    // With the even-odd rule the inner rectangle becomes a hole the thumbnail shows through: with
    // the sprite drawn at (235, 47), the hole's corner (26, 26) lands on (261, 73).
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    RoundedRect(cr, 0.5, 0.5, 181, 151, 8);
    cairo_rectangle(cr, 26, 26, 130, 100);
    FillOutlined(cr, DarkWood, 1.5);
    // The gold line runs 3.5 pixels outside the hole.
    cairo_rectangle(cr, 22.5, 22.5, 137, 107);
    SetColour(cr, Gold);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return canvas.Picture();
}

// Dark as the list panel: the label font writes on both.
TPicture OptionsFrame() {
    TCanvas canvas(460, 420);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 1, 1, 458, 418, 10);
    FillOutlined(cr, Panel, 2);
    RoundedRect(cr, 8.5, 8.5, 443, 403, 7);
    SetColour(cr, Gold, 1.0, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return canvas.Picture();
}

// A scroll bar's arrow by state (normal, hover, pressed, disabled), long along the bar.
TPicture Arrow(bool vertical, bool first, int state, int length) {
    constexpr uint32_t faces[4] = {0x5A4024, 0x8A6A3A, 0x3A2616, 0x4A4440};
    constexpr uint32_t marks[4] = {Gold, 0xFFE890, 0xB89040, 0x807870};
    // Vertical arrows are 15 wide and length tall, and horizontal ones the other way round.
    const int w = vertical ? 15 : length, h = vertical ? length : 15;
    TCanvas canvas(w, h);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    FillOutlined(cr, faces[state], 1);
    // d flips the triangle: the first arrow points up or left, the second down or right.
    const double cx = w / 2.0, cy = h / 2.0, d = first ? -1 : 1;
    if (vertical) {
        cairo_move_to(cr, cx - 5, cy - 3 * d);
        cairo_line_to(cr, cx, cy + 3 * d);
        cairo_line_to(cr, cx + 5, cy - 3 * d);
    } else {
        cairo_move_to(cr, cx - 3 * d, cy - 5);
        cairo_line_to(cr, cx + 3 * d, cy);
        cairo_line_to(cr, cx - 3 * d, cy + 5);
    }
    cairo_close_path(cr);
    SetColour(cr, marks[state]);
    cairo_fill(cr);
    return canvas.Picture();
}

TPicture Thumb(bool vertical, int state, int length) {
    // There are only three faces, so a thumb's state must be 0 to 2.
    constexpr uint32_t faces[3] = {0x7A5A34, 0x9A7A4A, 0x5A4024};
    const int w = vertical ? 15 : length, h = vertical ? length : 15;
    TCanvas canvas(w, h);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 1, 1, w - 2, h - 2, 3);
    FillOutlined(cr, faces[state], 1);
    return canvas.Picture();
}

TPicture Track(bool vertical) {
    const int w = vertical ? 15 : 300, h = vertical ? 264 : 15;
    TCanvas canvas(w, h);
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, 0, 0, w, h);
    SetColour(cr, 0x1E140C);
    cairo_fill(cr);
    // The groove is a 3-pixel line at 7.5 down the middle of the whole track.
    if (vertical) {
        cairo_move_to(cr, 7.5, 0);
        cairo_line_to(cr, 7.5, h);
    } else {
        cairo_move_to(cr, 0, 7.5);
        cairo_line_to(cr, w, 7.5);
    }
    SetColour(cr, 0x4A3420);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return canvas.Picture();
}

// Fills 13 consecutive slots from first: the first arrow in four states, the second arrow in four,
// the thumb in three, a spare thumb and the track.
void ScrollBar(TLibrary& library, uint32_t first, bool vertical, int arrowLength, int thumbLength) {
    for (int state = 0; state < 4; ++state) {
        library.Add(first + uint32_t(state), {Arrow(vertical, true, state, arrowLength)},
                    KeyedOptions());
        library.Add(first + 4 + uint32_t(state), {Arrow(vertical, false, state, arrowLength)},
                    KeyedOptions());
    }
    for (int state = 0; state < 3; ++state)
        library.Add(first + 8 + uint32_t(state), {Thumb(vertical, state, thumbLength)},
                    KeyedOptions());
    library.Add(first + 11, {Thumb(vertical, 0, thumbLength)}, KeyedOptions()); // the spare
    library.Add(first + 12, {Track(vertical)}, KeyedOptions());
}

TPicture CheckBox(bool checked, int state) {
    constexpr uint32_t faces[3] = {0xE8DCC0, 0xFFF4D8, 0xC8B890};
    TCanvas canvas(18, 18);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 1, 1, 16, 16, 3);
    FillOutlined(cr, faces[state], 1.5);
    // The tick is drawn only when checked; the face colour alone shows the state.
    if (checked) {
        cairo_move_to(cr, 4, 9);
        cairo_line_to(cr, 8, 13);
        cairo_line_to(cr, 14, 4);
        SetColour(cr, 0x6A1A08);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    return canvas.Picture();
}

} // namespace

void DrawMenuSprites(TLibrary& library) {
    std::vector<TPicture> hall;
    for (int frame = 0; frame < BackgroundFrames; ++frame)
        hall.push_back(Hall(frame));
    library.Add(Background, hall, PictureOptions());
    library.Add(HoverBeam, {Beam(0), Beam(1)}, BlendedOptions());
    std::vector<TPicture> ornament;
    for (int frame = 0; frame < 4; ++frame)
        ornament.push_back(Ornament(frame));
    library.Add(HoverOrnament, ornament, KeyedOptions());
    library.Add(HoverMarker, {Marker()}, KeyedOptions());
    library.Add(Button, {ButtonPlate()}, KeyedOptions());
    library.Add(OrnamentA, {ThumbnailFrame()}, KeyedOptions());
    library.Add(OrnamentB, {ListPanel()}, KeyedOptions());
    library.Add(OptionsFrameID, {OptionsFrame()}, KeyedOptions());
    // The list's bar is vertical with 52-pixel arrows and a 26-pixel thumb. The options bar is
    // horizontal with 15-pixel arrows and a 20-pixel thumb.
    ScrollBar(library, FirstListBarPart, true, 52, 26);
    ScrollBar(library, FirstOptionBarPart, false, 15, 20);
    // Checked boxes take FirstCheckBox + 0 to 2 and unchecked ones + 3 to 5, each in state order.
    for (int state = 0; state < 3; ++state) {
        library.Add(FirstCheckBox + uint32_t(state), {CheckBox(true, state)}, KeyedOptions());
        library.Add(FirstCheckBox + 3 + uint32_t(state), {CheckBox(false, state)}, KeyedOptions());
    }
}

} // namespace Content
