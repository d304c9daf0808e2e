// The fog-edge table: one 40 x 40 sprite per mask of the 3 x 3 cells around a cell. Masks
// 0-511 shade cells that are not in sight by which neighbours are; masks 512-1023 black out
// unexplored ones by which neighbours are explored. Each pixel's cover is a weighted mean of
// the cells within a cell and a half of it, so the edge of the fog curves round corners and
// runs straight along diagonals instead of stepping cell by cell. Along a cell's side and at
// its corners only the cells the neighbouring sprite also sees reach that far, so
// neighbouring cells meet without seams.
#include "tools/content/Art.h"
#include "tools/content/ContentIds.h"

#include <algorithm>
#include <cmath>

namespace Content {

namespace {

constexpr int Cell = 40;
constexpr double Reach = 1.5; // cells: a weight falls to nothing there

double Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// How clear pixel (x, y) of the centre cell is (mask bit set: clear).
double Clearness(int mask, double x, double y) {
    const double u = (x + 0.5) / Cell - 0.5, v = (y + 0.5) / Cell - 0.5; // -0.5..0.5
    double clear = 0, total = 0;
    for (int cy = -1; cy <= 1; ++cy)
        for (int cx = -1; cx <= 1; ++cx) {
            const double d2 = ((u - cx) * (u - cx) + (v - cy) * (v - cy)) / (Reach * Reach);
            if (d2 >= 1)
                continue;
            const double weight = (1 - d2) * (1 - d2);
            total += weight;
            if ((mask >> ((cy + 1) * 3 + (cx + 1)) & 1) != 0)
                clear += weight;
        }
    // A firmer edge than the plain mean: the shade stays soft over half a cell.
    return Smooth((clear / total - 0.2) / 0.6);
}

} // namespace

TPicture FogEdge(int entry) {
    const int mask = entry & 511;
    const double opacity = entry >= 512 ? 1.0 : 0.55;
    TPicture picture{Cell, Cell, {}};
    picture.Pixels.reserve(Cell * Cell);
    for (int y = 0; y < Cell; ++y)
        for (int x = 0; x < Cell; ++x) {
            const double cover = (1 - Clearness(mask, x, y)) * opacity;
            const auto alpha = uint32_t(std::lround(cover * 255));
            picture.Pixels.push_back(alpha << 24 | 0x080810);
        }
    return picture;
}

void DrawFogEdges(TLibrary& library) {
    for (int entry = 0; entry < 1024; ++entry)
        library.Add(CommonSlot::FirstFogEdge + uint32_t(entry), {FogEdge(entry)}, BlendedOptions());
}

} // namespace Content
