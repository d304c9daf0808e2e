// The sides' commands in the fight dialog: which command sets the fight-command action
// may carry, the person's clicks and keys, the buttons offered, the action posted for
// the player on turn, and a peer's messages over the network.
#include "ui/screens/FightDialog.h"

#include "engine/app/DPFrame.h"
#include "engine/widgets/DXButton.h"
#include "game/netlink/DirectPlayNetwork.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "platform/net/DirectPlayInProcess.h"
#include "tests/platform/net/DirectPlayTestSupport.h"
#include "tests/support/RawAction.h"
#include "tests/ui/game/GameFixture.h"
#include "ui/game/UnitInfoControl.h"

#include <array>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace Main {

// Opens the dialog's inner state to the tests. It can begin the dialog's fight on two groups, read
// the cursor entry the dialog would pick, and read the ticks it has spent waiting for a peer.
struct TFightCommandsTestAccess {
    // Begins the dialog's fight in the attacker's scenario, with the attacker passed first, the
    // defender second and null as the last argument, so the tests need no real encounter on the
    // map.
    static void SetGroups(TFightDialog& dialog, GameData::TGroup* attacker,
                          GameData::TGroup* defender) {
        dialog.Fight.Begin(*attacker->Scenario, attacker, defender, nullptr);
    }
    // Reads the cursor entry computed from the current SelectedSlot, HoverSlot and PendingSpell,
    // which the cursor test sets one by one.
    static int CursorEntry(const TFightDialog& dialog) { return dialog.CursorEntry(); }
    // Reads the dialog's count of ticks spent waiting on a peer; a message proving the peer's game
    // still runs brings it back to 0.
    static uint32_t PeerWaitTicks(const TFightDialog& dialog) { return dialog.PeerWaitTicks; }
};

} // namespace Main

namespace {

using namespace GameData;
using Main::TFightDialog;

// The least action point cost, set as a game constant. A flight costs each attacker this much, and
// the tests take -(100 - LeastAP + 1), that is -91 here, from a unit to leave it short of action
// points.
constexpr int LeastAP = 10;
// Registered by the fixture through AddSpell and carried as the spell ID in command words.
constexpr int Spell = 70; // a battle spell the data knows
using TWords = std::array<uint32_t, 12>;

// Red (player 0, on turn) attacks with two walkers, blue defends with two.
class FightCommands : public GameTest {
protected:
    // Each test starts from here. The data is set up before the world is taken, the game is
    // started and updated before the dialog exists, and the fight is begun before the buttons are
    // attached. Tests that set no phase rely on the dialog starting in the attackers' command
    // phase.
    FightCommands() {
        Data.SetConstant(Data2::gcLeastActionPoints, LeastAP);
        SpellData = &Data.AddSpell(Spell, 1);
        // Player 0's group attacks and player 1's defends. The tests address slots 0 to 2 as the
        // attackers' and 3 to 5 as the defenders', with slot 2 left empty.
        Red = AddGroup(0, 2, 2, 2);
        Blue = AddGroup(1, 3, 2, 2);
        TakeWorld();
        Game->StartGame(AllLocal());
        Game->Update(); // red's opening report
        Dialog = std::make_unique<TFightDialog>(&Windows, *Game);
        Main::TFightCommandsTestAccess::SetGroups(*Dialog, Red, Blue);
        // The three answer buttons are attached here, so that UpdateButtons has controls to show
        // or hide and the tests can read their state.
        Dialog->AcceptButton = NewButton();
        Dialog->AutoButton = NewButton();
        Dialog->FleeButton = NewButton();
        // Units on the field, one cell apart.
        for (int slot = 0; slot < BattleSlotCount; ++slot) {
            // Slots 0, 1 and 2 get X of 32, 96 and 160, and slots 3, 4 and 5 repeat those X
            // values. The first three sit on row Y 32 and the rest on Y 352, so slot 4 is at (96,
            // 352) relative to the field.
            Dialog->Units[size_t(slot)].X = 32 + 64 * (slot % 3);
            Dialog->Units[size_t(slot)].Y = slot < 3 ? 32 : 352;
        }
    }

    // Passes the dialog for both constructor arguments of the button.
    DXWin::TDXButton* NewButton() { return new DXWin::TDXButton(Dialog.get(), Dialog.get()); }

    // Returns the array by value, so a test can keep a snapshot from before an action and compare
    // it with the live slots afterwards.
    std::array<TCombatantSlot, BattleSlotCount> Slots() const { return Dialog->Battle.Slots; }
    // Compares only the occupied flag, command, spell ID and target slot of each slot. A change to
    // any other slot field goes unnoticed.
    static bool Same(const std::array<TCombatantSlot, BattleSlotCount>& a,
                     const std::array<TCombatantSlot, BattleSlotCount>& b) {
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].Occupied != b[i].Occupied || a[i].Command != b[i].Command ||
                a[i].SpellID != b[i].SpellID || a[i].TargetSlot != b[i].TargetSlot)
                return false;
        return true;
    }
    // Needs both visible and enabled. A button that is visible but disabled counts as neither
    // Shown nor Hidden.
    static bool Shown(const DXWin::TDXButton* button) {
        return button->Visible() && button->Enabled();
    }
    static bool Hidden(const DXWin::TDXButton* button) {
        return !button->Visible() && !button->Enabled();
    }
    // Sends the key through KeyDown as a WPARAM. No shift state is held unless one is given.
    void PressKey(uint32_t key, DXWin::TShiftState shift = 0) {
        Win32::WPARAM pressed = key;
        Dialog->KeyDown(pressed, shift);
    }

    // Points at the spell record created in the constructor. Tests change its target flags to
    // decide whether a unit may aim it at an enemy.
    Data2::TSpellPrototype* SpellData = nullptr;
    TGroup* Red = nullptr;
    TGroup* Blue = nullptr;
    std::unique_ptr<TFightDialog> Dialog;
};

// Attacker 0 strikes defender 3, attacker 1 casts on defender 4, slot 2 is empty.
TWords ValidAttackerWords() {
    // Twelve words make three four-word records, one for each slot of the choosing side in order.
    // Each record holds the occupied flag, command, spell ID and target slot, with uint32_t(-1)
    // meaning none. Word 4 is therefore slot 1's occupied flag, and word 6 is its spell.
    return {1, bcAttack, uint32_t(-1), 3,           1, bcCastSpell, Spell, 4,
            0, bcNone,   uint32_t(-1), uint32_t(-1)};
}
// Defender 3 guards 4, defender 4 strikes attacker 1.
TWords ValidDefenderWords() {
    // The same layout as for the attackers, for slots 3, 4 and 5. Slot 3's target word is 4, which
    // is word 3 of the set, and the network test later sets a message's P[4] to tell a message
    // apart by that word.
    return {1, bcGuard, uint32_t(-1), 4,           1, bcAttack, uint32_t(-1), 1,
            0, bcNone,  uint32_t(-1), uint32_t(-1)};
}

// An accepted set goes only into the three slots of the side whose phase it is, and the answer is
// kept in Request.
TEST_F(FightCommands, AValidSetReplacesTheChoosingSidesCommands) {
    const TWords attackers = ValidAttackerWords();
    ASSERT_TRUE(Dialog->SetSideCommands(Main::frAccept, attackers.data()));
    EXPECT_EQ(Dialog->Request, Main::frAccept);
    // Holds a reference to the live slots, so the checks after the second call see its effect too.
    const auto& s = Dialog->Battle.Slots;
    EXPECT_EQ(s[0].Command, bcAttack);
    EXPECT_EQ(s[0].TargetSlot, 3);
    EXPECT_EQ(s[1].Command, bcCastSpell);
    EXPECT_EQ(s[1].SpellID, Spell);
    EXPECT_EQ(s[1].TargetSlot, 4);
    EXPECT_EQ(s[2].Command, bcNone);
    EXPECT_EQ(s[3].Command, bcNone); // the defenders untouched

    // Request is cleared and the phase is moved to the defenders' by hand, so the same call now
    // writes slots 3 to 5.
    Dialog->Request = Main::frNone;
    Dialog->Phase = Main::fpDefenderCommands;
    const TWords defenders = ValidDefenderWords();
    ASSERT_TRUE(Dialog->SetSideCommands(Main::frAccept, defenders.data()));
    EXPECT_EQ(s[3].Command, bcGuard);
    EXPECT_EQ(s[3].TargetSlot, 4);
    EXPECT_EQ(s[4].Command, bcAttack);
    EXPECT_EQ(s[4].TargetSlot, 1);
    EXPECT_EQ(s[0].Command, bcAttack); // the attackers untouched
}

// With a flight, the twelve words are accepted even though all are zero, and no slot is written.
// The answer alone is kept.
TEST_F(FightCommands, TheAttackersFleeWithoutTheirRecordsBeingTaken) {
    const auto before = Slots();
    const TWords zeros{};
    ASSERT_TRUE(Dialog->SetSideCommands(Main::frFlee, zeros.data()));
    EXPECT_EQ(Dialog->Request, Main::frFlee);
    EXPECT_TRUE(Same(Slots(), before));
}

// Each case changes one word of an otherwise valid set, or changes only the phase or the answer.
// Every case must be refused, leave the slots and Request as they were, and fail without a partial
// write.
TEST_F(FightCommands, AnInvalidSetIsRefusedAndChangesNothing) {
    struct TCase {
        const char* Name;
        int32_t Phase;
        uint32_t Answer;
        size_t Word; // the word changed, 12 for none
        uint32_t Value;
    };
    // Some worked cases: word 3 set to 6 aims slot 0 one past the last slot, 5. Word 8 set to 1
    // claims the empty slot 2. 0x101 has a low byte of 1, so that case tells a check on the whole
    // word from one on a single byte.
    const TCase cases[] = {
        {"target beyond the field", Main::fpAttackerCommands, Main::frAccept, 3, 6},
        {"target below the field", Main::fpAttackerCommands, Main::frAccept, 3, uint32_t(-1)},
        {"spell target beyond the field", Main::fpAttackerCommands, Main::frAccept, 7, 9},
        {"unknown spell", Main::fpAttackerCommands, Main::frAccept, 6, 99},
        {"no battle spell", Main::fpAttackerCommands, Main::frAccept, 6, 12},
        {"unknown command", Main::fpAttackerCommands, Main::frAccept, 1, 7},
        {"guard by an attacker", Main::fpAttackerCommands, Main::frAccept, 1, bcGuard},
        {"empty slot claimed", Main::fpAttackerCommands, Main::frAccept, 8, 1},
        {"unit slot given up", Main::fpAttackerCommands, Main::frAccept, 0, 0},
        {"occupied beyond a byte", Main::fpAttackerCommands, Main::frAccept, 4, 0x101},
        {"defenders' flight", Main::fpDefenderCommands, Main::frFlee, 12, 0},
        {"automatic answer", Main::fpAttackerCommands, Main::frAutomatic, 12, 0},
        {"no answer", Main::fpAttackerCommands, Main::frNone, 12, 0},
        {"unknown answer", Main::fpAttackerCommands, 4, 12, 0},
        {"while the commands are shown", Main::fpShowCommands, Main::frAccept, 12, 0},
        {"while blows fall", Main::fpAnimateAttackers, Main::frAccept, 12, 0},
    };
    // Phase and Request are reset at the start of each case, so one refused case cannot shape the
    // next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialog->Phase = c.Phase;
        Dialog->Request = Main::frNone;
        TWords words =
            c.Phase == Main::fpDefenderCommands ? ValidDefenderWords() : ValidAttackerWords();
        // A Word of 12 equals words.size(), so this branch is skipped and the set stays valid.
        // Only the answer or the phase makes the case invalid.
        if (c.Word < words.size())
            words[c.Word] = c.Value;
        const auto before = Slots();
        EXPECT_FALSE(Dialog->SetSideCommands(c.Answer, words.data()));
        EXPECT_TRUE(Same(Slots(), before));
        EXPECT_EQ(Dialog->Request, Main::frNone);
    }
    // Without a fight there is no side to choose.
    Dialog->Phase = Main::fpAttackerCommands;
    const TWords words = ValidAttackerWords();
    // A dialog whose fight was never begun has no choosing side, so even a valid set is refused.
    TFightDialog idle(&Windows, *Game);
    EXPECT_FALSE(idle.SetSideCommands(Main::frAccept, words.data()));
    // Null command words are refused as well.
    EXPECT_FALSE(Dialog->SetSideCommands(Main::frAccept, nullptr));
}

// Traces the attackers' clicks. The first click must pick one of their own units, a click on an
// enemy gives the selected unit a strike, and a click on the selected unit itself takes its
// command away.
TEST_F(FightCommands, TheAttackersClickTheirCommands) {
    Dialog->ClickSlot(3); // nobody selected: a defender is no choice
    EXPECT_EQ(Dialog->SelectedSlot, -1);
    Dialog->ClickSlot(0);
    EXPECT_EQ(Dialog->SelectedSlot, 0);
    Dialog->ClickSlot(1); // another attacker keeps the selection
    EXPECT_EQ(Dialog->SelectedSlot, 0);
    EXPECT_EQ(Dialog->Battle.Slots[0].Command, bcNone);
    Dialog->ClickSlot(4);
    EXPECT_EQ(Dialog->Battle.Slots[0].Command, bcAttack);
    EXPECT_EQ(Dialog->Battle.Slots[0].TargetSlot, 4);
    Dialog->ClickSlot(0); // the selected unit itself: its command goes
    EXPECT_EQ(Dialog->Battle.Slots[0].Command, bcNone);

    // Right button: first the selection goes, then a command.
    Dialog->ClickSlot(3);
    // The right button with a unit selected only drops the selection, whatever slot it is over, so
    // slot 0's strike on 3 survives.
    Dialog->CancelSlot(1);
    EXPECT_EQ(Dialog->SelectedSlot, -1);
    EXPECT_EQ(Dialog->Battle.Slots[0].Command, bcAttack);
    Dialog->CancelSlot(3); // a defender's command is not the attackers' to clear
    // With nothing selected, a right click on one of the choosing side's units clears that unit's
    // command.
    Dialog->CancelSlot(0);
    EXPECT_EQ(Dialog->Battle.Slots[0].Command, bcNone);

    // A spell waiting for its target is cancelled before the selection.
    Dialog->ClickSlot(1);
    Dialog->PendingSpell = Spell;
    // The pending spell is kept when the target is refused, so the player can still aim it
    // elsewhere.
    Dialog->ClickSlot(3); // the walker cannot cast it: nothing happens
    EXPECT_EQ(Dialog->Battle.Slots[1].Command, bcNone);
    EXPECT_EQ(Dialog->PendingSpell, Spell);
    // Only the spell waiting for a target goes; the selection of slot 1 stays for a second right
    // click.
    Dialog->CancelSlot(-1);
    EXPECT_EQ(Dialog->PendingSpell, 0);
    EXPECT_EQ(Dialog->SelectedSlot, 1);
}

// A unit without action points can still be selected, but any command for it is refused with a
// message and leaves the slots unchanged.
TEST_F(FightCommands, AUnitWithoutActionPointsIsGivenNoStrike) {
    Red->UnitAt(1)->AddActionPoints(-100);
    ASSERT_FALSE(Red->UnitAt(1)->CanAct());
    Dialog->ClickSlot(1);
    ASSERT_EQ(Dialog->SelectedSlot, 1);
    const auto before = Slots();
    Dialog->ClickSlot(3);
    EXPECT_EQ(CountMessages("Not enough action points!"), 1);
    EXPECT_TRUE(Same(Slots(), before));

    Dialog->Phase = Main::fpDefenderCommands;
    Blue->UnitAt(0)->AddActionPoints(-100);
    Dialog->SelectedSlot = -1;
    Dialog->ClickSlot(3);
    ASSERT_EQ(Dialog->SelectedSlot, 3);
    Dialog->ClickSlot(0);
    Dialog->ClickSlot(4);
    // Messages are counted over the whole test. The attackers' refusal gave one, and the
    // defender's attempted strike on 0 and guard of 4 give two more, for three.
    EXPECT_EQ(CountMessages("Not enough action points!"), 3);
    EXPECT_TRUE(Same(Slots(), before));
}

// The defenders' rules differ from the attackers'. A click on a friend makes the selected unit
// guard it, a click on an enemy makes it strike, and a click on itself clears its command.
TEST_F(FightCommands, TheDefendersStrikeGuardAndClear) {
    Dialog->Phase = Main::fpDefenderCommands;
    Dialog->ClickSlot(0); // an attacker is no choice for the defenders
    EXPECT_EQ(Dialog->SelectedSlot, -1);
    Dialog->ClickSlot(3);
    ASSERT_EQ(Dialog->SelectedSlot, 3);
    Dialog->ClickSlot(4);
    EXPECT_EQ(Dialog->Battle.Slots[3].Command, bcGuard);
    EXPECT_EQ(Dialog->Battle.Slots[3].TargetSlot, 4);
    Dialog->ClickSlot(1);
    EXPECT_EQ(Dialog->Battle.Slots[3].Command, bcAttack);
    EXPECT_EQ(Dialog->Battle.Slots[3].TargetSlot, 1);
    Dialog->ClickSlot(3);
    EXPECT_EQ(Dialog->Battle.Slots[3].Command, bcNone);
    EXPECT_EQ(Dialog->Battle.Slots[0].Command, bcNone);
}

// Unit 4 stays dead for the whole test. The loop below targets slot 3, which is alive, so only the
// arranged condition can stop the click.
TEST_F(FightCommands, ClicksCountOnlyForTheSideChoosingHereByHand) {
    const auto before = Slots();
    Blue->UnitAt(1)->AddHitPoints(-100);
    ASSERT_TRUE(Blue->UnitAt(1)->IsDead());
    Dialog->ClickSlot(0);
    Dialog->ClickSlot(4); // a dead unit is no target
    EXPECT_TRUE(Same(Slots(), before));

    struct TCase {
        const char* Name;
        std::function<void()> Arrange;
    };
    const TCase cases[] = {
        {"computer attackers", [this] { Player(0).Type = ptComputer; }},
        {"remote attackers", [this] { Player(0).Type = ptRemote; }},
        {"automatic", [this] { Dialog->Automatic = 1; }},
        {"background", [this] { Dialog->Background = 1; }},
        {"commands shown", [this] { Dialog->Phase = Main::fpShowCommands; }},
    };
    // Every case starts from a local, hand-driven attackers' phase with slot 0 selected and then
    // breaks one of those conditions. Neither a strike on 3 nor a right click may change anything.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Player(0).Type = ptLocal;
        Dialog->Automatic = 0;
        Dialog->Background = 0;
        Dialog->Phase = Main::fpAttackerCommands;
        Dialog->SelectedSlot = 0;
        c.Arrange();
        Dialog->ClickSlot(3);
        Dialog->CancelSlot(0);
        EXPECT_EQ(Dialog->SelectedSlot, 0);
        EXPECT_TRUE(Same(Slots(), before));
    }
}

// SlotAt turns dialog coordinates into a slot by adding FieldLeft and FieldTop to each unit's
// point. The test pins x - 20 and y + 19 as inside slot 4, and x + 20 and y - 21 as outside it.
TEST_F(FightCommands, TheMouseFindsTheUnitUnderIt) {
    const int x = Dialog->FieldLeft + Dialog->Units[4].X;
    const int y = Dialog->FieldTop + Dialog->Units[4].Y;
    EXPECT_EQ(Dialog->SlotAt(x, y), 4);
    EXPECT_EQ(Dialog->SlotAt(x - 20, y + 19), 4);
    EXPECT_EQ(Dialog->SlotAt(x + 20, y), -1);
    EXPECT_EQ(Dialog->SlotAt(x, y - 21), -1);
    // Slot 2 holds no unit.
    EXPECT_EQ(Dialog->SlotAt(Dialog->FieldLeft + Dialog->Units[2].X,
                             Dialog->FieldTop + Dialog->Units[2].Y),
              -1);

    // A left press at a unit's point acts as a click on that slot: first it selects unit 1, then
    // it gives unit 1 a strike on slot 4.
    Dialog->MouseDown(DXWin::mbLeft, 0, Dialog->FieldLeft + Dialog->Units[1].X,
                      Dialog->FieldTop + Dialog->Units[1].Y);
    EXPECT_EQ(Dialog->SelectedSlot, 1);
    Dialog->MouseDown(DXWin::mbLeft, 0, x, y);
    EXPECT_EQ(Dialog->Battle.Slots[1].Command, bcAttack);
    EXPECT_EQ(Dialog->Battle.Slots[1].TargetSlot, 4);
    Dialog->MouseMove(0, x, y);
    EXPECT_EQ(Dialog->HoverSlot, 4);
    // Once slot 4's unit is dead, hovering over it reports no slot.
    Blue->UnitAt(1)->AddHitPoints(-100);
    Dialog->MouseMove(0, x, y);
    EXPECT_EQ(Dialog->HoverSlot, -1);
    // A right press cancels the selection even at a point over no unit.
    Dialog->MouseDown(DXWin::mbRight, 0, 0, 0);
    EXPECT_EQ(Dialog->SelectedSlot, -1);
}

// The spell is marked as aimed at the enemy group, and unit 1 is given it in both its own and its
// effective stats, so it may cast.
TEST_F(FightCommands, ASpellIsAimedAtATargetItMayReach) {
    SpellData->TargetFlags = Data2::tfEnemyGroup;
    for (TUnitStats* stats : {&Red->UnitAt(1)->Own, &Red->UnitAt(1)->Effective}) {
        stats->LearnableSpells |= MaskBit(Spell);
        stats->Spells |= MaskBit(Spell);
    }
    Dialog->ClickSlot(1);
    Dialog->PendingSpell = Spell;
    Dialog->ClickSlot(0); // a friend is out of the spell's reach
    EXPECT_EQ(Dialog->PendingSpell, Spell);
    EXPECT_EQ(Dialog->Battle.Slots[1].Command, bcNone);
    // An enemy target turns the pending spell into a cast command for the selected unit. The
    // pending spell is cleared, but the selection stays.
    Dialog->ClickSlot(4);
    EXPECT_EQ(Dialog->PendingSpell, 0);
    EXPECT_EQ(Dialog->Battle.Slots[1].Command, bcCastSpell);
    EXPECT_EQ(Dialog->Battle.Slots[1].SpellID, Spell);
    EXPECT_EQ(Dialog->Battle.Slots[1].TargetSlot, 4);
    EXPECT_EQ(Dialog->SelectedSlot, 1);
}

// The lambda sets the three inputs and reads the entry. The phase stays at the attackers'
// throughout, yet a selected defender in slot 3 yields Attack over 0 and Guard over 4. The entry
// thus follows the selected slot's side.
TEST_F(FightCommands, TheCursorTellsWhatAClickWouldDo) {
    const auto cursorOver = [&](int selected, int hover, int spell) {
        Dialog->SelectedSlot = selected;
        Dialog->HoverSlot = hover;
        Dialog->PendingSpell = spell;
        return Main::TFightCommandsTestAccess::CursorEntry(*Dialog);
    };
    constexpr int Normal = 1, Attack = 3, CannotCast = 4, CanCast = 5, Guard = 23;
    EXPECT_EQ(cursorOver(-1, 3, 0), Normal);
    EXPECT_EQ(cursorOver(0, 3, 0), Attack);
    EXPECT_EQ(cursorOver(0, 1, 0), Normal);
    EXPECT_EQ(cursorOver(0, -1, 0), Normal);
    EXPECT_EQ(cursorOver(3, 0, 0), Attack);
    EXPECT_EQ(cursorOver(3, 4, 0), Guard);
    // Before the unit knows the spell, the cursor shows CannotCast both over an enemy and over no
    // slot.
    EXPECT_EQ(cursorOver(0, 3, Spell), CannotCast);
    EXPECT_EQ(cursorOver(0, -1, Spell), CannotCast);
    SpellData->TargetFlags = Data2::tfEnemyGroup;
    // Only the effective stats are given the spell here. That is enough for CanCast over an enemy,
    // but a friend stays CannotCast because of the enemy-group flag.
    Red->UnitAt(0)->Effective.LearnableSpells |= MaskBit(Spell);
    Red->UnitAt(0)->Effective.Spells |= MaskBit(Spell);
    EXPECT_EQ(cursorOver(0, 3, Spell), CanCast);
    EXPECT_EQ(cursorOver(0, 1, Spell), CannotCast);
}

// Every case is one reason the spell book must stay closed. Each must leave no selection and no
// pending spell. The conditions are reset before each case; the dead unit only matters in its own
// case, which uses slot 1.
TEST_F(FightCommands, TheSpellBookOpensOnlyForAUnitChoosingHere) {
    struct TCase {
        const char* Name;
        int Slot;
        std::function<void()> Arrange;
    };
    const TCase cases[] = {
        {"a defender while the attackers choose", 3, [] {}},
        {"no unit", 2, [] {}},
        {"a dead unit", 1, [this] { Red->UnitAt(1)->AddHitPoints(-100); }},
        {"computer attackers", 0, [this] { Player(0).Type = ptComputer; }},
        {"automatic", 0, [this] { Dialog->Automatic = 1; }},
        {"background", 0, [this] { Dialog->Background = 1; }},
        {"commands shown", 0, [this] { Dialog->Phase = Main::fpShowCommands; }},
        {"an attacker while the defenders choose", 0,
         [this] { Dialog->Phase = Main::fpDefenderCommands; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Player(0).Type = ptLocal;
        Dialog->Automatic = 0;
        Dialog->Background = 0;
        Dialog->Phase = Main::fpAttackerCommands;
        c.Arrange();
        Dialog->ChooseSpell(c.Slot);
        EXPECT_EQ(Dialog->SelectedSlot, -1);
        EXPECT_EQ(Dialog->PendingSpell, 0);
    }
}

TEST_F(FightCommands, KeysSelectCancelAndAnswer) {
    // The digit keys number the slots from one: '2' selects slot 1, and with a unit selected, '4'
    // makes slot 3 its target.
    const uint32_t digit2 = '2', digit4 = '4';
    PressKey(digit2);
    EXPECT_EQ(Dialog->SelectedSlot, 1);
    PressKey(digit4);
    EXPECT_EQ(Dialog->Battle.Slots[1].TargetSlot, 3);
    PressKey(Win32::VK_BACK);
    EXPECT_EQ(Dialog->SelectedSlot, -1);
    PressKey(digit2, DXWin::ssShift); // with Shift held no key counts
    EXPECT_EQ(Dialog->SelectedSlot, -1);

    // The buttons are offered before the answer keys are pressed. 'A' only records the automatic
    // request, while Return and 'R' each post an action for player 0.
    Dialog->UpdateButtons();
    PressKey('A');
    EXPECT_EQ(Dialog->Request, Main::frAutomatic);
    PressKey(Win32::VK_RETURN);
    const TPlayerAction accepted = Player(0).TakeAction();
    EXPECT_EQ(accepted.Code, acFightCommands);
    EXPECT_EQ(accepted.P[0], uint32_t(Main::frAccept));
    PressKey('R');
    const TPlayerAction fled = Player(0).TakeAction();
    EXPECT_EQ(fled.Code, acFightCommands);
    EXPECT_EQ(fled.P[0], uint32_t(Main::frFlee));
}

// A network game must not hold a person who cannot answer: Escape flees where flight is
// offered, and otherwise leaves the fight, standing still, for the main menu; the game
// going on brings it back.
TEST_F(FightCommands, EscapeFleesWhereItMayAndOtherwiseOpensTheMenuOfANetworkGame) {
    // Records every main menu page opened, in place of the real menu, so each case can check
    // whether Escape left the fight.
    std::vector<Main::TMenuPage> menus;
    Game->Screens.MainMenu = [&](Main::TMenuPage page) { menus.push_back(page); };
    struct TCase {
        const char* Name;
        bool Network;
        std::function<void()> Arrange;
        uint32_t Key;
        bool Flees, OpensMenu;
    };
    const auto defendersChoose = [this] { Dialog->Phase = Main::fpDefenderCommands; };
    const TCase cases[] = {
        {"flight offered", false, [] {}, Win32::VK_ESCAPE, true, false},
        {"flight offered, network", true, [] {}, Win32::VK_ESCAPE, true, false},
        {"defenders choose", false, defendersChoose, Win32::VK_ESCAPE, false, false},
        {"defenders choose, network", true, defendersChoose, Win32::VK_ESCAPE, false, true},
        {"R, network", true, defendersChoose, 'R', false, false},
        {"a peer chooses, network", true,
         [this] {
             Dialog->Phase = Main::fpDefenderCommands;
             Player(1).Type = ptRemote;
         },
         Win32::VK_ESCAPE, false, true},
        {"the round plays, network", true, [this] { Dialog->Phase = Main::fpCastSpells; },
         Win32::VK_ESCAPE, false, true},
        {"in the background, network", true, [this] { Dialog->Background = 1; }, Win32::VK_ESCAPE,
         false, true},
        {"an attacker short of action points, network", true,
         [this] { Red->UnitAt(1)->AddActionPoints(-(100 - LeastAP + 1)); }, Win32::VK_ESCAPE, false,
         true},
    };
    // Before each key press, the case sets the game mode, arranges the state, refreshes the
    // buttons and shows the dialog. Activate must then bring back the visible dialog in the same
    // phase and still fighting. The fields the cases change are reset at the end of each pass.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Game->Mode = c.Network ? GameSession::gmNetwork : GameSession::gmSingle;
        c.Arrange();
        Dialog->UpdateButtons();
        Dialog->Show();
        const int32_t phase = Dialog->Phase;
        menus.clear();
        PressKey(c.Key);
        // A flight counts only if an action is pending and its answer word is frFlee. Taking the
        // action also empties the queue for the next case.
        const bool fled =
            Player(0).HasPendingAction() && Player(0).TakeAction().P[0] == uint32_t(Main::frFlee);
        EXPECT_EQ(fled, c.Flees);
        EXPECT_EQ(menus, c.OpensMenu ? std::vector{Main::mpMain} : std::vector<Main::TMenuPage>{});
        EXPECT_EQ(Dialog->Visible(), !c.OpensMenu);
        EXPECT_EQ(Game->Active, !c.OpensMenu);
        Game->Activate();
        EXPECT_TRUE(Dialog->Visible());
        EXPECT_EQ(Dialog->Phase, phase);
        EXPECT_TRUE(Dialog->Fighting());
        Dialog->Phase = Main::fpAttackerCommands;
        Dialog->Background = 0;
        Player(1).Type = ptLocal;
    }
}

// Flight is offered only while every living attacker can pay for it. The accept and automatic
// buttons are offered to either side choosing here by hand.
TEST_F(FightCommands, TheButtonsAreOfferedToTheSideChoosingHere) {
    Dialog->UpdateButtons();
    EXPECT_TRUE(Shown(Dialog->AcceptButton));
    EXPECT_TRUE(Shown(Dialog->AutoButton));
    EXPECT_TRUE(Shown(Dialog->FleeButton));

    // A dead attacker without action points does not keep the others from fleeing.
    Red->UnitAt(0)->AddActionPoints(-100);
    Red->UnitAt(0)->AddHitPoints(-100);
    Dialog->UpdateButtons();
    EXPECT_TRUE(Shown(Dialog->FleeButton));
    Red->UnitAt(1)->AddActionPoints(-(100 - LeastAP + 1));
    Dialog->UpdateButtons();
    EXPECT_TRUE(Hidden(Dialog->FleeButton));
    EXPECT_TRUE(Shown(Dialog->AcceptButton));

    Dialog->Phase = Main::fpDefenderCommands;
    Dialog->UpdateButtons();
    EXPECT_TRUE(Shown(Dialog->AcceptButton));
    EXPECT_TRUE(Hidden(Dialog->FleeButton));

    struct TCase {
        const char* Name;
        std::function<void()> Arrange;
    };
    const TCase cases[] = {
        {"computer defenders", [this] { Player(1).Type = ptComputer; }},
        {"remote defenders", [this] { Player(1).Type = ptRemote; }},
        {"automatic", [this] { Dialog->Automatic = 1; }},
        {"commands shown", [this] { Dialog->Phase = Main::fpShowCommands; }},
        {"attackers beaten", [this] { Red->UnitAt(1)->AddHitPoints(-100); }},
    };
    // Each case must hide all three buttons. The case runs first and the reset follows, so the
    // conditions do not add up. The "attackers beaten" case comes last, and it kills unit 1, the
    // last living attacker.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Arrange();
        Dialog->UpdateButtons();
        EXPECT_TRUE(Hidden(Dialog->AcceptButton));
        EXPECT_TRUE(Hidden(Dialog->AutoButton));
        EXPECT_TRUE(Hidden(Dialog->FleeButton));
        Player(1).Type = ptLocal;
        Dialog->Automatic = 0;
        Dialog->Phase = Main::fpDefenderCommands;
    }
}

// The action carries the answer in P[0] and the twelve command words in P[1] to P[12]. The memcmp
// covers all 48 bytes of the words.
TEST_F(FightCommands, TheSidesCommandsArePostedAsThePlayerOnTurnsAction) {
    const TWords attackers = ValidAttackerWords();
    ASSERT_TRUE(Dialog->SetSideCommands(Main::frAccept, attackers.data()));
    const uint32_t counter = Scenario().ActionCounter.load();
    Dialog->PostSideCommands();
    // An answer not yet carried out is not answered twice.
    Dialog->PostSideCommands();
    // The action counter grows by one for two posts, so the second post made nothing while the
    // first was pending.
    EXPECT_EQ(Scenario().ActionCounter.load(), counter + 1);
    TPlayerAction action = Player(0).TakeAction();
    EXPECT_EQ(action.Code, acFightCommands);
    EXPECT_EQ(action.P[0], uint32_t(Main::frAccept));
    EXPECT_EQ(0, std::memcmp(action.P + 1, attackers.data(), sizeof(attackers)));

    Dialog->Phase = Main::fpDefenderCommands;
    const TWords defenders = ValidDefenderWords();
    ASSERT_TRUE(Dialog->SetSideCommands(Main::frAccept, defenders.data()));
    Dialog->PostSideCommands();
    // The defenders' set is also posted as player 0's action, since player 0 is on turn, and
    // player 1 gets none.
    action = Player(0).TakeAction();
    EXPECT_EQ(0, std::memcmp(action.P + 1, defenders.data(), sizeof(defenders)));
    EXPECT_FALSE(Player(1).HasPendingAction());
}

// A peer's commands may come before this machine's fight asks for them (the other
// side's answer still to be played, the walk to the enemy still under way): dropped,
// nothing would ever send them again and both machines would wait for ever.
TEST_F(FightCommands, APeersCommandsWaitInPlaceUntilTheFightAsksForThem) {
    // The dialog moves into the game, so ExecuteAction can reach it. The reference still names the
    // same object, because moving a unique_ptr does not move what it points to.
    TFightDialog& dialog = *Dialog;
    Game->FightDialog = std::move(Dialog);
    Scenario().InBattle = 1;
    const TWords defenders = ValidDefenderWords();
    TPlayerAction action = RawAction(acFightCommands, Main::frAccept);
    std::memcpy(action.P + 1, defenders.data(), sizeof(defenders));

    const int32_t before = dialog.Battle.Slots[3].Command;
    // With an answer already requested, ExecuteAction leaves the peer's commands pending in player
    // 0's queue and the slots unchanged.
    dialog.Request = Main::frAccept; // the attackers' answer, not yet played
    Player(0).PostAction(false, action);
    Game->ExecuteAction();
    EXPECT_TRUE(Player(0).HasPendingAction());
    EXPECT_EQ(dialog.Battle.Slots[3].Command, before);

    dialog.Request = Main::frNone;
    dialog.Phase = Main::fpDefenderCommands;
    // Once the request is cleared and the defenders' phase comes, the same pending action is
    // carried out. Its answer lands in Request and its set in the slots.
    Game->ExecuteAction();
    EXPECT_FALSE(Player(0).HasPendingAction());
    EXPECT_EQ(dialog.Request, Main::frAccept);
    EXPECT_EQ(dialog.Battle.Slots[3].Command, bcGuard);
}

// Automatic mode hides the buttons, so Flee posts nothing. After the buttons are offered again,
// Flee posts frFlee with all twelve words zero.
TEST_F(FightCommands, TheButtonsAnswerOnlyWhileOffered) {
    Dialog->Automatic = 1; // nothing offered
    Dialog->UpdateButtons();
    Dialog->Flee();
    EXPECT_FALSE(Player(0).HasPendingAction());
    Dialog->Automatic = 0;
    Dialog->UpdateButtons();
    Dialog->Flee();
    const TPlayerAction action = Player(0).TakeAction();
    EXPECT_EQ(action.Code, acFightCommands);
    EXPECT_EQ(action.P[0], uint32_t(Main::frFlee));
    for (int i = 1; i < 13; ++i)
        EXPECT_EQ(action.P[i], 0u);
    // Background blocks both Flee and Accept even though the buttons were offered just before.
    Dialog->Background = 1;
    Dialog->Flee();
    Dialog->Accept();
    EXPECT_FALSE(Player(0).HasPendingAction());
    Dialog->Background = 0;

    Dialog->AssignAutomatically();
    EXPECT_EQ(Dialog->Request, Main::frAutomatic);
    EXPECT_FALSE(Player(0).HasPendingAction()); // the automatic answer stays here

    Dialog->Request = Main::frNone;
    Dialog->Phase = Main::fpDefenderCommands;
    Dialog->UpdateButtons();
    Dialog->Flee();
    EXPECT_FALSE(Player(0).HasPendingAction());
    // With computer defenders and refreshed buttons, neither Accept nor AssignAutomatically
    // answers, so Request stays at none.
    Player(1).Type = ptComputer;
    Dialog->UpdateButtons();
    Dialog->Accept();
    Dialog->AssignAutomatically();
    EXPECT_FALSE(Player(0).HasPendingAction());
    EXPECT_EQ(Dialog->Request, Main::frNone);
}

// The status line follows the state: no selection, a selected unit, or a spell waiting for its
// target. Each later step consumes one request.
TEST_F(FightCommands, APromptStepAnswersTheRequest) {
    Dialog->StepCommands(true);
    EXPECT_EQ(Dialog->StatusText, "Assign commands to attacking units");
    Dialog->SelectedSlot = 0;
    Dialog->StepCommands(true);
    EXPECT_EQ(Dialog->StatusText, "Assign command to selected unit");
    Dialog->PendingSpell = Spell;
    Dialog->StepCommands(true);
    EXPECT_EQ(Dialog->StatusText, "Choose target of spell");

    // The automatic request is taken up by switching the dialog to automatic. The selection is
    // dropped and the buttons are hidden.
    Dialog->Request = Main::frAutomatic;
    Dialog->StepCommands(true);
    EXPECT_EQ(Dialog->Request, Main::frNone);
    EXPECT_EQ(Dialog->Automatic, 1);
    EXPECT_EQ(Dialog->SelectedSlot, -1);
    EXPECT_TRUE(Hidden(Dialog->AcceptButton));

    Dialog->Automatic = 0;
    Dialog->SelectedSlot = 1;
    // An accepted request clears the request, the selection and the pending spell.
    Dialog->Request = Main::frAccept;
    Dialog->StepCommands(true);
    EXPECT_EQ(Dialog->Request, Main::frNone);
    EXPECT_EQ(Dialog->SelectedSlot, -1);
    EXPECT_EQ(Dialog->PendingSpell, 0);

    // Flight costs every attacker the least action cost.
    const int32_t before = Red->UnitAt(0)->Effective.Value(ACTIONPOINTS);
    // The phase is set back to the attackers' before the flight request. The check only reads unit
    // 0, which pays 10 points here.
    Dialog->Phase = Main::fpAttackerCommands;
    Dialog->Request = Main::frFlee;
    Dialog->StepCommands(true);
    EXPECT_EQ(Dialog->Request, Main::frNone);
    EXPECT_EQ(Red->UnitAt(0)->Effective.Value(ACTIONPOINTS), before - LeastAP);
}

TEST_F(FightCommands, ThePanelsOfferWhatTheChoosingSideMayClick) {
    // Gives each slot an info panel, on the left for slots 0 to 2 and on the right for 3 to 5,
    // each showing its unit from the battle.
    for (int slot = 0; slot < BattleSlotCount; ++slot) {
        auto* panel = new Main::TUnitInfoControl(
            Dialog.get(), Dialog.get(), slot < 3 ? Main::ulFightLeft : Main::ulFightRight, 0);
        panel->SetUnit(Dialog->Battle.UnitAt(slot));
        Dialog->Panels[size_t(slot)] = panel;
    }
    const auto portrait = [&](int slot) {
        return Dialog->Panels[size_t(slot)]->PortraitButton()->Enabled();
    };
    const auto selectable = [&](int slot) { return Dialog->Panels[size_t(slot)]->ShowSelection; };
    Red->UnitAt(1)->AddHitPoints(-100);
    // After a hand-driven step, the living attacker and both living defenders have an enabled
    // portrait and show selection. The dead unit 1 has neither.
    Dialog->StepCommands(true);
    EXPECT_TRUE(portrait(0) && selectable(0));
    EXPECT_FALSE(portrait(1) || selectable(1)); // the dead are given nothing
    EXPECT_TRUE(portrait(3) && selectable(3));  // the targets
    EXPECT_TRUE(portrait(4) && selectable(4));

    // Once the computer commands the attackers, no panel offers a portrait, selection or spell
    // book.
    Player(0).Type = ptComputer;
    Dialog->StepCommands(true);
    EXPECT_EQ(Dialog->StatusText, "Computer is assigning commands to attackers");
    for (int slot : {0, 3, 4}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(portrait(slot) || selectable(slot));
        EXPECT_FALSE(Dialog->Panels[size_t(slot)]->SpellbookButton()->Enabled());
    }
    // The computer's step may leave the battle's decision thread running, so it is freed before
    // the fixture is torn down.
    Dialog->Battle.FreeAIThread();
}

// When no defender can act, a local side has nothing to choose. The step posts an accepted set at
// once as player 0's action.
TEST_F(FightCommands, LocalDefendersWhoCannotActAnswerAtOnce) {
    Dialog->Phase = Main::fpDefenderCommands;
    Blue->UnitAt(0)->AddActionPoints(-100);
    Blue->UnitAt(1)->AddActionPoints(-100);
    Dialog->StepCommands(false);
    EXPECT_EQ(Dialog->StatusText, "Assign commands to defending units");
    const TPlayerAction action = Player(0).TakeAction();
    EXPECT_EQ(action.Code, acFightCommands);
    EXPECT_EQ(action.P[0], uint32_t(Main::frAccept));
    // P[1] is the first word of the set, which is defender 3's occupied flag.
    EXPECT_EQ(action.P[1], 1u); // defender 3's record
}

// While a remote player chooses, the status line names it. An empty name, or one that is only a
// line break, falls back to "Player 1".
TEST_F(FightCommands, WhileAPeerChoosesTheStatusLineNamesItsPlayer) {
    Player(1).Type = ptRemote;
    Dialog->Phase = Main::fpDefenderCommands;
    const struct {
        const char* Name;
        const char* Line;
    } cases[] = {
        {"Guest (box)", "Waiting for Guest (box)..."},
        {"", "Waiting for Player 1..."},
        {"\n", "Waiting for Player 1..."},
        {"Two\r\nLines", "Waiting for Two  Lines..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        Player(1).Name = c.Name;
        Dialog->StepCommands(false);
        EXPECT_EQ(Dialog->StatusText, c.Line);
    }
    EXPECT_EQ(Dialog->AwaitedPlayer(), &Player(1));
    // Nobody is awaited from another machine while a side chooses here or the round plays.
    Dialog->Phase = Main::fpAttackerCommands;
    EXPECT_EQ(Dialog->AwaitedPlayer(), nullptr);
    Dialog->Phase = Main::fpShowCommands;
    EXPECT_EQ(Dialog->AwaitedPlayer(), nullptr);
}

// Steps until the computer's answer is posted, giving up after 30 seconds. The thread must be gone
// by then, and the posted words must form a set SetSideCommands accepts.
TEST_F(FightCommands, TheComputerAssignsItsSideOnTheBattlesThread) {
    Player(1).Type = ptComputer;
    Dialog->Phase = Main::fpDefenderCommands;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Player(0).HasPendingAction() && std::chrono::steady_clock::now() < deadline) {
        Dialog->StepCommands(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Dialog->StatusText, "Computer is assigning commands to defenders");
    EXPECT_FALSE(Dialog->Battle.HasAIThread());
    // While the answer waits for the executor, no second decision starts.
    Dialog->StepCommands(false);
    EXPECT_FALSE(Dialog->Battle.HasAIThread());
    const TPlayerAction action = Player(0).TakeAction();
    EXPECT_EQ(action.Code, acFightCommands);
    EXPECT_EQ(action.P[0], uint32_t(Main::frAccept));
    const TWords words = [&] {
        TWords w{};
        std::memcpy(w.data(), action.P + 1, sizeof(w));
        return w;
    }();
    EXPECT_TRUE(Dialog->SetSideCommands(action.P[0], words.data()));
}

// This machine plays red; blue's defenders are commanded on the peer, which sends
// their commands as messages.
class FightCommandsOverNetwork : public FightCommands {
protected:
    // The host hosts a session and creates Red, and the peer finds and joins that single session
    // and creates Blue. Both join over one in-process network. The scenario is then linked to the
    // host, with player 0 mapped to HostID and player 1 to PeerID.
    FightCommandsOverNetwork() {
        Host = Framework();
        Host->HostSession("Fight", 0, 4, 0, 0, 0, 0);
        Host->CreatePlayer("Red", HostID);
        Peer = Framework();
        Peer->EnumSessions(50);
        EXPECT_EQ(Peer->Sessions().Count(), 1);
        Peer->JoinSession(0);
        Peer->CreatePlayer("Blue", PeerID);
        HostLink = std::make_unique<NetLink::TDirectPlayNetwork>(*Host);
        Scenario().Network = HostLink.get();
        Scenario().LocalPlayerID = HostID;
        Scenario().Networked = 1;
        Scenario().NetworkPlayers[0] = HostID;
        Scenario().NetworkPlayers[1] = PeerID;
        Player(1).Type = ptRemote;
        Dialog->Phase = Main::fpDefenderCommands;
    }
    // Clears the scenario's pointer before HostLink, a member, is destroyed after the destructor
    // body.
    ~FightCommandsOverNetwork() override { Scenario().Network = nullptr; }

    // Every framework gets the fixture's shared in-process network and log, so host and peer can
    // reach each other.
    std::unique_ptr<DPFrame::TDPFramework> Framework() {
        auto framework = std::make_unique<DPFrame::TDPFramework>(
            DirectPlayTestSupport::InProcessOptions(Network, Log));
        framework->InitializeConnection(framework->CreateTCPIPAddress(""));
        return framework;
    }
    // A well-formed peer message carries an accepted defender set, stamped with the scenario's
    // current action counter as its sequence.
    TActionMessage Message() const {
        TPlayerAction action;
        action.Code = acFightCommands;
        action.P[0] = Main::frAccept;
        const TWords words = ValidDefenderWords();
        std::memcpy(action.P + 1, words.data(), sizeof(words));
        return MakeActionMessage(Scenario().ActionCounter.load(), action);
    }
    // Sends from the peer's player to the host's with guaranteed delivery.
    void Send(const void* data, size_t size) {
        Peer->Send(PeerID, HostID, Win32::DPSEND_GUARANTEED, data, uint32_t(size));
    }
    // Polls until red has an action posted or the time runs out (a hang, not a speed test).
    bool PollUntilPosted() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Player(0).HasPendingAction()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Each poll lets the dialog read what has come in; the short sleep gives the
            // in-process network time to deliver.
            Dialog->PollNetwork();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The network and the log are declared first, so they are built before the frameworks that use
    // them and destroyed after them.
    std::shared_ptr<Win32::TInProcessNetwork> Network =
        std::make_shared<Win32::TInProcessNetwork>();
    DirectPlayTestSupport::TLogLines Log;
    std::unique_ptr<DPFrame::TDPFramework> Host;
    std::unique_ptr<NetLink::TDirectPlayNetwork> HostLink;
    std::unique_ptr<DPFrame::TDPFramework> Peer;
    Win32::DPID HostID = 0;
    Win32::DPID PeerID = 0;
};

// Every spoiled message is sent before the good one, so the action posted first proves that none
// of them got through.
TEST_F(FightCommandsOverNetwork, OnlyThePeersWellFormedCommandsArePosted) {
    struct TCase {
        const char* Name;
        std::function<void(TActionMessage&)> Spoil;
        size_t Size;
    };
    const uint32_t counter = Scenario().ActionCounter.load();
    const TCase cases[] = {
        {"short", [](TActionMessage&) {}, sizeof(TActionMessage) - 1},
        {"size field", [](TActionMessage& m) { m.Size = 56; }, sizeof(TActionMessage)},
        // A type no message has (a digest's would be one the game cannot read).
        {"type", [](TActionMessage& m) { m.Type = 9; }, sizeof(TActionMessage)},
        {"sequence ahead", [=](TActionMessage& m) { m.Sequence = counter + 1; },
         sizeof(TActionMessage)},
        {"sequence behind", [=](TActionMessage& m) { m.Sequence = counter - 1; },
         sizeof(TActionMessage)},
        {"other action", [](TActionMessage& m) { m.Action.Code = acEndTurn; },
         sizeof(TActionMessage)},
    };
    // The buffer is one byte longer than a message, so the same bytes serve both the short send
    // and the too-long send.
    std::vector<uint8_t> bytes(sizeof(TActionMessage) + 1);
    for (const TCase& c : cases) {
        TActionMessage message = Message();
        // The good message's P[4] is 4, slot 3's target, so a spoiled one, marked 5, would show in
        // the comparison.
        message.Action.P[4] = 5; // told apart from the good one, should it get through
        c.Spoil(message);
        std::memcpy(bytes.data(), &message, sizeof(message));
        Send(bytes.data(), c.Size);
    }
    TActionMessage tooLong = Message();
    tooLong.Action.P[4] = 5;
    std::memcpy(bytes.data(), &tooLong, sizeof(tooLong));
    // The full buffer sends a message with one extra byte, and that too must be dropped.
    Send(bytes.data(), bytes.size());
    const TActionMessage good = Message();
    Send(&good, sizeof(good));

    ASSERT_TRUE(PollUntilPosted());
    const TPlayerAction posted = Player(0).TakeAction();
    EXPECT_EQ(0, std::memcmp(&posted, &good.Action, sizeof(posted)));
    // The counter grows by one, for the good message only. The dropped messages do not lose the
    // link.
    EXPECT_EQ(Scenario().ActionCounter.load(), counter + 1);
    EXPECT_FALSE(Scenario().ConnectionLost);
    // Posted here only: the peer has it already.
    EXPECT_TRUE(Dialog->SetSideCommands(posted.P[0], posted.P + 1));
    EXPECT_EQ(Dialog->Battle.Slots[3].Command, bcGuard);
}

// Each PollNetwork counts as one tick of the manual clock. After one fewer poll than the limit the
// link stands; after two more it is lost, and no action is posted.
TEST_F(FightCommandsOverNetwork, APeerThatNeverAnswersEndsTheGameAtTheLimit) {
    // The dialog's ticks, on the manual clock.
    for (uint32_t tick = 0; tick + 1 < RemoteSilenceLimitTicks; ++tick)
        Dialog->PollNetwork();
    EXPECT_FALSE(Scenario().ConnectionLost);
    Dialog->PollNetwork();
    Dialog->PollNetwork();
    EXPECT_TRUE(Scenario().ConnectionLost);
    EXPECT_FALSE(Player(0).HasPendingAction());
}

TEST_F(FightCommandsOverNetwork, APeerWhoseGameRunsIsWaitedForPastTheLimit) {
    using Main::TFightCommandsTestAccess;
    // Half the limit passes first, so that a peer's message can be shown to reset the count before
    // the limit is reached.
    for (uint32_t tick = 0; tick < RemoteSilenceLimitTicks / 2; ++tick)
        Dialog->PollNetwork();
    // The peer's person is still choosing: its game says it runs.
    TAliveMessage alive;
    alive.Size = sizeof(alive);
    alive.Type = AliveMessageType;
    Send(&alive, sizeof(alive));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls until the alive message has been read and the wait count is back to 0, giving up after
    // 20 seconds.
    while (TFightCommandsTestAccess::PeerWaitTicks(*Dialog) != 0 &&
           std::chrono::steady_clock::now() < deadline) {
        Dialog->PollNetwork();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(TFightCommandsTestAccess::PeerWaitTicks(*Dialog), 0u);
    // Counting from 0 again, one fewer poll than the limit must not lose the link.
    for (uint32_t tick = 0; tick + 1 < RemoteSilenceLimitTicks; ++tick)
        Dialog->PollNetwork();
    EXPECT_FALSE(Scenario().ConnectionLost);
    EXPECT_FALSE(Player(0).HasPendingAction());
}

TEST_F(FightCommandsOverNetwork, APeerThatLeavesEndsTheGame) {
    // The peer's arrival is a system message that changes nothing.
    for (int i = 0; i < 50; ++i) {
        Dialog->PollNetwork();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(Scenario().ConnectionLost);
    // Closing the peer must be noticed by polling alone, within 20 seconds, and must post no
    // action.
    Peer->Close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Scenario().ConnectionLost && std::chrono::steady_clock::now() < deadline) {
        Dialog->PollNetwork();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Scenario().ConnectionLost);
    EXPECT_FALSE(Player(0).HasPendingAction());
}

} // namespace
