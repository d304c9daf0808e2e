// The unit transfer window's backdrop: a dark wooden board with two parchment panels where
// the "Available:" and "Transferred:" grids stand, and an arrow between them.
#include "tools/content/Art.h"
#include "tools/content/Canvas.h"
#include "tools/content/Variety.h"

namespace Content {

namespace {

// The panels are parchment: the units' names are written in dark ink below the faces.
constexpr uint32_t Gold = 0xD8B050, Wood = 0x4A3020, Panel = 0xD8C8A0;
constexpr int Width = 800, Height = 600;
// The grids' places: 3 x 3 cells of 103 x 132 from (55, 125) and (430, 125), each with
// its label plate above it and its scroll bar at its right edge.
constexpr double GridTop = 125, GridWidth = 309 + 15, GridHeight = 396;
constexpr double GridLefts[2] = {55, 430};

void Planks(cairo_t* cr, TVariety& variety) {
    for (int y = 0; y < Height; y += 40) {
        cairo_rectangle(cr, 0, y, Width, 40);
        SetColour(cr, Wood, variety.Real(0.85, 1.1));
        cairo_fill(cr);
        for (int grain = 0; grain < 6; ++grain) {
            const double gy = y + variety.Real(4, 36);
            cairo_move_to(cr, 0, gy);
            for (double x = 0; x <= Width; x += 80)
                cairo_line_to(cr, x, gy + variety.Real(-1.5, 1.5));
            SetColour(cr, 0x000000, 1.0, 0.12);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, Width, y + 0.5);
        SetColour(cr, 0x000000, 1.0, 0.45);
        cairo_stroke(cr);
    }
}

void SunkenPanel(cairo_t* cr, double x, double y, double w, double h) {
    RoundedRect(cr, x - 10, y - 10, w + 20, h + 20, 8);
    FillLit(cr, Panel);
    cairo_new_path(cr);
    RoundedRect(cr, x - 10.5, y - 10.5, w + 21, h + 21, 8);
    SetColour(cr, 0x000000, 1.0, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, x - 6.5, y - 6.5, w + 13, h + 13, 6);
    SetColour(cr, Gold, 1.0, 0.55);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// From the available panel towards the transferred one.
void Arrow(cairo_t* cr) {
    const double x = 392, y = GridTop + GridHeight / 2;
    cairo_move_to(cr, x - 12, y - 7);
    cairo_line_to(cr, x + 2, y - 7);
    cairo_line_to(cr, x + 2, y - 15);
    cairo_line_to(cr, x + 16, y);
    cairo_line_to(cr, x + 2, y + 15);
    cairo_line_to(cr, x + 2, y + 7);
    cairo_line_to(cr, x - 12, y + 7);
    cairo_close_path(cr);
    FillOutlined(cr, Gold, 1.5);
}

} // namespace

TPicture DrawTransferBackdrop() {
    TCanvas canvas(Width, Height);
    cairo_t* cr = canvas.Cr();
    TVariety variety(33);
    Planks(cr, variety);
    // Darker towards the edges, so that the panels stand in the light.
    cairo_pattern_t* shade = cairo_pattern_create_radial(400, 300, 150, 400, 300, 520);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    for (const double left : GridLefts)
        SunkenPanel(cr, left, GridTop, GridWidth, GridHeight);
    Arrow(cr);
    return canvas.Picture();
}

} // namespace Content
