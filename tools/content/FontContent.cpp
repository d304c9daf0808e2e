#include "tools/content/FontContent.h"

#include "platform/classlib/Exception.h"
#include "platform/classlib/Streams.h"
#include "tools/FontBuilder.h"
#include "tools/content/ContentIds.h"

#include <cstdio>

namespace Content {

namespace {

constexpr const char* FontFolder = "/usr/share/fonts/truetype/dejavu/";

struct TFontChoice {
    int ID;
    const char* Face;
    int PixelSize;
    uint32_t Ink = 0;
    int Tracking = 0;
};

// The transfer window narrows its fonts by 3 pixels a character: they are made 3 wider.
constexpr int NarrowedTracking = 3;

// The game builds font 3's glyph surface keyed on black, which would key black ink
// away: its ink is a black the key leaves alone.
constexpr uint32_t KeyProofBlack = 0x080808;

// Sizes for an 800 x 600 screen: body text 11-13 px, headings 15-16, titles larger.
constexpr TFontChoice Choices[] = {
    {1, "DejaVuSans.ttf", 12},
    {2, "DejaVuSans.ttf", 13},
    // The panels' and books' small print: four bar labels share 64 pixels.
    {3, "DejaVuSansCondensed.ttf", 11, KeyProofBlack},
    // The unit sheet: labels of up to "Counterattack:" in the 90 pixels before values.
    {4, "DejaVuSansCondensed.ttf", 12},
    {5, "DejaVuSans.ttf", 11},
    {6, "DejaVuSerif-Bold.ttf", 16},
    {7, "DejaVuSerif-Bold.ttf", 20},
    {8, "DejaVuSerif-Bold.ttf", 30},
    // The main menu's buttons: normal, lit, pressed, disabled.
    {9, "DejaVuSerif-Bold.ttf", 18, 0xE8D8A8},
    {10, "DejaVuSerif-Bold.ttf", 18, 0xFFE890},
    {11, "DejaVuSerif-Bold.ttf", 18, 0xC09040},
    {12, "DejaVuSerif-Bold.ttf", 18, 0x6A6058},
    {21, "DejaVuSans.ttf", 11},
    // The transfer window's DONE button on its dark plate: normal, lit, pressed, disabled.
    {22, "DejaVuSerif-Bold.ttf", 16, 0xE8D8A8, NarrowedTracking},
    {23, "DejaVuSerif-Bold.ttf", 16, 0xFFE890, NarrowedTracking},
    {24, "DejaVuSerif-Bold.ttf", 16, 0xC09040, NarrowedTracking},
    {25, "DejaVuSerif-Bold.ttf", 16, 0x6A6058, NarrowedTracking},
    // Its title and its grids' labels, light on the ribbon and the plates.
    {26, "DejaVuSerif-Bold.ttf", 16, 0xF4E6C0, NarrowedTracking},
    {27, "DejaVuSansCondensed.ttf", 10},
    {28, "DejaVuSerif-Italic.ttf", 14},
    {29, "DejaVuSerif-Bold.ttf", 18},
    // The menu pages' labels, check boxes and connection rows, light on their dark panels.
    {30, "DejaVuSerif-Bold.ttf", 15, 0xE8D8A8},
};
static_assert(std::size(Choices) == FontIDs.size());

} // namespace

std::string FontFileName(int descriptionID) {
    char name[16];
    std::snprintf(name, sizeof name, "font%02d.fnt", descriptionID);
    return name;
}

void AddFonts(Tools::TArchiveWriter& archive) {
    for (const TFontChoice& choice : Choices) {
        Tools::TFontBuildOptions options;
        options.PixelSize = choice.PixelSize;
        options.ID = uint32_t(choice.ID);
        options.Colour = choice.Ink;
        options.Tracking = choice.Tracking;
        Gfx::TFont font;
        Tools::BuildFont(std::string(FontFolder) + choice.Face, options, font);
        ClassLib::TMemoryStream stream;
        font.SaveToStream(&stream);
        archive.AddFile(FontFileName(choice.ID), stream.Bytes());
    }
}

} // namespace Content
