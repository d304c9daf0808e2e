// Sprites on the display: conversion, device surfaces and textures, the registries,
// drawing by blit and textured quad, and blended quads composed from their samples.
#include "engine/core/GraphicsError.h"
#include "engine/graphics/BlendedTiles.h"
#include "engine/graphics/SpriteDrawing.h"
#include "tests/engine/graphics/SpriteFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

using namespace Gfx;
using namespace SpriteTests;
using namespace Win32;

namespace {

// The raw 16-bit ground value; pixels a draw leaves alone must still hold it.
constexpr uint16_t Background = 0x1234;

// Colour-fills the whole surface with a raw pixel value; passing no rectangles means the entire
// surface.
void Fill(IDirectDrawSurface7* surface, uint16_t value) {
    DDBLTFX fx;
    fx.dwFillColor = value;
    surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
}

// The back buffer's pixels with a reader for CountWrongPixels.
struct TScreen {
    std::vector<uint32_t> Pixels;
    explicit TScreen(IDirectDrawSurface7* surface) : Pixels(TestSupport::ReadPixels(*surface)) {}
    // Rows are read 800 pixels apart, the back buffer's width, and only the low 16 bits of each
    // value are kept.
    uint16_t At(int x, int y) const { return uint16_t(Pixels[size_t(y) * 800 + size_t(x)]); }
    // The reader captures this, so the TScreen must outlive every use of it.
    std::function<uint16_t(int, int)> Reader() const {
        return [this](int x, int y) { return At(x, y); };
    }
};

// Loads with sfConvert and makes the surfaces; with drop set, the tests below show the pixels are
// given up and the sprite becomes surface-only.
std::unique_ptr<TSprite> Prepared(const TBytes& record, bool drop = false) {
    auto sprite = LoadSprite(record, sfConvert);
    sprite->PrepareSurfaces(drop);
    return sprite;
}

// A one-frame sprite with the given blend mode and kind, other options left at their defaults.
TBytes Opaque(const TPicture& picture, int blendMode = 0, int kind = 0) {
    TSpriteOptions options;
    options.BlendMode = blendMode;
    options.Kind = kind;
    return Tools::EncodeSprite({picture}, options);
}

struct TPlace {
    int X, Y;
    const char* Where;
};
// Positions on the 800 x 600 back buffer. A 13 x 9 picture at x = -5 loses 5 columns and at 795
// keeps only 5. At y = -4 it loses 4 rows, and at 595 it keeps 5.
constexpr TPlace Places[] = {
    {300, 200, "inside"},       {-5, 20, "cut at the left"},    {795, 20, "cut at the right"},
    {20, -4, "cut at the top"}, {20, 595, "cut at the bottom"},
};

} // namespace

TEST(SpriteSurfaces, CalibrationFindsTheLayoutAndATexelOffset) {
    {
        TScopedDisplay display;
        // The default machine has a 565 display; calibration left a texel offset of -0.01, a
        // cleared back buffer and no cached texture.
        EXPECT_TRUE(IsDisplayRGB565);
        EXPECT_FLOAT_EQ(TexelOffset, -0.01f); // our device covers the pixel on the quad's edge
        EXPECT_EQ(TestSupport::ReadPixels(*display.BackBuffer())[0], 0u);
        EXPECT_EQ(display.Framework().CachedTexture(0), nullptr);
    }
    // The same setup on a 555 machine clears the 565 flag.
    TScopedDisplay rgb555(16, Rgb555Machine());
    EXPECT_FALSE(IsDisplayRGB565);
}

TEST(SpriteSurfaces, TextureFormatsArePreferredInOrder) {
    DDPIXELFORMAT dxt3;
    dxt3.dwFlags = DDPF_FOURCC;
    dxt3.dwFourCC = 0x33545844;
    const DDPIXELFORMAT argb32 = PixelFormatOf(TPixelLayout::ARGB8888);
    const DDPIXELFORMAT argb4444 = PixelFormatOf(TPixelLayout::ARGB4444);
    const DDPIXELFORMAT argb1555 = PixelFormatOf(TPixelLayout::ARGB1555);
    // Each row gives the offered formats, the chooser that runs, and the expected result: "DXT3",
    // the chosen format's bit count, or the error message. Since ARGB1555 alone is refused, the 16
    // of the fourth row comes from ARGB4444.
    const struct {
        std::vector<DDPIXELFORMAT> offered;
        TTextureFormatChooser chooser;
        const char* chosen;
    } cases[] = {
        {{argb32, dxt3}, ChooseTextureFormat, "DXT3"},
        {{argb32, dxt3}, ChooseTextureFormatNoDXT, "32"},
        {{argb4444, argb32}, ChooseTextureFormat, "32"},
        {{argb1555, argb4444}, ChooseTextureFormat, "16"},
        {{argb1555}, ChooseTextureFormat, "No valid textures enumerated."},
    };
    for (const auto& c : cases) {
        TDisplayHardware machine = DefaultDisplayHardware();
        // Only the first device of the first adapter gets the listed formats.
        machine.Adapters[0].Devices[0].TextureFormats = c.offered;
        TScopedDisplay display(16, machine, false);
        std::string chosen;
        try {
            DDPIXELFORMAT format;
            c.chooser(format);
            chosen = (format.dwFlags & DDPF_FOURCC) ? "DXT3" : std::to_string(format.dwRGBBitCount);
        } catch (const ClassLib::Exception& e) {
            chosen = e.Message;
        }
        EXPECT_EQ(chosen, c.chosen);
    }
}

TEST(SpriteSurfaces, KeyedSpritesAreBlittedAndClippedAtEveryEdge) {
    TScopedDisplay display;
    const TPicture picture = Checker(13, 9);
    // Every kind from 0 to 3, at every place, must land on the same pixels.
    for (int kind = 0; kind <= 3; ++kind) {
        TSpriteOptions options;
        options.Kind = kind;
        const auto sprite = Prepared(Tools::EncodeSprite({picture}, options));
        ASSERT_TRUE(sprite->HasSurfaces());
        for (const TPlace& place : Places) {
            Fill(display.BackBuffer(), Background);
            DrawSprite(sprite.get(), display.BackBuffer(), 0, place.X, place.Y, nullptr);
            const TScreen screen(display.BackBuffer());
            CountWrongPixels(800, 600, screen.Reader(), picture, place.X, place.Y, nullptr, false,
                             Background, std::to_string(kind) + " " + place.Where);
        }
    }
}

TEST(SpriteSurfaces, MirroredBlitsKeepEveryVisibleColumnInPlace) {
    TScopedDisplay display;
    const TPicture picture = Checker(13, 9);
    const auto sprite = Prepared(Tools::EncodeSprite({picture}, {}));
    // The clip starts at column 10, so a sprite drawn at x = 6 has its first four columns cut by
    // the clip rather than by the screen.
    const RECT clip{10, 0, 800, 600};
    // -4 and 793 are cut at the screen's left and right edges.
    for (const auto& [x, clipped] : {std::pair{300, false}, {-4, false}, {793, false}, {6, true}}) {
        Fill(display.BackBuffer(), Background);
        DrawSpriteMirrored(sprite.get(), display.BackBuffer(), 0, x, 100,
                           clipped ? &clip : nullptr);
        const TScreen screen(display.BackBuffer());
        CountWrongPixels(800, 600, screen.Reader(), picture, x, 100, clipped ? &clip : nullptr,
                         true, Background, "mirrored at " + std::to_string(x));
    }
    // Without surfaces nothing is mirrored.
    const auto software = LoadSprite(Tools::EncodeSprite({picture}, {}));
    Fill(display.BackBuffer(), Background);
    DrawSpriteMirrored(software.get(), display.BackBuffer(), 0, 10, 10, nullptr);
    EXPECT_EQ(TScreen(display.BackBuffer()).At(11, 10), Background);
}

TEST(SpriteSurfaces, BlendedSpritesAreDrawnAsTexturedQuads) {
    TScopedDisplay display;
    // Opaque and premultiplied: the quad must show each texel exactly where it belongs.
    const TPicture picture = Checker(13, 9);
    // Alpha is forced to 0xFF, so premultiplying leaves each colour as it was and the quad must
    // match the picture exactly.
    const TPicture solid = Picture(
        13, 9, [&](int x, int y) { return picture.Pixels[size_t(y * 13 + x)] | 0xFF000000u; });
    // Kinds 0 and 3 are each drawn at every place, plain and mirrored.
    for (int kind : {0, 3}) {
        const auto sprite = Prepared(Opaque(solid, 0xFF, kind));
        ASSERT_TRUE(sprite->HasSurfaces());
        for (const TPlace& place : Places) {
            for (bool mirrored : {false, true}) {
                Fill(display.BackBuffer(), Background);
                (mirrored ? DrawSpriteMirrored : DrawSprite)(sprite.get(), display.BackBuffer(), 0,
                                                             place.X, place.Y, nullptr);
                const TScreen screen(display.BackBuffer());
                CountWrongPixels(800, 600, screen.Reader(), solid, place.X, place.Y, nullptr,
                                 mirrored, Background,
                                 std::string(place.Where) + (mirrored ? " mirrored" : ""));
            }
        }
    }
    // Additive over black: the colours scaled by their alpha, as in software.
    const auto glow = Prepared(Opaque(Picture(4, 4, [](int, int) { return 0x80F08040u; }), 0xFE));
    Fill(display.BackBuffer(), 0);
    DrawSprite(glow.get(), display.BackBuffer(), 0, 0, 0, nullptr);
    const uint32_t drawn = UnpackColor565(TScreen(display.BackBuffer()).At(1, 1));
    // With alpha 128, red 0xF0 is expected at 240 * 128 / 255, about 120.5, within 8 because 565
    // keeps five red bits. Green 0x80 becomes about 64.3, within 4 with six bits.
    EXPECT_NEAR(double(drawn >> 16), 0xF0 * 128 / 255.0, 8);
    EXPECT_NEAR(double(drawn >> 8 & 0xFF), 0x80 * 128 / 255.0, 4);
}

TEST(SpriteSurfaces, StretchedTurnedAndBeamDraws) {
    TScopedDisplay display;
    const TPicture picture = Checker(10, 6);
    const auto sprite = Prepared(Tools::EncodeSprite({picture}, {}));
    IDirectDrawSurface7* screen = display.BackBuffer();

    Fill(screen, Background);
    // 10 x 6 stretched to 20 x 12 doubles it, so screen (100 + x, 100 + y) shows picture pixel (x
    // / 2, y / 2); (105, 103), for example, shows (2, 1).
    DrawSpriteStretched(sprite.get(), screen, 0, {100, 100, 120, 112}, nullptr, true);
    TScreen stretched(screen);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(stretched.At(100 + x, 100 + y), Expected(picture, x / 2, y / 2, Background));
    Fill(screen, Background);
    // The destination ends at 801, past the 800-pixel width, so the whole draw is skipped, not
    // clipped.
    DrawSpriteStretched(sprite.get(), screen, 0, {790, 100, 801, 112}, nullptr, true);
    EXPECT_EQ(TScreen(screen).At(795, 105), Background); // reaches past the target: nothing

    // Half a turn about the centre (200, 100): the picture upside down and back to front.
    Fill(screen, Background);
    // Turned by pi about (200, 100), the picture spans x 195 to 204 and y 97 to 102, and (195 + x,
    // 97 + y) shows picture pixel (9 - x, 5 - y).
    DrawSpriteTransformed(sprite.get(), screen, 0, 200, 100, float(std::numbers::pi), 1, 1);
    const TScreen turned(screen);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(turned.At(195 + x, 97 + y), Expected(picture, 9 - x, 5 - y, Background));

    // A blended sprite turns about its hot spot, which lands on (x, y).
    TSpriteOptions blended;
    blended.BlendMode = 0xFF;
    blended.HotSpotX = 2;
    blended.HotSpotY = 1;
    // A 4 x 2 white picture with its hot spot at (2, 1).
    const auto solid = Prepared(
        Tools::EncodeSprite({Picture(4, 2, [](int, int) { return 0xFFFFFFFFu; })}, blended));
    Fill(screen, 0);
    // Doubled, the picture is 8 x 4 and its hot spot (4, 2) falls on (400, 300). Ink therefore
    // spans (396, 298) to (403, 301), and the pixels just outside stay black.
    DrawSpriteTransformed(solid.get(), screen, 0, 400, 300, 0, 2, 2);
    const TScreen scaled(screen);
    EXPECT_EQ(scaled.At(396, 298), 0xFFFF);
    EXPECT_EQ(scaled.At(403, 301), 0xFFFF);
    EXPECT_EQ(scaled.At(395, 298), 0);
    EXPECT_EQ(scaled.At(404, 302), 0);

    // A beam along x; mode 1 runs the sprite's height along it, so it is 4 pixels thick.
    Fill(screen, 0);
    // Start and end are the same point, so the zero-length beam draws nothing.
    DrawSpriteBeam(solid.get(), 0, 100, 50, 100, 50, 0);
    EXPECT_EQ(TScreen(screen).At(100, 50), 0);
    // A beam from (100, 50) to (140, 50) covers rows 48 to 51 at x = 120.
    DrawSpriteBeam(solid.get(), 0, 100, 50, 140, 50, 1);
    const TScreen beam(screen);
    EXPECT_EQ(beam.At(120, 47), 0);
    EXPECT_EQ(beam.At(120, 48), 0xFFFF);
    EXPECT_EQ(beam.At(120, 51), 0xFFFF);
    EXPECT_EQ(beam.At(120, 52), 0);
}

TEST(SpriteSurfaces, AStretchedBlendComposedFromItsTileIsTheDevicesOwnDraw) {
    TScopedDisplay display;
    IDirectDrawSurface7* screen = display.BackBuffer();
    // A ground that differs from pixel to pixel, so that every blend shows.
    const auto paintGround = [screen] {
        DDSURFACEDESC2 locked;
        ASSERT_EQ(screen->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const auto value = uint16_t(x * 37 + y * 101);
                std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch + x * 2,
                            &value, 2);
            }
        screen->Unlock(nullptr);
    };
    // Alpha rises from 8 at column 0 to 232 at column 8, never 0 or 255, so every texel blends
    // partly; each channel stays within a byte, blue reaching at most 8 * 4 * 6 = 192.
    const TPicture picture = Picture(9, 5, [](int x, int y) {
        return uint32_t(x * 28 + 8) << 24 | uint32_t(y * 50) << 16 | uint32_t(255 - x * 20) << 8 |
               uint32_t(x * y * 6);
    });
    paintGround();
    const TScreen ground(screen);
    for (const int mode : {0xFF, 0xFE, 1}) {
        TSpriteOptions options;
        options.BlendMode = mode;
        const auto sprite = Prepared(Tools::EncodeSprite({picture}, options));
        // One tiles object per mode, kept across both destinations and both passes.
        TBlendedTiles tiles;
        for (const RECT& destination : {RECT{0, 0, 620, 64}, RECT{133, 71, 170, 300}})
            for (int pass = 0; pass < 2; ++pass) { // the tile taken, then kept
                paintGround();
                DrawSpriteStretched(sprite.get(), screen, 0, destination, nullptr, true);
                const TScreen drawn(screen);
                // The device draw must change the ground, or the equality below would prove
                // nothing.
                ASSERT_NE(drawn.Pixels, ground.Pixels);
                paintGround();
                // The ground is painted again first, so the composition starts from the same
                // pixels the device draw did.
                ASSERT_TRUE(ComposeStretched(tiles, sprite.get(), screen, 0, destination));
                EXPECT_EQ(TScreen(screen).Pixels, drawn.Pixels)
                    << "mode " << mode << ", at " << destination.left << "," << destination.top;
            }
        // Past the target's edge the device draws nothing, and nothing is composed.
        paintGround();
        // Past the target's edge, ComposeStretched returns false and leaves the ground untouched.
        EXPECT_FALSE(ComposeStretched(tiles, sprite.get(), screen, 0, {790, 100, 801, 112}));
        EXPECT_EQ(TScreen(screen).Pixels, ground.Pixels);
    }
}

TEST(SpriteSurfaces, PreparedSpritesFollowTheRegistry) {
    TScopedDisplay display;
    TSpriteOptions options;
    std::vector<std::unique_ptr<TSprite>> sprites;
    for (int i = 0; i < 3; ++i)
        sprites.push_back(Prepared(Tools::EncodeSprite({Checker(5, 5, uint32_t(i))}, options)));
    // Each of the three prepared sprites is registered.
    ASSERT_EQ(SpriteRegistry.Count(), 3);

    // A shadow layer is drawn in software only: no surfaces, not registered.
    options.Shadows = {Picture(5, 5, [](int, int) { return 0xFF000000u; })};
    const auto shadowed = Prepared(Tools::EncodeSprite({Checker(5, 5)}, options));
    EXPECT_FALSE(shadowed->HasSurfaces());
    EXPECT_EQ(SpriteRegistry.Count(), 3);

    ReleaseAllSurfaces();
    // Release and recreation go through the registry, which keeps the sprites in the order they
    // were prepared.
    EXPECT_FALSE(sprites[1]->HasSurfaces());
    RecreateAllSurfaces();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(sprites[size_t(i)]->HasSurfaces());
        EXPECT_EQ(SpriteRegistry[i], sprites[size_t(i)].get());
    }
    // Destroyed while its surfaces are away, a sprite still leaves the registry.
    ReleaseAllSurfaces();
    // Sprite 1 is destroyed while its surfaces are released, so recreation then finds only two.
    sprites.erase(sprites.begin() + 1);
    RecreateAllSurfaces();
    EXPECT_EQ(SpriteRegistry.Count(), 2);

    // Dropping the pixels leaves surfaces only, outside the registry.
    const auto dropped = Prepared(Tools::EncodeSprite({Checker(5, 5)}, {}), true);
    EXPECT_TRUE(dropped->Flags & sfSurfaceOnly);
    EXPECT_TRUE(dropped->Frames[0].Pixels.empty());
    EXPECT_EQ(SpriteRegistry.IndexOf(dropped.get()), -1);
    // Lost surfaces come back with their pictures.
    display.Framework().DirectDraw()->SimulateDisplayTaken();
    display.Framework().DirectDraw()->SimulateDisplayReturned();
    display.Framework().RestoreAllSurfaces();
    RestoreAllSurfaces();
    Fill(display.BackBuffer(), Background);
    DrawSprite(sprites[0].get(), display.BackBuffer(), 0, 0, 0, nullptr);
    EXPECT_EQ(TScreen(display.BackBuffer()).At(1, 0), Expected(Checker(5, 5), 1, 0, Background));
    // The graphics unit's start forgets every registered sprite: none is released or
    // recreated any more, and the sprites still leave without it.
    InitGraphicsRegistries();
    EXPECT_EQ(SpriteRegistry.Count(), 0);
    ReleaseAllSurfaces();
    // After InitGraphicsRegistries, ReleaseAllSurfaces no longer reaches sprite 0, so it keeps its
    // surfaces.
    EXPECT_TRUE(sprites[0]->HasSurfaces());
}

TEST(SpriteSurfaces, UnderLayerFramesAreComposedIntoEachSurface) {
    TScopedDisplay display;
    std::vector<TPicture> frames;
    // Frames 0 to 3 each have one red pixel at column i among transparent ones; frame 4 is opaque
    // blue.
    for (int i = 0; i < 4; ++i)
        frames.push_back(Picture(5, 1, [i](int x, int) { return x == i ? 0xFFFF0000u : 0u; }));
    frames.push_back(Picture(5, 1, [](int, int) { return 0xFF0000FFu; }));
    TSpriteOptions options;
    options.SubMode = 2;
    const auto sprite = Prepared(Tools::EncodeSprite(frames, options));
    // With SubMode 2 the last frame becomes an under-layer. Only four frames are drawable and
    // frame 4 has no surface of its own. Each surface shows its red pixel over blue, 0xF800 and
    // 0x001F on the 565 display.
    ASSERT_EQ(sprite->DrawableFrameCount(), 4);
    EXPECT_EQ(sprite->Surface(4), nullptr);
    for (int i = 0; i < 4; ++i) {
        const auto pixels = TestSupport::ReadPixels(*sprite->Surface(i));
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pixels[size_t(x)], x == i ? 0xF800u : 0x001Fu) << i;
    }
}

TEST(SpriteSurfaces, LargeBlendedSpritesAreScaledIntoTheTexture) {
    TDisplayHardware machine = DefaultDisplayHardware();
    // Textures at most 256 wide force the 300-pixel-wide picture to be scaled by 256 / 300 across;
    // its 200 rows fit, so Y stays unscaled.
    machine.Adapters[0].Devices[0].Desc.dwMaxTextureWidth = 256;
    TScopedDisplay display(16, machine);
    const auto sprite = Prepared(
        Opaque(Picture(300, 200, [](int x, int) { return 0xFF000000u | uint32_t(x); }), 0xFF));
    EXPECT_FLOAT_EQ(sprite->TextureScaleX, 256.0f / 300.0f);
    EXPECT_FLOAT_EQ(sprite->TextureScaleY, 1.0f);
    // The texture is read 256 texels per row. Texel 255 holds column 299 of row 0, and texel 199 *
    // 256 holds the first column of the last row.
    const auto texels = TestSupport::ReadPixels(*sprite->Surface(0));
    EXPECT_EQ(texels[255], 0xFF00012Bu); // the last column of the picture: 299
    EXPECT_EQ(texels[199 * 256], 0xFF000000u);
}

TEST(SpriteSurfaces, FramesAreConvertedToTheDisplayFormat) {
    const TPicture picture = Checker(6, 4);
    {
        TScopedDisplay rgb555(16, Rgb555Machine());
        for (int kind = 0; kind <= 3; ++kind) {
            TSpriteOptions options;
            options.Kind = kind;
            const auto sprite = LoadSprite(Tools::EncodeSprite({picture}, options), sfConvert);
            // On the 555 display the key is 0x7C1F, and kind 3 loads as kind 0.
            EXPECT_EQ(sprite->ColorKey, 0x7C1Fu) << kind;
            EXPECT_EQ(sprite->Kind(), kind == 3 ? 0 : kind); // compressed rows are expanded
            // A 6 x 4 block of 16-bit pixels with a 12-byte pitch, prefilled with 0x0001 so pixels
            // left untouched stand out.
            std::vector<uint16_t> memory(24, 0x0001);
            DDSURFACEDESC2 desc;
            desc.dwWidth = 6;
            desc.dwHeight = 4;
            desc.lPitch = 12;
            desc.lpSurface = memory.data();
            desc.ddpfPixelFormat.dwRGBBitCount = 16;
            DrawSpriteToLocked(sprite.get(), desc, 0, 0, 0, nullptr);
            for (int i = 0; i < 24; ++i)
                ASSERT_EQ(memory[size_t(i)],
                          picture.Pixels[size_t(i)] >> 24
                              ? ConvertPixel565To555(Expected(picture, i % 6, i / 6, 0))
                              : 0x0001)
                    << kind;
        }
        // Blended sprites keep their ARGB pixels.
        const auto blended = LoadSprite(Opaque(picture, 0xFF), sfConvert);
        EXPECT_EQ(blended->PixelWord, 0xFF20);
    }
    TScopedDisplay wide(32);
    TSpriteOptions options;
    options.Bits = 24;
    const auto sprite = LoadSprite(Tools::EncodeSprite({picture}, options), sfConvert);
    // On a 32-bit display a 24-bit sprite becomes 32 bits per pixel, 4 bytes for each of its 6 x 4
    // pixels; the pixel at byte 4 is picture pixel 1 without its alpha byte.
    EXPECT_EQ(sprite->BitsPerPixel(), 32);
    ASSERT_EQ(sprite->Frames[0].Pixels.size(), 6u * 4 * 4);
    uint32_t first;
    std::memcpy(&first, sprite->Frames[0].Pixels.data() + 4, 4);
    EXPECT_EQ(first, picture.Pixels[1] & 0xFFFFFF);
    // A default sprite cannot be converted for this display when sfConvert is given, but loads
    // unconverted without it.
    EXPECT_EQ(ErrorOfLoad(Tools::EncodeSprite({picture}, {}), sfConvert),
              "Unsupported pixel format conversion.");
    EXPECT_EQ(ErrorOfLoad(Tools::EncodeSprite({picture}, {}), 0), "no error");
}

TEST(SpriteSurfaces, SurfaceDumpsLoadIntoSurfacesAndSaveAsTheyCame) {
    TScopedDisplay display;
    TSpriteOptions options;
    options.Kind = 4;
    const TPicture picture = Checker(7, 3);
    const TBytes record = Tools::EncodeSprite({picture, Checker(7, 3, 1)}, options);
    const auto sprite = LoadSprite(record, sfConvert);
    // A kind 4 record goes straight into surfaces with no pixels kept, and saves back exactly as
    // read.
    EXPECT_EQ(sprite->Flags & (sfSurfaces | sfSurfaceOnly), sfSurfaces | sfSurfaceOnly);
    EXPECT_EQ(SaveSprite(*sprite), record);
    Fill(display.BackBuffer(), Background);
    DrawSprite(sprite.get(), display.BackBuffer(), 0, 2, 2, nullptr);
    const TScreen screen(display.BackBuffer());
    CountWrongPixels(20, 10, screen.Reader(), picture, 2, 2, nullptr, false, Background, "dump");

    // A stored pitch other than the surface's: the sizes differ.
    TBytes other = record;
    int32_t pitch;
    // The frame's pitch lies 16 bytes past the 4 leading bytes and the header; adding 16 to it and
    // 200 bytes to the record makes the stored and surface sizes disagree.
    const size_t pitchAt = 4 + sizeof(TSpriteHeader) + 16;
    std::memcpy(&pitch, other.data() + pitchAt, 4);
    pitch += 16;
    std::memcpy(other.data() + pitchAt, &pitch, 4);
    other.resize(other.size() + 200);
    EXPECT_EQ(ErrorOfLoad(other), "Unequal surface sizes!");
}

// A sprite without its pixels (a surface dump, or pixels dropped) cannot make its
// surfaces again: the registry must leave it to its library, not re-create it empty.
TEST(SpriteSurfaces, SurfaceOnlySpritesStayOutOfTheRegistry) {
    TScopedDisplay display;
    const TPicture picture = Checker(7, 3);
    TSpriteOptions dumpOptions;
    dumpOptions.Kind = 4;
    const auto dump = LoadSprite(Tools::EncodeSprite({picture}, dumpOptions), sfConvert);
    const auto dropped = Prepared(Tools::EncodeSprite({picture}, {}), true);

    // Both kinds of pixel-less sprite must stay out of the registry even when prepared again.
    // After a release and recreation of all surfaces they must still draw the same picture with no
    // wrong pixels.
    for (TSprite* sprite : {dump.get(), dropped.get()}) {
        sprite->PrepareSurfaces(false);
        EXPECT_EQ(SpriteRegistry.IndexOf(sprite), -1);
        ReleaseAllSurfaces();
        RecreateAllSurfaces();
        Fill(display.BackBuffer(), Background);
        DrawSprite(sprite, display.BackBuffer(), 0, 2, 2, nullptr);
        const TScreen screen(display.BackBuffer());
        EXPECT_EQ(CountWrongPixels(20, 10, screen.Reader(), picture, 2, 2, nullptr, false,
                                   Background, "after a display change"),
                  0);
    }
}
