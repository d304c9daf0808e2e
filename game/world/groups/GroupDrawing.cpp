// How a group shows on the map: its leader's sprite or its camp, the selection
// marker in the owner's colour, the corners around a selected camp, the unit-count
// badge (inside the top-left corner in a bitmap, on the bottom-left corner on the
// map's surface) with the owner's status bars beside it, and the caption.
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/GfxRects.h"
#include "engine/graphics/SpriteDrawing.h"
#include "game/world/data/CommonSpriteFile.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/objects/CentredText.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace GameData {

namespace {

// Corner sprites follow in the order top-left, top-right, bottom-left, bottom-right, so in
// DrawGroupOverlays an odd corner index puts the sprite against the right edge and an index of 2
// or more puts it against the bottom.
constexpr int FirstCornerSprite = 1; // top-left, top-right, bottom-left, bottom-right
// Each of the five camp styles has its own pitched sprite at 1034 to 1038 and its own setting-up
// sprite at 1039 to 1043; packing reuses the setting-up sprite, which BreakCamp starts on its last
// frame.
constexpr int FirstPitchedCampSprite = 1034;
constexpr int FirstSettingUpCampSprite = 1039;
constexpr int BadgeSheetSprite = 1111;
constexpr int CampStyleCount = 5;
constexpr int DamageFont = 2;     // the small text
// Standing bounds run 20 pixels each way and include the place itself, so a group at X = 100 spans
// 80 up to 121 (right edge exclusive), 41 pixels wide.
constexpr int StandingReach = 20; // of the bounds, each way from the group's place
// Camped bounds are 121 pixels across, roughly the 3 x 3 cells a camp covers.
constexpr int CampReach = 60;

// Null while the global data is not loaded, so every caller must test the sprite it gets.
Gfx::TSprite* CommonSprite(int index) {
    return Data2::GlobalData ? Data2::GlobalData->CommonSprites[index] : nullptr;
}

// A style outside 0 to 4 gives no sprite, and a camped group with such a style then draws nothing.
Gfx::TSprite* CampSprite(int first, int style) {
    return style >= 0 && style < CampStyleCount ? CommonSprite(first + style) : nullptr;
}

bool IsCamped(int32_t state) {
    return state != csNone;
}

// Draws through one of the two targets; x, y are the frame's top-left in the target.
using TDrawCall = void (*)(void* target, Gfx::TSprite* sprite, int frame, int x, int y,
                           const RECT* clip);

// This adapter and DrawIntoBitmap give the shared marker and overlay code one signature, so it
// never has to know which kind of target it draws into.
void DrawIntoSurface(void* target, Gfx::TSprite* sprite, int frame, int x, int y,
                     const RECT* clip) {
    Gfx::DrawSprite(sprite, static_cast<Win32::IDirectDrawSurface7*>(target), frame, x, y, clip);
}

void DrawIntoBitmap(void* target, Gfx::TSprite* sprite, int frame, int x, int y, const RECT* clip) {
    Gfx::DrawSpriteToBitmap(sprite, static_cast<ClassLib::TBitmap*>(target), frame, x, y, clip);
}

// Turns map coordinates into target coordinates: with clip.left = 10 and viewX = 200, map x 250
// lands at 60.
RECT ToTarget(const RECT& r, int viewX, const RECT& clip, int viewY) {
    const int dx = clip.left - viewX;
    const int dy = clip.top - viewY;
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

} // namespace

// Dying wins over everything, even a camp, then camp states, then casting, walking and standing;
// with no leader there is nothing to draw.
Gfx::TSprite* TGroup::GetSprite() const {
    const TUnit* leader = GetLeader();
    if (!leader)
        return nullptr;
    const int facing = Facing % UnitDirectionCount;
    if (AllUnitsDead() || AnimState == asDying || Activity == gaRemoveDead)
        return leader->Sprite(usMapDying, facing);
    if (CampState == csPitched)
        return CampSprite(FirstPitchedCampSprite, CampStyle);
    if (CampState == csSettingUp || CampState == csPacking)
        return CampSprite(FirstSettingUpCampSprite, CampStyle);
    if (AnimState == asCast)
        return leader->Sprite(usMapCasting, facing);
    if (AnimState == asWalkTurn || AnimState == asWalk)
        return leader->Sprite(usMapWalking, facing);
    return leader->Sprite(usMapStanding, facing);
}

// While the group is dying or removing its dead, a leader that is still alive holds the first
// frame of its dying sprite instead of playing it.
int TGroup::GetFrame() const {
    const bool dying = AnimState == asDying || Activity == gaRemoveDead;
    if (dying) {
        const TUnit* leader = GetLeader();
        if (leader && !leader->IsDead())
            return 0;
    }
    return Frame;
}

// The right and bottom edges are exclusive, hence the extra pixel.
RECT TGroup::GetBounds() const {
    const int reach = IsCamped(CampState) ? CampReach : StandingReach;
    return {X - reach, Y - reach, X + reach + 1, Y + reach + 1};
}

// An owner index past the player count, such as NoOwner, falls back to the first player's marker.
Gfx::TSprite* TGroup::GetMarkerSprite() const {
    return CommonSprite(Data2::FirstOwnerMarkerSlot + (OwnerIndex < MaxPlayers ? OwnerIndex : 0));
}

// The result is the union of the camped bounds with every sprite's rectangle, each placed so that
// its hot spot sits on the group's place.
RECT TGroup::PictureReach() const {
    // Camped bounds hold the standing ones, and the camped marker is those bounds.
    RECT reach{X - CampReach, Y - CampReach, X + CampReach + 1, Y + CampReach + 1};
    const auto add = [&](const Gfx::TSprite* sprite) {
        if (!sprite)
            return;
        const int left = X - sprite->HotSpotX;
        const int top = Y - sprite->HotSpotY;
        reach = UnionRects(reach, {left, top, left + sprite->Width, top + sprite->Height});
    };
    add(GetMarkerSprite());
    for (int style = 0; style < CampStyleCount; ++style) {
        add(CampSprite(FirstPitchedCampSprite, style));
        add(CampSprite(FirstSettingUpCampSprite, style));
    }
    // Any unit may come to lead.
    for (const TUnit* unit : Units)
        if (unit)
            for (const TUnitSpriteSet set : {usMapStanding, usMapDying, usMapWalking, usMapCasting})
                for (int facing = 0; facing < UnitDirectionCount; ++facing)
                    add(unit->Sprite(set, facing));
    return reach;
}

// A camp's marker area is its whole bounds; without a marker sprite the area is an empty
// rectangle.
RECT TGroup::GetMarkerBounds() const {
    if (IsCamped(CampState))
        return GetBounds();
    const Gfx::TSprite* marker = GetMarkerSprite();
    if (!marker)
        return {};
    const int left = X - marker->HotSpotX;
    const int top = Y - marker->HotSpotY;
    return {left, top, left + marker->Width, top + marker->Height};
}

namespace {

// The marker shows only for a selected group that is not camping, whose sprite has frames, and
// which lies in the visible part of the map.
void DrawGroupMarker(const TGroup& group, void* target, TDrawCall draw, int viewX, const RECT& clip,
                     int viewY) {
    Gfx::TSprite* marker = group.GetMarkerSprite();
    if (!group.Selected || IsCamped(group.CampState) || !marker || marker->FrameCount() == 0 ||
        !group.IntersectsRect(VisibleMapRect(viewX, clip, viewY)))
        return;
    // Each marker frame stays up for ten counter ticks: counter 57 with four frames gives 5 % 4,
    // frame 1; without a scenario the first frame shows.
    const uint32_t ticks = group.Scenario ? group.Scenario->FrameCounter : 0;
    const int frame = int((ticks / 10) % uint32_t(marker->FrameCount()));
    draw(target, marker, frame, group.X - marker->HotSpotX + clip.left - viewX,
         group.Y - marker->HotSpotY + clip.top - viewY, &clip);
}

// In a bitmap the badge sits two pixels inside the top-left corner; on the surface it sits flush
// on the bottom-left corner.
void DrawBadge(const TGroup& group, void* target, TDrawCall draw, const RECT& box, const RECT& clip,
               bool atTop) {
    Gfx::TSprite* sheet = CommonSprite(BadgeSheetSprite);
    const int count = group.UnitCount();
    if (!sheet || count == 0)
        return;
    // Dereferencing the global data is sound here because a non-null sheet implies the global data
    // is loaded.
    const int width = Data2::GlobalData->BadgeCellWidth;
    const int height = Data2::GlobalData->BadgeCellHeight;
    const TPlayer* owner = group.GetOwner();
    // The sheet's rows are owner colours and its columns are unit counts; an unknown colour uses
    // row 0.
    const int row = owner && owner->Color < MaxPlayers ? owner->Color : 0;
    const int left = atTop ? box.left + 2 : box.left;
    const int top = atTop ? box.top + 2 : box.bottom - height;
    // The sheet is drawn shifted so that the wanted cell lands on the badge, and
    // clipped to that cell.
    const RECT cell = Win32::Intersect(RECT{left, top, left + width, top + height}, clip);
    if (Win32::IsEmpty(cell))
        return;
    // With count 3, width 16, row 2 and height 10, the sheet is drawn 32 pixels left and 20 up, so
    // the wanted cell lands on the badge; clipping to that cell hides the rest of the sheet.
    draw(target, sheet, 0, left - (count - 1) * width, top - row * height, &cell);
}

// A black frame four pixels high around a two-pixel bar: dark, and light over the
// share value / maximum (at most all of it).
void DrawStatusBar(Win32::IDirectDrawSurface7* target, int left, int right, int top, int32_t value,
                   int32_t maximum, uint32_t dark, uint32_t light, const RECT& clip) {
    // Below three pixels no inner bar fits inside the frame, so the bar is skipped.
    const int width = right - left;
    if (width < 3)
        return;
    Gfx::FrameRect(target, left, top, width, 4, 0, &clip);
    Gfx::FillRect(target, left + 1, top + 1, width - 2, 2, Gfx::PackColor565(dark), &clip);
    // With width 42 the inner bar is 40 pixels, and value 3 of maximum 8 lights 15 of them; values
    // above the maximum light the whole bar, and a maximum or value of zero or less lights
    // nothing. The product is taken in 64 bits.
    const int64_t share =
        maximum > 0 && value > 0 ? int64_t(width - 2) * std::min(value, maximum) / maximum : 0;
    Gfx::FillRect(target, left + 1, top + 1, int32_t(share), 2, Gfx::PackColor565(light), &clip);
}

// Wounds of the same age, in any unit, show as one number that rises and fades as it
// ages, the oldest drawn first.
void DrawFloatingDamage(const TGroup& group, Win32::IDirectDrawSurface7* target, int viewX,
                        const RECT& clip, int viewY) {
    const Gfx::TFont* font = Data2::GlobalData ? Data2::GlobalData->UIFonts[DamageFont] : nullptr;
    if (!font)
        return;
    // Keys run from the largest age down, and damage of equal age is summed across all units.
    std::map<int32_t, int64_t, std::greater<>> damageByAge;
    for (int i = 0; i < group.UnitCount(); ++i)
        for (const TWoundInfo& wound : group.UnitAt(i)->Wounds)
            damageByAge[wound.Age] += wound.Damage;
    const int x = group.X - viewX + clip.left;
    for (const auto& [age, damage] : damageByAge) {
        // The number climbs one pixel for every ten of age, starting half a cell above the group's
        // place.
        const int y = group.Y - HalfCell - age / 10 - viewY + clip.top;
        // The red fades by one step per two of age and is black from age 510 on; shifting by 16
        // puts it in the red byte.
        const uint32_t red = uint32_t(std::clamp(255 - age / 2, 0, 255));
        DrawTextCentred(font, target, x, clip, y, std::to_string(damage), red << 16);
    }
}

void DrawGroupOverlays(const TGroup& group, void* target, TDrawCall draw, int viewX,
                       const RECT& clip, int viewY, bool onSurface) {
    if (!group.IntersectsRect(VisibleMapRect(viewX, clip, viewY)))
        return;
    const RECT box = ToTarget(group.GetBounds(), viewX, clip, viewY);
    // The four corner sprites mark out a selected camp's bounds.
    if (group.Selected && IsCamped(group.CampState))
        for (int corner = 0; corner < 4; ++corner) {
            Gfx::TSprite* sprite = CommonSprite(FirstCornerSprite + corner);
            if (!sprite)
                continue;
            const int x = corner % 2 ? box.right - sprite->Width : box.left;
            const int y = corner / 2 ? box.bottom - sprite->Height : box.top;
            draw(target, sprite, 0, x, y, &clip);
        }
    // The badge goes at the top only in a bitmap.
    DrawBadge(group, target, draw, box, clip, !onSurface);
    // Bitmaps get only the corners and the badge; floating damage and status bars are drawn on the
    // surface alone.
    if (!onSurface)
        return;
    auto* surface = static_cast<Win32::IDirectDrawSurface7*>(target);
    DrawFloatingDamage(group, surface, viewX, clip, viewY);
    // The viewer's own groups show how much they have left.
    const TPlayer* owner = group.GetOwner();
    if (!owner || !group.Scenario || group.Scenario->ViewingPlayer() != owner)
        return;
    // The bars start to the right of the badge's column.
    const int left = box.left + (Data2::GlobalData ? Data2::GlobalData->BadgeCellWidth : 0);
    // Bars sit at bottom-10 (hit points), bottom-7 (action points) and bottom-4 (mana, only when
    // some unit counted has mana); each four-pixel frame shares its edge row with the next.
    DrawStatusBar(surface, left, box.right, box.bottom - 7, group.LowestActionPoints(),
                  group.LowestMaxActionPoints(), 0x5B7F4F, 0xB6FF9F, clip);
    DrawStatusBar(surface, left, box.right, box.bottom - 10, group.MovingHitPoints(),
                  group.MovingMaxHitPoints(), 0x7B504B, 0xF7A096, clip);
    if (group.MovingMaxMana() > 0)
        DrawStatusBar(surface, left, box.right, box.bottom - 4, group.MovingMana(),
                      group.MovingMaxMana(), 0x4E537E, 0x9DA7FC, clip);
}

} // namespace

void TGroup::DrawMarkerToBitmap(ClassLib::TBitmap* target, int viewX, const RECT& clip, int viewY) {
    DrawGroupMarker(*this, target, DrawIntoBitmap, viewX, clip, viewY);
}

void TGroup::DrawMarker(Win32::IDirectDrawSurface7* target, int viewX, const RECT& clip,
                        int viewY) {
    DrawGroupMarker(*this, target, DrawIntoSurface, viewX, clip, viewY);
}

void TGroup::DrawOverlaysToBitmap(ClassLib::TBitmap* target, int viewX, const RECT& clip,
                                  int viewY) {
    DrawGroupOverlays(*this, target, DrawIntoBitmap, viewX, clip, viewY, false);
}

void TGroup::DrawOverlays(Win32::IDirectDrawSurface7* target, int viewX, const RECT& clip,
                          int viewY) {
    DrawGroupOverlays(*this, target, DrawIntoSurface, viewX, clip, viewY, true);
}

namespace {

int CaptionRelation(const TGroup& group) {
    const TScenario* scenario = group.Scenario;
    const TPlayer* viewer = scenario ? scenario->ViewingPlayer() : nullptr;
    // Without a viewer the owner is not looked up: captions are made on every frame.
    if (!viewer)
        return RelationNone;
    // An ownerless group is captioned as having no relation.
    const TPlayer* owner = group.GetOwner();
    return owner ? viewer->GetRelation(owner) : RelationNone;
}

// Any relation not listed, RelationNone included, gets the plain "Group:" heading.
std::string_view CaptionHeading(int relation) {
    switch (relation) {
    case RelationSelf:
        return "Your group:\n";
    case reEnemy:
        return "Enemy group:\n";
    case reNeutral:
        return "Neutral group:\n";
    case reFriendly:
        return "Friendly group:\n";
    default:
        return "Group:\n";
    }
}

} // namespace

void TGroup::UpdateCaption() {
    // Groups caption every tick and the caption seldom changes: what it shows is
    // compared with what it was written from, and it is written only when that differs.
    const int relation = CaptionRelation(*this);
    const int count = UnitCount();
    TCaptionSource& source = FCaptionSource;
    // Count starts at -1, so the first call always writes the caption.
    bool same = relation == source.Relation && count == source.Count;
    for (int i = 0; same && i < count; ++i) {
        const TUnit& unit = *UnitAt(i);
        same = unit.Effective.Level() == source.Levels[size_t(i)] &&
               unit.Name == source.Names[size_t(i)];
    }
    if (same)
        return;
    source.Relation = relation;
    source.Count = count;
    // The caption is rebuilt from the heading each time, not appended to.
    Name.assign(CaptionHeading(relation));
    for (int i = 0; i < count; ++i) {
        const TUnit& unit = *UnitAt(i);
        source.Levels[size_t(i)] = unit.Effective.Level();
        source.Names[size_t(i)] = unit.Name;
        if (i > 0)
            Name.append(", ");
        // The unit supplies its display name in pieces, each appended in turn, with ", " between
        // units.
        unit.DisplayNamePieces([this](std::string_view piece) { Name.append(piece); });
    }
}

} // namespace GameData
