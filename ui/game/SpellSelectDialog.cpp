/*
 * Shows a modal spell book for one unit, with the spells it can use sorted into four family tabs.
 * SetUnit must come first: it filters the global spell list by context mask, the unit's known and
 * learnable spell bits and its level, then selects the lowest listed tab. An opening shows two
 * pages of RowsPerPage slots each. FPage is the left page's number, so a slot's spell is
 * FPage*RowsPerPage+slot of the current tab's list. Clicks and slot hotkeys choose a spell the
 * unit can cast and close with ResultBase plus its ID. ShowAndChoose turns that result back into
 * the ID, or into 0 for cancel.
 */
#include "ui/game/SpellSelectDialog.h"

#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/GfxRects.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "game/world/data/GlobalData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "ui/game/BookLeafing.h"
#include "ui/game/Game.h"
#include "ui/game/SpellBookTab.h"
#include "ui/widgets/WidgetArt.h"

namespace Main {

using ClassLib::AnsiString;
using GameData::TUnit;

namespace {

// The tab's position, sprite and hint, in the order of the families that TabOfSpell numbers.
constexpr TBookTabLayouts TabLayouts{{
    {337, 386, 1096, "Druid spells"},
    {375, 386, 1094, "Battlemage spells"},
    {414, 386, 1095, "Psionic spells"},
    {449, 386, 1097, "Other spells"},
}};

// Spell families by the spell's place among the 64 mask bits: twelve each, the rest other.
constexpr int SpellsPerFamily = 12;
constexpr int BookOptions = DXWin::woModal | DXWin::woCentered;
constexpr int TextFont = 2;
constexpr int IconFrameSprite = 1093;
constexpr uint32_t CannotCastColour = 0xC00000;
constexpr int TooltipWidth = 300;

// Page layout, relative to the book. An entry is its hot rectangle: the left page's
// ends before the spine, and every text of an entry stays inside it.
constexpr int FirstAnchorX = 63, PageStepX = 235;
// Integer division spreads the rows over 280 pixels.
constexpr int FirstAnchorY = 98, RowStepY = 280 / TSpellSelectDialog::RowsPerPage;
// Offsets from a slot's anchor to its hot rectangle.
constexpr Win32::RECT HotRectAroundAnchor{-11, -11, 212, 54};
constexpr int NameOffsetX = 55, NameOffsetY = -10;
constexpr int TargetOffsetX = 70;
// TextRight = 212-4 = 208, so NameWidth = 153, CostWidth = 66 and TargetWidth = 83.
constexpr int TextRight = HotRectAroundAnchor.right - 4;
constexpr int NameWidth = TextRight - NameOffsetX;
constexpr int CostWidth = TargetOffsetX - 4;
constexpr int TargetWidth = NameWidth - TargetOffsetX;

// Battle spells 65..128 share the place of 1..64; 0 for an ID outside both.
int FoldedSpellIndex(int spellID) {
    // With MaskedIDCount at 64, ID 70 folds to 6, while 129 folds to 65 and gives 0, as does 0.
    const int k = spellID > GameData::MaskedIDCount ? spellID - GameData::MaskedIDCount : spellID;
    return k >= 1 && k <= GameData::MaskedIDCount ? k : 0;
}

// The book's entries of the key table after its four tabs.
constexpr int hkBookPreviousPage = hkSpellBookFirst + 4;
// Page turning and closing use the key-table entries from hkSpellBookFirst+4 to +8.
constexpr int hkBookNextPage = hkSpellBookFirst + 5;
constexpr int hkBookFirstPage = hkSpellBookFirst + 6;
constexpr int hkBookLastPage = hkSpellBookFirst + 7;
constexpr int hkBookClose = hkSpellBookFirst + 8;

constexpr TLeafingKeys LeafingKeys{hkBookClose, hkBookPreviousPage, hkBookNextPage, hkBookFirstPage,
                                   hkBookLastPage};

// Set flags are named in the table's fixed order and joined by " + ". For example, own cell plus
// enemy group gives "Target: Self + Enemies". With no flags the text is "Target: " alone.
AnsiString TargetText(uint32_t flags) {
    struct TKind {
        uint32_t Bit;
        const char* Name;
    };
    static constexpr TKind Kinds[] = {
        {Data2::tfOwnCell, "Self"},          {Data2::tfFriendlyGroup, "Friends"},
        {Data2::tfNeutralGroup, "Neutrals"}, {Data2::tfEnemyGroup, "Enemies"},
        {Data2::tfAnyCell, "Anything"},      {Data2::tfFreeCell, "Empty ground"},
    };
    AnsiString text = "Target: ";
    bool first = true;
    for (const TKind& kind : Kinds) {
        if (!(flags & kind.Bit))
            continue;
        if (!first)
            text += " + ";
        text += kind.Name;
        first = false;
    }
    return text;
}

// Any other phase gives an empty name.
const char* BattleKindName(int kind) {
    switch (kind) {
    case 1:
        return "Neutral";
    case 2:
        return "Attack";
    case 3:
        return "Defend";
    default:
        return "";
    }
}

// 0 when the unit's player is not a TPlayer or has no scenario.
uint32_t OwnerColour(const TUnit& unit) {
    const auto* player = dynamic_cast<const GameData::TPlayer*>(unit.GetPlayer());
    if (!player || !player->Scenario)
        return 0;
    return TGame::PlayerColor(player->Scenario->IndexOfPlayer(player));
}

} // namespace

TSpellSelectDialog::TSpellSelectDialog(DXWin::TDXWindowSystem* windowSystem)
    : TBookWindow(windowSystem, BookOptions) {
    FTabButtons =
        MakeBookTabs(*this, TabLayouts, hkSpellBookFirst, [this](int tab) { SelectTab(tab); });
    for (TSpellBookTab* tab : FTabButtons)
        tab->Hide();
    OnMouseDown = [this](int button, DXWin::TShiftState, int x, int y) {
        HandleMouseDown(button, x, y);
    };
    OnMouseMove = [this](DXWin::TShiftState, int x, int y) { HandleMouseMove(x, y); };
    OnKeyDown = [this](Win32::WPARAM& key, DXWin::TShiftState shift) { HandleKeyDown(key, shift); };
}

// The tabs are children and go with the group.
TSpellSelectDialog::~TSpellSelectDialog() = default;

// Twelve folded indices per family: 1..12 go to tab 0, 13..24 to tab 1, and so on. Higher indices
// are clamped to stOther, so 64 gives (63/12 = 5), clamped to stOther. An ID with no place gives
// -1.
int TSpellSelectDialog::TabOfSpell(int spellID) {
    const int k = FoldedSpellIndex(spellID);
    if (k == 0)
        return -1;
    return std::min((k - 1) / SpellsPerFamily, int(stOther));
}

// FCurrentTab is reset to -1 so the SelectTab below always turns to page 0. The tabs are walked
// from last to first, so the final SelectTab picks the lowest-numbered tab that has spells. With
// none listed, every tab is hidden and FCurrentTab stays -1, which leaves the book empty. A null
// unit or missing global data lists nothing.
void TSpellSelectDialog::SetUnit(TUnit* unit, int contextMask) {
    FUnit = unit;
    FContextMask = contextMask;
    FCurrentTab = -1;
    FPage = 0;
    FHoverIndex = -1;
    for (auto& list : FTabs)
        list.Clear();
    if (unit && Data2::GlobalData) {
        Data2::TGlobalData& global = *Data2::GlobalData;
        for (const Data2::TSpellPrototype& spell : global.SpellPrototypes) {
            if (!(spell.Group & contextMask))
                continue;
            // An ID with no mask bit of its own belongs to no family and is never known.
            const int tab = TabOfSpell(spell.ID);
            if (tab < 0)
                continue;
            const uint64_t bit = GameData::MaskBit(spell.ID);
            const GameData::TUnitStats& stats = unit->Effective;
            if (!(stats.LearnableSpells & bit) || !(stats.Spells & bit) ||
                stats.Level() < spell.MinLevel)
                continue;
            FTabs[size_t(tab)].Add(
                {global.SpellLibrary.FindSprite(uint32_t(spell.IconID)), &spell});
        }
    }
    for (int tab = TabCount - 1; tab >= 0; --tab) {
        const bool listed = FTabs[size_t(tab)].Count() > 0;
        FTabButtons[size_t(tab)]->SetVisible(listed);
        if (listed)
            SelectTab(tab);
    }
}

// Only a change of tab turns back to page 0; selecting the same tab keeps the page.
void TSpellSelectDialog::SelectTab(int tab) {
    for (int i = 0; i < TabCount; ++i)
        FTabButtons[size_t(i)]->SetSelected(i == tab);
    if (tab != FCurrentTab) {
        TurnTo(0);
        FHoverIndex = -1;
    }
    FCurrentTab = tab;
}

const Data::TDynamicArray<TSpellInfo>* TSpellSelectDialog::CurrentSpells() const {
    return FCurrentTab >= 0 && FCurrentTab < TabCount ? &FTabs[size_t(FCurrentTab)] : nullptr;
}

int TSpellSelectDialog::SpellCount() const {
    const auto* spells = CurrentSpells();
    return spells ? spells->Count() : 0;
}

void TSpellSelectDialog::TurnTo(int page) {
    // The spell under the mouse is another one now; the next move finds it.
    if (page != FPage)
        FHoverIndex = -1;
    FPage = page;
}

// Pages move two at a time, one opening.
void TSpellSelectDialog::PreviousPage() {
    if (FPage > 0)
        TurnTo(FPage - 2);
}

// A next opening exists only while spells lie beyond this one. With R rows per page, 2R spells and
// FPage 0, (0+2)*R < 2R fails, so the page stays.
void TSpellSelectDialog::NextPage() {
    if ((FPage + 2) * RowsPerPage < SpellCount())
        TurnTo(FPage + 2);
}

void TSpellSelectDialog::FirstPage() {
    TurnTo(0);
}

// NextPage is repeated until the page stops changing, ending on the last opening.
void TSpellSelectDialog::LastPage() {
    for (int before = -1; before != FPage;) {
        before = FPage;
        NextPage();
    }
}

bool TSpellSelectDialog::CanCast(const TSpellInfo& spell) const {
    return FUnit && spell.Prototype && FUnit->CanCastSpell(*spell.Prototype);
}

// The slot counts from the opening's first slot. An empty slot, or a spell the unit cannot cast,
// leaves the dialog open.
void TSpellSelectDialog::ChooseSpell(int slot) {
    if (slot < 0 || slot >= SlotsPerOpening)
        return;
    const int index = FPage * RowsPerPage + slot;
    if (index >= SpellCount())
        return;
    const TSpellInfo& spell = (*CurrentSpells())[index];
    if (!CanCast(spell))
        return;
    SetModalResult(ResultBase + spell.Prototype->ID);
    Close();
}

// ResultBase alone maps to spell 0.
void TSpellSelectDialog::Cancel() {
    SetModalResult(ResultBase);
    Close();
}

int TSpellSelectDialog::SpellOfResult(int modalResult) {
    // A loop ended by quitting leaves 0, which is no spell either.
    return modalResult > ResultBase ? modalResult - ResultBase : 0;
}

int TSpellSelectDialog::ShowAndChoose() {
    return SpellOfResult(ShowModal(true));
}

// Slots 0..RowsPerPage-1 are on the left page and the rest on the right.
Win32::POINT TSpellSelectDialog::SlotAnchor(int slot) {
    const int side = slot / RowsPerPage, row = slot % RowsPerPage;
    return {FirstAnchorX + PageStepX * side, FirstAnchorY + row * RowStepY};
}

Win32::RECT TSpellSelectDialog::SlotHotRect(int slot) {
    const Win32::POINT a = SlotAnchor(slot);
    return {a.x + HotRectAroundAnchor.left, a.y + HotRectAroundAnchor.top,
            a.x + HotRectAroundAnchor.right, a.y + HotRectAroundAnchor.bottom};
}

// Returns the list index of the first filled slot whose hot rectangle holds the point. The scan
// stops at the first empty slot. -1 means no spell is there.
int TSpellSelectDialog::SpellAt(int x, int y) const {
    const int count = SpellCount();
    for (int slot = 0; slot < SlotsPerOpening; ++slot) {
        const int index = FPage * RowsPerPage + slot;
        if (index >= count)
            break;
        const Win32::RECT r = SlotHotRect(slot);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return index;
    }
    return -1;
}

// A right click cancels anywhere. A left click on a spell chooses it. Off the spells, a left click
// within PageTurnMargin of the left edge turns back, and one within it of the right edge turns
// forward.
void TSpellSelectDialog::HandleMouseDown(int button, int x, int y) {
    if (button == DXWin::mbRight) {
        Cancel();
        return;
    }
    if (button != DXWin::mbLeft)
        return;
    const int index = SpellAt(x, y);
    if (index >= 0)
        ChooseSpell(index - FPage * RowsPerPage);
    else if (x < PageTurnMargin)
        PreviousPage();
    else if (Width() - x < PageTurnMargin)
        NextPage();
}

// The tooltip is rebuilt only when the mouse reaches a different spell. It is the spell's
// description captioned with its slot hotkey and wrapped at TooltipWidth when the font exists. Off
// the spells the hover is cleared and the page-turn cue shows, enabled only where a turn is
// possible.
void TSpellSelectDialog::HandleMouseMove(int x, int y) {
    FMouseX = x;
    FMouseY = y;
    const int index = SpellAt(x, y);
    const THotkeyTable keys = BookKeyTable();
    if (index >= 0) {
        if (index == FHoverIndex)
            return;
        FHoverIndex = index;
        const int slot = index - FPage * RowsPerPage;
        const AnsiString caption =
            MakeHotkeyCaption(keys[size_t(hkSpellBookSpell1 + slot)],
                              (*CurrentSpells())[index].Prototype->Description);
        const Gfx::TFont* font = InterfaceFont(TextFont);
        SetHint(font ? font->WrapText(TooltipWidth, caption) : caption);
        SetCursor(MainDataSprite(msNormalCursor));
        return;
    }
    FHoverIndex = -1;
    ShowPageTurn(*this, keys, LeafingKeys, x, PageTurnMargin, FPage > 0,
                 (FPage + 2) * RowsPerPage < SpellCount());
}

// Any Shift, Ctrl or Alt skips the book's keys. Leafing keys come first; only when none matched
// are the tab keys (for visible tabs) and the slot keys tried.
void TSpellSelectDialog::HandleKeyDown(Win32::WPARAM& key, DXWin::TShiftState shift) {
    if (shift & (DXWin::ssShift | DXWin::ssCtrl | DXWin::ssAlt))
        return;
    const THotkeyTable keys = BookKeyTable();
    uint32_t code = uint32_t(key);
    const TLeafing leafing{[this] { Cancel(); }, [this] { PreviousPage(); }, [this] { NextPage(); },
                           [this] { FirstPage(); }, [this] { LastPage(); }};
    if (!LeafByKey(keys, LeafingKeys, leafing, code)) {
        for (int tab = 0; tab < TabCount; ++tab)
            if (MatchHotkey(keys[size_t(hkSpellBookFirst + tab)], code) &&
                FTabButtons[size_t(tab)]->Visible())
                SelectTab(tab);
        for (int slot = 0; slot < SlotsPerOpening; ++slot)
            if (MatchHotkey(keys[size_t(hkSpellBookSpell1 + slot)], code))
                ChooseSpell(slot);
    }
    key = code;
}

// The hover frame takes the colour of the unit's owner, and is drawn only for a unit.
void TSpellSelectDialog::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    TBookWindow::Draw(target, bounds);
    // The spells lie on the open pages only.
    if (Stage() != BookStages - 1)
        return;
    const int count = SpellCount();
    for (int slot = 0; slot < SlotsPerOpening; ++slot) {
        const int index = FPage * RowsPerPage + slot;
        if (index >= count)
            break;
        DrawSpell(target, bounds, slot, (*CurrentSpells())[index]);
    }
    if (FHoverIndex >= 0 && FUnit) {
        const Win32::RECT r = SlotHotRect(FHoverIndex - FPage * RowsPerPage);
        Gfx::FrameRect(target, bounds.left + r.left, bounds.top + r.top, r.right - r.left,
                       r.bottom - r.top, Gfx::PackColor16(OwnerColour(*FUnit)), &bounds);
    }
}

// The icon sits 2 pixels above the anchor, with the frame placed by its hot spot. Rows 0 to 3 of
// the left column hold the name, level, AP and mana. Each text is fitted to its width. The targets
// fill rows 1 and 2 of the right column. Row 3 holds the range (unit level + 2) for a spell with
// ID up to MaskedIDCount, and the battle kind from Phase for a higher ID.
void TSpellSelectDialog::DrawSpell(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds,
                                   int slot, const TSpellInfo& spell) const {
    const Win32::POINT anchor = SlotAnchor(slot);
    const int x = bounds.left + anchor.x, y = bounds.top + anchor.y;
    if (spell.Icon)
        Gfx::DrawSprite(spell.Icon, target, 0, x, y - 2, &bounds);
    if (Gfx::TSprite* frame = CommonSprite(IconFrameSprite))
        Gfx::DrawSprite(frame, target, 0, x - frame->HotSpotX, y - 2 - frame->HotSpotY, &bounds);
    const Gfx::TFont* font = InterfaceFont(TextFont);
    if (!font)
        return;
    const Data2::TSpellPrototype& prototype = *spell.Prototype;
    const int line = font->CellHeight();
    const int textX = x + NameOffsetX, textY = y + NameOffsetY;
    const auto draw = [&](int left, int row, int width, bool red, AnsiString text) {
        font->FitTextToWidth(text, width, -1);
        font->DrawString(target, left, textY + row * line, &bounds,
                         Gfx::PackColor16(red ? CannotCastColour : 0), text);
    };
    draw(textX, 0, NameWidth, false, prototype.Name);
    // Each cost is red only when the unit falls short of that one.
    const GameData::TUnitStats* stats = FUnit ? &FUnit->Effective : nullptr;
    draw(textX, 1, CostWidth, stats && stats->Level() < prototype.MinLevel,
         ClassLib::Format("Level: %d", int(prototype.MinLevel)));
    draw(textX, 2, CostWidth, stats && stats->Value(GameData::ACTIONPOINTS) < prototype.APCost,
         ClassLib::Format("AP: %d", int(prototype.APCost)));
    draw(textX, 3, CostWidth, stats && stats->Value(GameData::MANA) < prototype.ManaCost,
         ClassLib::Format("Mana: %d", int(prototype.ManaCost)));
    // The targets take the two rows above the range, cut with dots past them.
    const int targetX = textX + TargetOffsetX;
    AnsiString targets = font->WrapText(TargetWidth, TargetText(prototype.TargetFlags));
    font->FitTextToHeight(targets, TargetWidth, -1, 2 * line);
    font->DrawString(target, targetX, textY + line, &bounds, 0, targets);
    const AnsiString last =
        prototype.ID <= GameData::MaskedIDCount
            ? ClassLib::Format("Range: %d", FUnit ? FUnit->Effective.Level() + 2 : 0)
            : AnsiString("Kind: ") + BattleKindName(prototype.Phase);
    draw(targetX, 3, TargetWidth, false, last);
}

} // namespace Main
