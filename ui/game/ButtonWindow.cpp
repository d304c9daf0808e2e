/*
 * Lays out the command bar's seven buttons from a fixed table, draws its background, and on every
 * tick shows, hides, enables or disables them from the scenario's state. The member click handlers
 * check the player on turn themselves, because hot keys call them however the buttons look; with
 * no commanding player each returns without acting, except the main menu in a network game.
 * Changes reach the game as actions posted to the player, not as edits to the scenario here.
 */
#include "ui/game/ButtonWindow.h"

#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/widgets/DXButton.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "ui/game/ButtonSprite.h"
#include "ui/game/Game.h"
#include "ui/game/ScreenPlaceholders.h"
#include "ui/widgets/ScrollDialogs.h"
#include "ui/widgets/TextControls.h"
#include "ui/widgets/WidgetArt.h"

#include <memory>

namespace Main {

using GameData::TGroup;
using GameData::TPlayer;

namespace {

struct TButtonLayout {
    int X, Y;
    const char* Caption;
    THotkeyEntry Hotkey;
    int NormalSprite, LitSprite; // global sprite table entries
};

constexpr int BackgroundSprite = 1063;
// The sprite of the player on turn is drawn this many pixels right of and below the bar's corner.
constexpr int PlayerSpriteOffset = 10;

// Indexed by TCommandButton, so the rows follow that enum's order; MakeButton reads the row for
// each button.
constexpr TButtonLayout ButtonLayouts[CommandButtonCount] = {
    {6, 26, "End of turn", hkEndTurn, 1068, 1069},
    {53, -1, "Next group", hkNextGroup, 1064, 1065},
    {99, 24, "Next group with APs", hkNextGroupWithAPs, 1066, 1067},
    {99, 76, "Deploy/Pack group", hkDeployPack, 1076, 1077},
    {5, 79, "Creaturepedia", hkCreaturePedia, 1072, 1073},
    {53, 104, "Diary", hkDiary, 1070, 1071},
    {53, 51, "Main menu", hkMainMenu, 1074, 1075},
};

} // namespace

TButtonWindow::TButtonWindow(DXWin::TDXWindowSystem* windowSystem)
    : TVRNWindow(windowSystem, 0, 0),
      ConfirmEndTurn([] { return GameData::GameSettings.ConfirmEndTurn; }) {
    // The bar spans 655 to 800 across and 455 to 600 down.
    SetBoundsRect({Left, Top, Left + Size, Top + Size});
    OnDraw = [this](Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
        DrawBackground(target, bounds);
    };
    OnTick = [this](DXWin::TDXControl*) { UpdateButtons(); };
    // Every button is made before any handler is set, since the handlers are assigned through
    // FButtons.
    for (int i = 0; i < CommandButtonCount; ++i)
        MakeButton(TCommandButton(i));
    FButtons[cbEndTurn]->OnClick = [this](DXWin::TDXControl*) { EndTurnClick(); };
    FButtons[cbNextGroup]->OnClick = [this](DXWin::TDXControl*) { NextGroupClick(); };
    FButtons[cbNextGroupWithAPs]->OnClick = [this](DXWin::TDXControl*) { NextGroupWithAPsClick(); };
    FButtons[cbDeployPack]->OnClick = [this](DXWin::TDXControl*) { DeployPackClick(); };
    // Unlike the other buttons, this one opens the encyclopedia with no player check and no click
    // sound.
    FButtons[cbCreaturePedia]->OnClick = [](DXWin::TDXControl*) {
        if (Game)
            Game->OpenCreaturePedia();
    };
    FButtons[cbDiary]->OnClick = [this](DXWin::TDXControl*) { DiaryClick(); };
    FButtons[cbMainMenu]->OnClick = [this](DXWin::TDXControl*) { MainMenuClick(); };
}

// The buttons are children and go with the group.
TButtonWindow::~TButtonWindow() = default;

void TButtonWindow::MakeButton(TCommandButton index) {
    const TButtonLayout& layout = ButtonLayouts[index];
    auto* button = new DXWin::TDXButton(this, this);
    button->SetBoundsRect({layout.X, layout.Y, layout.X + ButtonSize, layout.Y + ButtonSize});
    const THotkeyTable& keys = Game ? Game->Hotkeys() : MakeKeyTable();
    button->SetHint(MakeHotkeyCaption(keys[size_t(layout.Hotkey)], layout.Caption));
    // layout refers to an entry of the static ButtonLayouts table, so capturing it by reference
    // stays valid for as long as the button draws.
    button->OnDraw = [button, &layout](Win32::IDirectDrawSurface7* target,
                                       const Win32::RECT& bounds) {
        DrawButtonSprite(*button, CommonSprite(layout.NormalSprite), CommonSprite(layout.LitSprite),
                         target, bounds);
    };
    FButtons[size_t(index)] = button;
}

void TButtonWindow::SetScenario(GameData::TScenario* scenario) {
    FScenario = scenario;
}

void TButtonWindow::DrawBackground(Win32::IDirectDrawSurface7* target,
                                   const Win32::RECT& bounds) const {
    Gfx::DrawSprite(CommonSprite(BackgroundSprite), target, 0, bounds.left, bounds.top, nullptr);
    // The player's sprite marks a turn not played at this machine; with no scenario or no player
    // on turn only the background shows.
    if (!FScenario || !FScenario->CurrentPlayer ||
        FScenario->CurrentPlayer->Type == GameData::ptLocal)
        return;
    Gfx::DrawSprite(FScenario->CurrentPlayer->GetPlayerSprite(), target, 0,
                    bounds.left + PlayerSpriteOffset, bounds.top + PlayerSpriteOffset, nullptr);
}

void TButtonWindow::UpdateButtons() {
    const bool shown = CommandingPlayer() != nullptr;
    // IsBusy is reached only when shown is true, and shown implies a scenario, since
    // CommandingPlayer returns null without one.
    const bool enabled = shown && !FScenario->IsBusy();
    for (DXWin::TDXButton* button : FButtons) {
        // In a network game the main menu stays in reach during every turn: a peer's
        // turn may never end.
        if (button == FButtons[cbMainMenu] && MenuAlwaysOpen()) {
            button->Show();
            button->Enable();
            continue;
        }
        if (shown)
            button->Show();
        else
            button->Hide();
        // Hidden buttons keep whatever enabled state they had; only shown ones are disabled while
        // the scenario is busy.
        if (enabled)
            button->Enable();
        else if (shown)
            button->Disable();
    }
}

TPlayer* TButtonWindow::CommandingPlayer() const {
    if (!FScenario)
        return nullptr;
    TPlayer* player = FScenario->CurrentPlayer;
    if (!player || player != FScenario->ViewingPlayer() || player->Type != GameData::ptLocal)
        return nullptr;
    return player;
}

TPlayer* TButtonWindow::PlayerFreeToAct() const {
    TPlayer* player = CommandingPlayer();
    return player && !FScenario->IsBusy() ? player : nullptr;
}

void TButtonWindow::EndTurnClick() {
    TPlayer* player = PlayerFreeToAct();
    if (!player)
        return;
    PlayWidgetSound(TWidgetSound::Click);
    if (ConfirmEndTurn && ConfirmEndTurn()) {
        // The dialog is freed on every return path; its buttons take the colour of the player on
        // turn.
        const auto dialog = std::make_unique<THorizYesNoDialog>(GetWindowSystem());
        const uint32_t colour = TGame::PlayerColor(FScenario->CurrentPlayerIndex);
        for (TTextButton* button : {dialog->YesButton(), dialog->NoButton()})
            button->SetColors(0, colour, colour, 0);
        dialog->SetText("End turn?");
        // The key that called this may have left its character behind it.
        if (dialog->ShowModal(true) != mrYes)
            return;
        // The game may have moved on while the question was up.
        if (PlayerFreeToAct() != player)
            return;
    }
    player->PostAction(true, GameData::TEndTurnAction{}.Encode());
}

void TButtonWindow::NextGroupClick() {
    SelectNextGroup(false);
}

void TButtonWindow::NextGroupWithAPsClick() {
    SelectNextGroup(true);
}

void TButtonWindow::SelectNextGroup(bool withActionPoints) {
    TPlayer* player = PlayerFreeToAct();
    if (!player)
        return;
    PlayWidgetSound(TWidgetSound::Click);
    const TGroup* selected = player->GetSelectedGroup();
    const int count = FScenario->Objects.Count();
    // -1 when nothing is selected, so the walk below starts at index 0.
    const int at = selected ? FScenario->IndexOfObject(selected) : -1;
    // From the object after the selection round to it; the whole list without one.
    const int steps = at >= 0 ? count - 1 : count;
    // With 5 objects and the selection at 3, steps is 4 and the indices are 4, 0, 1, 2, leaving
    // out the selection; with none selected steps is 5 over 0 to 4, and an empty list takes no
    // step.
    for (int i = 0; i < steps; ++i) {
        const GameData::TMapObject* object = FScenario->Objects[(at + 1 + i) % count];
        if (object->Kind != GameData::okGroup)
            continue;
        const auto* group = static_cast<const TGroup*>(object);
        if (group->GetOwner() != player || (withActionPoints && !group->CanStillMove()))
            continue;
        // The first matching group is selected; when none matches nothing is posted, though the
        // click sound has played.
        player->PostAction(true, GameData::TSelectObjectAction{group->ID}.Encode());
        return;
    }
}

void TButtonWindow::DeployPackClick() {
    TPlayer* player = PlayerFreeToAct();
    if (!player)
        return;
    const TGroup* group = player->GetSelectedGroup();
    // Only a selected group of the player's own can camp or pack.
    if (!group || player->GetRelationToGroup(group) != GameData::RelationSelf)
        return;
    PlayWidgetSound(TWidgetSound::Click);
    // A pitched camp is broken and a group with none pitches one; any other camp state posts
    // nothing after the click sound.
    if (group->CampState == GameData::csPitched)
        player->PostAction(true, GameData::TBreakCampAction{group->ID}.Encode());
    else if (group->CampState == GameData::csNone)
        player->PostAction(true, GameData::TPitchCampAction{group->ID}.Encode());
}

void TButtonWindow::DiaryClick() {
    // Needs the commanding player but not a free scenario, so the diary opens even while an action
    // is pending.
    if (!CommandingPlayer())
        return;
    PlayWidgetSound(TWidgetSound::Click);
    if (Game)
        Game->OpenDiary();
}

bool TButtonWindow::MenuAlwaysOpen() const {
    return FScenario && Game && Game->IsNetworkGame();
}

void TButtonWindow::MainMenuClick() {
    // In a network game the menu opens on any turn, matching the button that UpdateButtons keeps
    // shown then.
    if (!CommandingPlayer() && !MenuAlwaysOpen())
        return;
    PlayWidgetSound(TWidgetSound::Click);
    if (Game)
        Game->OpenMainMenu(mpMain);
}

} // namespace Main
