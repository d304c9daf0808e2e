// The sides' commands: the person's mouse and keys, the computer's assignment, a
// peer's message, all ending in one fight-command action.
#include "ui/screens/FightDialog.h"

#include "engine/widgets/DXWindowSystem.h"

#include "engine/widgets/DXButton.h"
#include "game/world/data/MainData.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/PeerAnswers.h"
#include "game/world/players/Player.h"
#include "game/world/players/PlayerAction.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "platform/classlib/Exception.h"
#include "platform/win32/VirtualKeys.h"
#include "ui/game/Game.h"
#include "ui/game/Hotkeys.h"
#include "ui/game/MapWindow.h"
#include "ui/game/SpellSelectDialog.h"
#include "ui/game/UnitInfoControl.h"
#include "ui/game/WaitingCaption.h"
#include "ui/widgets/WidgetArt.h"

#include <optional>
#include <vector>

namespace Main {

using GameData::TCombatantSlot;
using GameData::TGroup;
using GameData::TPlayer;
using GameData::TPlayerAction;
using GameData::TUnit;

namespace {

// Turns the person's clicks, keys and buttons at the fight's command prompt into commands on the
// battle's slots, and runs each tick of that prompt for whichever side is choosing. Mouse and key
// handlers find a slot with SlotAt and pass it to ClickSlot, CancelSlot or ChooseSpell. Each of
// these refuses to act in a background fight, in automatic mode, or when the side whose phase it
// is has no local owner. The buttons either set Request or post a fight-command action.
// StepCommands runs once per tick in phase 0 or 1: it acts on Request, refreshes the panels and
// status text, and hands a computer's or peer's side to the fight. SelectedSlot and PendingSpell
// are the prompt's shared state, and both are cleared on accept and on switching to automatic.
constexpr int msGuardCursor = 23;

// Shown by ClickSlot whenever the selected unit cannot act.
const char* const NotEnoughActionPoints = "Not enough action points!";

// Gives -1 for a missing group or a group without an owner.
int OwnerType(const TGroup* group) {
    const TPlayer* owner = group ? group->GetOwner() : nullptr;
    return owner ? owner->Type : -1;
}

// Null without a scenario; otherwise the scenario's player at its current index.
TPlayer* PlayerOnTurn(const TGame& game) {
    const GameData::TScenario* scenario = game.Scenario.get();
    return scenario ? scenario->PlayerAt(scenario->CurrentPlayerIndex) : nullptr;
}

// False when nothing could be posted now: no player on turn, or its slot still holds
// an action (an earlier answer not yet carried out, or a peer's action its replay
// posted meanwhile); the caller tries again on a later tick.
bool PostAsPlayerOnTurn(const TGame& game, bool send, const TPlayerAction& action,
                        uint32_t sender = GameData::LocalSender) {
    TPlayer* player = PlayerOnTurn(game);
    if (!player || player->HasPendingAction())
        return false;
    try {
        player->PostAction(send, action, sender);
    } catch (const ClassLib::Exception&) {
        // A worker filled the slot between the test and the post.
        return false;
    }
    return true;
}

// A hidden button is also disabled, and its OnDraw draws only enabled buttons; a null button is
// skipped.
void ShowButton(DXWin::TDXButton* button, bool shown) {
    if (!button)
        return;
    button->SetVisible(shown);
    button->SetEnabled(shown);
}

// The key paths test this, so a hotkey does nothing where the matching button could not be
// clicked.
bool Usable(const DXWin::TDXButton* button) {
    return button && button->Visible() && button->Enabled();
}

} // namespace

// Forwards the answer and its command array to the fight unchanged.
bool TFightDialog::SetSideCommands(uint32_t answer, const uint32_t* commands) {
    return Fight.SetSideCommands(answer, commands);
}

// Buttons show only while the fight runs with both sides standing, no automatic assignment is on,
// and the side of the current phase has a local owner. Flee further needs the attackers' phase and
// every attacker able to act. For example, in fpAttackerCommands with only the defender local, all
// three buttons are hidden.
void TFightDialog::UpdateButtons() {
    const bool fighting =
        Fight.Running() && !Battle.AttackersDefeated() && !Battle.DefendersDefeated();
    const bool choosing = fighting && Automatic == 0 &&
                          ((Phase == fpAttackerCommands && AttackerIsLocal()) ||
                           (Phase == fpDefenderCommands && DefenderIsLocal()));
    ShowButton(AcceptButton, choosing);
    ShowButton(AutoButton, choosing);
    ShowButton(FleeButton,
               choosing && Phase == fpAttackerCommands && Fight.Attacker()->AllUnitsCanAct());
}

// Each of these six compares one side's OwnerType with one player type.
bool TFightDialog::AttackerIsLocal() const {
    return OwnerType(Fight.Attacker()) == GameData::ptLocal;
}
bool TFightDialog::DefenderIsLocal() const {
    return OwnerType(Fight.Defender()) == GameData::ptLocal;
}
bool TFightDialog::AttackerIsComputer() const {
    return OwnerType(Fight.Attacker()) == GameData::ptComputer;
}
bool TFightDialog::DefenderIsComputer() const {
    return OwnerType(Fight.Defender()) == GameData::ptComputer;
}
bool TFightDialog::AttackerIsRemote() const {
    return OwnerType(Fight.Attacker()) == GameData::ptRemote;
}
bool TFightDialog::DefenderIsRemote() const {
    return OwnerType(Fight.Defender()) == GameData::ptRemote;
}

// Asks about the scenario's player on turn, not about either fight side.
bool TFightDialog::CurrentPlayerIsRemote() const {
    const TPlayer* player = PlayerOnTurn(FGame);
    return player && player->Type == GameData::ptRemote;
}

void TFightDialog::PostSideCommands() {
    Fight.PostSideCommands();
}

// Answers only in a command phase. It asks the fight who chooses that phase's side, passing
// whether the fight is shown, and yields the side's owner only when the chooser is a peer.
GameData::TPlayer* TFightDialog::AwaitedPlayer() const {
    if (!Fight.Running() || (Phase != fpAttackerCommands && Phase != fpDefenderCommands))
        return nullptr;
    const bool attackers = Phase == fpAttackerCommands;
    if (Fight.ChooserOf(attackers, Background == 0) != GameSession::TSideChooser::Peer)
        return nullptr;
    const TGroup* side = attackers ? Fight.Attacker() : Fight.Defender();
    return side ? side->GetOwner() : nullptr;
}

// Outside a network game Escape never opens the menu here; inside one it does whenever the fight
// is in the background or Flee is not usable.
bool TFightDialog::EscapeOpensMenu() const {
    return FGame.IsNetworkGame() && (Background || !Usable(FleeButton));
}

// Posts frFlee as the player on turn and sends it. The result is ignored, so when the slot is busy
// the press has no effect.
void TFightDialog::Flee() {
    if (Background || !Usable(FleeButton))
        return;
    PostAsPlayerOnTurn(FGame, true, GameData::TFightCommandsAction{uint32_t(frFlee)}.Encode());
}

void TFightDialog::Accept() {
    if (Background || !Usable(AcceptButton))
        return;
    // The fight collects and posts the side's commands itself.
    PostSideCommands();
}

// Only records the request; StepCommands turns it into Automatic on the next tick.
void TFightDialog::AssignAutomatically() {
    if (Background || !Usable(AutoButton))
        return;
    Request = frAutomatic;
}

// Rejects presses in the background, on negative or dead slots, in automatic mode, and when the
// phase's side has no local owner.
void TFightDialog::ClickSlot(int slot) {
    if (Background || slot < 0 || !Battle.IsSlotAlive(slot) || Automatic != 0)
        return;
    const bool attackers = Phase == fpAttackerCommands && AttackerIsLocal();
    const bool defenders = Phase == fpDefenderCommands && DefenderIsLocal();
    if (!attackers && !defenders)
        return;
    // With a spell pending, a castable target takes the spell and clears it. A target that cannot
    // be cast at leaves the spell pending.
    if (PendingSpell >= 1) {
        if (SelectedSlot >= 0 && Battle.CanCastSpellAt(SelectedSlot, PendingSpell, slot)) {
            Battle.SetSpellCommand(SelectedSlot, PendingSpell, slot);
            PendingSpell = 0;
        }
        // So only attackers with no selection fall through to pick a unit; defenders never do
        // while a spell is pending.
        if (SelectedSlot >= 0 || defenders)
            return;
    }
    // Null when nothing is selected (SelectedSlot -1).
    const TUnit* selected = Battle.UnitAt(SelectedSlot);
    // For attackers, a first click on an attacker selects it. With an attacker selected, a
    // defender gets attacked if the unit can act, and clicking the selected unit again clears its
    // command. Clicking another attacker does not change the selection.
    if (attackers) {
        if (!GameData::IsAttackerSlot(SelectedSlot)) {
            if (GameData::IsAttackerSlot(slot))
                SelectedSlot = slot;
        } else if (GameData::IsDefenderSlot(slot)) {
            if (selected && selected->CanAct())
                Battle.SetAttackCommand(SelectedSlot, slot);
            else
                FGame.ShowMessage(NotEnoughActionPoints);
        } else if (slot == SelectedSlot) {
            Battle.ClearCommand(slot);
        }
        return;
    }
    // For defenders, the same selection rule applies. Once a defender is selected, a unit that
    // cannot act gets the message whatever is clicked. Otherwise an attacker is attacked, another
    // defender is guarded, and the selected unit itself has its command cleared.
    if (!GameData::IsDefenderSlot(SelectedSlot)) {
        if (GameData::IsDefenderSlot(slot))
            SelectedSlot = slot;
    } else if (!selected || !selected->CanAct()) {
        FGame.ShowMessage(NotEnoughActionPoints);
    } else if (GameData::IsAttackerSlot(slot)) {
        Battle.SetAttackCommand(SelectedSlot, slot);
    } else if (slot != SelectedSlot) {
        Battle.SetGuardCommand(SelectedSlot, slot);
    } else {
        Battle.ClearCommand(slot);
    }
}

// A right press undoes one level per press: first a pending spell, then the selection, then the
// command of a slot on the choosing side. With a spell pending and a unit selected, three presses
// on an own unit drop the spell, drop the selection, then clear that unit's command.
void TFightDialog::CancelSlot(int slot) {
    if (Background || Automatic != 0)
        return;
    const bool attackers = Phase == fpAttackerCommands && AttackerIsLocal();
    const bool defenders = Phase == fpDefenderCommands && DefenderIsLocal();
    if (!attackers && !defenders)
        return;
    if (PendingSpell >= 1)
        PendingSpell = 0;
    else if (SelectedSlot >= 0)
        SelectedSlot = -1;
    else if (attackers ? GameData::IsAttackerSlot(slot) : GameData::IsDefenderSlot(slot))
        Battle.ClearCommand(slot);
}

void TFightDialog::ChooseSpell(int slot) {
    if (Background || Phase >= fpShowCommands || Automatic != 0 || !Battle.IsSlotAlive(slot))
        return;
    const bool attackers = Phase == fpAttackerCommands;
    if (attackers ? !GameData::IsAttackerSlot(slot) : !GameData::IsDefenderSlot(slot))
        return;
    // Only the side choosing at this machine opens its units' books.
    if (attackers ? !AttackerIsLocal() : !DefenderIsLocal())
        return;
    // Kept to check afterwards that the slot still holds the same unit.
    TUnit* unit = Battle.UnitAt(slot);
    // Set before the book opens, so the check below can see whether the selection moved meanwhile.
    SelectedSlot = slot;
    const int phase = Phase;
    // The book is destroyed when this method returns.
    const auto book = std::make_unique<TSpellSelectDialog>(GetWindowSystem());
    book->SetUnit(unit, scBattle);
    const int spell = book->ShowAndChoose();
    // The book took the keys while it was open; they come back to the fight.
    if (DXWin::TDXWindowSystem* windows = GetWindowSystem())
        windows->ActivateWindow(this);
    // The game runs on while the book is open: an answer or a peer's message may have
    // ended the choosing, and a spell chosen then must not linger.
    if (Phase != phase || SelectedSlot != slot || Automatic != 0 || Battle.UnitAt(slot) != unit)
        return;
    // A result below 1 leaves no spell pending, since every test of PendingSpell asks for at least
    // 1.
    PendingSpell = spell;
}

// Hovering counts only up to the defenders' command phase; a negative or dead slot clears it to
// -1.
void TFightDialog::SetHoverSlot(int slot) {
    if (Phase > fpDefenderCommands)
        return;
    HoverSlot = slot >= 0 && Battle.IsSlotAlive(slot) ? slot : -1;
}

// Each valid fighter owns a 40-pixel square centred on its field position, and where squares
// overlap the lower slot wins. With FieldLeft 208 and a fighter at X 100, the centre is 308, so x
// from 288 to 327 hits it.
int TFightDialog::SlotAt(int x, int y) const {
    constexpr int Reach = 20;
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
        if (!Battle.IsValidSlot(slot))
            continue;
        const int cx = FieldLeft + Units[size_t(slot)].X;
        const int cy = FieldTop + Units[size_t(slot)].Y;
        if (x >= cx - Reach && x < cx + Reach && y >= cy - Reach && y < cy + Reach)
            return slot;
    }
    return -1;
}

void TFightDialog::PollNetwork() {
    GameData::TScenario* scenario = FGame.Scenario.get();
    const TPlayer* onTurn = PlayerOnTurn(FGame);
    // Only a networked scenario with a player on turn and a fight waiting for side commands is
    // polled.
    if (!scenario || !scenario->IsNetworked() || !Fight.AwaitsSideCommands() || !onTurn)
        return;
    // Read only at the prompt, with nothing waiting to be taken: what a message answers
    // is known only then, and it stays queued meanwhile.
    const std::optional<uint32_t> next = onTurn->NumberWhenIdle();
    if (!next)
        return;
    // Every command posted takes a number: a new number is a new wait.
    if (*next != PeerWaitCounter) {
        PeerWaitCounter = *next;
        PeerWaitTicks = 0;
    } else if (++PeerWaitTicks >= GameData::RemoteSilenceLimitTicks) {
        scenario->EndNetworkGame(GameData::TGameEnd::Silent,
                                 scenario->HolderOf(scenario->PlayerAt(Fight.AwaitedSideOwner())));
        return;
    }
    // The side's machine's alive message says its person is still choosing.
    if (GameData::ReadPeerAnswer(*scenario, Fight.AwaitedSideOwner()) == GameData::TPeerRead::Alive)
        PeerWaitTicks = 0;
}

void TFightDialog::MouseDown(int button, DXWin::TShiftState shift, int x, int y) {
    TVRNWindow::MouseDown(button, shift, x, y);
    if (Background)
        return;
    // A press off every fighter gives -1. ClickSlot ignores that, while a right press there can
    // still drop a pending spell or the selection.
    const int slot = SlotAt(x, y);
    if (button == DXWin::mbLeft)
        ClickSlot(slot);
    else if (button == DXWin::mbRight)
        CancelSlot(slot);
}

void TFightDialog::MouseMove(DXWin::TShiftState shift, int x, int y) {
    TVRNWindow::MouseMove(shift, x, y);
    if (Background || Phase > fpDefenderCommands)
        return;
    SetHoverSlot(SlotAt(x, y));
    // Without main data the cursor is set to null.
    SetCursor(Data2::MainData ? Data2::MainData->Sprites[CursorEntry()] : nullptr);
}

// Without a selection the cursor is normal. With a spell pending it shows whether the hovered slot
// can take the spell. Over the other side it shows attack, and over its own side only a selected
// defender shows guard. For example, a selected defender hovering another defender shows the guard
// cursor.
int TFightDialog::CursorEntry() const {
    if (SelectedSlot < 0)
        return msNormalCursor;
    if (PendingSpell >= 1)
        return HoverSlot >= 0 && Battle.CanCastSpellAt(SelectedSlot, PendingSpell, HoverSlot)
                   ? msCanCastCursor
                   : msCannotCastCursor;
    if (HoverSlot < 0)
        return msNormalCursor;
    if (!GameData::OnSameSide(SelectedSlot, HoverSlot))
        return msAttackCursor;
    return GameData::IsDefenderSlot(SelectedSlot) ? msGuardCursor : msNormalCursor;
}

void TFightDialog::KeyDown(Win32::WPARAM& key, DXWin::TShiftState shift) {
    TVRNWindow::KeyDown(key, shift);
    // A key zeroed by the base handler, or any press with Shift, Ctrl or Alt, is ignored.
    if (key == 0 || (shift & (DXWin::ssShift | DXWin::ssCtrl | DXWin::ssAlt)) != 0)
        return;
    const THotkeyTable& keys = FGame.Hotkeys();
    uint32_t pressed = uint32_t(key);
    // Only the first slot whose hotkey matches is clicked. The hotkeys after this loop are tested
    // independently, so a key bound to several of them triggers each.
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot)
        if (MatchHotkey(keys[size_t(hkFightSelectUnit + slot)], pressed)) {
            ClickSlot(slot);
            break;
        }
    if (MatchHotkey(keys[hkFightCancel], pressed))
        CancelSlot(SelectedSlot);
    if (MatchHotkey(keys[hkFightSpellbook], pressed))
        ChooseSpell(SelectedSlot);
    if (MatchHotkey(keys[hkFightAutomatic], pressed))
        AssignAutomatically();
    if (MatchHotkey(keys[hkFightFlee], pressed)) {
        // A flee hotkey that is Escape opens the menu instead whenever EscapeOpensMenu holds.
        if (key == Win32::VK_ESCAPE && EscapeOpensMenu())
            OpenMainMenu();
        else
            Flee();
    }
    if (MatchHotkey(keys[hkFightAccept], pressed))
        Accept();
    key = pressed;
}

void TFightDialog::StepCommands(bool attackers) {
    if (!Fight.Running())
        return;
    // Attackers' slots start at 0 and defenders' at FirstDefenderSlot, each side SideSlotCount
    // long.
    const int first = attackers ? 0 : GameData::FirstDefenderSlot;
    const int otherFirst = attackers ? GameData::FirstDefenderSlot : 0;
    const GameSession::TSideChooser chooser = Fight.ChooserOf(attackers, true);
    // A person choosing by hand stops counting once automatic mode is on, so from then on the
    // computer branch runs.
    const bool byHand = chooser == GameSession::TSideChooser::Person && Automatic == 0;

    for (int i = 0; i < GameData::SideSlotCount; ++i) {
        TUnitInfoControl* panel = Panels[size_t(first + i)];
        const TUnit* unit = Battle.UnitAt(first + i);
        if (!panel || !unit)
            continue;
        // Every present unit of the choosing side gets its portrait enabled and its spellbook
        // enabled only if it has a usable spell; the byHand branch below refines this per tick.
        panel->PortraitButton()->SetEnabled(true);
        panel->SpellbookButton()->SetEnabled(unit->HasUsableSpell());
        panel->ShowSelection = true;
    }
    // The other side's portraits are the targets while a person chooses.
    for (int i = 0; i < GameData::SideSlotCount; ++i) {
        TUnitInfoControl* panel = Panels[size_t(otherFirst + i)];
        if (!panel || !Battle.UnitAt(otherFirst + i))
            continue;
        panel->PortraitButton()->SetEnabled(byHand);
        if (!byHand)
            panel->SpellbookButton()->SetEnabled(false);
        panel->ShowSelection = byHand;
    }

    if (Request == frAccept) {
        Request = frNone;
        SelectedSlot = -1;
        PendingSpell = 0;
        // Accepting the attackers always moves on. The defenders move on only when the fight takes
        // the commands; otherwise the round ends.
        if (attackers || Fight.TakeCommands()) {
            NextPhase();
        } else {
            // Nothing to play: the fight ends as it stands, after the last look.
            Phase = fpRoundEnd;
            PhaseTicks = 0;
            Automatic = 0;
            UpdateButtons();
        }
    } else if (Request == frFlee && attackers) {
        Request = frNone;
        Fight.Flee();
        FinishFight();
        return;
    } else if (Request == frAutomatic) {
        Request = frNone;
        Automatic = 1;
        SelectedSlot = -1;
        PendingSpell = 0;
        UpdateButtons();
    } else if (byHand) {
        if (PendingSpell >= 1)
            StatusText = "Choose target of spell";
        else if (SelectedSlot >= 0)
            StatusText = "Assign command to selected unit";
        else
            StatusText = attackers ? "Assign commands to attacking units"
                                   : "Assign commands to defending units";
        for (int i = 0; i < GameData::SideSlotCount; ++i) {
            TUnitInfoControl* panel = Panels[size_t(first + i)];
            TUnit* unit = Battle.UnitAt(first + i);
            if (!panel || !unit)
                continue;
            const bool alive = !unit->IsDead();
            panel->PortraitButton()->SetEnabled(alive);
            panel->SpellbookButton()->SetEnabled(alive);
            if (!alive && unit->HasUsableSpell())
                panel->SpellbookButton()->SetVisible(false);
            panel->ShowSelection = alive;
        }
        // Nobody of the side can do anything: nothing to wait for.
        if (!attackers && !Fight.Defender()->AnyUnitCanAct() && !Fight.PlayerOnTurnIsBusy())
            PostSideCommands();
    } else {
        if (const TPlayer* peer = AwaitedPlayer())
            StatusText = WaitingForPlayer(*peer);
        else
            StatusText = attackers ? "Computer is assigning commands to attackers"
                                   : "Computer is assigning commands to defenders";
        for (int i = 0; i < GameData::SideSlotCount; ++i) {
            TUnitInfoControl* panel = Panels[size_t(first + i)];
            if (!panel || !Battle.UnitAt(first + i))
                continue;
            panel->PortraitButton()->SetEnabled(false);
            panel->SpellbookButton()->SetEnabled(false);
            panel->ShowSelection = false;
        }
        // Rules come first, then the computer or automatic mode. A peer is polled only when the
        // player on turn is not remote.
        if (chooser == GameSession::TSideChooser::Rules) {
            Fight.AnswerByRules();
        } else if (chooser == GameSession::TSideChooser::Computer || Automatic != 0) {
            Fight.StepComputerChoice(attackers);
        } else if (chooser == GameSession::TSideChooser::Peer && !CurrentPlayerIsRemote()) {
            PollNetwork();
        }
    }
    // Skipped after the flee branch, which returns once the fight is finished.
    if (Fight.Running())
        AnimateIdle();
}

} // namespace Main
