// The map window's cursor and hover text, and what its clicks and keys post.
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/cities/City.h"
#include "game/world/data/MainData.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/HeroIDs.h"
#include "game/world/units/Unit.h"
#include "platform/win32/VirtualKeys.h"
#include "ui/game/ButtonWindow.h"
#include "ui/game/Game.h"
#include "ui/game/GroupInfoWindow.h"
#include "ui/game/MapWindow.h"

#include <array>

namespace Main {

using namespace GameData;

namespace {

Gfx::TSprite* MainSprite(int slot) {
    return Data2::MainData ? Data2::MainData->Sprites[slot] : nullptr;
}

// Edge codes 1-8 by the facing their arrow shows (0 down, then clockwise).
constexpr std::array<int, 9> EdgeFacing{0, 4, 2, 0, 6, 5, 3, 7, 1};

// Merging uses the move cursor, the three refusal codes share the blocked cursor, and unknown
// codes fall back to the plain pointer.
int CursorSlotOf(int32_t code) {
    switch (code) {
    case tcMove:
    case tcMerge:
        return msMoveCursor;
    case tcAttack:
        return msAttackCursor;
    case tcTalk:
        return msTalkCursor;
    case tcEnter:
        return msEnterCursor;
    case tcBlocked:
    case tcTooManyUnits:
    case tcTwoHeroes:
        return msBlockedCursor;
    case tcAttackCity:
        return msAttackCityCursor;
    case tcEnterSelectedCity:
        return msSelectCursor;
    default:
        return Data2::msPointerCursor;
    }
}

// Pixels the view moves for each arrow key press.
constexpr int32_t ArrowStep = 40;

} // namespace

// The hover state is reset first, so each early return below leaves no stale path or target for
// DrawPath. The checks then run in a fixed order: drag, out of command, scroll edge, spell aiming,
// busy or covered, and finally targets with or without a group.
void TMapWindow::ChooseCursor() {
    FHoverCost = -1;
    FHover = {};
    FHoverPathFound = false;
    DXWin::TDXWindowSystem* system = GetWindowSystem();
    if (FDragging) {
        system->SetForcedCursor(MainSprite(Data2::msPointerCursor));
        return;
    }
    if (!InCommand()) {
        // Outside the player's command a wait cursor shows, except in battle, where the forced
        // cursor is lifted.
        system->SetForcedCursor(FScenario->InBattle ? nullptr : MainSprite(msWaitCursor));
        SetHint("");
        return;
    }
    system->SetForcedCursor(nullptr);
    const int32_t x = system->MouseX(), y = system->MouseY();
    // Scroll edges are tested first, so the edge cursor wins even while a spell is being aimed.
    if (const int32_t edge = EdgeAt(x, y)) {
        SetCursor(MainSprite(msFirstScrollCursor + EdgeFacing[size_t(edge)]));
        SetHint("");
        return;
    }
    if (Game && Game->SpellBeingTargeted >= 1) {
        int32_t cellX = 0, cellY = 0;
        ScreenToTile(x, y, cellX, cellY);
        // cellY is passed before cellX, the same order ClickTarget uses for the cast itself.
        const bool castable =
            FScenario->CanCastSpellAt(Game->Caster, Game->SpellBeingTargeted, cellY, cellX);
        SetCursor(MainSprite(castable ? msCanCastCursor : msCannotCastCursor));
        SetHint("");
        return;
    }
    // When another window lies over the map at the mouse, the plain pointer stays.
    if (FScenario->IsBusy() || system->WindowAt(x, y) != this) {
        SetCursor(MainSprite(Data2::msPointerCursor));
        SetHint("");
        return;
    }
    if (HasMovableGroup()) {
        // FHover is kept for the drawing code, and PlanHoverPath runs only after it has been set.
        FHover = ClassifyTarget(x, y);
        PlanHoverPath();
        SetCursor(MainSprite(CursorSlotOf(FHover.Code)));
        const TPlayer* viewer = FScenario->ViewingPlayer();
        const TMapObject* object = FHover.Object;
        // A name shows only when the object's cell is visible to the viewing player. The no-group
        // branch below shows names without this test.
        SetHint(object && viewer && viewer->IsCellVisible(object->CellX(), object->CellY())
                    ? object->Name
                    : AnsiString());
        return;
    }
    const TMapTarget target = ClassifyTargetNoGroup(x, y);
    SetCursor(MainSprite(target.Code == ntNone ? Data2::msPointerCursor : msSelectCursor));
    SetHint(target.Object ? target.Object->Name : AnsiString());
}

void TMapWindow::PostAction(const TPlayerAction& action) {
    FScenario->CurrentPlayer->PostAction(true, action);
}

void TMapWindow::MouseDown(int button, DXWin::TShiftState shift, int x, int y) {
    TDXWindow::MouseDown(button, shift, x, y);
    // Clicks are ignored outside command, during a middle-button drag, and while the view is
    // centring.
    if (!FScenario || !InCommand() || FDragging || FCentring)
        return;
    TPlayer& player = *FScenario->CurrentPlayer;
    // A click stops a walking group. Its peers could not know of it, so a networked
    // game leaves the walk alone.
    if (player.GetActionResult() == arPending && !FScenario->IsNetworked())
        if (TGroup* group = player.GetSelectedGroup();
            group && (group->Activity == gaMove || group->Activity == gaCastSpell))
            group->RequestStop();
    // The stop request comes before this busy check, so a click can reach a walking group even
    // though the rest of the click is refused here.
    if (FScenario->IsBusy())
        return;
    switch (button) {
    case DXWin::mbMiddle:
        StartDrag(x, y);
        break;
    case DXWin::mbLeft:
        // Left clicks on a scroll edge do nothing.
        if (EdgeAt(x, y) == 0)
            ClickTarget(x, y);
        break;
    case DXWin::mbRight:
        // A right click cancels spell aiming first. Only when nothing is being aimed does it clear
        // the selection, by selecting ID 0.
        if (Game && Game->SpellBeingTargeted != 0) {
            Game->SpellBeingTargeted = 0;
            Game->Caster = 0;
        } else if (player.Selection) {
            PostAction(TSelectObjectAction{0}.Encode());
        }
        break;
    default:
        break;
    }
}

void TMapWindow::MouseUp(int button, DXWin::TShiftState shift, int x, int y) {
    TDXWindow::MouseUp(button, shift, x, y);
    // A drag ends only when the middle button is released.
    if (button == DXWin::mbMiddle && FDragging)
        StopDrag();
}

void TMapWindow::ClickTarget(int x, int y) {
    TPlayer& player = *FScenario->CurrentPlayer;
    // While a spell is being aimed, a left click either casts or is ignored; it never moves the
    // group.
    if (Game && Game->SpellBeingTargeted >= 1) {
        int32_t cellX = 0, cellY = 0;
        ScreenToTile(x, y, cellX, cellY);
        const TGroup* group = player.GetSelectedGroup();
        // Caster is range-checked before UnitAt, as in DrawSpellRange.
        const TUnit* caster = group && Game->Caster >= 0 && Game->Caster < MaxGroupUnits
                                  ? group->UnitAt(Game->Caster)
                                  : nullptr;
        if (!caster ||
            !FScenario->CanCastSpellAt(Game->Caster, Game->SpellBeingTargeted, cellY, cellX))
            return;
        // After the cast is posted, targeting ends and the marker shows at the click point.
        PostAction(TCastSpellAction{caster->ID, uint32_t(Game->SpellBeingTargeted), uint32_t(cellX),
                                    uint32_t(cellY)}
                       .Encode());
        Game->SpellBeingTargeted = 0;
        Game->Caster = 0;
        ShowMarker(x, y);
        return;
    }
    // Without a group to move, clicks can only select a group or location, or enter a city.
    if (!HasMovableGroup()) {
        const TMapTarget target = ClassifyTargetNoGroup(x, y);
        if (target.Code == ntGroup || target.Code == ntLocation)
            PostAction(TSelectObjectAction{target.Object->ID}.Encode());
        else if (target.Code == ntEnterCity)
            PostAction(TEnterCityAction{target.Object->ID}.Encode());
        return;
    }
    const TMapTarget target = ClassifyTarget(x, y);
    const uint32_t cellX = uint32_t(target.CellX), cellY = uint32_t(target.CellY);
    const uint32_t objectID = target.Object ? target.Object->ID : 0;
    TMoveGroupAction move;
    move.CellX = cellX;
    move.CellY = cellY;
    move.Refill = 1;
    switch (target.Code) {
    case tcMove:
        break;
    case tcMerge:
        move.ToGroup = true;
        move.TargetID = objectID;
        break;
    case tcAttack:
    case tcTalk:
        move.Approach =
            target.Code == tcAttack ? TMoveGroupAction::AttackMode : TMoveGroupAction::TalkMode;
        move.TargetID = objectID;
        break;
    case tcEnter:
    case tcAttackCity:
        // Entering targets the place by its ID, so the cell is zeroed and IntoLocation is set.
        move.CellX = move.CellY = 0;
        move.IntoLocation = true;
        move.TargetID = objectID;
        break;
    case tcEnterSelectedCity:
        PostAction(TEnterCityAction{objectID}.Encode());
        return;
    // Refused moves post nothing and only show a message. Unknown codes do nothing.
    case tcBlocked:
        if (Game)
            Game->ShowMessage("Path blocked.");
        return;
    case tcTooManyUnits:
        if (Game)
            Game->ShowMessage("Can't merge, too many units in groups.");
        return;
    case tcTwoHeroes:
        if (Game)
            Game->ShowMessage("Can't merge, there are heroes in both groups.");
        return;
    default:
        return;
    }
    // The marker shows only for a posted move, never for a refusal.
    PostAction(move.Encode());
    ShowMarker(x, y);
}

void TMapWindow::KeyDown(Win32::WPARAM& key, DXWin::TShiftState shift) {
    TDXWindow::KeyDown(key, shift);
    // The base window sees the key first. Presses with Shift, Ctrl or Alt are then ignored here.
    if (key == 0 || (shift & (DXWin::ssShift | DXWin::ssCtrl | DXWin::ssAlt)) != 0 || !FScenario)
        return;
    uint32_t pressed = uint32_t(key);
    // In a network game the menu, and with it leaving the game, stays in reach during
    // every turn: a peer's turn may never end.
    if (Game && Game->IsNetworkGame() &&
        MatchHotkey(Game->Hotkeys()[size_t(hkMainMenu)], pressed)) {
        // key is passed by reference, so setting it to 0 tells the caller the press was handled.
        key = 0;
        Game->OpenMainMenu(mpMain);
        return;
    }
    const TPlayer* viewer = FScenario->ViewingPlayer();
    const TPlayer* player = FScenario->CurrentPlayer;
    // Other commands need both the viewer and the player on turn to be local, and the scenario to
    // be idle.
    if (!viewer || !player || viewer->Type != ptLocal || player->Type != ptLocal ||
        FScenario->IsBusy())
        return;
    // HandleKey returns true whenever a game exists, matched or not, so in that case every press
    // that reaches it is consumed.
    if (HandleKey(pressed))
        key = 0;
}

bool TMapWindow::HandleKey(uint32_t key) {
    if (!Game)
        return false;
    const THotkeyTable& keys = Game->Hotkeys();
    // The three spell book keys are tried first. They open the book through the group panel, which
    // does its own checks.
    for (int slot = 0; slot < 3; ++slot)
        if (MatchHotkey(keys[size_t(hkSpellBookSlot0 + slot)], key)) {
            if (TGroupInfoWindow* panel = Game->GroupPanel())
                panel->OpenSpellBook(slot);
            return true;
        }
    TPlayer& player = *FScenario->CurrentPlayer;
    // Hero keys work only in single-player mode. Key i selects the group of the hero with
    // HeroUnitIDs[i] if the current player owns it, and the key is consumed even when it selects
    // nothing.
    if (Game->Mode == GameSession::gmSingle)
        for (int i = 0; i < HeroKeyCount; ++i) {
            if (!MatchHotkey(keys[size_t(hkHeroFirst + i)], key))
                continue;
            const TUnit* hero = FScenario->Units.FindByID(HeroUnitIDs[size_t(i)]);
            const TGroup* group = hero ? hero->GetGroup() : nullptr;
            if (group && group->GetOwner() == &player)
                PostAction(TSelectObjectAction{group->ID}.Encode());
            return true;
        }
    TButtonWindow* bar = Game->CommandBar();
    // Commands are tried in the order listed and the first match wins; only an unmatched press
    // reaches the arrow and function keys.
    const auto command = [&](THotkeyEntry entry) { return MatchHotkey(keys[size_t(entry)], key); };
    if (command(hkEndTurn)) {
        // With no command bar, these keys do nothing but still count as handled.
        if (bar)
            bar->EndTurnClick();
    } else if (command(hkNextGroup)) {
        if (bar)
            bar->NextGroupClick();
    } else if (command(hkNextGroupWithAPs)) {
        if (bar)
            bar->NextGroupWithAPsClick();
    } else if (command(hkDeployPack)) {
        if (bar)
            bar->DeployPackClick();
    } else if (command(hkDiary)) {
        if (bar)
            bar->DiaryClick();
    } else if (command(hkCreaturePedia)) {
        Game->OpenCreaturePedia();
    } else if (command(hkMainMenu)) {
        Game->OpenMainMenu(mpMain);
    } else {
        switch (key) {
        case Win32::VK_LEFT:
            // Arrow keys move the view by ArrowStep pixels along one axis.
            SetView(ViewX() - ArrowStep, ViewY());
            break;
        case Win32::VK_RIGHT:
            SetView(ViewX() + ArrowStep, ViewY());
            break;
        case Win32::VK_UP:
            SetView(ViewX(), ViewY() - ArrowStep);
            break;
        case Win32::VK_DOWN:
            SetView(ViewX(), ViewY() + ArrowStep);
            break;
        // The game object refuses the pages a game may not open (none in a network game).
        case Win32::VK_F6:
            Game->OpenMainMenu(mpSave);
            break;
        case Win32::VK_F7:
            Game->OpenMainMenu(mpLoad);
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace Main
