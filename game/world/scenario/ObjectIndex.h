// Where the map objects' pictures lie, so that drawing a part of the map looks only
// at the objects that may reach into it. Derived from the objects, never stored.
//
// Scenery, drawings, animations and corpses keep their picture until they move or
// change it through the scenario, so they are filed in every block of the map their
// largest picture covers. Groups, cities and buildings change their picture in place
// (a camp, a new leader, a walk, a city's decorations beyond its cells), so they are
// not filed: a query looks at each group's picture now and where it was last drawn,
// and hands out every city and building, which are few. While a frame is drawn the
// pictures hold still: the groups are filed for the frame by every picture they may
// show where they stand and by where they were last drawn, so that its many queries
// pass over the groups far from what they ask about, and look at the picture of a
// group they meet once in the frame.
#pragma once

#include "game/world/groups/Group.h"
#include "game/world/objects/MapObject.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace GameData {

class TObjectIndex {
public:
    // Blocks of BlockSize x BlockSize pixels; the map of width x height pixels is
    // covered, and pictures beyond its edge count as in the edge blocks.
    static constexpr int BlockSize = 320;

    // Everything filed stays, filed anew for the new size.
    void SetMapSize(int width, int height);
    void Add(TMapObject* object);
    void Remove(TMapObject* object);
    // After the object moved or its picture changed.
    void Refile(TMapObject* object);
    void Clear();

    // Appends every object whose picture may reach into the map rectangle, each once,
    // in no particular order: the filed ones whose largest picture reaches into it and
    // the roaming ones that may.
    void Collect(const RECT& rect, std::vector<TMapObject*>& out) const;
    // Groups, cities and buildings.
    const std::vector<TMapObject*>& Roaming() const { return FRoaming; }

    // Nothing on the map moves while the view is drawn, part after part: a group's
    // picture is looked at once for the whole frame instead of once per part, and
    // only when a part may show it, so a frame costs little for the groups out of
    // sight. Scopes nest; adding or removing an object drops the pictures taken.
    void BeginRedraw();
    void EndRedraw();
    class TRedrawScope {
    public:
        explicit TRedrawScope(TObjectIndex& index) : FIndex(index) { FIndex.BeginRedraw(); }
        TRedrawScope(const TRedrawScope&) = delete;
        TRedrawScope& operator=(const TRedrawScope&) = delete;
        ~TRedrawScope() { FIndex.EndRedraw(); }

    private:
        TObjectIndex& FIndex;
    };
    static bool IsRoaming(const TMapObject& object);
    // A roaming object's picture, now or as last drawn, may lie in the rectangle.
    static bool MayReachInto(const TMapObject& object, const RECT& rect);
    // The largest picture the object may show where it stands: what it is filed by.
    static RECT ReachBounds(const TMapObject& object);

private:
    // As above, with the picture taken in the redraw, if it was.
    static bool MayReachInto(const TMapObject& object, const RECT* taken, const RECT& rect);
    // The group's picture, taken when the redraw first asks for it.
    const RECT& TakenPicture(uint32_t index) const;
    // Blocks from (Left, Top) to (Right, Bottom), inclusive; Left > Right when none.
    struct TSpan {
        int16_t Left = 0;
        int16_t Top = 0;
        int16_t Right = -1;
        int16_t Bottom = -1;
    };
    struct TEntry {
        TMapObject* Object;
        RECT Reach; // what it is filed by: a query passes over what does not reach into it
        // The span's first block: a query takes the object in the first block the two
        // share, so an object in several blocks comes out once.
        int16_t FirstX;
        int16_t FirstY;
    };
    TSpan SpanOf(const RECT& bounds) const;
    void File(TMapObject* object, const RECT& reach, const TSpan& span);
    void Unfile(TMapObject* object, const TSpan& span);
    std::vector<TEntry>& Block(int x, int y) { return FBlocks[size_t(y * FColumns + x)]; }

    int FColumns = 1;
    int FRows = 1;
    std::vector<std::vector<TEntry>> FBlocks = std::vector<std::vector<TEntry>>(1);
    std::unordered_map<TMapObject*, TSpan> FSpans;
    std::vector<TMapObject*> FRoaming;
    // Each group's picture while a redraw runs, taken in the redraw numbered as in
    // FPictureTaken.
    mutable std::vector<RECT> FRedrawBounds;
    mutable std::vector<uint32_t> FPictureTaken;
    uint32_t FRedraws = 0;
    int FRedrawDepth = 0;
    bool FRedrawBoundsTaken = false;
    // While a redraw runs: the groups by block (indices into FRoaming, filed by every
    // picture they may show where they stand and by where they were last drawn), and
    // the other roaming objects, which every query hands out. The filing outlives the
    // frame: the next one moves only the groups whose place, units, owner or units'
    // map sprites changed, or that were drawn anew, so the groups far from the view
    // cost a glance at those and nothing more. Roaming objects coming or going, or a
    // new map size, file them all anew.
    void FileRoamingForRedraw();
    void FileRoaming(uint32_t index, const RECT& bounds);
    void UnfileRoaming(uint32_t index, const RECT& bounds);
    std::vector<std::vector<uint32_t>> FRoamingBlocks;
    std::vector<uint32_t> FRoamingEverywhere;
    struct TRoamingFiling {
        RECT Reach;
        RECT Drawn;
        int16_t X = 0; // where the reach was taken
        int16_t Y = 0;
        TGroup::TPictureSource Source;
    };
    std::vector<TRoamingFiling> FRoamingFiled; // by what each group is filed now
    bool FRoamingFiledValid = false;
    // A query's mark on each roaming object it has looked at, so that one filed in
    // several blocks is looked at once; and the candidates found, in FRoaming's order.
    mutable std::vector<uint32_t> FRoamingSeen;
    mutable uint32_t FQueries = 0;
    mutable std::vector<uint32_t> FCandidates;
};

} // namespace GameData
