// The town's merchants: visiting one, its panel for the selected unit, carrying out the
// purchases, and closing it again.
#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/GfxRects.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteList.h"
#include "game/world/cities/City.h"
#include "game/world/data/GlobalData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "ui/game/Game.h"
#include "ui/game/UnitDrawing.h"
#include "ui/screens/CityArt.h"
#include "ui/screens/CityWindow.h"

#include "game/session/town/TownRules.h"
#include "ui/screens/FaceControl.h"
#include "ui/widgets/MenuButtons.h"
#include "ui/widgets/SpriteScrollBar.h"
#include "ui/widgets/WidgetArt.h"

#include <algorithm>

namespace Main {

namespace {

using GameData::TCity;
using GameData::TUnit;

// The merchant view's controls.
constexpr int PriceX = 229, PriceY = 86, MerchantButtonY = 125, BuyX = 614;
// Top-left corner of the spell, skill and ability lists.
constexpr int ListX = 25, ListY = 172;
// The inn's hire grid: centred on x 400.
constexpr int HireColumns = 7, HireCellWidth = 104, HireCellHeight = 140, HireRows = 2;
// The hire scroll bar is 15 by 260 pixels, its top level with the grid.
constexpr int HireY = 175, HireBarWidth = 15, HireBarHeight = 260;
// 400 - 7 * 104 / 2 = 400 - 364 = 36, the grid's left edge.
constexpr int HireX = 400 - HireColumns * HireCellWidth / 2;
// The width MakeScrollBar gives every bar; the hire bar is resized after it is made.
constexpr int ScrollBarWidth = 15;
// Interface fonts of the merchant view.
constexpr int ButtonFont = 1, PriceFont = 0;
// Outline around the hire candidate's cell, packed to 565 when drawn.
constexpr uint32_t ChosenOutline = 0xC0C0C0;
// The CreatureType that the inn sells drinks to.
constexpr int HumanKind = 1;

// Each button is created hidden, with the button font for all four states and sized to its
// background; UpdatePanels decides later when it shows.
TMenuButton* MakeButton(TCityWindow* window, int x, int y) {
    auto* button = new TMenuButton(window, window);
    button->SetPosition(x, y);
    Gfx::TFont* font = InterfaceFont(ButtonFont);
    button->SetFonts(font, font, font, font);
    button->SetBackground(CommonSprite(csMenuButton));
    button->AutoSize();
    button->Hide();
    return button;
}

// The text fills the button's background when it has one.
void SetButtonText(TMenuButton* button, const ClassLib::AnsiString& text) {
    button->SetText(text);
    // Without the background sprite the button is sized to its text instead.
    if (CommonSprite(csMenuButton)) {
        button->CenterTextHorizontally();
        button->CenterTextVertically();
    } else {
        button->AutoSize();
    }
}

// Takes the bar's sprites from consecutive common slots starting at csFirstScrollPart. When the up
// arrow or thumb sprite is missing, their heights fall back to 16 and 20. The bar starts hidden at
// the hire bar's size.
TSpriteScrollBar* MakeScrollBar(TCityWindow* window) {
    std::array<Gfx::TSprite*, ScrollBarSpriteCount> sprites{};
    for (int part = 0; part < ScrollBarSpriteCount; ++part)
        sprites[size_t(part)] = CommonSprite(csFirstScrollPart + part);
    const Gfx::TSprite* arrow = sprites[sbsUpNormal];
    const Gfx::TSprite* thumb = sprites[sbsThumbNormal];
    auto* bar = new TSpriteScrollBar(window, DXWin::sbVertical, arrow ? arrow->Height : 16,
                                     thumb ? thumb->Height : 20);
    bar->SetSprites(sprites);
    bar->SetSize(ScrollBarWidth, HireBarHeight);
    bar->Hide();
    return bar;
}

// Room left for a pool to fill: its level value less its current value.
int32_t Missing(const TUnit& unit, GameData::TUnitStat pool) {
    // Clamped at 0, so an over-full pool counts as needing nothing. For example, a level value of
    // 30 and a current value of 22 give 8.
    return std::max(0, unit.Effective.AtLevel(pool) - unit.Effective.Value(pool));
}

// Keeps the offers whose entry the test admits, in their order.
template <typename TAdmit>
void DropOffers(TOfferTable& offers, TAdmit admit) {
    // Compacts in place without changing order. For example, offers at indices 2, 5, 9 with 5
    // refused leave 2, 9 and a Count of 2. Slots past Count keep stale copies.
    int kept = 0;
    for (int i = 0; i < offers.Count; ++i)
        if (admit(offers.Offers[size_t(i)].Index))
            offers.Offers[size_t(kept++)] = offers.Offers[size_t(i)];
    offers.Count = kept;
}

} // namespace

// Builds the merchant view's controls once, all hidden. The price label is disabled and so only
// shows text. The merchant and buy buttons read OpenMerchant when clicked, so one pair of buttons
// serves every merchant.
void TCityWindow::CreateMerchantControls() {
    PriceLabel = MakeButton(this, PriceX, PriceY);
    PriceLabel->Disable();
    PriceLabel->SetFont(InterfaceFont(PriceFont));
    MerchantButton = MakeButton(this, PriceX, MerchantButtonY);
    MerchantButton->OnClick = [this](DXWin::TDXControl*) {
        switch (OpenMerchant) {
        case omInn:
            TryBuyDrink();
            break;
        case omMage:
            TryRestoreMana();
            break;
        case omHerbalist:
            TryHeal();
            break;
        default:
            break; // the battlemaster sells no morale
        }
    };
    BuyButton = MakeButton(this, BuyX, MerchantButtonY);
    BuyButton->OnClick = [this](DXWin::TDXControl*) {
        switch (OpenMerchant) {
        case omInn:
            TryHire();
            break;
        case omMage:
            TryBuySpell();
            break;
        case omBattleMaster:
            TryTrainSkill();
            break;
        case omHerbalist:
            TryBuyAbility();
            break;
        default:
            break;
        }
    };

    // A 7-by-2 grid of 104-by-140 cells, 728 by 280 pixels, at 36, 175. Drawing and clicks go back
    // to DrawHireCell and HireGridMouseDown.
    HireGrid = new TFaceControl(this, this, DXWin::csEnabled);
    HireGrid->ColumnCount = HireColumns;
    HireGrid->RowCount = HireRows;
    HireGrid->VisibleRowCount = HireRows;
    HireGrid->CellWidth = HireCellWidth;
    HireGrid->CellHeight = HireCellHeight;
    HireGrid->SetPosition(HireX, HireY);
    HireGrid->SetSize(HireColumns * HireCellWidth, HireRows * HireCellHeight);
    HireGrid->OnDrawCell = [this](int row, int column, const Win32::RECT& rect,
                                  Win32::IDirectDrawSurface7* target) {
        DrawHireCell(row, column, rect, target);
    };
    HireGrid->OnMouseDown = [this](int button, DXWin::TShiftState, int x, int y) {
        HireGridMouseDown(button, x, y);
    };
    HireScrollBar = MakeScrollBar(this);
    // The bar overlaps the grid's last 7 pixels: 36 + 728 - 7 = 757.
    HireScrollBar->SetPosition(HireX + HireColumns * HireCellWidth - 7, HireY);
    HireScrollBar->SetSize(HireBarWidth, HireBarHeight);
    HireGrid->ScrollBar = HireScrollBar;
    HireGrid->Hide();

    // Each list gets a scroll bar of its own.
    const auto makeList = [this](uint8_t mode) {
        TSpriteScrollBar* bar = MakeScrollBar(this);
        auto* list = new TSpellListBox(this, TSpellListBox::Width, mode, TSpellListBox::Rows, bar);
        list->SetPosition(ListX, ListY);
        list->Hide();
        return list;
    };
    SpellList = makeList(slSpells);
    SkillList = makeList(slSkills);
    AbilityList = makeList(slSkills);
}

// The town being visited, as the session reports it; null without a scenario.
GameData::TCity* TCityWindow::EnteredTown() const {
    return FScenario ? GameSession::VisitedTown(*FScenario) : nullptr;
}

// The old picture is released before the new one is acquired, so repeated visits hold one of each.
// A zero ID leaves the pointer null. The merchant's portrait is replaced only when portrait is
// set.
void TCityWindow::TakeBuildingPictures(const GameData::TMerchant& merchant, bool portrait) {
    Gfx::TSpriteList& library = FScenario->SpriteLibrary;
    library.ReleaseSpriteByPointer(BuildingPicture);
    BuildingPicture =
        merchant.PictureID != 0 ? library.TryAcquireSprite(merchant.PictureID) : nullptr;
    if (!portrait)
        return;
    library.ReleaseSpriteByPointer(MerchantPicture);
    MerchantPicture = merchant.Value3 != 0 ? library.TryAcquireSprite(merchant.Value3) : nullptr;
}

// The pointers are cleared in every case, so none outlives its library.
void TCityWindow::ReleaseBuildingPictures() {
    // Once the game has let its scenario go, the pictures went with its library.
    if (FScenario && FGame.Scenario.get() == FScenario) {
        FScenario->SpriteLibrary.ReleaseSpriteByPointer(BuildingPicture);
        FScenario->SpriteLibrary.ReleaseSpriteByPointer(MerchantPicture);
    }
    BuildingPicture = MerchantPicture = nullptr;
}

// False without a scenario; otherwise the session's answer.
bool TCityWindow::VisitMerchant(int32_t building) {
    return FScenario && GameSession::VisitMerchant(*FScenario, building, this);
}

// Buildings up to omHerbalist open a panel, so this relies on the merchant IDs' order. On a
// machine with no local player only OpenMerchant changes. The inn starts at the first candidate
// with its scroll at the top; the list merchants start at their first row.
void TCityWindow::MerchantVisited(int32_t building) {
    const TCity* town = EnteredTown();
    const GameData::TMerchant* merchant = town ? GameSession::MerchantOf(*town, building) : nullptr;
    // An open merchant stays as it is shown.
    if (!merchant || building == OpenMerchant)
        return;
    const bool opensPanel = building <= omHerbalist;
    if (opensPanel)
        OpenMerchant = building;
    if (!LocalPlayer())
        return;
    // A house shows its picture beside the open merchant's portrait.
    TakeBuildingPictures(*merchant, opensPanel);
    switch (building) {
    case omInn:
        HireCandidate = 0;
        HireScrollBar->SetPositionValue(0);
        HireScrollBar->UpdatePosition(false);
        RefreshInnPanel();
        break;
    case omMage:
    case omBattleMaster:
    case omHerbalist: {
        TSpellListBox* list = building == omMage           ? SpellList
                              : building == omBattleMaster ? SkillList
                                                           : AbilityList;
        list->SetTopRow(0);
        list->SetSelection(0);
        RefreshMerchantPanel();
        break;
    }
    default:
        break;
    }
    // The panels are shown and the backdrop repainted only after the panel's contents are set.
    UpdatePanels();
    PaintBackdrop();
}

// OpenMerchant is cleared first, so the repaint, the layout and the visibility pass all see the
// merchant as closed.
void TCityWindow::CloseMerchant() {
    OpenMerchant = omNone;
    ReleaseBuildingPictures();
    PaintBackdrop();
    LayOutPanels();
    UpdatePanels();
}

// The IDs are passed on as unsigned values; false without a scenario.
bool TCityWindow::ApplyPurchase(int32_t kind, int32_t unitID, int32_t player, int32_t item) {
    return FScenario && GameSession::MakePurchase(*FScenario, uint32_t(kind), uint32_t(unitID),
                                                  uint32_t(player), uint32_t(item), this);
}

// Refreshes the panel that the purchase changed and then announces it. A hire can shrink the
// civilians, so the candidate is pulled back: with 3 civilians and candidate 2, a hire leaves 2
// and the candidate becomes 1. Any other kind refreshes the herbalist.
void TCityWindow::PurchaseMade(uint32_t kind) {
    const TCity* town = EnteredTown();
    if (!town || !LocalPlayer())
        return;
    switch (kind) {
    case GameData::pkHireUnit:
    case GameData::pkBuyDrink:
        if (HireCandidate >= town->Civilians.Count())
            HireCandidate = std::max(0, town->Civilians.Count() - 1);
        RefreshInnPanel();
        break;
    case GameData::pkRestoreMana:
    case GameData::pkBuySpell:
        RefreshMagePanel();
        break;
    case GameData::pkTrainSkill:
        RefreshBattleMasterPanel();
        break;
    default:
        RefreshHerbalistPanel();
        break;
    }
    FGame.ShowMessage(GameSession::PurchaseDoneMessage(kind));
    UpdatePanels();
}

// Sets visibility from OpenMerchant alone, so it can be called after any change. The unit
// containers show only with no merchant open.
void TCityWindow::UpdatePanels() {
    const bool open = OpenMerchant != omNone;
    for (size_t i = 0; i < Containers.size(); ++i)
        if (Containers[i])
            // Civilians reach the player only through the inn's hire grid.
            Containers[i]->SetVisible(!open && i != size_t(cpnCivilians - 1));
    // The battlemaster shows no price and no merchant button, only its list and the buy button.
    const bool withPrice = open && OpenMerchant != omBattleMaster;
    PriceLabel->SetVisible(withPrice);
    MerchantButton->SetVisible(withPrice);
    BuyButton->SetVisible(open);
    HireGrid->SetVisible(OpenMerchant == omInn);
    // The bar appears only when the inn has more rows than the two on view.
    HireScrollBar->SetVisible(OpenMerchant == omInn && HireGrid->RowCount > HireRows);
    SpellList->SetVisible(OpenMerchant == omMage);
    SkillList->SetVisible(OpenMerchant == omBattleMaster);
    AbilityList->SetVisible(OpenMerchant == omHerbalist);
    if (GoldDisplay) {
        GoldDisplay->SetVisible(open);
        GoldDisplay->SetHint("Your gold");
        GoldDisplay->SetText(ClassLib::IntToStr(ShownGold()));
    }
    if (LeaveButton) {
        static const char* const hints[] = {"Leave inn", "Leave mage", "Leave battlemaster",
                                            "Leave herbalist"};
        // The hints are indexed by OpenMerchant, so omInn to omHerbalist must be 0 to 3.
        LeaveButton->SetHint(open ? hints[OpenMerchant] : "Leave town");
    }
}

// Shows 0 when there is no current player.
int64_t TCityWindow::ShownGold() const {
    const GameData::TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr;
    return player ? player->Gold : 0;
}

void TCityWindow::RefreshMerchantPanel() {
    switch (OpenMerchant) {
    case omInn:
        RefreshInnPanel();
        break;
    case omMage:
        RefreshMagePanel();
        break;
    case omBattleMaster:
        RefreshBattleMasterPanel();
        break;
    case omHerbalist:
        RefreshHerbalistPanel();
        break;
    default:
        break;
    }
}

// A drink is offered only to a selected unit of HumanKind for which Offers gives a price;
// otherwise the label shows "0" and the button is disabled. Hiring is enabled whenever there are
// civilians.
void TCityWindow::RefreshInnPanel() {
    const TCity* town = EnteredTown();
    if (!town)
        return;
    const TUnit* unit = SelectedUnit();
    int64_t price = 0;
    const bool human = unit && unit->Prototype && unit->Prototype->CreatureType == HumanKind &&
                       Offers(GameData::pkBuyDrink, *unit, price);
    PriceLabel->SetHint("Price for one beer");
    SetButtonText(PriceLabel, human ? ClassLib::IntToStr(price) : "0");
    MerchantButton->SetHint("Buy drink to selected unit");
    SetButtonText(MerchantButton, "Buy drink");
    MerchantButton->SetEnabled(human);

    const int count = town->Civilians.Count();
    // The row count is the number of civilians divided by 7 and rounded up, but never below 2. For
    // example, 15 civilians give 3 rows and a scroll range of 0 to 1; 0 to 14 civilians give 2
    // rows and no scrolling.
    HireGrid->RowCount = std::max(HireRows, count > 0 ? (count - 1) / HireColumns + 1 : 0);
    if (HireGrid->RowCount > HireRows) {
        HireScrollBar->SetRange(0, HireGrid->RowCount - HireRows);
        HireScrollBar->UpdatePosition(false);
    }
    // Keeps the candidate on an existing civilian, or at 0 when there is none.
    HireCandidate = std::clamp(HireCandidate, 0, std::max(0, count - 1));
    BuyButton->SetHint("Hire selected unit");
    SetButtonText(BuyButton, "HIRE");
    BuyButton->SetEnabled(count > 0);
}

// Mana can be restored only for a selected unit that has a mana pool and is missing some of it.
// The spell offers are rebuilt from the town's prices on each refresh and filtered to spells the
// game has.
void TCityWindow::RefreshMagePanel() {
    const TCity* town = EnteredTown();
    if (!town)
        return;
    const TUnit* unit = SelectedUnit();
    int64_t price = 0;
    const bool refill = unit && unit->Effective.AtLevel(GameData::MANA) > 0 &&
                        Missing(*unit, GameData::MANA) > 0 &&
                        Offers(GameData::pkRestoreMana, *unit, price);
    PriceLabel->SetHint("Price for restoring mana");
    SetButtonText(PriceLabel, refill ? ClassLib::IntToStr(price) : "0");
    MerchantButton->SetHint("Restore mana of selected unit");
    SetButtonText(MerchantButton, "BUY MANA");
    MerchantButton->SetEnabled(refill);

    BuildOffers(town->Mage.SpellPrices, SpellOffers);
    // Only spells the game knows can be shown and learnt.
    DropOffers(SpellOffers, [](int index) {
        return GameData::TMageMerchant::GetSpellPrototype(index) != nullptr;
    });
    SpellList->SetOffers(this, &SpellOffers, unit, ShownGold());
    BuyButton->SetHint("Buy selected spell");
    SetButtonText(BuyButton, "BUY");
    BuyButton->SetEnabled(SpellOffers.Count > 0);
}

void TCityWindow::RefreshBattleMasterPanel() {
    const TCity* town = EnteredTown();
    if (!town)
        return;
    // No morale is sold; the two controls stay hidden while the battlemaster is open.
    PriceLabel->SetHint("Price for restoring morale to 50");
    SetButtonText(PriceLabel, "0");
    MerchantButton->SetHint("Restores morale to level of 50");
    SetButtonText(MerchantButton, "BALANCE");
    // Disabled as well as hidden, so no click can reach it.
    MerchantButton->Disable();

    BuildOffers(town->BattleMaster.SkillPrices, SkillOffers);
    DropOffers(SkillOffers, [](int index) {
        return GameData::TBattleMasterMerchant::GetSkillPrototype(index) != nullptr;
    });
    SkillList->SetOffers(this, &SkillOffers, SelectedUnit(), ShownGold());
    BuyButton->SetHint("Train selected skill");
    SetButtonText(BuyButton, "BUY");
    BuyButton->SetEnabled(SkillOffers.Count > 0);
}

// Healing is offered only to a selected unit that is missing hit points. The ability offers are
// rebuilt from the herbalist's prices and filtered on each refresh.
void TCityWindow::RefreshHerbalistPanel() {
    const TCity* town = EnteredTown();
    if (!town)
        return;
    const TUnit* unit = SelectedUnit();
    int64_t price = 0;
    const bool heal = unit && Missing(*unit, GameData::HITPOINTS) > 0 &&
                      Offers(GameData::pkHealWounds, *unit, price);
    PriceLabel->SetHint("Price for healing wounds");
    SetButtonText(PriceLabel, heal ? ClassLib::IntToStr(price) : "0");
    MerchantButton->SetHint("Heal wounds of selected unit");
    SetButtonText(MerchantButton, "HEAL");
    MerchantButton->SetEnabled(heal);

    BuildOffers(town->Herbalist.AbilityPrices, AbilityOffers);
    DropOffers(AbilityOffers, [](int index) {
        return GameData::TBattleMasterMerchant::GetSkillPrototype(index) != nullptr;
    });
    AbilityList->SetOffers(this, &AbilityOffers, unit, ShownGold());
    BuyButton->SetHint("Buy selected ability");
    SetButtonText(BuyButton, "BUY");
    BuyButton->SetEnabled(AbilityOffers.Count > 0);
}

// Resets the table, then turns each positive price into an offer with its slot index, in slot
// order. For example, prices 0, 120, 0, 80 give offers {1, 120} and {3, 80} and a Count of 2.
void TCityWindow::BuildOffers(const std::array<uint32_t, 64>& prices, TOfferTable& offers) {
    offers = {};
    for (size_t index = 0; index < prices.size(); ++index) {
        // Stored unsigned: a price past the signed range is no offer either.
        const auto price = int32_t(prices[index]);
        if (price > 0)
            offers.Offers[size_t(offers.Count++)] = {int32_t(index), price};
    }
}

void TCityWindow::DrawHireCell(int row, int column, const Win32::RECT& rect,
                               Win32::IDirectDrawSurface7* target) {
    const TCity* town = EnteredTown();
    // Cells are numbered row by row: row 1, column 3 is civilian 10.
    const int index = row * HireColumns + column;
    if (!town || index >= town->Civilians.Count())
        return;
    const TUnit* unit = town->Civilians[index];
    const GameData::TPlayer* owner = town->GetUnitPlayer(*unit);
    // Level times price per level, computed in 64 bits: level 4 at 25 per level shows 100.
    const int64_t price = int64_t(unit->Effective.Level()) * unit->Effective.PricePerLevel();
    // The cell is framed with the owner's player sprite, or with no frame when there is no owner.
    DrawUnitFace(owner ? owner->GetPlayerSprite() : nullptr, nullptr, unit,
                 InterfaceFont(PriceFont), ClassLib::IntToStr(price), ufPortrait | ufAvailable,
                 rect, target);
    if (index == HireCandidate)
        Gfx::FrameRect(target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       Gfx::PackColor565(ChosenOutline), nullptr);
}

// A left click picks the civilian to hire and refreshes the inn. A right click opens that
// civilian's sheet at the screen position of the click. Points beyond the last civilian are
// ignored.
void TCityWindow::HireGridMouseDown(int button, int x, int y) {
    const TCity* town = EnteredTown();
    int row = -1, column = -1;
    if (!town || !HireGrid->HitTest(x, y, row, column))
        return;
    const int index = row * HireColumns + column;
    if (index < 0 || index >= town->Civilians.Count())
        return;
    if (button == DXWin::mbLeft) {
        HireCandidate = index;
        RefreshInnPanel();
    } else if (button == DXWin::mbRight) {
        const Win32::POINT at = HireGrid->LocalToScreen({x, y});
        FGame.ShowUnitSheet(town->Civilians[index], at.x, at.y);
    }
}

} // namespace Main
