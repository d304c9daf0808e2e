// One frame of the fight screen.
#include "engine/core/Sorting.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/widgets/DXWinHost.h"
#include "game/spells/SpellVisual.h"
#include "game/world/data/GlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/objects/CentredText.h"
#include "game/world/players/Player.h"
#include "game/world/units/Unit.h"
#include "ui/game/Game.h"
#include "ui/game/MapWindow.h"
#include "ui/screens/FightDialog.h"
#include "ui/widgets/WidgetArt.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Main {

namespace {

using GameData::TBattleCommand;
using GameData::TUnit;

// Common sprites for the planned commands: the beam of an attack, the beam of any other command,
// and the mark of a spell a fighter casts on itself.
constexpr int AttackBeamSprite = 1050, OtherBeamSprite = 1051, SelfSpellSprite = 1052;
constexpr int BadgeSheetSprite = 1111;
constexpr int BeamMode = 3;
// Interface fonts: the status line and the damage numbers.
constexpr int StatusFont = 6, DamageFont = 5;
// Rows on the badge sheet for owner colours; a colour at or past this count uses row 0.
constexpr int MaxBadgeRows = 5;

// True only for a non-null sprite and a frame inside its range, so callers skip the drawing rather
// than index past the sheet.
bool HasFrame(const Gfx::TSprite* sprite, int frame) {
    return sprite && frame >= 0 && frame < sprite->FrameCount();
}

// Maps a fighter's animation to the unit sprite set drawn for it. Flinching borrows the death set,
// so hit reactions show its first frames. Anything not listed, idle included, draws the idle set.
GameData::TUnitSpriteSet SetOfAnim(int anim) {
    switch (anim) {
    case faWalking:
        return GameData::usBattleAnimation1;
    case faStriking:
        return GameData::usBattleAttack;
    case faCasting:
        return GameData::usBattleSpellCast;
    case faDying:
    case faDead:
    case faFlinching:
        return GameData::usBattleDeath;
    default:
        return GameData::usBattleIdle;
    }
}

// Intersection of two rectangles. When they do not meet, the result has right <= left or bottom <=
// top, which callers test for.
Win32::RECT Overlap(const Win32::RECT& a, const Win32::RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

} // namespace

// The map window's render surface serves as the backdrop under the field. It is null when there is
// no map window, and then no backdrop is drawn.
Win32::IDirectDrawSurface7* TFightDialog::BattlePicture() const {
    const TMapWindow* map = FGame.MapWindow();
    return map ? map->RenderSurface() : nullptr;
}

// Finds a slot's cell on the badge sheet: the column is the slot's index within its side, with
// defender slots counted from FirstDefenderSlot, and the row is the owning player's colour.
// Returns false for an invalid slot and leaves column and row untouched.
bool TFightDialog::BadgeCell(int slot, int& column, int& row) const {
    if (!Battle.IsValidSlot(slot))
        return false;
    const bool attacker = slot < GameData::FirstDefenderSlot;
    column = attacker ? slot : slot - GameData::FirstDefenderSlot;
    const GameData::TGroup* group = attacker ? Fight.Attacker() : Fight.Defender();
    const GameData::TPlayer* owner = group ? group->GetOwner() : nullptr;
    // No group, no owner, or a colour of MaxBadgeRows or more falls back to row 0.
    row = owner && owner->Color < MaxBadgeRows ? owner->Color : 0;
    return true;
}

void TFightDialog::DrawBadge(Win32::IDirectDrawSurface7* target, const Win32::RECT& clip, int slot,
                             int x, int y) const {
    Gfx::TSprite* sheet = CommonSprite(BadgeSheetSprite);
    // Cell sizes come from the global data; without it they are 0 and nothing is drawn.
    const int width = Data2::GlobalData ? Data2::GlobalData->BadgeCellWidth : 0;
    const int height = Data2::GlobalData ? Data2::GlobalData->BadgeCellHeight : 0;
    int column = 0, row = 0;
    if (!HasFrame(sheet, 0) || width <= 0 || height <= 0 || !BadgeCell(slot, column, row))
        return;
    // The whole sheet is drawn shifted so that the cell lands at (x, y), clipped to it.
    const Win32::RECT cell = Overlap({x, y, x + width, y + height}, clip);
    if (cell.right <= cell.left || cell.bottom <= cell.top)
        return;
    // With cells 20 by 10 pixels, column 2 and row 1 put the sheet's origin at (x - 40, y - 10),
    // so only the wanted cell falls inside the clip rectangle.
    Gfx::DrawSprite(sheet, target, 0, x - column * width, y - row * height, &cell);
}

void TFightDialog::DrawPlannedCommands(Win32::IDirectDrawSurface7* target, int firstSlot) const {
    // Shared animation counter. Only the selected or hovered fighter's command cycles its frames;
    // the others stay on frame 0.
    const uint32_t animated = DXWin::ApplicationClock() / 50;
    for (int slot = firstSlot; slot < firstSlot + GameData::SideSlotCount; ++slot) {
        const GameData::TCombatantSlot& command = Battle.Slots[size_t(slot)];
        const TUnitData& unit = Units[size_t(slot)];
        // Skips slots that are invalid, dead or without a command, and commands whose target slot
        // is invalid.
        if (!Battle.IsValidSlot(slot) || unit.Anim == faDead || command.Command == GameData::bcNone)
            continue;
        const int target_ = command.TargetSlot;
        if (!Battle.IsValidSlot(target_))
            continue;
        const bool lit = slot == SelectedSlot || slot == HoverSlot;
        const int x = FieldLeft + unit.X, y = FieldTop + unit.Y;
        // A spell cast on the caster itself has no beam to draw and shows a mark on the fighter
        // instead. The mark is hidden from fpResolveGuards on.
        if (command.Command == GameData::bcCastSpell && target_ == slot) {
            Gfx::TSprite* sprite = CommonSprite(SelfSpellSprite);
            if (Phase >= fpResolveGuards || !sprite || sprite->FrameCount() <= 0)
                continue;
            const int frame = lit ? int(animated % uint32_t(sprite->FrameCount())) : 0;
            Gfx::DrawSpriteTransformed(sprite, target, frame, x, y, 0.0f, 0.8f, 1.0f);
            continue;
        }
        Gfx::TSprite* beam = CommonSprite(command.Command == GameData::bcAttack ? AttackBeamSprite
                                                                                : OtherBeamSprite);
        if (!beam || beam->FrameCount() <= 0)
            continue;
        const int frame = lit ? int(animated % uint32_t(beam->FrameCount())) : 0;
        const TUnitData& aim = Units[size_t(target_)];
        // The beam runs between the target's field position and the commander's; attacks and other
        // commands differ only in the sprite.
        Gfx::DrawSpriteBeam(beam, frame, FieldLeft + aim.X, FieldTop + aim.Y, x, y, BeamMode);
    }
}

// Must run before DrawFighters, which reads CurrentSprite. Direction & 7 keeps the facing within
// the eight directions. An empty slot gets a null sprite, which is then skipped when drawing.
void TFightDialog::ChooseCurrentSprites() {
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
        TUnitData& data = Units[size_t(slot)];
        const TUnit* unit = Battle.UnitAt(slot);
        data.CurrentSprite =
            unit ? unit->Sprite(SetOfAnim(data.Anim), data.Direction & 7) : nullptr;
    }
}

void TFightDialog::DrawSelectionMarker(Win32::IDirectDrawSurface7* target, int slot) const {
    if (!Battle.IsValidSlot(slot))
        return;
    const GameData::TGroup* group =
        slot < GameData::FirstDefenderSlot ? Fight.Attacker() : Fight.Defender();
    Gfx::TSprite* marker = group ? group->GetMarkerSprite() : nullptr;
    if (!marker || marker->FrameCount() <= 0)
        return;
    const TUnitData& unit = Units[size_t(slot)];
    // The marker advances one frame per ten ticks of TotalTicks, which counts foreground ticks
    // only.
    Gfx::DrawSpriteTransformed(marker, target,
                               int((TotalTicks / 10) % uint32_t(marker->FrameCount())),
                               FieldLeft + unit.X, FieldTop + unit.Y, 0.0f, 1.6f, 2.0f);
}

// Draws every valid slot's fighter in CompareDrawOrder, so fallen fighters lie under standing ones
// and lower fighters overlap higher ones. Each sprite is placed by its hot spot at the fighter's
// field position.
void TFightDialog::DrawFighters(Win32::IDirectDrawSurface7* target, const Win32::RECT& clip) {
    std::vector<TUnitData*> order;
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot)
        if (Battle.IsValidSlot(slot))
            order.push_back(&Units[size_t(slot)]);
    // QuickSort wants a three-way result, so the strict ordering is tested both ways; equal
    // fighters give 0.
    Data::QuickSort(order.data(), int(order.size()), [](const TUnitData* a, const TUnitData* b) {
        return CompareDrawOrder(*a, *b) ? -1 : CompareDrawOrder(*b, *a) ? 1 : 0;
    });
    for (const TUnitData* unit : order) {
        Gfx::TSprite* sprite = unit->CurrentSprite;
        if (!HasFrame(sprite, unit->Frame))
            continue;
        Gfx::DrawSprite(sprite, target, unit->Frame, FieldLeft + unit->X - sprite->HotSpotX,
                        FieldTop + unit->Y - sprite->HotSpotY, &clip);
    }
}

// Draws each unit's recent damage above it in red, rising and darkening with age. Without the
// damage font nothing is drawn.
void TFightDialog::DrawDamageNumbers(Win32::IDirectDrawSurface7* target,
                                     const Win32::RECT& clip) const {
    const Gfx::TFont* font = InterfaceFont(DamageFont);
    if (!font)
        return;
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
        const TUnit* unit = Battle.UnitAt(slot);
        if (!unit)
            continue;
        const TUnitData& data = Units[size_t(slot)];
        const auto& wounds = unit->Wounds;
        // Blows of one moment show as one number, the newest first.
        for (int i = wounds.Count() - 1; i >= 0;) {
            const int32_t age = wounds[i].Age;
            int64_t damage = 0;
            // Consecutive wounds with the same Age add up into one figure, so this relies on
            // same-age wounds lying next to each other in the list.
            for (; i >= 0 && wounds[i].Age == age; --i)
                damage += wounds[i].Damage;
            // Age 100 gives red 205, drawn 10 pixels higher than a fresh number (70 above the unit
            // plus age / 10). From age 510 on, the red is 0. Shifting by 16 puts the value in the
            // red byte of the colour.
            const uint32_t red = uint32_t(std::clamp(255 - age / 2, 0, 255));
            GameData::DrawTextCentred(font, target, FieldLeft + data.X, clip,
                                      FieldTop + data.Y - 70 - age / 10, std::to_string(damage),
                                      red << 16);
        }
    }
}

// A background fight draws only its looping fight animation, centred on FightX and FightY, and
// nothing of the field.
void TFightDialog::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    if (Background) {
        if (FightAnimation && FightAnimation->FrameCount() > 0) {
            const int frame = int((PhaseTicks / 10) % uint32_t(FightAnimation->FrameCount()));
            Gfx::DrawSprite(FightAnimation, target, frame, FightX - FightAnimation->Width / 2,
                            FightY - FightAnimation->Height / 2, &bounds);
        }
        return;
    }
    if (!Fight.Running())
        return;
    // The map's render surface is copied as an 800 by 600 backdrop at the dialog's top-left
    // corner. The portraits and status line below use the same 800-wide layout.
    if (Win32::IDirectDrawSurface7* picture = BattlePicture()) {
        Win32::RECT whole{0, 0, 800, 600};
        Win32::RECT onScreen{bounds.left, bounds.top, bounds.left + 800, bounds.top + 600};
        target->Blt(&onScreen, picture, &whole, Win32::DDBLT_WAIT, nullptr);
    }
    const int left = bounds.left, top = bounds.top;
    // The attacker's player portrait goes in the top-left corner; the defender's is right-aligned
    // 5 pixels from the right edge.
    if (const GameData::TPlayer* owner = Fight.Attacker()->GetOwner())
        if (Gfx::TSprite* sprite = owner->GetPlayerSprite(); HasFrame(sprite, 0))
            Gfx::DrawSprite(sprite, target, 0, left + 5, top + 5, &bounds);
    if (const GameData::TPlayer* owner = Fight.Defender()->GetOwner())
        if (Gfx::TSprite* sprite = owner->GetPlayerSprite(); HasFrame(sprite, 0))
            Gfx::DrawSprite(sprite, target, 0, left + 795 - sprite->Width, top + 5, &bounds);
    if (const Gfx::TFont* font = InterfaceFont(StatusFont); font && !StatusText.empty())
        GameData::DrawTextCentred(font, target, left + 400, bounds, top + 20, StatusText, 0xFFFFFF);

    // A side never sees the other's commands while they are being chosen.
    if ((Phase >= fpAttackerCommands && AttackerIsLocal()) || Phase > fpDefenderCommands)
        DrawPlannedCommands(target, 0);
    if ((Phase == fpDefenderCommands && DefenderIsLocal()) || Phase > fpDefenderCommands)
        DrawPlannedCommands(target, GameData::FirstDefenderSlot);

    // The drawing order sets the layering: command beams, then markers, fighters, spell effects,
    // badges and damage numbers, with child widgets drawn last on top.
    ChooseCurrentSprites();
    DrawSelectionMarker(target, SelectedSlot);
    // Avoids drawing the same marker twice when the hovered fighter is also the selected one.
    if (HoverSlot != SelectedSlot)
        DrawSelectionMarker(target, HoverSlot);
    DrawFighters(target, bounds);
    if (CurrentSpell && CurrentSpell->Started)
        CurrentSpell->DrawSpellEffects(target, FieldLeft, bounds, FieldTop);

    const int badgeWidth = Data2::GlobalData ? Data2::GlobalData->BadgeCellWidth : 0;
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
        if (!Battle.IsSlotAlive(slot))
            continue;
        const TUnitData& unit = Units[size_t(slot)];
        // Attacker badges sit 30 pixels left of the fighter. Defender badges end 30 pixels right
        // of it. Both are 40 pixels above its position.
        const int x = slot < GameData::FirstDefenderSlot ? unit.X - 30 : unit.X + 30 - badgeWidth;
        DrawBadge(target, bounds, slot, FieldLeft + x, FieldTop + unit.Y - 40);
    }
    DrawDamageNumbers(target, bounds);
    TVRNWindow::Draw(target, bounds);
}

// Strict ordering for drawing: dying or dead fighters first, then smaller Y first, then larger X
// first. Example: for standing fighters at Y 100 and Y 80, the one at Y 80 is drawn first, so the
// one at Y 100 overlaps it.
bool TFightDialog::CompareDrawOrder(const TUnitData& a, const TUnitData& b) {
    const auto fallen = [](const TUnitData& u) { return u.Anim == faDying || u.Anim == faDead; };
    if (fallen(a) != fallen(b))
        return fallen(a);
    if (a.Y != b.Y)
        return a.Y < b.Y;
    return a.X > b.X;
}

} // namespace Main
