// Merchants: purchases change gold and units exactly as priced by the city's own
// merchants, refused ones change nothing; the herbalist's abilities; merchants'
// stored form and identifiers.
#include "tests/game/world/CityGroupFixture.h"

#include "game/world/data/GlobalData.h"
#include "game/world/sound/SoundLibraries.h"
#include "tests/support/GlobalDataFixture.h"

#include <cstring>
#include <functional>

namespace CityGroupTests {
namespace {

using TestSupport::ErrorOf;

class MerchantTest : public CityGroupTest {
protected:
    // Skill 64 tests the end of the price tables, which are indexed by identifier minus one, so it
    // sits at entry 63. Ability shares the value 1 with Spell but names a skill prototype, not a
    // spell.
    static constexpr int Spell = 1, OtherSpell = 2, Skill = 64, Ability = 1;

    MerchantTest() {
        Data.AddSpell(Spell, 1);
        Data.AddSpell(OtherSpell, 1);
        // The test below expects the herbalist's ability 0 to come back as this spell 65, while
        // buying that ability teaches skill Ability.
        Data.AddSpell(65, 1); // shown for the herbalist's first ability
        // Learning a skill adds its permanent delta, which holds the skill's own bit.
        Data.AddSkill(Ability, 1).PermanentDelta.Skills = MaskBit(Ability);
        // The skill's cost of 4 action points is what the "skill 64" case expects to see
        // subtracted (10 - 4). It is also why the weary unit, with 3 left, is refused.
        Data2::TSkillPrototype& skill = Data.AddSkill(Skill, 1);
        skill.PermanentDelta.Skills = MaskBit(Skill);
        skill.APCost = 4;
        // Every prototype may learn Spell and both skills but not OtherSpell, which the "cannot
        // learn it" case relies on.
        for (Data2::TUnitPrototype& prototype : Data.Global().UnitPrototypes) {
            prototype.Stats.LearnableSpells = MaskBit(Spell);
            prototype.Stats.LearnableSkills = MaskBit(Skill) | MaskBit(Ability);
        }
        // Drink settings as the purchase cases expect them: morale 50 rises to 54, and at 65 (over
        // the cap of 60) it does not rise. Either way the effect gives counterattack -2 for 3.
        Data.SetConstant(Data2::gcDrinkMoraleCap, 60);
        Data.SetConstant(Data2::gcDrinkMorale, 4);
        Data.SetConstant(Data2::gcDrinkPenalty, 2);
        Data.SetConstant(Data2::gcDrinkDuration, 3);
        City = World->AddCity(Red, 6, 6);
        // Only these four are enabled. Custom1 and Custom2 stay as made.
        for (TMerchant* merchant :
             {static_cast<TMerchant*>(&City->Innkeeper), static_cast<TMerchant*>(&City->Mage),
              static_cast<TMerchant*>(&City->BattleMaster),
              static_cast<TMerchant*>(&City->Herbalist)})
            merchant->Enabled = 1;
        // Per-unit prices: mana costs 3 a point, so 7 missing costs 21. Healing costs 2 a hit
        // point, so 10 missing costs 20.
        City->Innkeeper.BeerPrice = 5;
        City->Mage.ManaPrice = 3;
        City->Mage.SpellPrices[Spell - 1] = 50;
        City->Mage.SpellPrices[OtherSpell - 1] = 55;
        City->BattleMaster.SkillPrices[Skill - 1] = 70;
        City->Herbalist.HealPrice = 2;
        City->Herbalist.AbilityPrices[Ability - 1] = 30;
        // Customer is taken from the default registration, unlike ForHire, which is registered for
        // Green.
        City->AddOtherUnit(Customer = Registered(SoldierID), false);
        // A civilian of a third player's: hiring takes it from that player's planner.
        City->AddCivilian(ForHire = Registered(SoldierID, Green), false);
        // Cleared so each test's Log holds only the planner entries its own calls make.
        Log.clear();
    }

    TCity* City;
    TUnit* Customer;
    TUnit* ForHire;
};

// Each case works on a fresh unit in the city with Red's gold reset to 1000. The quoted price must
// equal the expected one and equal what the purchase actually takes.
TEST_F(MerchantTest, PurchasesChangeGoldAndUnitsExactlyAsPriced) {
    struct Case {
        const char* Name;
        uint32_t Kind;
        uint32_t Item;
        std::function<void(TUnit&)> Before;
        int32_t Price;
        std::function<void(const TUnit&)> After;
    };
    // "full mana" quotes 0 and still succeeds. A unit with nothing missing pays nothing.
    const Case cases[] = {
        {"mana", pkRestoreMana, 0, [](TUnit& u) { u.AddMana(-7); }, 7 * 3,
         [](const TUnit& u) { EXPECT_EQ(u.Effective.Value(MANA), 20); }},
        {"full mana", pkRestoreMana, 0, nullptr, 0,
         [](const TUnit& u) { EXPECT_EQ(u.Effective.Value(MANA), 20); }},
        {"heal", pkHealWounds, 0, [](TUnit& u) { u.AddHitPoints(-10); }, 10 * 2,
         [](const TUnit& u) { EXPECT_EQ(u.Effective.Value(HITPOINTS), 30); }},
        {"spell 1 at entry 0", pkBuySpell, Spell, nullptr, 50,
         [](const TUnit& u) { EXPECT_TRUE(u.KnowsSpell(Spell)); }},
        {"skill 64 at entry 63", pkTrainSkill, Skill, nullptr, 70,
         [](const TUnit& u) {
             EXPECT_TRUE(u.HasSkill(Skill));
             EXPECT_EQ(u.Effective.Value(ACTIONPOINTS), 10 - 4);
         }},
        {"ability", pkObtainAbility, Ability, nullptr, 30,
         [](const TUnit& u) { EXPECT_TRUE(u.HasSkill(Ability)); }},
        {"drink", pkBuyDrink, 0, nullptr, 5,
         [](const TUnit& u) {
             EXPECT_EQ(u.Effective.Morale(), 54);
             EXPECT_EQ(u.Effective.Value(ATTACK), 18);
             ASSERT_EQ(u.Effects.Count(), 1);
             EXPECT_EQ(u.Effects[0]->Delta.Value(COUNTERATTACK), -2);
             EXPECT_EQ(u.Effects[0]->Duration, 3);
             EXPECT_EQ(u.Effects[0]->Kind, 0);
         }},
        {"drink at the cap", pkBuyDrink, 0, [](TUnit& u) { u.ChangeMorale(15); }, 5,
         [](const TUnit& u) {
             EXPECT_EQ(u.Effective.Morale(), 65); // no gain, the penalty all the same
             EXPECT_EQ(u.Effective.Value(ATTACK), 18);
         }},
    };
    // Each kind through the town's operation that names it, as the town window buys.
    const auto BuyByName = [this](uint32_t kind, uint32_t unitID, uint32_t item) {
        switch (kind) {
        case pkRestoreMana:
            return City->RestoreMana(unitID, Red);
        case pkHealWounds:
            return City->HealUnit(unitID, Red);
        case pkBuySpell:
            return City->BuySpell(item, unitID, Red);
        case pkTrainSkill:
        case pkObtainAbility:
            return City->TrainSkill(item, unitID, kind == pkObtainAbility, Red);
        case pkBuyDrink:
            return City->BuyDrink(unitID, Red);
        default:
            return City->Purchase(kind, unitID, Red, item);
        }
    };
    for (const Case& c : cases) {
        TUnit* unit = Registered(SoldierID);
        City->AddOtherUnit(unit, false);
        if (c.Before)
            c.Before(*unit);
        Player(Red).Gold = 1000;
        // The quote is checked after Before has changed the unit, so the price follows the mana or
        // hit points actually missing.
        EXPECT_EQ(City->PurchasePrice(c.Kind, unit->ID, Red, c.Item), c.Price) << c.Name;
        EXPECT_TRUE(BuyByName(c.Kind, unit->ID, c.Item)) << c.Name;
        EXPECT_EQ(Player(Red).Gold, 1000 - c.Price) << c.Name;
        c.After(*unit);
    }
}

TEST_F(MerchantTest, HiringMovesTheCivilianToTheBuyersUnitsAndItsPlanner) {
    // The level is raised and the stats recalculated before hiring. The expected charge below is 2
    // * 15 for this level-2 civilian.
    ForHire->Own.Level() = 2;
    ForHire->RecalculateStats(false);
    // The identifier is taken before the hire because both log entries name it.
    const std::string id = TLogPlanner::Id(*ForHire);
    EXPECT_TRUE(City->HireUnit(ForHire->ID, Red));
    EXPECT_EQ(Player(Red).Gold, 1000 - 2 * 15);
    EXPECT_TRUE(City->IsOtherUnit(*ForHire));
    EXPECT_FALSE(City->IsCivilian(*ForHire));
    EXPECT_EQ(ForHire->Marker, Red);
    EXPECT_EQ(ForHire->GetPlayer(), &Player(Red));
    // The civilian leaves Green's planner ('x') and then joins Red's ('+'), in that order.
    EXPECT_EQ(Log, (std::vector<std::string>{"Greenx" + id, "Red+" + id}));
    // After the hire it is an other unit, not a civilian, so a second hire is refused.
    EXPECT_FALSE(City->HireUnit(ForHire->ID, Red)); // no longer for hire
}

// For every refused case the purchase returns false. Neither player's gold, nor the unit's or
// city's stored bytes, nor the planner log changes.
TEST_F(MerchantTest, PurchasesThatCannotBeMadeChangeNothing) {
    // Stranger belongs to a group outside the city, so the city must refuse to serve it.
    TGroup* outside = World->AddGroup(Red, 1, 1);
    TUnit* stranger = outside->AddUnit(Make(SoldierID), true, false);
    TUnit* scholar = Registered(SoldierID);
    scholar->LearnSpell(Spell);
    City->AddOtherUnit(scholar, false);
    TUnit* guest = Registered(SoldierID, Blue); // in the town, serving another player
    City->AddOtherUnit(guest, false);
    TUnit* weary = Registered(SoldierID);
    // 10 action points minus 7 leaves 3, one short of the skill's 4.
    weary->AddActionPoints(-7); // 3 left, the skill costs 4
    City->AddOtherUnit(weary, false);
    struct Case {
        const char* Name;
        uint32_t Kind;
        const TUnit* Unit;
        uint32_t Player;
        uint32_t Item;
        int32_t Gold;
    };
    // Gold is 49, one below the spell's price of 50, for the first case. The cases with 1000 can
    // afford anything, so only the named reason can refuse them.
    const Case cases[] = {
        {"too little gold", pkBuySpell, Customer, Red, Spell, 49},
        {"too little gold to hire", pkHireUnit, ForHire, Red, 0, 14},
        {"not in the city", pkBuySpell, stranger, Red, Spell, 1000},
        {"cannot learn it", pkBuySpell, Customer, Red, OtherSpell, 1000},
        {"knows it already", pkBuySpell, scholar, Red, Spell, 1000},
        {"not offered", pkTrainSkill, Customer, Red, Ability, 1000},
        {"no such spell", pkBuySpell, Customer, Red, 65, 1000},
        {"no such skill", pkTrainSkill, Customer, Red, 0, 1000},
        {"not a civilian", pkHireUnit, Customer, Red, 0, 1000},
        {"no such player", pkBuyDrink, Customer, 3, 0, 1000},
        {"no such player either", pkBuyDrink, Customer, 255, 0, 1000},
        {"no such kind", 7, Customer, Red, 0, 1000},
        {"too few action points", pkTrainSkill, weary, Red, Skill, 1000},
        {"a town of another player", pkBuyDrink, Customer, Blue, 0, 1000},
        {"hiring in another player's town", pkHireUnit, ForHire, Blue, 0, 1000},
        {"a unit serving another player", pkBuyDrink, guest, Red, 0, 1000},
        {"spells for another player's unit", pkBuySpell, guest, Red, Spell, 1000},
    };
    for (const Case& c : cases) {
        // Both players get the same gold so that a charge to either one shows.
        Player(Red).Gold = Player(Blue).Gold = c.Gold;
        // Stored-byte snapshots catch any change to the unit or the city, not only to gold.
        const auto unitBefore = Bytes(*c.Unit);
        const auto cityBefore = Bytes(*City);
        EXPECT_FALSE(City->Purchase(c.Kind, c.Unit->ID, c.Player, c.Item)) << c.Name;
        EXPECT_EQ(Player(Red).Gold, c.Gold) << c.Name;
        EXPECT_EQ(Player(Blue).Gold, c.Gold) << c.Name;
        EXPECT_EQ(Bytes(*c.Unit), unitBefore) << c.Name;
        EXPECT_EQ(Bytes(*City), cityBefore) << c.Name;
    }
    EXPECT_TRUE(Log.empty());
    // An identifier of no unit is refused as well.
    EXPECT_FALSE(City->Purchase(pkBuyDrink, 999999, Red, 0));
}

// Each merchant is disabled alone and then enabled again. The price turning from -1 back to
// positive shows the refusal came only from Enabled. Hiring goes through the innkeeper.
TEST_F(MerchantTest, AMerchantTheTownLacksSellsNothing) {
    struct Case {
        const char* Name;
        TMerchant* Seller;
        uint32_t Kind;
        uint32_t Item;
        TUnit* Unit;
    };
    const Case cases[] = {
        {"hire", &City->Innkeeper, pkHireUnit, 0, ForHire},
        {"drink", &City->Innkeeper, pkBuyDrink, 0, Customer},
        {"spell", &City->Mage, pkBuySpell, Spell, Customer},
        {"skill", &City->BattleMaster, pkTrainSkill, Skill, Customer},
        {"ability", &City->Herbalist, pkObtainAbility, Ability, Customer},
    };
    for (const Case& c : cases) {
        c.Seller->Enabled = 0;
        const auto cityBefore = Bytes(*City);
        EXPECT_EQ(City->PurchasePrice(c.Kind, c.Unit->ID, Red, c.Item), -1) << c.Name;
        EXPECT_FALSE(City->Purchase(c.Kind, c.Unit->ID, Red, c.Item)) << c.Name;
        EXPECT_EQ(Player(Red).Gold, 1000) << c.Name;
        EXPECT_EQ(Bytes(*City), cityBefore) << c.Name;
        c.Seller->Enabled = 1;
        EXPECT_GT(City->PurchasePrice(c.Kind, c.Unit->ID, Red, c.Item), 0) << c.Name;
    }
}

TEST_F(MerchantTest, TheHerbalistShowsBattleSpellsButTeachesSkillsOfTheSameIndex) {
    const Data2::TSpellPrototype* shown = THerbalistMerchant::GetAbilityPrototype(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ID, 65);
    EXPECT_EQ(THerbalistMerchant::GetAbilityPrototype(1), nullptr);
    // Mage and battle-master tables map index to identifier minus one: index 0 is spell 1 and
    // index 63 is skill 64. Index 62 has no skill, since no skill 63 was added.
    EXPECT_EQ(TMageMerchant::GetSpellPrototype(0)->ID, Spell);
    EXPECT_EQ(TBattleMasterMerchant::GetSkillPrototype(63)->ID, Skill);
    EXPECT_EQ(TBattleMasterMerchant::GetSkillPrototype(62), nullptr);

    // Buying the ability teaches skill 1 at the herbalist's price of 30 and does not teach the
    // shown spell 65.
    EXPECT_TRUE(City->TrainSkill(Ability, Customer->ID, true, Red));
    EXPECT_TRUE(Customer->HasSkill(Ability));
    EXPECT_FALSE(Customer->KnowsSpell(65));
    EXPECT_EQ(Player(Red).Gold, 1000 - 30);
}

TEST_F(MerchantTest, PostedVisitsAndPurchasesCarryTheirArguments) {
    // Red's turn begins. Each post is then taken back from Red's queue in the order posted.
    Scenario().BeginTurnOf(Red);
    City->PostVisitMerchant(City->Herbalist);
    TPlayerAction action = Player(Red).TakeAction();
    EXPECT_EQ(action.Code, acVisitMerchant);
    EXPECT_EQ(action.P[0], 3u);
    City->PostPurchase(pkBuySpell, Customer->ID, Spell, Blue);
    action = Player(Red).TakeAction();
    EXPECT_EQ(action.Code, acMerchantPurchase);
    // The arguments travel in Purchase's order (kind, unit, player, item), not in the order
    // PostPurchase takes them.
    EXPECT_EQ((std::vector<uint32_t>{action.P[0], action.P[1], action.P[2], action.P[3]}),
              (std::vector<uint32_t>{pkBuySpell, Customer->ID, Blue, Spell}));
    City->PostMoveUnit(cpOtherUnits, Customer->ID, cpDefenders, -1);
    action = Player(Red).TakeAction();
    EXPECT_EQ(action.Code, acMoveCityUnit);
    // The -1 position travels as 0xFFFFFFFF in the unsigned argument.
    EXPECT_EQ(action.P[3], 0xFFFFFFFFu);
}

TEST_F(MerchantTest, MerchantsLoadBackByteForByteAndRefuseAnotherType) {
    // Non-default values are set so the round trip checks real data, not only defaults.
    City->Mage.Enabled = 1;
    City->Mage.Values[7] = 8;
    City->Mage.Text1 = "Spells for sale";
    City->Mage.Value1 = 11;
    City->Mage.PictureID = 12;
    City->Mage.Value3 = 13;
    City->BattleMaster.KeptValue = 14;
    City->Herbalist.KeptValue = 15;
    const TMerchant* merchants[] = {&City->Innkeeper, &City->Mage,    &City->BattleMaster,
                                    &City->Herbalist, &City->Custom1, &City->Custom2};
    TInnkeeperMerchant innkeeper;
    TMageMerchant mage;
    TBattleMasterMerchant battleMaster;
    THerbalistMerchant herbalist;
    TCustomMerchant custom;
    // Both custom merchants load into one object, and each load overwrites the last.
    TMerchant* copies[] = {&innkeeper, &mage, &battleMaster, &herbalist, &custom, &custom};
    for (int i = 0; i < 6; ++i) {
        const auto bytes = Bytes(*merchants[i]);
        ClassLib::TMemoryStream stream(bytes);
        copies[i]->LoadFromStream(&stream);
        EXPECT_EQ(Bytes(*copies[i]), bytes) << i;
        // The load must read exactly the bytes the save wrote, neither fewer nor more.
        EXPECT_EQ(stream.GetPosition(), int64_t(bytes.size())) << i;
    }
    EXPECT_EQ(mage.SpellPrices[OtherSpell - 1], 55u);

    const auto bytes = Bytes(City->Mage);
    ClassLib::TMemoryStream stream(bytes);
    // Mage bytes given to a battle master are refused with this message, and the target keeps its
    // type.
    EXPECT_EQ(ErrorOf([&] { battleMaster.LoadFromStream(&stream); }), "Invalid data.");
    EXPECT_EQ(battleMaster.Type, mtBattleMaster);
    // A cleared mage must store exactly as a new mage given the same identifier.
    mage.Clear(); // keeps the type and the identifier
    EXPECT_EQ(mage.Type, mtMage);
    TMageMerchant empty;
    empty.ID = mage.ID;
    EXPECT_EQ(Bytes(mage), Bytes(empty));
}

TEST_F(MerchantTest, MerchantsGetIdentifiersWhenTheirCityIsMadeOrLoadedNeverWhenSaved) {
    const uint32_t cityID = City->ID;
    const TMerchant* merchants[] = {&City->Innkeeper, &City->Mage,    &City->BattleMaster,
                                    &City->Herbalist, &City->Custom1, &City->Custom2};
    // Identifiers follow the city's own in fixed order. For example, a city with ID 40 has
    // merchants 41 (innkeeper) through 46 (Custom2).
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(merchants[i]->ID, cityID + 1 + uint32_t(i));

    // Saving must not draw new identifiers from the scenario.
    const uint32_t next = Scenario().NextObjectID;
    auto bytes = Bytes(*City);
    EXPECT_EQ(Scenario().NextObjectID, next);

    // A city stored without merchant identifiers gets them as it loads. Each merchant
    // record begins with its identifier, right before its type.
    for (const TMerchant* merchant : merchants) {
        // The pattern is compared against the raw bytes, so it matches only if the record stores
        // identifier and type in the test's own byte order. Only the four identifier bytes are
        // zeroed.
        const uint32_t pattern[2] = {merchant->ID, merchant->Type};
        for (size_t at = 0; at + 8 <= bytes.size(); ++at)
            if (std::memcmp(&bytes[at], pattern, 8) == 0)
                std::memset(&bytes[at], 0, 4);
    }
    City->Clear();
    TCity loaded(&Scenario());
    ClassLib::TMemoryStream stream(bytes);
    loaded.LoadFromStream(&stream);
    // The six merchants draw next through next + 5 in the same order, advancing the scenario's
    // counter by six.
    EXPECT_EQ(loaded.Innkeeper.ID, next);
    EXPECT_EQ(loaded.Custom2.ID, next + 5);
    EXPECT_EQ(Scenario().NextObjectID, next + 6);
}

} // namespace
} // namespace CityGroupTests

namespace CityGroupTests {
namespace {

// The loop runs until the herbalist has no ability at an index. Each ability's spell must have a
// battle-master skill at the same index with the same name and description, and at least one
// ability must exist.
TEST(SampleData, EachHerbalistAbilityIsTheSameThingAsSpellAndAsSkill) {
    TestSupport::TInstalledData data{TestSupport::TGlobalDataFixture{}};
    Data2::CreateGlobalData(&GameData::EngineSoundLibraries());
    int abilities = 0;
    for (int i = 0; THerbalistMerchant::GetAbilityPrototype(i); ++i, ++abilities) {
        const Data2::TSpellPrototype& shown = *THerbalistMerchant::GetAbilityPrototype(i);
        const Data2::TSkillPrototype* taught = TBattleMasterMerchant::GetSkillPrototype(i);
        ASSERT_NE(taught, nullptr) << i;
        EXPECT_STREQ(shown.Name, taught->Name);
        EXPECT_STREQ(shown.Description, taught->Description);
    }
    EXPECT_GT(abilities, 0);
}

} // namespace
} // namespace CityGroupTests
