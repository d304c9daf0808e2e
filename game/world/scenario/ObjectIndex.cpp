/*
 * Spatial index of map objects over a grid of BlockSize-pixel blocks. Fixed objects are filed in
 * every block their reach covers, each entry carrying that reach and the span's first block so a
 * query reports them once. Groups, cities and buildings roam and sit in a plain list; between the
 * outermost BeginRedraw and EndRedraw, groups are also filed at their picture reach and last drawn
 * bounds in a second grid, refreshed incrementally, while the other roaming objects are handed out
 * to every query. Collect returns the roaming candidates first, in list order, then the fixed
 * objects. Generation counters stand in for clearing per-object marks.
 */
#include "game/world/scenario/ObjectIndex.h"

#include "game/world/map/MapGeometry.h"
#include "game/world/objects/Drawings.h"

#include <algorithm>

namespace GameData {

bool TObjectIndex::IsRoaming(const TMapObject& object) {
    return object.Kind == okGroup || object.Kind == okCity || object.Kind == okBuilding;
}

// For an animation, the sprite rectangle at its hot spot joins its bounds: X 100, HotSpotX 16 and
// Width 32 give 84..116 across.
RECT TObjectIndex::ReachBounds(const TMapObject& object) {
    // An animation shows nothing until its delay has passed, then its sprite.
    if (object.Kind == okAnimation) {
        const Gfx::TSprite* sprite = static_cast<const TAnimation&>(object).Sprite;
        if (!sprite)
            return object.DrawBounds();
        const int left = object.X - sprite->HotSpotX;
        const int top = object.Y - sprite->HotSpotY;
        return UnionRects(object.DrawBounds(),
                          {left, top, left + sprite->Width, top + sprite->Height});
    }
    return object.DrawBounds();
}

void TObjectIndex::SetMapSize(int width, int height) {
    // Rounded up and never below one: a map one pixel wider than three blocks gets four columns.
    FColumns = std::max(1, (width + BlockSize - 1) / BlockSize);
    FRows = std::max(1, (height + BlockSize - 1) / BlockSize);
    // Every fixed object is refiled into the new grid; the roaming filing is stale and is rebuilt
    // at once if a redraw is under way.
    FBlocks.assign(size_t(FColumns * FRows), {});
    FRoamingFiledValid = false;
    for (auto& [object, span] : FSpans) {
        const RECT reach = ReachBounds(*object);
        span = SpanOf(reach);
        File(object, reach, span);
    }
    if (FRedrawBoundsTaken)
        FileRoamingForRedraw();
}

TObjectIndex::TSpan TObjectIndex::SpanOf(const RECT& bounds) const {
    if (Win32::IsEmpty(bounds))
        return {};
    const auto column = [&](int x) {
        // Coordinates left of or above the map fall in block 0, those past it in the last; right
        // and bottom are exclusive, hence the minus one.
        return int16_t(std::clamp(x >= 0 ? x / BlockSize : -1, 0, FColumns - 1));
    };
    const auto row = [&](int y) {
        return int16_t(std::clamp(y >= 0 ? y / BlockSize : -1, 0, FRows - 1));
    };
    return {column(bounds.left), row(bounds.top), column(bounds.right - 1), row(bounds.bottom - 1)};
}

void TObjectIndex::File(TMapObject* object, const RECT& reach, const TSpan& span) {
    for (int y = span.Top; y <= span.Bottom; ++y)
        for (int x = span.Left; x <= span.Right; ++x)
            Block(x, y).push_back({object, reach, span.Left, span.Top});
}

// Swap-removes the object's entry from every block of the span it was filed with, so that span
// must be the one File used.
void TObjectIndex::Unfile(TMapObject* object, const TSpan& span) {
    for (int y = span.Top; y <= span.Bottom; ++y)
        for (int x = span.Left; x <= span.Right; ++x) {
            auto& block = Block(x, y);
            const auto found = std::find_if(block.begin(), block.end(), [&](const TEntry& entry) {
                return entry.Object == object;
            });
            if (found != block.end()) {
                *found = block.back();
                block.pop_back();
            }
        }
}

void TObjectIndex::Add(TMapObject* object) {
    // Any change ends the use of redraw filing until the next outermost BeginRedraw, and Collect
    // falls back to testing every roaming object.
    FRedrawBoundsTaken = false;
    if (IsRoaming(*object)) {
        FRoaming.push_back(object);
        // The roaming list changed, so the block filing of roaming indices must be rebuilt.
        FRoamingFiledValid = false;
        return;
    }
    const RECT reach = ReachBounds(*object);
    const TSpan span = SpanOf(reach);
    FSpans[object] = span;
    File(object, reach, span);
}

void TObjectIndex::Remove(TMapObject* object) {
    FRedrawBoundsTaken = false;
    // Fixed objects are found through FSpans; otherwise the object is searched in the roaming
    // list, and removing it shifts later indices, so the filing is rebuilt.
    const auto found = FSpans.find(object);
    if (found != FSpans.end()) {
        Unfile(object, found->second);
        FSpans.erase(found);
        return;
    }
    const auto roaming = std::find(FRoaming.begin(), FRoaming.end(), object);
    if (roaming != FRoaming.end()) {
        FRoaming.erase(roaming);
        FRoamingFiledValid = false;
    }
}

// Must follow a change to a fixed object's position or reach; the old span in FSpans says where to
// unfile it.
void TObjectIndex::Refile(TMapObject* object) {
    const auto found = FSpans.find(object);
    if (found == FSpans.end())
        return; // roaming, or not filed at all
    const RECT reach = ReachBounds(*object);
    Unfile(object, found->second);
    found->second = SpanOf(reach);
    File(object, reach, found->second);
}

void TObjectIndex::Clear() {
    FRedrawBoundsTaken = false;
    for (auto& block : FBlocks)
        block.clear();
    FSpans.clear();
    FRoaming.clear();
    FRoamingFiledValid = false;
}

bool TObjectIndex::MayReachInto(const TMapObject& object, const RECT& rect) {
    return MayReachInto(object, nullptr, rect);
}

bool TObjectIndex::MayReachInto(const TMapObject& object, const RECT* taken, const RECT& rect) {
    // Cities' decorations reach beyond their bounds; they and buildings are few.
    if (object.Kind != okGroup)
        return true;
    // A group that left the rectangle still has its last picture there to clear.
    const RECT picture = taken ? *taken : object.DrawBounds();
    // A group reaches in if its current picture or its last drawn bounds meet the rectangle.
    return !Win32::IsEmpty(Win32::Intersect(picture, rect)) ||
           !Win32::IsEmpty(Win32::Intersect(object.DrawnBounds, rect));
}

void TObjectIndex::BeginRedraw() {
    // Nested calls only count depth; only the outermost one refreshes the filing.
    if (FRedrawDepth++ > 0)
        return;
    // Generation of cached pictures: on wraparound to 0 the marks are cleared and counting
    // restarts at 1, so an old mark cannot match.
    if (++FRedraws == 0) {
        std::fill(FPictureTaken.begin(), FPictureTaken.end(), 0);
        FRedraws = 1;
    }
    FileRoamingForRedraw();
    FRedrawBoundsTaken = true;
}

const RECT& TObjectIndex::TakenPicture(uint32_t index) const {
    // A roaming object's DrawBounds is read at most once per redraw and cached.
    if (FPictureTaken[index] != FRedraws) {
        FPictureTaken[index] = FRedraws;
        FRedrawBounds[index] = FRoaming[index]->DrawBounds();
    }
    return FRedrawBounds[index];
}

void TObjectIndex::FileRoaming(uint32_t index, const RECT& bounds) {
    const TSpan span = SpanOf(bounds);
    for (int y = span.Top; y <= span.Bottom; ++y)
        for (int x = span.Left; x <= span.Right; ++x)
            FRoamingBlocks[size_t(y * FColumns + x)].push_back(index);
}

void TObjectIndex::UnfileRoaming(uint32_t index, const RECT& bounds) {
    const TSpan span = SpanOf(bounds);
    for (int y = span.Top; y <= span.Bottom; ++y)
        for (int x = span.Left; x <= span.Right; ++x) {
            auto& block = FRoamingBlocks[size_t(y * FColumns + x)];
            const auto found = std::find(block.begin(), block.end(), index);
            if (found != block.end()) {
                *found = block.back();
                block.pop_back();
            }
        }
}

void TObjectIndex::FileRoamingForRedraw() {
    // When the roaming count changed, the per-index arrays are resized and their generation marks
    // restart.
    if (FRoamingSeen.size() != FRoaming.size()) {
        FRoamingSeen.assign(FRoaming.size(), 0);
        FQueries = 0;
    }
    if (FPictureTaken.size() != FRoaming.size()) {
        FPictureTaken.assign(FRoaming.size(), 0);
        FRedrawBounds.resize(FRoaming.size());
    }
    // A group far from where it was last drawn is filed at both places, not at every
    // block between them. Queries sort what they find, so the order within a block
    // does not matter.
    if (!FRoamingFiledValid) {
        FRoamingBlocks.assign(FBlocks.size(), {});
        FRoamingEverywhere.clear();
        FRoamingFiled.assign(FRoaming.size(), {});
        for (uint32_t i = 0; i < uint32_t(FRoaming.size()); ++i) {
            if (FRoaming[i]->Kind != okGroup) {
                FRoamingEverywhere.push_back(i);
                continue;
            }
            const auto& group = static_cast<const TGroup&>(*FRoaming[i]);
            FRoamingFiled[i] = {group.PictureReach(), group.DrawnBounds, group.X, group.Y,
                                group.PictureSource()};
            FileRoaming(i, FRoamingFiled[i].Reach);
            FileRoaming(i, FRoamingFiled[i].Drawn);
        }
        FRoamingFiledValid = true;
        return;
    }
    // Blocks are updated only if the span changed; a move within the same blocks just updates the
    // stored rectangle.
    const auto refile = [this](uint32_t index, RECT& filed, const RECT& now) {
        if (filed == now)
            return;
        const TSpan before = SpanOf(filed), after = SpanOf(now);
        if (before.Left != after.Left || before.Top != after.Top || before.Right != after.Right ||
            before.Bottom != after.Bottom) {
            UnfileRoaming(index, filed);
            FileRoaming(index, now);
        }
        filed = now;
    };
    // The groups lie scattered over the heap and most are not in the cache: asking for
    // those a few steps ahead lets their fetches overlap instead of waiting for each.
    // What is looked at lies in a group's first three cache lines, as the order of the
    // map object's and the group's fields keeps it.
    constexpr uint32_t lookAhead = 16;
    const auto count = uint32_t(FRoaming.size());
    for (uint32_t i = 0; i < count; ++i) {
        if (i + lookAhead < count) {
            const auto* ahead = reinterpret_cast<const char*>(FRoaming[i + lookAhead]);
            for (const size_t offset : {0, 64, 128})
                __builtin_prefetch(ahead + offset);
        }
        if (FRoaming[i]->Kind != okGroup)
            continue;
        const auto& group = static_cast<const TGroup&>(*FRoaming[i]);
        TRoamingFiling& filed = FRoamingFiled[i];
        const TGroup::TPictureSource source = group.PictureSource();
        // The picture reach is recomputed only when position or picture source changed; drawn
        // bounds are compared every time.
        if (group.X != filed.X || group.Y != filed.Y || !(source == filed.Source)) {
            filed.X = group.X;
            filed.Y = group.Y;
            filed.Source = source;
            refile(i, filed.Reach, group.PictureReach());
        }
        refile(i, filed.Drawn, group.DrawnBounds);
    }
}

void TObjectIndex::EndRedraw() {
    // Redraw filing stays in use until the outermost EndRedraw.
    if (--FRedrawDepth == 0)
        FRedrawBoundsTaken = false;
}

void TObjectIndex::Collect(const RECT& rect, std::vector<TMapObject*>& out) const {
    const TSpan span = SpanOf(rect);
    if (!FRedrawBoundsTaken) {
        // Without redraw filing every roaming object is tested, in list order.
        for (size_t i = 0; i < FRoaming.size(); ++i)
            if (MayReachInto(*FRoaming[i], nullptr, rect))
                out.push_back(FRoaming[i]);
    } else {
        // The groups filed in the blocks the rectangle covers, and the rest of the
        // roaming objects, handed out in the order of the scan they stand for.
        if (++FQueries == 0) {
            std::fill(FRoamingSeen.begin(), FRoamingSeen.end(), 0);
            FQueries = 1;
        }
        FCandidates.assign(FRoamingEverywhere.begin(), FRoamingEverywhere.end());
        for (int y = span.Top; y <= span.Bottom; ++y)
            for (int x = span.Left; x <= span.Right; ++x)
                for (const uint32_t i : FRoamingBlocks[size_t(y * FColumns + x)])
                    if (FRoamingSeen[i] != FQueries) {
                        FRoamingSeen[i] = FQueries;
                        if (MayReachInto(*FRoaming[i], &TakenPicture(i), rect))
                            FCandidates.push_back(i);
                    }
        // Sorting the indices restores the list order the linear scan gives; non-groups need no
        // test, since MayReachInto always admits them.
        std::sort(FCandidates.begin(), FCandidates.end());
        for (const uint32_t i : FCandidates)
            out.push_back(FRoaming[i]);
    }
    for (int y = span.Top; y <= span.Bottom; ++y)
        for (int x = span.Left; x <= span.Right; ++x)
            for (const TEntry& entry : FBlocks[size_t(y * FColumns + x)])
                if (std::max<int>(entry.FirstX, span.Left) == x &&
                    std::max<int>(entry.FirstY, span.Top) == y &&
                    !Win32::IsEmpty(Win32::Intersect(entry.Reach, rect)))
                    out.push_back(entry.Object);
}

} // namespace GameData
