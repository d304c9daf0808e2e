/*
 * Turns device samples of a sprite frame into per-row runs, caches those tiles per sprite, frame,
 * stretch flag and rectangle, and blends them into a locked surface row by row. TileOfSamples
 * packs each row into long single-colour runs and stretches of varying colours. FindOrCapture
 * recaptures a tile whenever the sprite's surface for the frame differs from the one held.
 * TTileRowComposer needs Begin on a locked surface, then for each target row any number of Add
 * calls and one Flush, which picks a span writer per raster state. ComposeStretched chains these
 * for one stretched tile.
 */
#include "engine/graphics/BlendedTiles.h"

#include "engine/app/D3DFramework.h"
#include "engine/graphics/SpriteDrawing.h"

namespace Gfx {

using namespace Win32;

namespace {

// Shorter stretches of one colour go with the varying ones around them.
constexpr int ShortestConstantRun = 4;

// States count as equal when blending and both factors match; runs merge and writers are reused
// only across equal states.
bool SameStates(const TRasterStates& a, const TRasterStates& b) {
    return a.AlphaBlend == b.AlphaBlend && a.Source == b.Source && a.Dest == b.Dest;
}

// The samples as runs: one colour where it lasts, else the varying colours.
std::unique_ptr<TBlendedTile> TileOfSamples(const TDeviceFrameSamples& samples) {
    auto tile = std::make_unique<TBlendedTile>();
    tile->Width = samples.Width;
    tile->Height = samples.Height;
    tile->States = samples.States;
    // RowStarts starts with 0 and gains one entry after each row, so row y's runs are
    // Runs[RowStarts[y]] up to RowStarts[y + 1].
    tile->RowStarts.push_back(0);
    for (int y = 0; y < samples.Height; ++y) {
        const size_t row = size_t(y) * size_t(samples.Width);
        for (int x = 0; x < samples.Width;) {
            // Uncovered samples make no run, so a row may leave gaps that the composer never
            // writes.
            if (!samples.Covered[row + size_t(x)]) {
                ++x;
                continue;
            }
            const uint32_t value = samples.Sources[row + size_t(x)];
            int end = x + 1;
            while (end < samples.Width && samples.Covered[row + size_t(end)] &&
                   samples.Sources[row + size_t(end)] == value)
                ++end;
            // Example, a covered row of 7 holding A A B B B B C: from 0 only two As match, so a
            // varying stretch begins; from 2 the four Bs give the constant run {2, 4, B, -1}; the
            // lone C at 6 becomes a varying run of one.
            if (end - x >= ShortestConstantRun) {
                tile->Runs.push_back({x, end - x, value, -1});
                x = end;
                continue;
            }
            // Varying colours up to the next long stretch of one colour or a gap.
            const int start = x;
            // Grows the stretch one equal-colour group at a time; a group of four or more stops it
            // with end at that group's start, so the outer loop makes it a constant run. In the
            // example the stretch from 0 stops at 2 and holds A A.
            while (end < samples.Width && samples.Covered[row + size_t(end)]) {
                int same = end + 1;
                while (same < samples.Width && samples.Covered[row + size_t(same)] &&
                       samples.Sources[row + size_t(same)] == samples.Sources[row + size_t(end)])
                    ++same;
                if (same - end >= ShortestConstantRun)
                    break;
                end = same;
            }
            // A varying run's Sources is the offset of its first colour in the tile's shared
            // Sources, to which its colours are appended next.
            TTileRun run{start, end - start, 0, int32_t(tile->Sources.size())};
            tile->Sources.insert(tile->Sources.end(),
                                 samples.Sources.begin() + ptrdiff_t(row + size_t(start)),
                                 samples.Sources.begin() + ptrdiff_t(row + size_t(end)));
            tile->Runs.push_back(run);
            x = end;
        }
        tile->RowStarts.push_back(uint32_t(tile->Runs.size()));
    }
    return tile;
}

} // namespace

std::unique_ptr<TBlendedTile> TBlendedTile::Capture(TSprite& sprite, int frame, const RECT& part) {
    TDeviceFrameSamples samples;
    // The samples live only for this call; null when sampling reports the frame cannot be drawn
    // this way.
    return SampleDeviceFrame(sprite, frame, part, samples) ? TileOfSamples(samples) : nullptr;
}

std::unique_ptr<TBlendedTile> TBlendedTile::CaptureStretched(TSprite& sprite, int frame,
                                                             const RECT& destination) {
    TDeviceFrameSamples samples;
    return SampleDeviceStretched(sprite, frame, destination, samples) ? TileOfSamples(samples)
                                                                      : nullptr;
}

template <typename Capture>
const TBlendedTile* TBlendedTiles::FindOrCapture(TSprite* sprite, const TKey& key,
                                                 Capture&& capture) {
    if (!sprite)
        return nullptr;
    IDirectDrawSurface7* texture = sprite->Surface(key.Frame);
    // A new key gets an empty entry here, and map entries keep their addresses, so the returned
    // pointer holds until this key is recaptured.
    TEntry& entry = FEntries[key];
    // A new key or a surface other than the one held recaptures; a null surface stores a null tile
    // and, holding no texture, is tried again next call.
    if (!entry.Texture || entry.Texture.Get() != texture) {
        entry.Texture = TRefPtr<IDirectDrawSurface7>(texture);
        entry.Tile = texture ? capture() : nullptr;
    }
    return entry.Tile.get();
}

const TBlendedTile* TBlendedTiles::Find(TSprite* sprite, int frame, const RECT& part) {
    return FindOrCapture(sprite,
                         {sprite, frame, false, part.left, part.top, part.right, part.bottom},
                         [&] { return TBlendedTile::Capture(*sprite, frame, part); });
}

const TBlendedTile* TBlendedTiles::FindStretched(TSprite* sprite, int frame,
                                                 const RECT& destination) {
    const RECT& d = destination;
    return FindOrCapture(sprite, {sprite, frame, true, d.left, d.top, d.right, d.bottom},
                         [&] { return TBlendedTile::CaptureStretched(*sprite, frame, d); });
}

// Resets pending runs and the cached writer, since a new target may have another layout.
bool TTileRowComposer::Begin(const DDSURFACEDESC2& locked) {
    FLayout = LayoutOf(locked.ddpfPixelFormat);
    FBits = static_cast<uint8_t*>(locked.lpSurface);
    FPitch = locked.lPitch;
    FBytes = BytesPerPixel(FLayout);
    FPending.clear();
    FHasWriter = false;
    return FBits && CanRenderTo(FLayout);
}

void TTileRowComposer::Add(const TBlendedTile& tile, int y, int x) {
    for (uint32_t i = tile.RowStarts[size_t(y)]; i < tile.RowStarts[size_t(y) + 1]; ++i) {
        const TTileRun& run = tile.Runs[i];
        const int32_t left = x + run.Left;
        const uint32_t* sources = run.Sources < 0 ? nullptr : tile.Sources.data() + run.Sources;
        // One colour right after the same colour of the same blend: one span.
        if (!sources && !FPending.empty()) {
            TPending& last = FPending.back();
            if (!last.Sources && last.Value == run.Value && last.Left + last.Count == left &&
                SameStates(last.Tile->States, tile.States)) {
                last.Count += run.Count;
                continue;
            }
        }
        // The pending run points at the tile, which must outlive the next Flush.
        FPending.push_back({left, run.Count, run.Value, sources, &tile});
    }
}

const TSpanWriter& TTileRowComposer::WriterFor(const TRasterStates& states) {
    // Successive runs with equal states reuse one chosen writer.
    if (!FHasWriter || !SameStates(states, FLastStates)) {
        FLastStates = states;
        FLastWriter = ChooseSpanWriter(FLayout, states);
        FHasWriter = true;
    }
    return FLastWriter;
}

void TTileRowComposer::Flush(int row) {
    // Runs are written without clipping, so every run added must lie inside the locked row.
    uint8_t* line = FBits + ptrdiff_t(row) * FPitch;
    for (const TPending& run : FPending) {
        const TSpanWriter& writer = WriterFor(run.Tile->States);
        uint8_t* target = line + ptrdiff_t(run.Left) * FBytes;
        if (run.Sources)
            writer.Span(target, run.Sources, run.Count);
        else
            writer.Constant(target, run.Value, run.Count);
    }
    FPending.clear();
}

bool ComposeStretched(TBlendedTiles& tiles, TSprite* sprite, IDirectDrawSurface7* target, int frame,
                      const RECT& destination) {
    IDirect3DDevice7* device = D3DFrame::D3DFramework ? D3DFrame::D3DFramework->Device() : nullptr;
    TRefPtr<IDirectDrawSurface7> renderTarget;
    D3DVIEWPORT7 viewport;
    DDSURFACEDESC2 desc;
    if (!sprite || !target || !device || FAILED(device->GetRenderTarget(renderTarget)) ||
        renderTarget.Get() != target || FAILED(device->GetViewport(&viewport)) ||
        FAILED(target->GetSurfaceDesc(&desc)))
        return false;
    const RECT port{int32_t(viewport.dwX), int32_t(viewport.dwY),
                    int32_t(viewport.dwX + viewport.dwWidth),
                    int32_t(viewport.dwY + viewport.dwHeight)};
    // Example: a 640 by 480 viewport on an 800 by 600 surface gives 0,0,640,480; a destination of
    // 600,10,700,50 cuts to 600,10,640,50, differs, and nothing is drawn.
    const RECT drawn = Intersect(port, {0, 0, int32_t(desc.dwWidth), int32_t(desc.dwHeight)});
    if (IsEmpty(destination) || Intersect(drawn, destination) != destination)
        return false;
    const TBlendedTile* tile = tiles.FindStretched(sprite, frame, destination);
    DDSURFACEDESC2 locked;
    // The whole surface is locked, since tile rows land at destination.top + y, offset by
    // destination.left.
    if (!tile || FAILED(target->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr)))
        return false;
    TTileRowComposer composer;
    const bool composed = composer.Begin(locked);
    for (int y = 0; composed && y < tile->Height; ++y) {
        composer.Add(*tile, y, destination.left);
        composer.Flush(destination.top + y);
    }
    // Unlocked whether or not Begin succeeded; when it failed no row was drawn and false is
    // returned.
    target->Unlock(nullptr);
    return composed;
}

} // namespace Gfx
