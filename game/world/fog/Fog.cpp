/*
 * Keeps one player's fog cells and brings them up to date a little at a time. CollectSources
 * gathers sight sources and whole-seen areas from the TFogWorld. Recompute then reuses each
 * source's kept spread, a list of cell runs keyed by X, Y and sight, or takes one back from the
 * dropped ring, or spreads afresh through SpreadSight. FCover counts how many kept spreads see
 * each cell, so as far as spreads go a cell is visible while its count is nonzero, and a visible
 * cell that no spread covers falls back to explored. The gathered areas are raised to visible
 * after that.
 */
#include "game/world/fog/Fog.h"

#include "engine/core/InvalidData.h"

#include <algorithm>

namespace GameData {

// Width and Height are set before the vectors that are sized from them. With no world the grid is
// 0 by 0, and every cell starts unexplored.
TFog::TFog(const TFogWorld* world)
    : Width(world ? world->MapWidth() : 0), Height(world ? world->MapHeight() : 0),
      Cells(size_t(Width * Height), fsUnexplored), Budget(Cells.size(), 0),
      Horizon(Cells.size(), 0), FWorld(world) {
    FogImage.CreateBlank(Width, Height, 0x0120);
    UpdateImage();
}

void TFog::Assign(const Data::TDataObject* source) {
    const auto* other = dynamic_cast<const TFog*>(source);
    if (!other || other->Width != Width || other->Height != Height)
        TDataObject::Assign(source);
    // Only the cell bytes are taken: FSpreads, FCover and FogImage keep what they held, so the
    // image shows the new cells only after an UpdateImage.
    Cells = other->Cells;
}

void TFog::LoadFromStream(Data::TStream* stream) {
    TDataObject::LoadFromStream(stream);
    // Reads exactly as many bytes as the current map has cells, so the stream must come from a fog
    // of the same size. The new bytes replace Cells only after every one of them has passed the
    // check against fsVisible.
    std::vector<uint8_t> cells(Cells.size());
    stream->ReadBuffer(cells.data(), int64_t(cells.size()));
    Data::CheckData(
        std::all_of(cells.begin(), cells.end(), [](uint8_t c) { return c <= fsVisible; }));
    Cells = std::move(cells);
}

void TFog::SaveToStream(Data::TStream* stream) const {
    TDataObject::SaveToStream(stream);
    stream->WriteBuffer(Cells.data(), int64_t(Cells.size()));
}

// Only the cells are reset; the kept spreads and cover counts stay as they were.
void TFog::Clear() {
    ResetCells();
}

// Off the grid the caller's outside value is returned, so each query chooses how the map's border
// counts.
uint8_t TFog::GetCell(int x, int y, uint8_t outside) const {
    return IsOnGrid(x, y) ? Cells[size_t(CellAt(x, y))] : outside;
}

void TFog::ResetCells() {
    std::fill(Cells.begin(), Cells.end(), fsUnexplored);
}

void TFog::DemoteVisible() {
    for (uint8_t& cell : Cells)
        if (cell == fsVisible)
            cell = fsExplored;
}

void TFog::CollectSources() {
    SightSources.clear();
    SightAreas.Clear();
    if (FWorld)
        FWorld->CollectSight(SightSources, SightAreas);
}

void TFog::Recompute() {
    // The terms are checked only when there is a source. When the map's size, its heights or the
    // sight constants have changed, the check empties every kept and dropped spread and zeroes
    // FCover.
    if (!SightSources.empty())
        CheckSpreadTerms();
    // FCover is rebuilt from the kept spreads whenever its size differs from the cells, as on the
    // first recompute, when it is empty.
    if (FCover.size() != Cells.size()) {
        FCover.assign(Cells.size(), 0);
        for (const auto& [key, runs] : FSpreads)
            CountRuns(runs, 1);
    }
    // Only the spreads of the sources there are now are kept.
    std::map<std::array<int32_t, 3>, std::vector<int32_t>> kept;
    for (int i = 0; i < int(SightSources.size()); ++i) {
        const TSightSource& source = SightSources[size_t(i)];
        const std::array<int32_t, 3> key{source.X, source.Y, source.Sight};
        // Sources with the same X, Y and sight share one spread, and that spread is counted only
        // once, so a cell seen only by them has a cover of 1.
        if (kept.count(key) != 0)
            continue;
        // A spread kept from the last recompute is already counted in FCover, so it is moved
        // across and its counting is skipped.
        if (auto node = FSpreads.extract(key)) {
            kept.insert(std::move(node));
            continue;
        }
        std::vector<int32_t>& runs = kept[key];
        // A new source first looks for its spread in the dropped ring. Otherwise SpreadSight runs,
        // with SeeCell listing its cells in FSeenScratch, and KeepRuns turns that list into runs.
        if (!TakeDropped(key, runs)) {
            FSeenScratch.clear();
            FSeen = &FSeenScratch;
            SpreadSight(i);
            FSeen = nullptr;
            KeepRuns(FSeenScratch, runs);
        }
        CountRuns(runs, 1);
    }
    // What is left in FSpreads belongs to sources that have gone or moved: its counts are taken
    // back out of FCover and its runs go to the dropped ring.
    for (auto& [key, runs] : FSpreads) {
        CountRuns(runs, -1);
        KeepDropped(key, std::move(runs));
    }
    FSpreads = std::move(kept);
    // What no spread sees now was seen before at most.
    // The count in a local: a store through the byte pointer could otherwise change the
    // vector's size as far as the compiler knows, and the loop would not be vectorised.
    const uint16_t* const cover = FCover.data();
    uint8_t* const cells = Cells.data();
    const size_t count = Cells.size();
    // For example, a visible cell with cover 0 becomes explored, an explored cell with cover 2
    // becomes visible, and an unexplored cell with cover 0 stays unexplored. This also overrides
    // the cells that SpreadSight wrote directly.
    for (size_t cell = 0; cell < count; ++cell) {
        const uint8_t old = cells[cell];
        const uint8_t demoted = old == fsVisible ? uint8_t(fsExplored) : old;
        cells[cell] = cover[cell] != 0 ? uint8_t(fsVisible) : demoted;
    }
    // Areas are raised after the cover pass, so their cells are visible whatever their counts are.
    for (int i = 0; i < SightAreas.Count(); ++i)
        RaiseArea(SightAreas[i], fsVisible);
}

// A spread is the same wherever it was made, as long as the spread terms hold: those
// dropped are cleared with the kept ones when the terms change.
bool TFog::TakeDropped(const std::array<int32_t, 3>& key, std::vector<int32_t>& runs) {
    // Takes the first place whose key matches and which still holds runs; the emptied place stays
    // in the ring until it is overwritten.
    for (TDroppedSpread& dropped : FDropped)
        if (dropped.Key == key && !dropped.Runs.empty()) {
            runs = std::move(dropped.Runs);
            dropped.Runs.clear();
            return true;
        }
    return false;
}

void TFog::KeepDropped(const std::array<int32_t, 3>& key, std::vector<int32_t>&& runs) {
    if (runs.empty())
        return;
    // The ring grows to 256 places and then overwrites them in turn. The 257th dropped spread
    // replaces place 0, the next one place 1, and so on.
    if (FDropped.size() < DroppedSpreadLimit) {
        FDropped.push_back({key, std::move(runs)});
        return;
    }
    FDropped[FDroppedNext] = {key, std::move(runs)};
    FDroppedNext = (FDroppedNext + 1) % DroppedSpreadLimit;
}

void TFog::CountRuns(const std::vector<int32_t>& runs, int change) {
    // The runs are (first cell, length) pairs. For example, runs {40, 3, 100, 1} with change 1
    // raise the cover of cells 40, 41, 42 and 100.
    for (size_t run = 0; run + 1 < runs.size(); run += 2) {
        uint16_t* const first = FCover.data() + runs[run];
        for (int32_t i = 0; i < runs[run + 1]; ++i)
            first[i] = uint16_t(first[i] + change);
    }
}

// Wide sight sees thousands of cells from each group, mostly whole stretches of
// rows: the groups that stand still see theirs again a run at a time.
void TFog::KeepRuns(const std::vector<int32_t>& seen, std::vector<int32_t>& runs) {
    // Marks every seen cell, then scans only from the lowest seen cell to the highest. For
    // example, seen {12, 10, 11, 20, 11} gives runs {10, 3, 20, 1}, and duplicates fold into one
    // run. Each run's marks are cleared as the scan passes it.
    runs.clear();
    if (seen.empty())
        return;
    FMarks.resize(Cells.size());
    const auto [low, high] = std::minmax_element(seen.begin(), seen.end());
    for (const int32_t cell : seen)
        FMarks[size_t(cell)] = 1;
    uint8_t* const marks = FMarks.data();
    uint8_t* const end = marks + *high + 1;
    for (uint8_t* first = std::find(marks + *low, end, 1); first != end;) {
        uint8_t* const last = std::find(first, end, 0);
        runs.push_back(int32_t(first - marks));
        runs.push_back(int32_t(last - first));
        std::fill(first, last, 0);
        first = std::find(last, end, 1);
    }
}

void TFog::RaiseArea(const TArea* area, uint8_t level) {
    for (const TField& field : area->Cells)
        if (IsOnGrid(field.X, field.Y)) {
            uint8_t& cell = Cells[size_t(CellAt(field.X, field.Y))];
            // Only raises: a cell already above the given level keeps its state.
            cell = std::max(cell, level);
        }
}

void TFog::ForgetArea(const TArea* area) {
    for (const TField& field : area->Cells)
        if (IsOnGrid(field.X, field.Y)) {
            uint8_t& cell = Cells[size_t(CellAt(field.X, field.Y))];
            // Visible cells are left alone; explored and unexplored cells in the area become
            // unexplored.
            if (cell != fsVisible)
                cell = fsUnexplored;
        }
}

bool TFog::IsAnyCellVisible(const TArea* area) const {
    return std::any_of(area->Cells.begin(), area->Cells.end(), [&](const TField& field) {
        // Off-grid fields read as unexplored, so they never count as visible.
        return GetCell(field.X, field.Y, fsUnexplored) == fsVisible;
    });
}

bool TFog::AreAllCellsExplored(const TArea* area) const {
    // Cells off the grid can never be explored.
    return std::none_of(area->Cells.begin(), area->Cells.end(), [&](const TField& field) {
        return GetCell(field.X, field.Y, fsUnexplored) == fsUnexplored;
    });
}

} // namespace GameData
