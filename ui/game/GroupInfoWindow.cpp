/*
 * Drives the group panel window, which stacks three unit panels in rows and keeps each one in step
 * with one slot of the shown group on every tick. The window tick calls Step, which runs Refresh
 * and then advances the window's own slide. Refresh picks the group through ShownGroup, fills or
 * empties each slot, and then slides the window in or out. FState tracks the whole window and
 * FSlotStates tracks each panel, so a panel animates only when its slot changes between shown and
 * pushed out. Portrait and spell book clicks go to ToggleMark and OpenSpellBook, which check the
 * group again before they post an action or set the game's targeting state.
 */
#include "ui/game/GroupInfoWindow.h"

#include "engine/widgets/DXButton.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "ui/game/Game.h"
#include "ui/game/SpellSelectDialog.h"
#include "ui/game/UnitInfoControl.h"
#include "ui/widgets/WidgetArt.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Main {

using GameData::TGroup;
using GameData::TPlayer;
using GameData::TUnit;

namespace {

// Tall enough for all rows: 104 * 3 = 312 pixels. The constructor starts at this height, and
// Refresh later resizes the window to the rows in use.
constexpr int32_t FullHeight = TGroupInfoWindow::RowHeight * TGroupInfoWindow::Slots;
constexpr int32_t DetailX = 20, DetailY = 20;

// Top edge of a slot's row inside the window: slot 2 sits at 208.
int32_t RowY(int slot) {
    return TGroupInfoWindow::RowHeight * slot;
}

} // namespace

// ChooseSpell starts as the modal spell book; replacing it changes what OpenSpellBook receives
// without touching the dialog.
TGroupInfoWindow::TGroupInfoWindow(DXWin::TDXWindowSystem* windowSystem)
    : TVRNWindow(windowSystem, 0, 0),
      ChooseSpell([this](TUnit& unit) { return ChooseFromSpellBook(unit); }) {
    // Starts at x = OutsideX, the slid-out place, which matches the initial FState of gsHidden.
    SetBoundsRect({OutsideX, Top, OutsideX + PanelWidth, Top + FullHeight});
    // Every tick refreshes from the scenario before it advances the slide, so a slide that Refresh
    // starts begins moving on the same tick.
    OnTick = [this](DXWin::TDXControl*) { Step(); };
    // Without a game object, the tooltip captions come from a freshly built default table.
    const THotkeyTable& keys = Game ? Game->Hotkeys() : MakeKeyTable();
    for (int slot = 0; slot < Slots; ++slot) {
        auto* panel =
            new TUnitInfoControl(this, this, ulGroupPanel, DXWin::csEnabled | DXWin::csVisible);
        // Panels start at x = PanelWidth, just past the window's visible width, and slide to x = 0
        // once their slot gets a unit.
        panel->SetPosition(PanelWidth, RowY(slot));
        panel->SetFacePosition(DetailX, DetailY);
        // Slot 0 takes its hint from entry hkSpellBookSlot0 and slot 2 from two entries later.
        // These are the same entries the map window's HandleKey matches.
        panel->SpellbookButton()->SetHint(
            MakeHotkeyCaption(keys[size_t(hkSpellBookSlot0 + slot)], "Spellbook"));
        // The slot is captured by value, so each button keeps its own row index.
        panel->PortraitButton()->OnClick = [this, slot](DXWin::TDXControl*) { ToggleMark(slot); };
        panel->SpellbookButton()->OnClick = [this, slot](DXWin::TDXControl*) {
            OpenSpellBook(slot);
        };
        FPanels[size_t(slot)] = panel;
    }
}

// The panels are children and go with the group.
TGroupInfoWindow::~TGroupInfoWindow() = default;

// The group pointer belonged to the old scenario, so it is dropped; Refresh sets it again on the
// next tick.
void TGroupInfoWindow::SetScenario(GameData::TScenario* scenario) {
    FScenario = scenario;
    FGroup = nullptr;
    ClearPanels();
}

void TGroupInfoWindow::ClearPanels() {
    for (TUnitInfoControl* panel : FPanels)
        panel->SetUnit(nullptr);
}

// Returns early when the window is already in the target state, so Refresh can call this every
// tick without restarting the animation.
void TGroupInfoWindow::SlideIn() {
    if (FState == gsShown)
        return;
    FState = gsShown;
    // Slid in, the window's right edge lines up with OutsideX, because it moves left by its own
    // width.
    SlideTo(OutsideX - Width(), Y(), SlideMilliseconds);
}

void TGroupInfoWindow::SlideOut() {
    if (FState == gsHidden)
        return;
    FState = gsHidden;
    SlideTo(OutsideX, Y(), SlideMilliseconds);
}

void TGroupInfoWindow::SlideTo(int32_t x, int32_t y, int32_t duration) {
    FSlide.SlideTo(*this, x, y, duration);
}

void TGroupInfoWindow::Step() {
    Refresh();
    FSlide.Step(*this);
}

TGroup* TGroupInfoWindow::ShownGroup() const {
    if (!FScenario)
        return nullptr;
    // A group shows only when the player on turn is also the viewing player. On any other turn
    // this returns null and Refresh slides the window out.
    TPlayer* player = FScenario->CurrentPlayer;
    return player && player == FScenario->ViewingPlayer() ? player->GetActiveGroup() : nullptr;
}

// Both tests are needed: a local player who views another player's group sees its units but gets
// no enabled portraits and no spell book.
bool TGroupInfoWindow::Commands(const TGroup& group) const {
    const TPlayer* viewer = FScenario ? FScenario->ViewingPlayer() : nullptr;
    return viewer && viewer->Type == GameData::ptLocal &&
           viewer->GetRelationToGroup(&group) == GameData::RelationSelf;
}

void TGroupInfoWindow::Refresh() {
    FGroup = ShownGroup();
    if (!FGroup) {
        SlideOut();
        for (int slot = 0; slot < Slots; ++slot) {
            TUnitInfoControl& panel = *FPanels[size_t(slot)];
            panel.SetUnit(nullptr);
            // Panels near the edge slide out with the window; others go at once.
            const bool near = std::abs(panel.X() - PanelWidth) <= PanelWidth;
            // A panel at x = 0 gives |0 - 238| = 238, within the limit, so it glides over 100 ms.
            // A panel beyond x = 476 jumps at once.
            panel.SlideTo(PanelWidth, RowY(slot), near ? SlideMilliseconds : 0);
            // Marking every slot as pushed out makes the next fill slide each panel back in.
            FSlotStates[size_t(slot)] = ssPushedOut;
        }
        SetSize(PanelWidth, 0);
        return;
    }
    const bool commanded = Commands(*FGroup);
    // highest holds the last filled slot, so the height also covers gaps between units.
    int highest = -1;
    for (int slot = 0; slot < Slots; ++slot) {
        if (TUnit* unit = FGroup->UnitAt(slot)) {
            FillSlot(slot, *unit, commanded);
            highest = slot;
        } else {
            EmptySlot(slot);
        }
        // After SetUnit, which clears the mark of a new unit.
        TUnitInfoControl& panel = *FPanels[size_t(slot)];
        panel.ShowSelection = commanded;
        // Marks are read from the group's SplitMarks on every tick, so a posted mark appears once
        // the action has changed the group.
        panel.Marked = FGroup->SplitMarks[size_t(slot)] != 0;
    }
    SlideIn();
    // With units in slots 0 and 2 and a count of 2, max(3, 2) gives 3 rows, which is 312 pixels.
    SetSize(PanelWidth, RowHeight * std::max(highest + 1, FGroup->UnitCount()));
}

void TGroupInfoWindow::FillSlot(int slot, TUnit& unit, bool commanded) {
    TUnitInfoControl& panel = *FPanels[size_t(slot)];
    panel.SetUnit(&unit);
    DXWin::TDXButton& portrait = *panel.PortraitButton();
    DXWin::TDXButton& book = *panel.SpellbookButton();
    // Only a commanding player gets an enabled portrait. The spell book button shows only when the
    // unit has a spell it can use.
    if (commanded) {
        portrait.Enable();
        portrait.SetHint(panel.Layout() != ulGroupPanel ? "Select unit" : "Select/Unselect unit");
        book.SetVisible(unit.HasUsableSpell());
    } else {
        portrait.Disable();
        portrait.SetHint("");
        book.Hide();
    }
    TSlotState& state = FSlotStates[size_t(slot)];
    // While the window is hidden the panel jumps into place. While it is shown, only a panel
    // coming from pushed out slides, so refilling a slot that is already shown leaves its panel
    // still.
    if (FState == gsHidden)
        panel.SlideTo(0, RowY(slot), 0);
    else if (state == ssPushedOut)
        panel.SlideTo(0, RowY(slot), SlideMilliseconds);
    state = ssShown;
}

void TGroupInfoWindow::EmptySlot(int slot) {
    TUnitInfoControl& panel = *FPanels[size_t(slot)];
    panel.SetUnit(nullptr);
    TSlotState& state = FSlotStates[size_t(slot)];
    // Same rule as FillSlot, mirrored: only a panel leaving the shown state slides out in view.
    if (FState == gsHidden)
        panel.SlideTo(PanelWidth, RowY(slot), 0);
    else if (state == ssShown)
        panel.SlideTo(PanelWidth, RowY(slot), SlideMilliseconds);
    state = ssPushedOut;
}

void TGroupInfoWindow::ToggleMark(int slot) {
    // The index is checked before SplitMarks and UnitAt are read with it.
    if (!FScenario || slot < 0 || slot >= Slots)
        return;
    TGroup* group = ShownGroup();
    // Only a unit may be marked: a mark on an empty slot would split off nothing.
    if (!group || !group->UnitAt(slot) || FScenario->IsBusy())
        return;
    // Marks are posted only for the group's owner, and only when that owner plays at this machine.
    TPlayer* viewer = FScenario->ViewingPlayer();
    if (group->GetOwner() != viewer || viewer->Type != GameData::ptLocal)
        return;
    GameData::TMarkSplitAction split;
    // The whole mark set is posted, with the clicked slot flipped: marks {1,0,0} and a click on
    // slot 1 post {1,1,0}, while a click on slot 0 posts {0,0,0}.
    for (int i = 0; i < Slots; ++i) {
        const bool marked = (group->SplitMarks[size_t(i)] != 0) != (i == slot);
        split.Marks[size_t(i)] = marked ? 1 : 0;
    }
    // The window does not set the mark itself; Refresh shows it after the group's SplitMarks
    // change.
    viewer->PostAction(true, split.Encode());
    PlayWidgetSound(TWidgetSound::Click);
}

void TGroupInfoWindow::OpenSpellBook(int slot) {
    if (slot < 0 || slot >= Slots)
        return;
    TGroup* group = ShownGroup();
    if (!group || group->IsSelectedCityGroup())
        return;
    TUnit* unit = group->UnitAt(slot);
    // A spell aimed from here is cast by the selected group: never another player's.
    if (!unit || !unit->HasUsableSpell() || !Commands(*group))
        return;
    PlayWidgetSound(TWidgetSound::Click);
    // Without a ChooseSpell function, the result counts as 0, meaning no spell.
    const int spell = ChooseSpell ? ChooseSpell(*unit) : 0;
    // The book is modal; the group is checked again in case the game moved on meanwhile.
    if (!Game || ShownGroup() != group || group->UnitAt(slot) != unit)
        return;
    // A positive spell puts the map into targeting with this slot as caster. Any other result
    // clears targeting and resets the caster to slot 0.
    Game->SpellBeingTargeted = spell;
    Game->Caster = spell > 0 ? slot : 0;
}

int TGroupInfoWindow::ChooseFromSpellBook(TUnit& unit) {
    // The dialog is owned by unique_ptr and destroyed when the function returns, after
    // ShowAndChoose has given its answer.
    const auto book = std::make_unique<TSpellSelectDialog>(GetWindowSystem());
    book->SetUnit(&unit, scAdventureMap);
    return book->ShowAndChoose();
}

} // namespace Main
