// Fonts rasterised from DejaVu Sans by the font builder.
#include "tools/FontBuilder.h"
#include "engine/graphics/GfxPixels.h"
#include "platform/classlib/Bitmap.h"
#include "platform/classlib/Files.h"
#include "tests/engine/graphics/FontTestSupport.h"
#include "tests/support/DisplayFixtures.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Gfx;
using namespace TestSupport;

namespace {

// Builds from Tools::DefaultFontFile into a fresh heap font owned by the caller; any error
// BuildFont throws passes straight out.
std::unique_ptr<TFont> BuiltFont(const Tools::TFontBuildOptions& options) {
    auto font = std::make_unique<TFont>();
    Tools::BuildFont(Tools::DefaultFontFile, options, *font);
    return font;
}

// Glyph cells are stored one after another, each CellHeight rows of CellWidth two-byte pixels with
// the low byte first. With cells 10 wide and 20 high, glyph 1 at (3, 2) gives ((1 * 20 + 2) * 10 +
// 3) * 2 = 446, so it reads bytes 446 and 447.
uint16_t PixelOf(const TFont& font, uint8_t glyph, int x, int y) {
    const size_t at =
        ((size_t(glyph) * size_t(font.CellHeight()) + size_t(y)) * size_t(font.CellWidth()) +
         size_t(x)) *
        2;
    return static_cast<uint16_t>(font.Pixels()[at] | font.Pixels()[at + 1] << 8);
}

// Counts every pixel of the whole cell that is not the colour key, so ink past the glyph's drawn
// width would count too.
int InkOf(const TFont& font, uint8_t glyph) {
    int ink = 0;
    for (int y = 0; y < font.CellHeight(); ++y)
        for (int x = 0; x < font.CellWidth(); ++x)
            ink += PixelOf(font, glyph, x, y) != font.ColourKey();
    return ink;
}

} // namespace

// A 16-pixel font with ID 12 must keep that ID, use 16-bit pixels and have cells between 16 and 22
// rows high.
TEST(FontBuilder, CellsWidthsAndInkOfTheLatin1Characters) {
    Tools::TFontBuildOptions options;
    options.PixelSize = 16;
    options.ID = 12;
    const auto built = BuiltFont(options);
    const TFont& font = *built;
    EXPECT_EQ(font.ID, 12u);
    EXPECT_EQ(font.BitsPerPixel(), 16);
    EXPECT_EQ(font.ColourKey(), 0xF81Fu);
    EXPECT_GE(font.CellHeight(), 16);
    EXPECT_LE(font.CellHeight(), 22);
    // Proportional widths; control characters are blank and take no room.
    EXPECT_LT(font.GlyphWidth('i'), font.GlyphWidth('m'));
    EXPECT_GT(font.GlyphWidth(' '), 0);
    EXPECT_EQ(InkOf(font, ' '), 0);
    // NUL, tab, line feed, carriage return, DEL and two codes from the 0x80 to 0x9F block must all
    // have zero width and no ink.
    for (const uint8_t control : {0, 9, 10, 13, 0x7F, 0x85, 0x9F}) {
        EXPECT_EQ(font.GlyphWidth(control), 0) << int(control);
        EXPECT_EQ(InkOf(font, control), 0) << int(control);
    }
    // Latin-1 above 0xA0: e acute is an e with an accent above it.
    EXPECT_EQ(font.GlyphWidth(0xE9), font.GlyphWidth('e'));
    EXPECT_GT(InkOf(font, 0xE9), InkOf(font, 'e'));
    EXPECT_GT(InkOf(font, 0xC4), InkOf(font, 'A')); // A diaeresis
    // Black ink, so drawing in a colour gives exactly that colour.
    for (int y = 0; y < font.CellHeight(); ++y)
        for (int x = 0; x < font.CellWidth(); ++x) {
            const uint16_t p = PixelOf(font, 'g', x, y);
            EXPECT_TRUE(p == 0 || p == 0xF81F);
            if (x >= font.GlyphWidth('g')) {
                EXPECT_EQ(p, 0xF81F) << "ink beyond the drawn width";
            }
        }
    // The descender of g reaches below the baseline, where x has none.
    const auto lowestInk = [&](uint8_t glyph) {
        // Rows are numbered downward, so the greatest y with ink is the lowest inked row; -1 means
        // the glyph has no ink.
        int lowest = -1;
        for (int y = 0; y < font.CellHeight(); ++y)
            for (int x = 0; x < font.CellWidth(); ++x)
                if (PixelOf(font, glyph, x, y) != 0xF81F)
                    lowest = y;
        return lowest;
    };
    EXPECT_GT(lowestInk('g'), lowestInk('x'));
}

// Regular and bold fonts are each saved, loaded from those bytes and saved again; the second save
// must match the first byte for byte.
TEST(FontBuilder, FontsRoundTripByteForByte) {
    for (const bool bold : {false, true}) {
        Tools::TFontBuildOptions options;
        options.PixelSize = 11;
        options.Bold = bold;
        const std::vector<uint8_t> record = SavedBytes(*BuiltFont(options));
        TFont loaded;
        ClassLib::TMemoryStream stream(record);
        loaded.LoadFromStream(&stream);
        EXPECT_EQ(SavedBytes(loaded), record);
    }
}

TEST(FontBuilder, StyleAndColour) {
    Tools::TFontBuildOptions options;
    options.PixelSize = 20;
    const auto regular = BuiltFont(options);
    options.Bold = true;
    const auto bold = BuiltFont(options);
    // Integer arithmetic: if regular a has 80 inked pixels, bold a needs more than 100.
    EXPECT_GT(InkOf(*bold, 'a'), InkOf(*regular, 'a') * 5 / 4);
    EXPECT_GE(bold->GlyphWidth('a'), regular->GlyphWidth('a'));

    options.Bold = false;
    options.Italic = true;
    const auto italic = BuiltFont(options);
    // The slanted l leans right: its top row's ink starts right of its bottom row's.
    const auto firstInk = [&](const TFont& font, int y) {
        for (int x = 0; x < font.CellWidth(); ++x)
            if (PixelOf(font, 'l', x, y) != font.ColourKey())
                return x;
        return -1;
    };
    // The two scans move inward from the top and bottom of the cell to the first rows that hold
    // ink.
    int top = 0, bottom = italic->CellHeight() - 1;
    while (firstInk(*italic, top) < 0)
        ++top;
    while (firstInk(*italic, bottom) < 0)
        --bottom;
    EXPECT_GT(firstInk(*italic, top), firstInk(*italic, bottom));

    options.Italic = false;
    options.Colour = 0xFFD700;
    const auto gold = BuiltFont(options);
    // The top row found for the italic font is reused for the gold one; the assertion stops the
    // test if gold l has no ink in that row.
    const int x = firstInk(*gold, top);
    ASSERT_GE(x, 0);
    // Ink pixels hold exactly the requested colour packed to 16 bits, with nothing mixed in.
    EXPECT_EQ(PixelOf(*gold, 'l', x, top), PackColor565(0xFFD700));
    options.Colour = 0xFF00FF; // magenta ink takes green for the key
    EXPECT_EQ(BuiltFont(options)->ColourKey(), 0x07E0u);

    // Tracking widens the characters the font has, and only those.
    options.Colour = 0;
    // Tracking of 3 must add exactly 3 to each printable width, the space included, while the zero
    // width of control code 1 stays 0.
    options.Tracking = 3;
    const auto tracked = BuiltFont(options);
    for (const char c : {'i', 'm', ' '})
        EXPECT_EQ(tracked->GlyphWidth(uint8_t(c)), regular->GlyphWidth(uint8_t(c)) + 3) << c;
    EXPECT_EQ(tracked->GlyphWidth(1), 0);
}

TEST(FontBuilder, UnusableFilesAndSizesAreReported) {
    TFont font;
    Tools::TFontBuildOptions options;
    // The message names the path that could not be read.
    EXPECT_EQ(ErrorOf([&] { Tools::BuildFont("/nowhere/font.ttf", options, font); }),
              "Cannot read the font file '/nowhere/font.ttf'.");
    options.PixelSize = 2;
    // Size 2 is below the accepted range of 4 to 200, and the message gives both the size and the
    // range.
    EXPECT_EQ(ErrorOf([&] { Tools::BuildFont(Tools::DefaultFontFile, options, font); }),
              "Font size 2 is outside 4 to 200.");
}

// A line of text in dark blue on cream, saved as a BMP in a temporary folder.
TEST(FontBuilder, RenderedLineOfText) {
    Tools::TFontBuildOptions options;
    options.PixelSize = 18;
    const auto built = BuiltFont(options);
    const TFont& font = *built;
    // The \x escapes are Latin-1 bytes above 0xA0, so the line also draws those glyphs.
    const AnsiString line = "Varnholt: the quick brown fox jumps over the lazy dog. \xC4pfel, "
                            "\xD6l & S\xFC\xDF 1234567890!";
    // Four pixels of margin on each side, and room for two lines of text.
    const int width = font.TextWidth(line) + 8, height = font.CellHeight() * 2 + 8;
    auto directDraw = PrimaryDirectDraw();
    auto surface = MakeSurface(*directDraw, width, height, TPixelLayout::RGB565);
    FillSurface(*surface, PackColor565(0xFFF8E0));
    font.DrawString(surface.Get(), 4, 4, nullptr, PackColor565(0x1A2A80), line);
    // The second line starts one cell height below the first, in a second colour.
    font.DrawString(surface.Get(), 4, 4 + font.CellHeight(), nullptr, PackColor565(0xA01010),
                    "Gold 250, Mana 17/20");
    // ReadPixels gives one 32-bit value per pixel; each is cut to 16 bits to match the RGB565
    // surface and copied row by row.
    ClassLib::TBitmap bitmap(width, height);
    const std::vector<uint32_t> pixels = ReadPixels(*surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.ScanLine(y)[x] = static_cast<uint16_t>(pixels[size_t(y * width + x)]);
    const TempDir folder;
    bitmap.SaveToFile(folder.File("text.bmp"));
    // The test checks only that the file was written.
    EXPECT_TRUE(ClassLib::FileExists(folder.File("text.bmp")));
}
