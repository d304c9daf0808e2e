/*
 * Turns fog cells into drawing data. GetEdgeIndices packs a cell's 3 x 3 neighbourhood into
 * indices of fog-edge sprites in the global common sprite list. UpdateImage writes one 32-bit
 * pixel per cell from its state, then draws the marks of owned groups that stand on visible cells,
 * in the order the world hands them. Pixels are copied with memcpy, in the machine's byte order.
 */
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/fog/Fog.h"
#include "game/world/map/MapGeometry.h"

#include <algorithm>
#include <cstring>

namespace GameData {

namespace {

// Fog-edge sprites start at this index of CommonSprites, and an edge index is added to it.
constexpr int FogEdgeTableSlot = 10;
constexpr int FullBlock = 511;
constexpr int ExploredBase = 512;

constexpr uint32_t StatePixels[3] = {0xFF000000, 0x80000000, 0x00000000};

} // namespace

uint32_t PlayerMarkColor(int colorIndex) {
    static constexpr uint32_t Colors[5] = {0xFF505050, 0xFF0000FF, 0xFFFF0000, 0xFF00FF00,
                                           0xFFFFFF00};
    return Colors[colorIndex >= 0 && colorIndex <= 4 ? colorIndex : 0];
}

// The bits run row by row from the top-left: bit 1 is (x-1, y-1), bit 16 is the cell itself and
// bit 256 is (x+1, y+1). Off-grid cells count as unexplored. For example, with only the top row
// visible, First is 1 + 2 + 4 = 7. A block that is all visible (511), or all explored (1023),
// gives -1 for that layer.
TFogEdges TFog::GetEdgeIndices(int x, int y) const {
    int visible = 0;
    int explored = ExploredBase;
    int bit = 1;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx, bit <<= 1) {
            const uint8_t cell = GetCell(x + dx, y + dy, fsUnexplored);
            if (cell == fsVisible)
                visible |= bit;
            if (cell != fsUnexplored)
                explored |= bit;
        }
    return {visible == FullBlock ? -1 : visible,
            explored == ExploredBase + FullBlock ? -1 : explored};
}

void TFog::GetEdgeSprites(int x, int y, Gfx::TSprite*& first, Gfx::TSprite*& second) const {
    const TFogEdges edges = GetEdgeIndices(x, y);
    const Data2::TGlobalData& global = Data2::LoadedGlobalData();
    first = edges.First < 0 ? nullptr : global.CommonSprites[FogEdgeTableSlot + edges.First];
    second = edges.Second < 0 ? nullptr : global.CommonSprites[FogEdgeTableSlot + edges.Second];
}

void TFog::UpdateImage() {
    if (FogImage.Frames.empty())
        return;
    // Plain pointers and the count in a local: the byte stores would otherwise make the
    // compiler reload the vectors' storage and size after each one.
    uint8_t* const pixels = FogImage.Frames[0].Pixels.data();
    const uint8_t* const cells = Cells.data();
    const size_t count = Cells.size();
    // The table's entry picked by comparisons rather than an index, which the compiler
    // can do sixteen cells at a time.
    for (size_t i = 0; i < count; ++i) {
        const uint8_t cell = cells[i];
        // Exactly one of the three terms is nonzero for states 0 to 2. A byte above fsVisible
        // takes the visible pixel.
        const uint32_t pixel = (cell == fsUnexplored ? StatePixels[fsUnexplored] : 0u) |
                               (cell == fsExplored ? StatePixels[fsExplored] : 0u) |
                               (cell >= fsVisible ? StatePixels[fsVisible] : 0u);
        std::memcpy(pixels + i * 4, &pixel, 4);
    }
    // Without a world there are no group marks, only the state pixels.
    if (!FWorld)
        return;
    FGroupMarks.clear();
    FWorld->CollectGroupMarks(FGroupMarks);
    for (const TGroupMark& mark : FGroupMarks)
        if (GetCell(mark.X, mark.Y, fsUnexplored) == fsVisible)
            DrawGroupMark(mark.X, mark.Y, mark.ColorIndex);
}

void TFog::DrawGroupMark(int x, int y, int colorIndex) {
    if (!IsOnGrid(x, y) || FogImage.Frames.empty())
        return;
    const uint32_t color = PlayerMarkColor(colorIndex);
    uint8_t* pixels = FogImage.Frames[0].Pixels.data();
    const auto put = [&](int px, int py, uint32_t pixel) {
        if (IsOnGrid(px, py))
            std::memcpy(pixels + size_t(CellAt(px, py)) * 4, &pixel, 4);
    };
    // The even neighbour indices are the straight neighbours, which get the colour with its alpha
    // cleared. The cell itself is drawn last with full alpha, so a later mark's neighbours can
    // cover an earlier mark's cell.
    for (int n = 0; n < 8; n += 2)
        put(x + NeighbourDX[n], y + NeighbourDY[n], color & 0x00FFFFFF);
    put(x, y, color | 0xFF000000);
}

// Expects a cell on the grid and an image with at least one frame.
uint32_t TFog::ImagePixel(int x, int y) const {
    uint32_t pixel = 0;
    std::memcpy(&pixel, FogImage.Frames[0].Pixels.data() + size_t(CellAt(x, y)) * 4, 4);
    return pixel;
}

} // namespace GameData
