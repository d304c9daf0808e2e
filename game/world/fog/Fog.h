// What one player knows of each map cell: unexplored, explored (seen before) or
// visible now. Sight spreads from the player's and its friends' groups over the
// terrain heights, so hills hide what lies behind them; revealed areas and the
// cities the player may look into are seen whole. A small 32-bit image, one pixel
// per cell, carries the fog and the marks of visible groups for the map and the
// mini-map. What the fog needs of the world it asks of a TFogWorld, the player.
#pragma once

#include "engine/core/DataObject.h"
#include "engine/core/ObjectList.h"
#include "engine/graphics/Sprite.h"
#include "game/world/fog/FogWorld.h"
#include "game/world/fog/SightAngles.h"
#include "game/world/map/Area.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace GameData {

enum TFogState : uint8_t { fsUnexplored = 0, fsExplored = 1, fsVisible = 2 };

// Indices into the fog-edge table for one cell; -1 where no edge is drawn.
struct TFogEdges {
    int First = -1;
    int Second = -1;
};

class TFog : public Data::TDataObject {
public:
    // Sized to the world's map; a fog without a world is empty and sees nothing.
    explicit TFog(const TFogWorld* world);
    TFog(const TFog&) = delete;
    TFog& operator=(const TFog&) = delete;

    void Assign(const Data::TDataObject* source) override;
    // The cell bytes after the identifier; the size is the map's.
    void LoadFromStream(Data::TStream* stream) override;
    void SaveToStream(Data::TStream* stream) const override;
    void Clear() override;

    uint8_t GetCell(int x, int y, uint8_t outside) const;
    bool IsOnGrid(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    void ResetCells();
    void DemoteVisible();

    // Gathers the sight sources (the groups on the map of the player and its friends)
    // and the areas seen whole (revealed areas, then the cities the player may look
    // into).
    void CollectSources();
    // Only the sources that moved, or whose sight changed, spread again: the others
    // see what they saw at the last recompute, unless the terrain changed meanwhile.
    void Recompute();
    void SpreadSight(int index);
    void RaiseArea(const TArea* area, uint8_t level);
    void ForgetArea(const TArea* area);
    bool IsAnyCellVisible(const TArea* area) const;
    bool AreAllCellsExplored(const TArea* area) const;

    // The fog-edge table entries of a cell: First from the visible cells of the
    // 3 x 3 block around it, Second (512 and up) from the explored ones.
    TFogEdges GetEdgeIndices(int x, int y) const;
    // The same resolved in the global data's fog-edge sprites; null for none.
    void GetEdgeSprites(int x, int y, Gfx::TSprite*& first, Gfx::TSprite*& second) const;
    // The cells' states, then the marks of every owned group on a visible cell.
    void UpdateImage();
    // A visible group's mark: its cell in the owner's colour, its straight
    // neighbours in the same colour with alpha 0.
    void DrawGroupMark(int x, int y, int colorIndex);
    // The image pixel of a cell, 0xAARRGGBB.
    uint32_t ImagePixel(int x, int y) const;

    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Cells;
    Gfx::TSprite FogImage;
    std::vector<TSightSource> SightSources;
    Data::TObjectList<TArea> SightAreas{false};
    std::vector<int16_t> Budget;
    std::vector<int8_t> Horizon;

private:
    const TFogWorld* FWorld;
    // The image's marks as the world hands them, kept so an update allocates nothing.
    std::vector<TGroupMark> FGroupMarks;
    struct TSpread;
    // The cells each source's spread made visible, by the source's X, Y and sight, and
    // what else a spread depends on: the map's size, its heights and the sight
    // constants. Kept as runs of cells, each its first cell and its length.
    std::map<std::array<int32_t, 3>, std::vector<int32_t>> FSpreads;
    // Spreads dropped lately, as groups walk back and forth over the cells they left or
    // a friend's group stood on: taken back when their source is there again. A ring of
    // at most DroppedSpreadLimit, the oldest overwritten; an emptied place has no runs.
    struct TDroppedSpread {
        std::array<int32_t, 3> Key{};
        std::vector<int32_t> Runs;
    };
    static constexpr size_t DroppedSpreadLimit = 256;
    std::vector<TDroppedSpread> FDropped;
    size_t FDroppedNext = 0;
    bool TakeDropped(const std::array<int32_t, 3>& key, std::vector<int32_t>& runs);
    void KeepDropped(const std::array<int32_t, 3>& key, std::vector<int32_t>&& runs);
    std::vector<int16_t> FSpreadHeights;
    std::array<int32_t, 5> FSpreadTerms{};
    TSightAngles FAngles;
    // How many of the kept spreads see each cell: a recompute counts in the spreads
    // made and out those dropped, and the cells follow the counts, so the spreads of
    // the sources that stayed are not written again.
    std::vector<uint16_t> FCover;
    void CountRuns(const std::vector<int32_t>& runs, int change);
    // Where the spread under way lists the cells it makes visible; null for none.
    std::vector<int32_t>* FSeen = nullptr;
    void SeeCell(int cell) {
        Cells[size_t(cell)] = fsVisible;
        if (FSeen)
            FSeen->push_back(cell);
    }
    // The cells listed, each once, as runs; FMarks is left all clear.
    void KeepRuns(const std::vector<int32_t>& seen, std::vector<int32_t>& runs);
    std::vector<int32_t> FSeenScratch;
    std::vector<uint8_t> FMarks;
    // The kept spreads still hold for the map as it is; else they are dropped.
    void CheckSpreadTerms();
    // Reaches cell t (x, y) from cell s, or from the better of s and s2 (s2 < 0 for
    // none): true when t was reached, whether or not it is hidden behind a hill.
    // s2 is always a diagonal step from t; s one when sDiagonal.
    bool PropagateSight(const TSpread& spread, int tx, int ty, int s, bool sDiagonal, int s2);
    int CellAt(int x, int y) const { return y * Width + x; }
};

// Fog image colours of the players' group marks by colour index.
uint32_t PlayerMarkColor(int colorIndex);

} // namespace GameData
