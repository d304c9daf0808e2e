// The town's merchants on the tiny world, headless: a red group stands in its own town
// with all four merchants open for business and three civilians for hire. Purchases go
// through the buttons' checks, are posted, and come back through the executor.
#include "engine/graphics/SpriteList.h"
#include "game/script/Conversation.h"
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/units/Unit.h"
#include "tests/support/RawAction.h"
#include "tests/ui/game/GameFixture.h"
#include "ui/screens/CityWindow.h"
#include "ui/screens/FaceControl.h"
#include "ui/widgets/MenuButtons.h"
#include "ui/widgets/SpriteScrollBar.h"

#include <algorithm>
#include <functional>

namespace {

using namespace GameData;
using Main::TCityWindow;

// The villager has creature type 1 and the beast type 2. Only the villager's prototype gets the
// learnable spell and skill masks, so the beast is the unit that no ability fits.
constexpr int VillagerID = 5, BeastID = 6; // a human and a creature of another kind
// Spell and StrangeSpell are added with 1 and HighSpell with 3, and the refusal cases expect
// HighSpell to be above the unit's level. StrangeSpell is missing from the villager's learnable
// mask, so it is the spell the unit cannot learn.
constexpr int Spell = 1, HighSpell = 2, StrangeSpell = 3;
// These numbers are looked up in the skill table, apart from the spells that use the same numbers.
// Skill is sold by the battlemaster and Ability by the herbalist.
constexpr int Skill = 1, Ability = 2;

// Public: the case tables' steps reach the town and the window through the fixture.
class CityMerchantsTest : public GameTest {
public:
    // Builds the data, a red town with its four merchants enabled and three civilians, and a red
    // group of one villager and one beast. It then makes the headless window, puts player 0 on
    // turn at this machine, enters the group into the town and selects the villager. Every test
    // starts from this state.
    CityMerchantsTest() {
        // Both prototypes get the same stats. The hire price of 15 per civilian and the full mana
        // of 20 and hit points of 30 are the figures the purchase cases expect.
        for (const auto& [id, kind] : {std::pair{VillagerID, 1}, std::pair{BeastID, 2}}) {
            Data2::TUnitPrototype& prototype = Data.AddUnitPrototype(id, "Townsfolk");
            TUnitStats& stats = prototype.Stats;
            TestSupport::SetStat(stats, HITPOINTS, 30);
            TestSupport::SetStat(stats, MANA, 20);
            TestSupport::SetStat(stats, ACTIONPOINTS, 10);
            // The hire cases expect each civilian to cost exactly 15. For example, three hires
            // take 45 of the 1000 gold.
            stats.PricePerLevel() = 15;
            prototype.CreatureType = int16_t(kind);
            if (id == VillagerID) {
                stats.LearnableSpells = MaskBit(Spell) | MaskBit(HighSpell);
                stats.LearnableSkills = MaskBit(Skill) | MaskBit(Ability);
            }
        }
        Data.AddSpell(Spell, 1);
        Data.AddSpell(HighSpell, 3);
        Data.AddSpell(StrangeSpell, 1);
        Data.AddSpell(64 + Ability, 1); // shown beside the herbalist's ability
        for (const int id : {Skill, Ability}) {
            Data2::TSkillPrototype& skill = Data.AddSkill(id, 1);
            skill.PermanentDelta.Skills = MaskBit(id);
            // Training Skill costs 4 action points and Ability costs none. The skill case expects
            // 10 - 4 = 6 left, and draining 7 leaves 3, too few for Skill.
            skill.APCost = id == Skill ? 4 : 0;
        }

        // The first argument is the owner: a later test makes the town green's by setting Owner to
        // 2.
        Town = World->AddCity(0, 8, 8);
        // Custom1 and Custom2 stay disabled here, so tests that visit a house enable it
        // themselves.
        for (TMerchant* merchant : Merchants())
            merchant->Enabled = 1;
        Town->Innkeeper.BeerPrice = 5;
        // Mana is priced per missing point: the purchase case drains 7 for 7 × 3 = 21, and the
        // panel test drains 4 for a label of 12.
        Town->Mage.ManaPrice = 3;
        // Each purchase case spends exactly the price listed here, so Prices must put each id in
        // the slot BuildOffers reads for it.
        Town->Mage.SpellPrices = Prices({{Spell, 50}, {HighSpell, 60}, {StrangeSpell, 70}});
        Town->BattleMaster.SkillPrices = Prices({{Skill, 40}});
        // Healing is priced per missing hit point: 10 × 2 = 20 in the purchase case and 3 × 2 = 6
        // in the panel test.
        Town->Herbalist.HealPrice = 2;
        Town->Herbalist.AbilityPrices = Prices({{Ability, 30}});
        for (int i = 0; i < 3; ++i)
            Civilians.push_back(Town->AddCivilian(TestSupport::MakeUnit(VillagerID), true, false));
        TGroup* group = World->AddGroup(0, 2, 2);
        // The customer is added first and the beast second. When the customer is removed, the
        // reselection test expects the beast to become the selected unit.
        Customer = group->AddUnit(TestSupport::MakeUnit(VillagerID), true, false);
        Beast = group->AddUnit(TestSupport::MakeUnit(BeastID), true, false);
        TakeWorld();

        DXApp::Application = nullptr; // headless: a modal window returns at once
        // Game->TownWindow owns the window; Window is only a raw pointer into it, valid for the
        // whole test.
        auto window = std::make_unique<TCityWindow>(&Windows, *Game);
        Window = window.get();
        Game->TownWindow = std::move(window);
        Window->SetScenario(&Scenario());
        // Player 0 is local, on turn and viewing, so its posts go through this screen. Tests
        // switch it to ptRemote to see how a purchase or visit from another machine behaves.
        Player(0).Type = ptLocal;
        Player(1).Type = ptRemote;
        Scenario().CurrentPlayerIndex = 0;
        Scenario().CurrentPlayer = &Player(0);
        Scenario().SetViewingPlayer(&Player(0));
        Player(0).SelectObject(group);
        // What entering does on every machine; the screen only shows it.
        Town->EnterGroup(*group);
        // Show only queues the window; ProcessRequests makes it visible before a unit is selected
        // on it.
        Window->Show();
        Windows.ProcessRequests();
        // Selecting the customer makes every panel price and check against it until a test selects
        // another unit.
        Window->SelectUnit(Customer);
    }

    // The order matches the building numbers 0 to 3 that Visit and OpenMerchant use: inn, mage,
    // battlemaster, herbalist.
    std::vector<TMerchant*> Merchants() {
        return {&Town->Innkeeper, &Town->Mage, &Town->BattleMaster, &Town->Herbalist};
    }
    // Ids are 1-based and slots 0-based, so {{Spell, 50}} writes prices[0] = 50. Slots left at 0
    // are the ones BuildOffers leaves out.
    static TPriceTable Prices(std::initializer_list<std::pair<int, uint32_t>> items) {
        TPriceTable prices{};
        for (const auto& [id, price] : items)
            prices[size_t(id - 1)] = price;
        return prices;
    }
    // Executes what the player on turn has posted, and the reports that follow.
    void Run() {
        // Execution can post further actions or reports, so this loops until the current player
        // has nothing pending, not just once.
        while (Scenario().CurrentPlayer->HasPendingAction())
            Game->ExecuteAction();
    }
    void Visit(int building) {
        // The visit goes through the posted action and the executor, the same way a building
        // button's click does.
        Player(0).PostAction(false, RawAction(acVisitMerchant, uint32_t(building)));
        Run();
    }
    void Click(const DXWin::TDXControl& control) {
        const Win32::RECT rect = control.GetScreenRect();
        // Clicks the centre of the control's screen rectangle, using integer halves, so the hit
        // lands inside even a thin button.
        ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    const ClassLib::AnsiString& LastMessage() const {
        // The static empty string lets the check compare against an expected message, and fail,
        // even when no message was ever shown.
        static const ClassLib::AnsiString none;
        return Game->Messages().empty() ? none : Game->Messages().back();
    }

    TCity* Town = nullptr;
    TCityWindow* Window = nullptr;
    TUnit* Customer = nullptr;
    TUnit* Beast = nullptr;
    std::vector<TUnit*> Civilians;
};

// Each merchant's sale is checked at both edges. One gold short must show the refusal, post
// nothing and leave the state digest unchanged. Exactly the price must go through, leave zero gold
// and deliver the purchase.
TEST_F(CityMerchantsTest, EachPurchaseIsRefusedOneGoldShortAndMadeWithExactlyItsPrice) {
    struct Case {
        const char* Name;
        int Building;
        std::function<void(CityMerchantsTest&)> Prepare;
        bool BuyButton; // else the merchant's own button
        int32_t Price;
        const char* Short;
        const char* Done;
        // Checks that the purchase really took effect, beyond the gold and message checks.
        std::function<bool(CityMerchantsTest&)> Bought;
    };
    // The prices follow from the fixture: hire 15, drink 5, mana 7 × 3, spell 50, skill 40, heal
    // 10 × 2, ability 30.
    const Case cases[] = {
        {"hire", 0, [](CityMerchantsTest& t) { t.Window->HireCandidate = 1; }, true, 15,
         "Not enough gold to hire unit", "Unit hired",
         [](CityMerchantsTest& t) { return t.Town->IsOtherUnit(*t.Civilians[1]); }},
        {"drink", 0, nullptr, false, 5, "Not enough gold to buy drink", "Drink bought",
         [](CityMerchantsTest& t) { return t.Customer->Effects.Count() == 1; }},
        {"mana", 1, [](CityMerchantsTest& t) { t.Customer->AddMana(-7); }, false, 21,
         "Not enough gold to restore mana", "Mana restored",
         [](CityMerchantsTest& t) { return t.Customer->Effective.Value(MANA) == 20; }},
        {"spell", 1, [](CityMerchantsTest& t) { t.Window->SpellList->SetSelection(0); }, true, 50,
         "Not enough gold to buy spell", "Spell bought",
         [](CityMerchantsTest& t) { return t.Customer->KnowsSpell(Spell); }},
        {"skill", 2, nullptr, true, 40, "Not enough gold to train skill", "Skill trained",
         [](CityMerchantsTest& t) {
             // Trained skills are charged in action points as well as gold: 10 at the start minus
             // an APCost of 4.
             return t.Customer->HasSkill(Skill) && t.Customer->Effective.Value(ACTIONPOINTS) == 6;
         }},
        {"heal", 3, [](CityMerchantsTest& t) { t.Customer->AddHitPoints(-10); }, false, 20,
         "Not enough gold to heal wounds", "Unit healed",
         [](CityMerchantsTest& t) { return t.Customer->Effective.Value(HITPOINTS) == 30; }},
        {"ability", 3, nullptr, true, 30, "Not enough gold to buy ability", "Ability obtained",
         [](CityMerchantsTest& t) { return t.Customer->HasSkill(Ability); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Closing first makes every case open its merchant from none, whatever the case before
        // left open.
        Window->CloseMerchant();
        Visit(c.Building);
        ASSERT_EQ(Window->OpenMerchant, c.Building);
        if (c.Prepare)
            c.Prepare(*this);
        // The prepare step can change what the panel offers: with full mana or no wounds the
        // merchant's button is disabled. So the panel is refreshed before the button is checked.
        Window->RefreshMerchantPanel();
        const Main::TMenuButton& button =
            c.BuyButton ? *Window->BuyButton : *Window->MerchantButton;
        ASSERT_TRUE(button.Visible());
        ASSERT_TRUE(button.Enabled());

        // For example, the drink case sets 4 gold, so the price check alone decides the refusal.
        Player(0).Gold = c.Price - 1;
        const uint64_t before = TestSupport::StateDigest(Scenario());
        Click(button);
        EXPECT_EQ(LastMessage(), c.Short);
        EXPECT_FALSE(Player(0).HasPendingAction());
        // The digest covers the whole scenario, so a refused click must change no gold, unit or
        // town state at all.
        EXPECT_EQ(TestSupport::StateDigest(Scenario()), before);

        Player(0).Gold = c.Price;
        Click(button);
        Run();
        EXPECT_EQ(LastMessage(), c.Done);
        // Zero left proves the charge was exactly the price, not more and not less.
        EXPECT_EQ(Player(0).Gold, 0);
        EXPECT_TRUE(c.Bought(*this));
        EXPECT_EQ(Window->OpenMerchant, c.Building) << "the merchant stays open";
    }
}

// Each case sets gold so that only the expected check can fail first. With 0 gold the expected
// reason must come before the gold check; with 1000 gold the gold check passes and the reason is a
// later one.
TEST_F(CityMerchantsTest, TheFirstFailingCheckNamesTheReason) {
    struct Case {
        const char* Name;
        int Building;
        int Row;
        std::function<void(CityMerchantsTest&)> Prepare;
        std::function<void(TCityWindow&)> Try;
        int32_t Gold;
        const char* Message;
    };
    // In this order: each case keeps what the ones before did to the unit.
    const Case cases[] = {
        {"a known spell while short of gold", 1, 0,
         [](CityMerchantsTest& t) { t.Customer->LearnSpell(Spell); },
         [](TCityWindow& w) { w.TryBuySpell(); }, 0, "Unit already knows this spell"},
        {"a spell the unit cannot learn", 1, 2, nullptr, [](TCityWindow& w) { w.TryBuySpell(); }, 0,
         "Unit can't learn this spell"},
        {"a spell above the unit's level", 1, 1, nullptr, [](TCityWindow& w) { w.TryBuySpell(); },
         0, "Unit hasn't level to learn this spell"},
        {"too few action points with gold enough", 2, 0,
         [](CityMerchantsTest& t) { t.Customer->AddActionPoints(-7); },
         [](TCityWindow& w) { w.TryTrainSkill(); }, 1000, "Not enough action points!"},
        {"a known skill", 2, 0, [](CityMerchantsTest& t) { t.Customer->LearnSkill(Skill); },
         [](TCityWindow& w) { w.TryTrainSkill(); }, 0, "Unit already knows this skill"},
        {"an ability for a unit that cannot have it", 3, 0,
         [](CityMerchantsTest& t) { t.Window->SelectUnit(t.Beast); },
         [](TCityWindow& w) { w.TryBuyAbility(); }, 1000, "Unit can't obtain this ability"},
        {"an ability already had", 3, 0,
         [](CityMerchantsTest& t) { t.Customer->LearnSkill(Ability); },
         [](TCityWindow& w) { w.TryBuyAbility(); }, 1000, "Unit already has this ability"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The ability case for the beast changes the selection, so each case reselects the
        // customer first.
        Window->SelectUnit(Customer);
        Window->CloseMerchant();
        Visit(c.Building);
        if (c.Prepare)
            c.Prepare(*this);
        Window->RefreshMerchantPanel();
        Main::TSpellListBox* list = c.Building == 1   ? Window->SpellList
                                    : c.Building == 2 ? Window->SkillList
                                                      : Window->AbilityList;
        // Rows follow ascending id, so mage rows 0, 1 and 2 are Spell, HighSpell and StrangeSpell.
        list->SetSelection(c.Row);
        Player(0).Gold = c.Gold;
        const uint64_t before = TestSupport::StateDigest(Scenario());
        // Try is called directly, skipping the button's enabled state, so the refusal must come
        // from the purchase checks themselves.
        c.Try(*Window);
        EXPECT_EQ(LastMessage(), c.Message);
        EXPECT_FALSE(Player(0).HasPendingAction());
        EXPECT_EQ(TestSupport::StateDigest(Scenario()), before);
    }
}

TEST_F(CityMerchantsTest, PanelsOfferOnlyWhatTheSelectedUnitCanBuy) {
    Visit(0);
    EXPECT_EQ(Window->PriceLabel->Text(), "5");
    EXPECT_TRUE(Window->MerchantButton->Enabled());
    EXPECT_EQ(Window->MerchantButton->Hint(), "Buy drink to selected unit");
    Window->SelectUnit(Beast);
    Window->RefreshInnPanel();
    // The price label shows 0 when the selected unit cannot be served.
    EXPECT_EQ(Window->PriceLabel->Text(), "0") << "no beer for a creature";
    EXPECT_FALSE(Window->MerchantButton->Enabled());
    EXPECT_TRUE(Window->HireGrid->Visible());
    EXPECT_EQ(Window->BuyButton->Text(), "HIRE");

    Window->SelectUnit(Customer);
    Window->CloseMerchant();
    Visit(1);
    // With full mana nothing is owed, so the price is 0 and the button is disabled.
    EXPECT_EQ(Window->PriceLabel->Text(), "0") << "full mana";
    EXPECT_FALSE(Window->MerchantButton->Enabled());
    Customer->AddMana(-4);
    Window->RefreshMagePanel();
    EXPECT_EQ(Window->PriceLabel->Text(), "12");
    EXPECT_TRUE(Window->MerchantButton->Enabled());
    // All three priced spells are listed, including ones the customer cannot learn; the refusal
    // for those comes when buying.
    EXPECT_EQ(Window->SpellList->ItemCount(), 3);
    EXPECT_TRUE(Window->SpellList->Visible());
    EXPECT_FALSE(Window->HireGrid->Visible());

    Window->CloseMerchant();
    Visit(2);
    EXPECT_FALSE(Window->PriceLabel->Visible()) << "the battlemaster sells no morale";
    EXPECT_FALSE(Window->MerchantButton->Visible());
    EXPECT_TRUE(Window->BuyButton->Visible());
    EXPECT_TRUE(Window->SkillList->Visible());
    EXPECT_FALSE(Window->SpellList->Visible());

    Window->CloseMerchant();
    Visit(3);
    EXPECT_EQ(Window->PriceLabel->Text(), "0") << "no wounds";
    EXPECT_FALSE(Window->MerchantButton->Enabled());
    Customer->AddHitPoints(-3);
    Window->RefreshHerbalistPanel();
    EXPECT_EQ(Window->PriceLabel->Text(), "6");

    Window->CloseMerchant();
    // Closing the merchant must hide every shared control, whichever merchant showed them last.
    for (const Main::TMenuButton* control :
         {Window->PriceLabel, Window->MerchantButton, Window->BuyButton})
        EXPECT_FALSE(control->Visible());
    EXPECT_FALSE(Window->AbilityList->Visible());
}

TEST_F(CityMerchantsTest, AMerchantOfferingNothingLeavesBuyDisabled) {
    // The mage prices a spell the game does not have: no row, nothing to buy.
    Town->Mage.SpellPrices = Prices({{40, 10}});
    // An all-zero table prices nothing, so the battlemaster's list is empty.
    Town->BattleMaster.SkillPrices = {};
    Visit(1);
    EXPECT_EQ(Window->SpellList->ItemCount(), 0);
    EXPECT_FALSE(Window->BuyButton->Enabled());
    // With no row selected the direct call must post nothing.
    Window->TryBuySpell();
    EXPECT_FALSE(Player(0).HasPendingAction());

    Window->CloseMerchant();
    Visit(2);
    EXPECT_EQ(Window->SkillList->ItemCount(), 0);
    EXPECT_FALSE(Window->BuyButton->Enabled());
}

// Always hires the last civilian. For 3 civilians: candidate 2 is hired and the choice moves to 1;
// then 1 is hired and the choice moves to 0; then 0 is hired and the choice stays at 0 with nobody
// left.
TEST_F(CityMerchantsTest, HiringTheLastCivilianMovesTheChoiceOntoTheNewLast) {
    Visit(0);
    for (const int expected : {1, 0, 0}) {
        Window->HireCandidate = Town->Civilians.Count() - 1;
        const TUnit* hired = Town->Civilians[Window->HireCandidate];
        Window->TryHire();
        Run();
        EXPECT_EQ(LastMessage(), "Unit hired");
        EXPECT_TRUE(Town->IsOtherUnit(*hired));
        EXPECT_EQ(Window->HireCandidate, expected);
    }
    EXPECT_EQ(Town->Civilians.Count(), 0);
    EXPECT_FALSE(Window->BuyButton->Enabled());
    // Three hires at 15 each: 1000 - 45 = 955.
    EXPECT_EQ(Player(0).Gold, 1000 - 3 * 15);
}

TEST_F(CityMerchantsTest, AVisitorBuysWhatTheScreenOffersInAnotherPlayersTown) {
    // Red's group can still buy in a town another player owns.
    Town->Owner = 2; // green's, at peace with red
    Visit(0);
    Window->TryBuyDrink();
    Run();
    EXPECT_EQ(LastMessage(), "Drink bought");
    EXPECT_EQ(Player(0).GetActionResult(), arDone);
    Window->HireCandidate = 0;
    Window->TryHire();
    Run();
    EXPECT_EQ(LastMessage(), "Unit hired");
    // One drink at 5 and one hire at 15, both charged to the buyer, not the town's owner.
    EXPECT_EQ(Player(0).Gold, 1000 - 5 - 15);
    // Marker holds the owning player's index (the other file marks a blue unit with 1), so 0 makes
    // the hired civilian red's.
    EXPECT_EQ(Civilians[0]->Marker, 0);
}

TEST_F(CityMerchantsTest, ASelectedUnitAConversationTakesAwayIsSelectedNoLonger) {
    Window->EnterCity(Town, nullptr); // the screen shows the town the group stands in
    Window->SelectUnit(Customer);
    Visit(0);
    ASSERT_EQ(Window->SelectedUnit(), Customer);
    ASSERT_TRUE(Window->MerchantButton->Enabled());
    // As a script does while the visit's report runs its conversations: the unit leaves
    // the gate group and the game.
    Town->GateGroup->RemoveUnit(Customer, true, false).reset();
    Customer = nullptr;
    // The report lets the window notice that its selected unit is gone and select the next gate
    // unit.
    Player(0).PostReport(arDone);
    Run();
    EXPECT_EQ(Window->SelectedUnit(), Beast);
    EXPECT_FALSE(Window->MerchantButton->Enabled()) << "the inn now serves the beast";
    Window->TryBuyDrink();
    Run();
    EXPECT_EQ(Beast->Effects.Count(), 1);

    // Removing the last gate unit leaves no unit to select, so the drink has nobody to go to.
    Town->GateGroup->RemoveUnit(Beast, true, false).reset();
    Beast = nullptr;
    EXPECT_EQ(Window->SelectedUnit(), nullptr);
    Window->TryBuyDrink();
    EXPECT_FALSE(Player(0).HasPendingAction());
}

// The grid has 7 columns and shows 2 rows. Rows are at least 2, or as many as the civilians need.
// For example, 15 civilians need 3 rows, which is one more than shows, so the bar's maximum is 1.
TEST_F(CityMerchantsTest, TheHireGridScrollsOnlyFromAThirdRowOfSevenCivilians) {
    Visit(0);
    const struct {
        int Civilians, Rows;
        bool Scrolls;
    } cases[] = {{3, 2, false}, {14, 2, false}, {15, 3, true}, {22, 4, true}};
    for (const auto& c : cases) {
        // Civilians are only ever added, so each case builds on the count of the one before.
        while (Town->Civilians.Count() < c.Civilians)
            Town->AddCivilian(TestSupport::MakeUnit(VillagerID), true, false);
        Window->RefreshInnPanel();
        Window->UpdatePanels();
        EXPECT_EQ(Window->HireGrid->RowCount, c.Rows) << c.Civilians;
        EXPECT_EQ(Window->HireGrid->VisibleRowCount, 2);
        EXPECT_EQ(Window->HireGrid->ColumnCount, 7);
        EXPECT_EQ(Window->HireScrollBar->Visible(), c.Scrolls) << c.Civilians;
        if (c.Scrolls) {
            EXPECT_EQ(Window->HireScrollBar->Maximum(), c.Rows - 2) << c.Civilians;
        }
    }
    // The grid is centred on x = 400: 7 × 104 = 728 wide, so it starts at 400 - 364 = 36.
    EXPECT_EQ(Window->HireGrid->X(), 400 - 7 * 104 / 2);
    // The bar sits 7 pixels inside the grid's right edge: 36 + 728 - 7 = 757.
    EXPECT_EQ(Window->HireScrollBar->X(), Window->HireGrid->X() + 7 * 104 - 7);
}

TEST_F(CityMerchantsTest, VisitsToBuildingsTheTownLacksAreRefusedAndChangeNothing) {
    Town->Mage.Enabled = 0;
    Visit(0);
    const uint64_t before = TestSupport::StateDigest(Scenario());
    // Covers below range, the disabled mage, the two disabled houses and far out of range. None
    // may open or change the open inn.
    for (const int32_t building : {-1, 1, 4, 5, 6, 1000}) {
        EXPECT_FALSE(Window->VisitMerchant(building)) << building;
        EXPECT_EQ(Window->OpenMerchant, Main::omInn) << building;
    }
    // The executor refuses the same visit with arCannotGoThere, so a posted command cannot get
    // past the screen's check.
    Player(0).PostAction(false, RawAction(acVisitMerchant, 1));
    Game->ExecuteAction();
    EXPECT_EQ(Player(0).GetActionResult(), arCannotGoThere);
    EXPECT_EQ(TestSupport::StateDigest(Scenario()), before);

    // A house shows its picture and leaves the open merchant as it was.
    Town->Custom1.Enabled = 1;
    // A house visit reports success but opens no panel, so the inn stays the open merchant.
    EXPECT_TRUE(Window->VisitMerchant(4));
    EXPECT_EQ(Window->OpenMerchant, Main::omInn);
}

TEST_F(CityMerchantsTest, PurchasesForAnotherPlayerOrOutsideTheTownAreRefusedEverywhere) {
    Visit(0);
    struct Case {
        const char* Name;
        int32_t Kind;
        std::function<uint32_t(CityMerchantsTest&)> UnitID;
        int32_t Player;
    };
    // Each case breaks one thing: the paying player, the kind, or the unit.
    const Case cases[] = {
        {"charged to another player", pkBuyDrink,
         [](CityMerchantsTest& t) { return t.Customer->ID; }, 1},
        {"hiring for another player", pkHireUnit,
         [](CityMerchantsTest& t) { return t.Civilians[0]->ID; }, 1},
        {"a player index out of range", pkBuyDrink,
         [](CityMerchantsTest& t) { return t.Customer->ID; }, 7},
        {"no such kind", 7, [](CityMerchantsTest& t) { return t.Customer->ID; }, 0},
        {"no such unit", pkBuyDrink, [](CityMerchantsTest&) { return 999999u; }, 0},
    };
    const uint64_t before = TestSupport::StateDigest(Scenario());
    for (const Case& c : cases) {
        // Calls the purchase directly, as the executor would, so the refusals must come from
        // ApplyPurchase itself.
        EXPECT_FALSE(Window->ApplyPurchase(c.Kind, int32_t(c.UnitID(*this)), c.Player, 0))
            << c.Name;
        EXPECT_EQ(TestSupport::StateDigest(Scenario()), before) << c.Name;
    }
    // Through the executor as well, with the town left: nothing to buy in.
    Scenario().InCity = 0;
    EXPECT_FALSE(Window->ApplyPurchase(pkBuyDrink, int32_t(Customer->ID), 0, 0));
    Scenario().InCity = 1;
    // The fourth value names player 1 as the payer while player 0 is on turn, so the executor must
    // refuse.
    Player(0).PostAction(false, RawAction(acMerchantPurchase, pkBuyDrink, Customer->ID, 1, 0));
    Game->ExecuteAction();
    EXPECT_EQ(Player(0).GetActionResult(), arCannotGoThere);
    // Neither player's gold moved in any of the refused attempts.
    EXPECT_EQ(Player(0).Gold, 1000);
    EXPECT_EQ(Player(1).Gold, 1000);
}

TEST_F(CityMerchantsTest, APurchaseOfAPlayerAtAnotherMachineChangesTheGameButNotThisScreen) {
    Visit(0);
    // A copy is taken so the check can prove the remote purchase showed no message.
    const auto messages = Game->Messages();
    Player(0).Type = ptRemote;
    // The purchase still applies to the game state, which every machine must do; only the screen's
    // feedback is skipped.
    EXPECT_TRUE(Window->ApplyPurchase(pkBuyDrink, int32_t(Customer->ID), 0, 0));
    EXPECT_EQ(Player(0).Gold, 1000 - 5);
    EXPECT_EQ(Customer->Effects.Count(), 1);
    EXPECT_EQ(Game->Messages(), messages);

    // Its checks take no command from this machine either.
    Window->TryBuyDrink();
    EXPECT_FALSE(Player(0).HasPendingAction());
}

TEST_F(CityMerchantsTest, AVisitQueuesTheBuildingsConversationsOnEveryMachine) {
    // Adds a conversation owned by the building with the given merchant id, aimed at red. The id
    // of 900 plus the merchant id keeps each one distinct.
    const auto talk = [this](uint32_t merchantID) {
        auto conversation = std::make_unique<TConversation>();
        conversation->ID = 900 + merchantID;
        conversation->OwnerType = ceBuilding;
        conversation->OwnerID = int32_t(merchantID);
        conversation->TargetPlayers = 1; // red
        TScenarioConversation* added = conversation.get();
        Scenario().Conversations.Add(std::move(conversation));
        return added;
    };
    const auto queued = [this](const TScenarioConversation* conversation) {
        const auto& queue = Scenario().ConversationQueue;
        return std::find(queue.begin(), queue.end(), conversation) != queue.end();
    };
    const TScenarioConversation* mage = talk(Town->Mage.ID);
    const TScenarioConversation* house = talk(Town->Custom2.ID);
    Town->Custom2.Enabled = 1;

    // Red plays at another machine: the merchant opens in the game, not on this screen.
    Player(0).Type = ptRemote;
    EXPECT_TRUE(Window->VisitMerchant(Main::omMage));
    EXPECT_EQ(Window->OpenMerchant, Main::omMage);
    EXPECT_FALSE(Window->SpellList->Visible());
    EXPECT_TRUE(queued(mage));
    EXPECT_FALSE(queued(house));
    // Building 5 is Custom2, the house the second conversation belongs to.
    EXPECT_TRUE(Window->VisitMerchant(5));
    EXPECT_TRUE(queued(house));
    EXPECT_EQ(Window->OpenMerchant, Main::omMage) << "a house opens no panel";

    // Red plays here, the mage open on this screen: visiting it again talks again, as
    // on a machine showing no merchant.
    Player(0).Type = ptLocal;
    // Empties the queue so the next check sees only what the repeat visit queues.
    while (Scenario().PopQueuedConversation()) {
    }
    // Visiting the merchant already open still queues its conversation again.
    EXPECT_TRUE(Window->VisitMerchant(Main::omMage));
    EXPECT_TRUE(queued(mage));
    EXPECT_EQ(Window->OpenMerchant, Main::omMage);
}

TEST_F(CityMerchantsTest, AVisitHereHoldsTheBuildingsPicturesUntilTheMerchantCloses) {
    using TestSupport::TTinyWorld;
    Town->Innkeeper.PictureID = TTinyWorld::TreeSprite;
    // Value3 holds the inn keeper's picture, shown as the merchant picture, while PictureID gives
    // the building picture.
    Town->Innkeeper.Value3 = TTinyWorld::RockSprite;
    Town->Custom1.PictureID = TTinyWorld::FountainSprite;
    Town->Custom1.Enabled = 1;
    Town->Mage.PictureID = 4242; // not in the library: nothing shown
    Gfx::TSpriteList& library = Scenario().SpriteLibrary;

    Visit(0);
    EXPECT_EQ(Window->BuildingPicture, library.FindSprite(TTinyWorld::TreeSprite));
    EXPECT_EQ(Window->MerchantPicture, library.FindSprite(TTinyWorld::RockSprite));
    ASSERT_NE(Window->MerchantPicture, nullptr);
    // A house replaces the building picture but keeps the merchant picture of the inn.
    Visit(4);
    EXPECT_EQ(Window->BuildingPicture, library.FindSprite(TTinyWorld::FountainSprite));
    EXPECT_EQ(Window->MerchantPicture, library.FindSprite(TTinyWorld::RockSprite))
        << "the inn's keeper stays";
    Window->CloseMerchant();
    // Closing releases both pictures, so none outlives the visit.
    EXPECT_EQ(Window->BuildingPicture, nullptr);
    EXPECT_EQ(Window->MerchantPicture, nullptr);

    Visit(1);
    EXPECT_EQ(Window->OpenMerchant, Main::omMage);
    // The mage's picture id is not in the library, so no picture is held.
    EXPECT_EQ(Window->BuildingPicture, nullptr);

    // Another machine's visit takes no picture here.
    Window->CloseMerchant();
    Player(0).Type = ptRemote;
    // The visit reports success for another machine's player, yet this screen takes no picture.
    EXPECT_TRUE(Window->VisitMerchant(0));
    EXPECT_EQ(Window->BuildingPicture, nullptr);
}

TEST_F(CityMerchantsTest, TheGoldAndTheLeaveButtonsHintFollowTheOpenMerchant) {
    // The town view's own controls, where the town view has not made them.
    if (!Window->GoldDisplay)
        Window->GoldDisplay = new Main::TMenuButton(Window, Window);
    if (!Window->LeaveButton)
        Window->LeaveButton = new Main::TMenuButton(Window, Window);
    const std::pair<int, const char*> visits[] = {
        {0, "Leave inn"}, {1, "Leave mage"}, {2, "Leave battlemaster"}, {3, "Leave herbalist"}};
    // Every merchant's visit must show the gold and rename the leave hint, and closing must
    // restore both.
    for (const auto& [building, hint] : visits) {
        Window->CloseMerchant();
        EXPECT_EQ(Window->LeaveButton->Hint(), "Leave town");
        EXPECT_FALSE(Window->GoldDisplay->Visible());
        Visit(building);
        EXPECT_EQ(Window->LeaveButton->Hint(), hint);
        EXPECT_TRUE(Window->GoldDisplay->Visible());
        EXPECT_EQ(Window->GoldDisplay->Text(), ClassLib::IntToStr(Player(0).Gold));
        EXPECT_EQ(Window->GoldDisplay->Hint(), "Your gold");
    }
    // The last visit left the herbalist open, so this buys Ability for 30. The gold display must
    // follow straight away.
    Window->TryBuyAbility();
    Run();
    EXPECT_EQ(Player(0).Gold, 1000 - 30);
    EXPECT_EQ(Window->GoldDisplay->Text(), "970");
}

TEST_F(CityMerchantsTest, NothingIsPostedWhileThePurchaseBeforeWaitsForItsResult) {
    Visit(0);
    Window->TryBuyDrink();
    ASSERT_TRUE(Player(0).HasPendingAction());
    Click(*Window->MerchantButton); // a quick second click
    Window->TryHire();
    Run();
    // Only the first drink went through: one charge of 5, one effect and no hire.
    EXPECT_EQ(Player(0).Gold, 1000 - 5);
    EXPECT_EQ(Customer->Effects.Count(), 1);
    EXPECT_EQ(Town->Civilians.Count(), 3);
}

TEST(CityOffers, OnlyPricedEntriesInAscendingOrderWithTheirPrices) {
    std::array<uint32_t, 64> prices{};
    prices[0] = 5;
    prices[3] = 0x80000000u; // no sensible price
    prices[7] = 1;
    prices[63] = 700;
    Main::TOfferTable offers;
    // Count starts at 9 so the check proves BuildOffers resets the count, not just adds to it.
    offers.Count = 9;
    TCityWindow::BuildOffers(prices, offers);
    // Only slots 0, 7 and 63 count; slot 3 is left out along with all the zero slots.
    ASSERT_EQ(offers.Count, 3);
    const std::pair<int, int> expected[] = {{0, 5}, {7, 1}, {63, 700}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(offers.Offers[size_t(i)].Index, expected[i].first) << i;
        EXPECT_EQ(offers.Offers[size_t(i)].Price, expected[i].second) << i;
    }
    // An all-zero table yields no offers.
    TCityWindow::BuildOffers({}, offers);
    EXPECT_EQ(offers.Count, 0);
}

} // namespace
