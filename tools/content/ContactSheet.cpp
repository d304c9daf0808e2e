/*
 * Writes PNG contact sheets of the game's sprite libraries and level backgrounds, so their art can
 * be looked at outside the game. WriteContactSheets points Data::DataPath at the program folder,
 * walks the "graphics" archive's .gfxl libraries and the "scenario" archive's .gfl libraries and
 * .bkg backgrounds, and puts DataPath back whether it returns or throws. WriteSheet draws every
 * frame through the game's own software path onto grey (Frame), sizes a cell per sprite, flows the
 * cells into rows and the rows into pages no taller than MaxSheetSize, then paints each page with
 * cairo and saves it. WriteBackgroundSheets reads a background's tiles and writes a shrunk whole
 * map and a full-size middle detail. Each writer returns how many files it saved, and these add up
 * to the total returned.
 */
#include "tools/content/ContactSheet.h"

#include "engine/core/Archive.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/graphics/SpriteList.h"
#include "platform/classlib/Bitmap.h"
#include "platform/classlib/Exception.h"
#include "platform/classlib/Files.h"
#include "tools/PngFiles.h"
#include "tools/content/Canvas.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Content {

namespace {

using Tools::TPicture;

// SheetWidth is every page's width; Gap is the margin around and between cells; LabelHeight is the
// room above each cell for its ID.
constexpr int SheetWidth = 2000, Gap = 6, LabelHeight = 12;
// Common picture viewers open nothing larger in either direction.
constexpr int MaxSheetSize = 4096;
// The least a background is shrunk; WriteBackgroundSheets raises it until the map fits a sheet.
constexpr int BackgroundShrink = 4;
// The detail picture shows at most 5 x 5 tiles.
constexpr int DetailTiles = 5;
constexpr uint16_t Neutral = 0x8410; // mid grey in RGB565

// One frame as drawn by the game's software path onto the neutral background.
TPicture Frame(Gfx::TSprite* sprite, int frame) {
    // Sizes are at least 1, so an empty sprite still gives a 1 x 1 grey picture.
    ClassLib::TBitmap bitmap(std::max<int>(sprite->Width, 1), std::max<int>(sprite->Height, 1));
    Gfx::FillBitmapRect(&bitmap, {0, 0, bitmap.Width(), bitmap.Height()}, Neutral, nullptr);
    Gfx::DrawSpriteToBitmap(sprite, &bitmap, frame, 0, 0, nullptr);
    const Win32::TPixelView view = bitmap.Pixels();
    TPicture picture{bitmap.Width(), bitmap.Height(), {}};
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            uint16_t pixel;
            // Copying the two bytes avoids reading the 16-bit pixel through a possibly unaligned
            // pointer. The top byte 0xFF makes every pixel opaque.
            std::memcpy(&pixel, view.At(x, y), 2);
            picture.Pixels.push_back(0xFF000000 | Gfx::UnpackColor16(pixel));
        }
    return picture;
}

// One sprite on the sheet: all its frames and the scale they are painted at.
struct TCell {
    uint32_t ID;
    std::vector<TPicture> Frames;
    double Scale;
    int Width, Height; // of the cell without its label
};

void Paint(cairo_t* cr, const TPicture& picture, double x, double y, double scale) {
    // cairo reads the picture's pixels in place, four bytes a pixel, so the picture must outlive
    // the surface. Here the surface is destroyed before returning.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.Pixels.data())),
        CAIRO_FORMAT_ARGB32, picture.Width, picture.Height, picture.Width * 4);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    // Nearest-neighbour sampling keeps shrunk pixels sharp instead of blurred.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
}

// A sheet name for page `page` of `pages`: "<stem>.png" alone, "<stem>-<n>.png" when split.
std::string PageName(const std::string& stem, size_t page, size_t pages) {
    // For example, page 0 of 3 gives "<stem>-1.png", while a single page gives "<stem>.png".
    return pages == 1 ? stem + ".png" : stem + "-" + std::to_string(page + 1) + ".png";
}

// Writes stem.png, or stem-1.png, stem-2.png ... when the cells are taller than one sheet
// may be; returns the sheets written.
int WriteSheet(Gfx::TSpriteList& library, const std::string& stem, const TSheetOptions& options) {
    std::vector<TCell> cells;
    for (const Gfx::TSpriteEntry& entry : library.Directory()) {
        // Only IDs from FirstID to LastID, both included, get a cell.
        if (entry.ID < options.FirstID || entry.ID > options.LastID)
            continue;
        Gfx::TSprite* sprite = library.AcquireSpriteByID(entry.ID);
        TCell cell{entry.ID, {}, 1.0, 0, 0};
        const int largest = std::max<int>({sprite->Width, sprite->Height, 1});
        // Shrinks so the larger side fits MaxFrameSize and never enlarges. A 400 x 200 sprite with
        // MaxFrameSize 100 gets 0.25.
        cell.Scale = std::min(1.0, double(options.MaxFrameSize) / largest);
        // No frame may be taller than a sheet.
        const int tallest = MaxSheetSize - 2 * Gap - LabelHeight;
        // The height cap leaves room for the label and both gaps on a 4096 page, so a single cell
        // always fits a page.
        cell.Scale = std::min(cell.Scale, double(tallest) / std::max<int>(sprite->Height, 1));
        for (int f = 0; f < sprite->FrameCount(); ++f)
            cell.Frames.push_back(Frame(sprite, f));
        // Each frame takes its scaled width plus 2 pixels of space. The cell is 40 to SheetWidth
        // wide, and frames beyond that are dropped when painting.
        const int frameWidth = int(sprite->Width * cell.Scale) + 2;
        cell.Width = std::max(40, std::min(SheetWidth, frameWidth * sprite->FrameCount()));
        cell.Height = int(sprite->Height * cell.Scale);
        library.ReleaseSpriteByPointer(sprite);
        cells.push_back(std::move(cell));
    }
    // Flow the cells into rows, and the rows into pages.
    struct TPlace {
        size_t Page;
        int X, Y;
    };
    std::vector<TPlace> places;
    // The list starts with one page whose height is filled in when it is closed.
    std::vector<int> pageHeights{1};
    int x = Gap, y = Gap, rowHeight = 0;
    size_t rowStart = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const TCell& cell = cells[i];
        // Wraps when the cell would pass the right margin, unless it already starts the row. This
        // lets an over-wide cell still be placed.
        if (x + cell.Width > SheetWidth - Gap && x > Gap) {
            x = Gap;
            y += rowHeight + Gap;
            rowHeight = 0;
            rowStart = i;
        }
        const int height = std::max(rowHeight, cell.Height + LabelHeight);
        // Opens a new page when the row would end below MaxSheetSize. The y > Gap test keeps a row
        // already at the top of a page from moving again.
        if (y + height + Gap > MaxSheetSize && y > Gap) {
            // The row so far moves to a new page.
            pageHeights.back() = y;
            pageHeights.push_back(1);
            const int shift = y - Gap;
            for (size_t j = rowStart; j < i; ++j) {
                places[j].Page = pageHeights.size() - 1;
                places[j].Y -= shift;
            }
            y = Gap;
        }
        places.push_back({pageHeights.size() - 1, x, y});
        x += cell.Width + Gap;
        rowHeight = std::max(rowHeight, cell.Height + LabelHeight);
    }
    // Closes the last page at the bottom of its last row.
    pageHeights.back() = std::max(y + rowHeight + Gap, 1);
    for (size_t page = 0; page < pageHeights.size(); ++page) {
        TCanvas canvas(SheetWidth, pageHeights[page]);
        cairo_t* cr = canvas.Cr();
        cairo_set_source_rgb(cr, 0.35, 0.35, 0.37);
        cairo_paint(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 10);
        for (size_t i = 0; i < cells.size(); ++i) {
            if (places[i].Page != page)
                continue;
            const int cx = places[i].X, cy = places[i].Y;
            cairo_set_source_rgb(cr, 1, 1, 0.8);
            cairo_move_to(cr, cx, cy + 9);
            cairo_show_text(cr, std::to_string(cells[i].ID).c_str());
            double fx = cx;
            for (const TPicture& frame : cells[i].Frames) {
                // Frames that would cross the page's right edge are not painted.
                if (fx + frame.Width * cells[i].Scale > SheetWidth)
                    break;
                Paint(cr, frame, fx, cy + LabelHeight, cells[i].Scale);
                fx += frame.Width * cells[i].Scale + 2;
            }
        }
        // The page count is passed so that a single page gets no number in its name.
        Tools::SavePng(PageName(stem, page, pageHeights.size()), canvas.Picture());
    }
    return int(pageHeights.size());
}

// A level's background: the whole map shrunk by BackgroundShrink (each pixel the mean of
// the pixels it covers), and its middle tiles at full size to judge the seams between
// them. Returns the sheets written.
int WriteBackgroundSheets(const Data::TArchive& archive, const std::string& name,
                          const std::string& stem) {
    const auto stream = archive.OpenFile(name);
    // A 32-bit value is skipped. Then a 16-byte header follows, with "BCKG" in its first four
    // bytes and the column and row counts as 16-bit values at bytes 4 and 6.
    stream->ReadValue<uint32_t>();
    char header[16] = {};
    stream->ReadBuffer(header, sizeof(header));
    if (std::memcmp(header, "BCKG", 4) != 0)
        throw ClassLib::Exception("Contact sheet: " + name + " is not a background.");
    int16_t columns = 0, rows = 0;
    std::memcpy(&columns, header + 4, 2);
    std::memcpy(&rows, header + 6, 2);
    std::vector<TPicture> tiles;
    // The tiles come row by row. If there are no tiles, nothing is written and 0 is returned.
    for (int i = 0; i < columns * rows; ++i) {
        Gfx::TSprite tile;
        tile.LoadFromStream(stream.get());
        tiles.push_back(Frame(&tile, 0));
    }
    if (tiles.empty())
        return 0;
    // The indexing below treats every tile as a square of this width.
    const int tile = tiles.front().Width;
    // Shrunk at least four times, and further until it fits a sheet.
    int shrink = BackgroundShrink;
    // For example, 100 columns of 256-pixel tiles: 25600 / 4 = 6400 and 25600 / 6 = 4266 are both
    // too wide, so the shrink stops at 7, giving 3657.
    while (std::max(columns, rows) * tile / shrink > MaxSheetSize)
        ++shrink;
    const int width = columns * tile / shrink, height = rows * tile / shrink;
    TPicture map{width, height, std::vector<uint32_t>(size_t(width * height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each colour channel is averaged over the shrink x shrink block; the result is always
            // opaque.
            uint32_t sum[3] = {};
            for (int j = 0; j < shrink; ++j)
                for (int i = 0; i < shrink; ++i) {
                    const int px = x * shrink + i, py = y * shrink + j;
                    const TPicture& source = tiles[size_t((py / tile) * columns + px / tile)];
                    const uint32_t pixel =
                        source.Pixels[size_t((py % tile) * source.Width + px % tile)];
                    sum[0] += (pixel >> 16) & 0xFF;
                    sum[1] += (pixel >> 8) & 0xFF;
                    sum[2] += pixel & 0xFF;
                }
            const uint32_t n = uint32_t(shrink * shrink);
            map.Pixels[size_t(y * width + x)] =
                0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
        }
    Tools::SavePng(stem + "-background.png", map);
    // The middle tiles as the game shows them.
    const int detailColumns = std::min<int>(columns, DetailTiles);
    const int detailRows = std::min<int>(rows, DetailTiles);
    // Centres the window. With 12 columns, left = (12 - 5) / 2 = 3, so columns 3-7 are shown.
    const int left = (columns - detailColumns) / 2, top = (rows - detailRows) / 2;
    TPicture detail{detailColumns * tile, detailRows * tile, {}};
    detail.Pixels.resize(size_t(detail.Width * detail.Height));
    for (int y = 0; y < detail.Height; ++y)
        for (int x = 0; x < detail.Width; ++x)
            detail.Pixels[size_t(y * detail.Width + x)] =
                tiles[size_t((top + y / tile) * columns + left + x / tile)]
                    .Pixels[size_t((y % tile) * tile + x % tile)];
    Tools::SavePng(stem + "-background-detail.png", detail);
    // Two files: the shrunk map and the detail.
    return 2;
}

} // namespace

int WriteContactSheets(const std::string& programFolder, const std::string& outFolder,
                       const TSheetOptions& options) {
    const ClassLib::AnsiString savedPath = Data::DataPath;
    // The archives below are opened by bare name, so DataPath first points at the program folder,
    // with a trailing slash added if missing.
    Data::DataPath = programFolder + (programFolder.ends_with("/") ? "" : "/");
    ClassLib::ForceDirectories(outFolder);
    int written = 0;
    try {
        const Data::TArchive graphics("graphics", Data::arAutomatic);
        for (int i = 0; i < graphics.Count(); ++i) {
            const std::string name = graphics.GetFileName(i);
            if (!name.ends_with(".gfxl"))
                continue;
            Gfx::TSpriteList library(Gfx::slDirectory);
            library.LoadFromArchive(graphics, name);
            written +=
                WriteSheet(library, outFolder + "/" + name.substr(0, name.size() - 5), options);
        }
        // The levels' art: their shared sprite libraries and each level's background.
        const Data::TArchive scenario("scenario", Data::arAutomatic);
        for (int i = 0; i < scenario.Count(); ++i) {
            const std::string name = scenario.GetFileName(i);
            // Drops the four-character ".gfl" or ".bkg" ending; the stem is used only for those
            // two kinds.
            const std::string stem = outFolder + "/" + name.substr(0, name.size() - 4);
            if (name.ends_with(".gfl")) {
                Gfx::TSpriteList library(Gfx::slDirectory);
                library.LoadFromArchive(scenario, name);
                written += WriteSheet(library, stem, options);
            } else if (name.ends_with(".bkg") && options.FirstID == 0 &&
                       options.LastID == UINT32_MAX) {
                written += WriteBackgroundSheets(scenario, name, stem);
            }
        }
    } catch (...) {
        // Puts DataPath back before the error goes on, as the normal exit below also does.
        Data::DataPath = savedPath;
        throw;
    }
    Data::DataPath = savedPath;
    return written;
}

} // namespace Content
