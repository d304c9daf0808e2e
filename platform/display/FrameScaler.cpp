/*
 * Bilinear scaling of 0xXXRRGGBB frames into a rectangle of a 32-bit target. SetGeometry
 * precomputes, per target column and per target row, a tap: the first source sample and the weight
 * of the next. It does this only when the geometry changes. TargetOf turns a changed frame
 * rectangle into the target pixels that read it, and Draw uses the same taps. Draw scales frame
 * rows across into the two cached rows FUpper and FLower, then blends those two rows downwards.
 * SetGeometry must come before TargetOf or Draw, which index FColumns and FRows relative to FTo.
 */
#include "platform/display/FrameScaler.h"

#include <algorithm>
#include <cstddef>

namespace Win32 {

namespace {

// Blends a towards b by weight/256. Red and blue are multiplied together under the 0xFF00FF mask.
// Each channel's sum is at most 255 * 256, so nothing carries into its neighbour. The alpha byte
// comes out 0. Example: blue 0 and blue 255 at weight 128 give (255 * 128) >> 8 = 127.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
    const uint32_t green = (((a & 0xFF00) * keep + (b & 0xFF00) * weight) >> 8) & 0xFF00;
    return redBlue | green;
}

} // namespace

// A target of zero or fewer pixels gives no taps. Edge taps are clamped with weight 0, so Draw
// never reads past the last sample. Example: source 2, target 4 gives positions -64, 64, 192 and
// 320. These become {0,0}, {0,64}, {0,192} and {1,0}.
std::vector<TFrameScaler::TTap> TFrameScaler::Taps(int32_t source, int32_t target) {
    std::vector<TTap> taps(size_t(std::max(target, 0)));
    for (int32_t i = 0; i < target; ++i) {
        // The target pixel's centre in source pixels, less half a pixel, in 1/256ths.
        const int64_t position =
            ((2 * int64_t(i) + 1) * source - target) * 256 / (2 * int64_t(target));
        TTap& tap = taps[size_t(i)];
        if (position <= 0) {
            tap = {0, 0};
        } else if (position >= int64_t(source - 1) * 256) {
            tap = {source - 1, 0};
        } else {
            tap = {int32_t(position >> 8), uint32_t(position & 0xFF)};
        }
    }
    return taps;
}

// Unchanged geometry keeps the taps already computed, so a call for every frame costs only the
// comparison.
void TFrameScaler::SetGeometry(int32_t frameWidth, int32_t frameHeight, const RECT& to) {
    if (frameWidth == FFrameWidth && frameHeight == FFrameHeight && to.left == FTo.left &&
        to.top == FTo.top && to.right == FTo.right && to.bottom == FTo.bottom)
        return;
    FFrameWidth = frameWidth;
    FFrameHeight = frameHeight;
    FTo = to;
    FColumns = Taps(frameWidth, to.right - to.left);
    FRows = Taps(frameHeight, to.bottom - to.top);
}

// Taps rise with their index, so the taps that read the change form one run. A forward search
// finds its start and a reverse search finds its end. When no tap reads the change, begin is end()
// and the reversed end's base is begin(). That gives first == last: an empty rectangle.
RECT TFrameScaler::TargetOf(const RECT& changed) const {
    // A target pixel reads its First sample and the next: it depends on the change when
    // either lies in it.
    const auto span = [](const std::vector<TTap>& taps, int32_t from, int32_t to, int32_t offset,
                         LONG& first, LONG& last) {
        const auto reads = [&](const TTap& tap) {
            return tap.First < to && (tap.Weight ? tap.First + 1 : tap.First) >= from;
        };
        const auto begin = std::find_if(taps.begin(), taps.end(), reads);
        const auto end = std::find_if(taps.rbegin(), taps.rend(), reads).base();
        first = offset + LONG(begin - taps.begin());
        last = std::max(first, offset + LONG(end - taps.begin()));
    };
    RECT area{};
    span(FColumns, changed.left, changed.right, FTo.left, area.left, area.right);
    span(FRows, changed.top, changed.bottom, FTo.top, area.top, area.bottom);
    return area;
}

void TFrameScaler::Draw(const uint32_t* frame, uint8_t* target, int32_t targetPitch,
                        const RECT& area) {
    const auto width = size_t(area.right - area.left);
    // Each frame row is scaled across once and kept while the target rows between it and
    // the next read it.
    const auto scaleAcross = [&](int32_t frameRow, std::vector<uint32_t>& out) {
        const uint32_t* in = frame + size_t(frameRow) * size_t(FFrameWidth);
        const TTap* column = FColumns.data() + (area.left - FTo.left);
        out.resize(width);
        for (size_t x = 0; x < width; ++x, ++column) {
            const uint32_t* at = in + column->First;
            out[x] = Mix(at[0], at[column->Weight ? 1 : 0], column->Weight);
        }
    };
    // -1 means no frame row is cached. The buffers outlive the call, but these indexes do not, so
    // each Draw scales its rows afresh.
    int32_t upperRow = -1, lowerRow = -1;
    for (LONG y = area.top; y < area.bottom; ++y) {
        const TTap& row = FRows[size_t(y - FTo.top)];
        // Moving down, the next row's First is often the last row's lower sample. Swapping the
        // buffers then reuses it instead of scaling it again. Example: rows with First 3 hold 3
        // and 4; a row with First 4 swaps and scales only 5 into FLower.
        if (upperRow != row.First) {
            if (lowerRow == row.First) {
                FUpper.swap(FLower);
                std::swap(upperRow, lowerRow);
            } else {
                scaleAcross(row.First, FUpper);
                upperRow = row.First;
            }
        }
        // A weight of 0 reads only FUpper, so no lower row is scaled for it.
        if (row.Weight && lowerRow != row.First + 1) {
            scaleAcross(row.First + 1, FLower);
            lowerRow = row.First + 1;
        }
        // Target rows are addressed from area.left as 4-byte pixels, and alpha is forced to 0xFF
        // on each pixel written.
        auto* out = reinterpret_cast<uint32_t*>(target + ptrdiff_t(y) * targetPitch) + area.left;
        const uint32_t weight = row.Weight;
        if (weight == 0) {
            for (size_t x = 0; x < width; ++x)
                out[x] = 0xFF000000 | FUpper[x];
        } else {
            for (size_t x = 0; x < width; ++x)
                out[x] = 0xFF000000 | Mix(FUpper[x], FLower[x], weight);
        }
    }
}

} // namespace Win32
