/*
 * Draws the level's art with Cairo and packs it as sprites: the ground background as tiles painted
 * by TGroundPainter, a library of scenery sprites (tree, rock, battle picture, sparkle and the
 * towns' pictures), a library of banners, and a small preview of the map. Each drawing goes to an
 * ARGB32 image surface, and ToPicture turns it into plain 0xAARRGGBB pixels before Encode or
 * EncodeSprite packs it. Fixed seeds feed TContentRandom, so each build draws the same pictures.
 * DrawBackground spreads the tile rows over threads but writes them back in row order.
 */
#include "tools/levels/LevelArt.h"

#include "game/world/map/MapGeometry.h"
#include "game/world/objects/Background.h"
#include "platform/classlib/Streams.h"
#include "tools/SpriteWriter.h"
#include "tools/content/ContentIds.h"
#include "tools/levels/GroundPainter.h"
#include "tools/levels/TownArt.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <thread>

namespace Tools {

namespace {

using TSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using TContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Every surface is ARGB32, the four-bytes-per-pixel layout that ToPicture reads and DrawPreview
// writes; the unique_ptr destroys it when the drawing is done.
TSurface MakeSurface(int width, int height) {
    return TSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                    cairo_surface_destroy);
}

TContext MakeContext(cairo_surface_t* surface) {
    return TContext(cairo_create(surface), cairo_destroy);
}

// Cairo keeps premultiplied native-endian ARGB; the writers want plain 0xAARRGGBB.
TPicture ToPicture(cairo_surface_t* surface) {
    // Flushing first makes every pending Cairo drawing land in the bytes read below.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // Rows may be padded, so each row starts at y * stride rather than at y * width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    TPicture picture{width, height, {}};
    picture.Pixels.resize(size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            // memcpy reads the native-endian word, so on either byte order the shifts below find
            // alpha in the top byte.
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            const uint32_t alpha = pixel >> 24;
            // Alpha 0 and 255 need no change, and skipping 0 avoids dividing by zero. For alpha
            // 128 and a stored channel of 64, the plain channel is 64 * 255 / 128 = 127.
            if (alpha != 0 && alpha != 255) {
                const auto channel = [&](int shift) {
                    // The division rounds down, and the clamp holds a channel stored slightly
                    // above its alpha at 255.
                    return std::min<uint32_t>(255, ((pixel >> shift) & 0xFF) * 255 / alpha);
                };
                pixel = (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
            }
            picture.Pixels[size_t(y * width + x)] = pixel;
        }
    return picture;
}

// Components run from 0 to 1, as Cairo's rgb calls take them.
struct TColour {
    double R, G, B;
};

// Packs a single picture as a sprite under the given identifier; keyed and the hot spot pass
// straight into the sprite options.
TBytes Encode(const TPicture& picture, uint32_t id, bool keyed, int hotX, int hotY) {
    TSpriteOptions options;
    options.ID = id;
    options.Keyed = keyed;
    options.HotSpotX = hotX;
    options.HotSpotY = hotY;
    return EncodeSprite({picture}, options);
}

// A broad-leaved tree seen from above and a little from the south: a trunk, then clumps
// of leaves lit from the north-west, darker underneath.
TPicture DrawTree() {
    // The trunk is filled first so the leaf clumps cover its top; the clumps then go in array
    // order, each later one painted over the earlier ones.
    const TSurface surface = MakeSurface(40, 60);
    const TContext context = MakeContext(surface.get());
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 0.30, 0.20, 0.10);
    cairo_move_to(cr, 17, 52);
    cairo_curve_to(cr, 18, 44, 18, 40, 18, 34);
    cairo_line_to(cr, 22, 34);
    cairo_curve_to(cr, 22, 40, 22, 44, 24, 52);
    cairo_close_path(cr);
    cairo_fill(cr);
    struct TClump {
        double X, Y, R;
    };
    constexpr TClump Clumps[] = {{13, 30, 9},  {27, 30, 9}, {20, 33, 9}, {11, 21, 9}, {29, 21, 9},
                                 {20, 24, 11}, {15, 13, 8}, {25, 13, 8}, {20, 9, 7}};
    for (const TClump& clump : Clumps) {
        // The gradient's small bright circle sits up and to the left of the clump's centre, so
        // each clump is lit from the north-west and darkens toward its lower right rim.
        cairo_pattern_t* leaves = cairo_pattern_create_radial(
            clump.X - clump.R * 0.35, clump.Y - clump.R * 0.4, 1, clump.X, clump.Y, clump.R);
        cairo_pattern_add_color_stop_rgb(leaves, 0, 0.46, 0.70, 0.28);
        cairo_pattern_add_color_stop_rgb(leaves, 0.6, 0.20, 0.45, 0.15);
        cairo_pattern_add_color_stop_rgb(leaves, 1, 0.08, 0.24, 0.08);
        cairo_set_source(cr, leaves);
        cairo_arc(cr, clump.X, clump.Y, clump.R, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(leaves);
    }
    // Single leaves catching the light.
    TContentRandom random(0x7EE5ull);
    // The fixed seed gives the same 26 leaves on every build; each lies within 12 pixels of (18,
    // 18), its vertical offset stretched by 1.1.
    cairo_set_source_rgba(cr, 0.62, 0.82, 0.38, 0.9);
    for (int i = 0; i < 26; ++i) {
        const double angle = random.Below(360) * M_PI / 180, reach = random.Below(13);
        cairo_arc(cr, 18 + reach * std::cos(angle), 18 + reach * std::sin(angle) * 1.1, 1.2, 0,
                  2 * M_PI);
        cairo_fill(cr);
    }
    return ToPicture(surface.get());
}

// Two weathered boulders, lit from the north-west, moss in the shade.
TPicture DrawRock() {
    const TSurface surface = MakeSurface(40, 40);
    const TContext context = MakeContext(surface.get());
    cairo_t* cr = context.get();
    // Each boulder is a closed polygon filled with a radial gradient starting near its light
    // point, then outlined in dark stone; fill_preserve keeps the path for that stroke.
    const auto boulder = [cr](std::initializer_list<std::pair<double, double>> outline,
                              double lightX, double lightY, double size) {
        bool first = true;
        for (const auto& [x, y] : outline) {
            if (first)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            first = false;
        }
        cairo_close_path(cr);
        cairo_pattern_t* stone =
            cairo_pattern_create_radial(lightX, lightY, 1, lightX + 4, lightY + 5, size);
        cairo_pattern_add_color_stop_rgb(stone, 0, 0.82, 0.80, 0.75);
        cairo_pattern_add_color_stop_rgb(stone, 0.5, 0.58, 0.56, 0.52);
        cairo_pattern_add_color_stop_rgb(stone, 1, 0.28, 0.27, 0.26);
        cairo_set_source(cr, stone);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(stone);
        cairo_set_source_rgb(cr, 0.20, 0.19, 0.18);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
    // The smaller right-hand boulder is drawn first, so the larger one overlaps it where their
    // outlines share x from 22 to 28.
    boulder({{22, 33}, {23, 22}, {29, 16}, {35, 19}, {37, 27}, {34, 33}}, 28, 19, 16);
    boulder({{4, 33}, {6, 20}, {13, 9}, {22, 8}, {27, 15}, {28, 26}, {24, 33}}, 13, 12, 22);
    // A crack and moss on the shaded side.
    cairo_set_source_rgb(cr, 0.22, 0.21, 0.20);
    cairo_move_to(cr, 16, 10);
    cairo_line_to(cr, 15, 17);
    cairo_line_to(cr, 18, 22);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.26, 0.40, 0.16);
    for (const auto& [x, y] : {std::pair{8.0, 30.0}, {12.0, 31.0}, {20.0, 30.5}, {31.0, 31.0}}) {
        cairo_arc(cr, x, y, 2.0, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    return ToPicture(surface.get());
}

// A golden star that opens and fades, one picture per frame.
std::vector<TPicture> DrawSparkle() {
    std::vector<TPicture> frames;
    for (int frame = 0; frame < SparkleFrames; ++frame) {
        const TSurface surface = MakeSurface(40, 40);
        const TContext cr = MakeContext(surface.get());
        // Frame f reaches 8 + 6f pixels at alpha 1 - 0.25f: with three frames, 8, 14 and 20 pixels
        // at 1, 0.75 and 0.5.
        const double reach = 8 + 6 * frame;
        const double alpha = 1.0 - 0.25 * frame;
        cairo_translate(cr.get(), 20, 20);
        cairo_set_source_rgba(cr.get(), 1.0, 0.88, 0.35, alpha);
        for (int ray = 0; ray < 8; ++ray) {
            // Even rays, on the axes, are full length; the diagonal rays reach 0.55 of it.
            const double length = ray % 2 == 0 ? reach : reach * 0.55;
            cairo_move_to(cr.get(), 0, 0);
            cairo_line_to(cr.get(), length * std::cos(ray * M_PI / 4),
                          length * std::sin(ray * M_PI / 4));
        }
        cairo_set_line_width(cr.get(), 2.5);
        // All eight rays form one path stroked once, so where they overlap at the centre the
        // translucent gold is not laid down twice.
        cairo_stroke(cr.get());
        cairo_set_source_rgba(cr.get(), 1.0, 1.0, 0.85, alpha);
        cairo_arc(cr.get(), 0, 0, 3.5, 0, 2 * M_PI);
        cairo_fill(cr.get());
        frames.push_back(ToPicture(surface.get()));
    }
    return frames;
}

// The meadow the fights take place on, seen from above: grass in patches, tufts and
// stones, the 6 x 6 cells of the field (208, 150)-(592, 534) trodden a little paler,
// trees along the top, the edges darkened so the panels and buttons stand out.
TPicture DrawBattlePicture() {
    constexpr int Width = 800, Height = 600;
    constexpr int FieldLeft = 208, FieldTop = 150, FieldSize = 384, Cell = 64;
    const TSurface surface = MakeSurface(Width, Height);
    const TContext context = MakeContext(surface.get());
    cairo_t* cr = context.get();
    // The base runs from darker grass at the top to lighter grass at the bottom.
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, Height);
    cairo_pattern_add_color_stop_rgb(ground, 0, 0.24, 0.40, 0.18);
    cairo_pattern_add_color_stop_rgb(ground, 1, 0.30, 0.46, 0.20);
    cairo_set_source(cr, ground);
    cairo_paint(cr);
    cairo_pattern_destroy(ground);
    // One generator feeds the patches, tufts, stones and trees in that order, so changing a count
    // or a draw shifts every later figure.
    TContentRandom random(0xBA771Eull);
    for (int i = 0; i < 160; ++i) { // patches of lighter and darker grass
        const double x = random.Below(Width), y = random.Below(Height);
        const double shade = random.Below(2) ? 0.06 : -0.05;
        cairo_set_source_rgba(cr, 0.30 + shade, 0.48 + shade, 0.22 + shade, 0.5);
        // Scaling before the arc and restoring before the fill squashes the circle into an ellipse
        // 0.6 as tall, while the fill itself runs in the unscaled state.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.0, 0.6);
        cairo_arc(cr, 0, 0, 12 + random.Below(30), 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    // The trodden field, its cells faintly marked.
    cairo_set_source_rgba(cr, 0.62, 0.58, 0.38, 0.22);
    cairo_rectangle(cr, FieldLeft, FieldTop, FieldSize, FieldSize);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.18, 0.26, 0.12, 0.25);
    cairo_set_line_width(cr, 1);
    // 384 / 64 gives 6 cells, bounded by seven lines each way, the last on the far edge; the
    // half-pixel offset centres each one-pixel line on a pixel column or row.
    for (int i = 0; i <= FieldSize / Cell; ++i) {
        cairo_move_to(cr, FieldLeft + i * Cell + 0.5, FieldTop);
        cairo_line_to(cr, FieldLeft + i * Cell + 0.5, FieldTop + FieldSize);
        cairo_move_to(cr, FieldLeft, FieldTop + i * Cell + 0.5);
        cairo_line_to(cr, FieldLeft + FieldSize, FieldTop + i * Cell + 0.5);
    }
    cairo_stroke(cr);
    for (int i = 0; i < 400; ++i) { // tufts
        const double x = random.Below(Width), y = random.Below(Height);
        cairo_set_source_rgb(cr, 0.16, 0.32 + random.Below(10) / 100.0, 0.12);
        for (int blade = -1; blade <= 1; ++blade) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + blade * 3, y - 5 - random.Below(3));
        }
        cairo_stroke(cr);
    }
    for (int i = 0; i < 24; ++i) { // stones
        const double x = random.Below(Width), y = random.Below(Height);
        cairo_set_source_rgb(cr, 0.50, 0.49, 0.46);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.0, 0.7);
        cairo_arc(cr, 0, 0, 2 + random.Below(4), 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    // Crowns start at x = -10 and step 34 to 53 pixels, so they overlap each other and run past
    // both side edges.
    for (int x = -10; x < Width + 40; x += 34 + random.Below(20)) { // the wood's edge
        const double y = 20 + random.Below(40), r = 24 + random.Below(12);
        cairo_pattern_t* crown = cairo_pattern_create_radial(x - 6, y - 8, 2, x, y, r);
        cairo_pattern_add_color_stop_rgb(crown, 0, 0.30, 0.55, 0.22);
        cairo_pattern_add_color_stop_rgb(crown, 1, 0.08, 0.26, 0.10);
        cairo_set_source(cr, crown);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(crown);
    }
    // Transparent within 250 pixels of the centre, darkening to 55% black at 520; the corners lie
    // sqrt(400² + 300²) = 500 pixels away, so the whole picture falls inside the ramp.
    cairo_pattern_t* vignette =
        cairo_pattern_create_radial(Width / 2.0, Height / 2.0, 250, Width / 2.0, Height / 2.0, 520);
    cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, vignette);
    cairo_paint(cr);
    cairo_pattern_destroy(vignette);
    return ToPicture(surface.get());
}

// The five sides wave the hues the game writes their names in; the spare colours follow.
constexpr TColour Hue(uint32_t rgb) {
    // 0xRRGGBB splits into three components from 0 to 1: for 0xFF8000, R = 1, G = 128 / 255 ≈ 0.50
    // and B = 0.
    return {double((rgb >> 16) & 0xFF) / 255.0, double((rgb >> 8) & 0xFF) / 255.0,
            double(rgb & 0xFF) / 255.0};
}

// Entries 0 to 4 follow the player colours and 5 to 7 are fixed spares, giving eight, as
// BannerColours requires.
constexpr TColour BannerColour[BannerColours] = {Hue(Content::PlayerColours[0]),
                                                 Hue(Content::PlayerColours[1]),
                                                 Hue(Content::PlayerColours[2]),
                                                 Hue(Content::PlayerColours[3]),
                                                 Hue(Content::PlayerColours[4]),
                                                 {0.55, 0.15, 0.65},
                                                 {0.90, 0.50, 0.10},
                                                 {0.15, 0.15, 0.15}};

// A 2-pixel pole on the left with a swallow-tailed flag from near its top, the notch reaching in
// to x = 14.
TPicture DrawBanner(const TColour& colour) {
    const TSurface surface = MakeSurface(20, 30);
    const TContext cr = MakeContext(surface.get());
    cairo_set_source_rgb(cr.get(), 0.3, 0.2, 0.1);
    cairo_rectangle(cr.get(), 2, 0, 2, 30);
    cairo_fill(cr.get());
    cairo_set_source_rgb(cr.get(), colour.R, colour.G, colour.B);
    cairo_move_to(cr.get(), 4, 2);
    cairo_line_to(cr.get(), 19, 2);
    cairo_line_to(cr.get(), 14, 9);
    cairo_line_to(cr.get(), 19, 16);
    cairo_line_to(cr.get(), 4, 16);
    cairo_close_path(cr.get());
    cairo_fill(cr.get());
    return ToPicture(surface.get());
}

} // namespace

TBytes DrawBackground(const TTerrain& terrain, const TLevelDescription& level) {
    // Columns and rows round up so a partly covered tile is still painted: at four cells per tile,
    // 50 cells make 13 columns.
    const int cellsPerTile = GameData::TileSize / GameData::CellSize;
    const int columns = (terrain.Width + cellsPerTile - 1) / cellsPerTile;
    const int rows = (terrain.Height + cellsPerTile - 1) / cellsPerTile;
    ClassLib::TMemoryStream stream;
    stream.WriteValue<uint32_t>(0);
    GameData::TBackgroundHeader header{};
    std::memcpy(header.Signature, "BCKG", 4);
    header.Width = int16_t(columns);
    // Width and height count tiles, not cells, and are narrowed to 16 bits.
    header.Height = int16_t(rows);
    stream.WriteBuffer(&header, sizeof(header));
    // Each tile is a function of its place alone: rows are painted side by side and
    // written in order.
    const TGroundPainter painter(terrain, level);
    // One vector per row: each row is claimed by a single thread, so no two threads push into the
    // same vector and no lock is needed.
    std::vector<std::vector<TBytes>> tiles{size_t(rows)};
    std::atomic<int> nextRow{0};
    const auto paintRows = [&] {
        // Each pass claims the next row from the shared counter; a thread stops once the counter
        // has passed the last row.
        for (int row = nextRow++; row < rows; row = nextRow++)
            for (int column = 0; column < columns; ++column) {
                const TPicture picture =
                    painter.Area(column * GameData::TileSize, row * GameData::TileSize,
                                 GameData::TileSize, GameData::TileSize);
                // Tile identifiers run from 1 in row-major order: with 5 columns, row 2 column 3
                // gets 2 * 5 + 3 + 1 = 14.
                tiles[size_t(row)].push_back(
                    Encode(picture, uint32_t(row * columns + column + 1), false, 0, 0));
            }
    };
    // hardware_concurrency may report 0, and the clamp still gives at least one worker and never
    // more than eight.
    const int workers = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(paintRows);
    // The calling thread paints as well, which is why only workers - 1 extra threads were started.
    paintRows();
    for (std::thread& thread : threads)
        thread.join();
    // Writing only after every join keeps the tiles in row order, whatever order the threads
    // finished in.
    for (const std::vector<TBytes>& row : tiles)
        for (const TBytes& tile : row)
            stream.WriteBuffer(tile.data(), int64_t(tile.size()));
    return stream.Bytes();
}

TBytes DrawSceneryLibrary() {
    // The library holds the tree, rock and battle picture, then the sparkle, then the towns'
    // sprites; the tree's hot spot lies near the trunk's foot, which ends at y = 52.
    std::vector<TBytes> sprites{Encode(DrawTree(), TreeSpriteID, true, 20, 50),
                                Encode(DrawRock(), RockSpriteID, true, 20, 28),
                                Encode(DrawBattlePicture(), BattlePictureID, false, 0, 0)};
    TSpriteOptions sparkle;
    sparkle.ID = SparkleSpriteID;
    sparkle.Keyed = true;
    sparkle.HotSpotX = 20;
    sparkle.HotSpotY = 20;
    // The sparkle is a single sprite holding all its frames, unlike the one-picture sprites above.
    sprites.push_back(EncodeSprite(DrawSparkle(), sparkle));
    for (TBytes& sprite : DrawTownSprites())
        sprites.push_back(std::move(sprite));
    return EncodeSpriteLibrary(0, sprites);
}

TBytes DrawBannerLibrary() {
    std::vector<TBytes> banners;
    // Banner c gets identifier FirstBannerID + c, the identifier AddPlayers gives a player of
    // colour c; the hot spot (3, 29) is the pole's foot.
    for (int c = 0; c < BannerColours; ++c)
        banners.push_back(
            Encode(DrawBanner(BannerColour[c]), FirstBannerID + uint32_t(c), true, 3, 29));
    return EncodeSpriteLibrary(0, banners);
}

TBytes DrawPreview(const TTerrain& terrain, const TLevelDescription& level) {
    const TGroundPainter painter(terrain, level);
    // Two preview pixels per cell each way.
    const TSurface surface = MakeSurface(terrain.Width * 2, terrain.Height * 2);
    {
        // Each preview pixel is the ground a quarter of a cell in from its corner.
        cairo_surface_flush(surface.get());
        // Painter values go straight into the surface bytes: each is opaque 0xFFRRGGBB, so
        // premultiplied and plain storage agree and no conversion is needed.
        unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        for (int y = 0; y < terrain.Height * 2; ++y)
            for (int x = 0; x < terrain.Width * 2; ++x) {
                // Each preview pixel spans 20 map pixels, so preview pixel (3, 0) samples map
                // pixel (70, 10).
                const uint32_t pixel = painter.Pixel(x * 20 + 10, y * 20 + 10);
                std::memcpy(data + y * stride + x * 4, &pixel, 4);
            }
        // mark_dirty tells Cairo the bytes changed outside it before the start markers are drawn
        // over them.
        cairo_surface_mark_dirty(surface.get());
    }
    const TContext cr = MakeContext(surface.get());
    for (const TLevelPlayer& player : level.Players) {
        // The modulo keeps any colour number inside the eight banner colours.
        const TColour& c = BannerColour[player.Colour % BannerColours];
        cairo_set_source_rgb(cr.get(), c.R, c.G, c.B);
        // A 6 x 6 square starting two preview pixels up and left of the start cell's first pixel,
        // so it overlaps the cell's 2 x 2 block.
        cairo_rectangle(cr.get(), player.StartX * 2 - 2, player.StartY * 2 - 2, 6, 6);
        cairo_fill(cr.get());
    }
    return Encode(ToPicture(surface.get()), 0, false, 0, 0);
}

} // namespace Tools
