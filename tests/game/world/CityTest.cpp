// Cities: every unit in exactly one place through moves and refusals, owner changes
// in their three modes, groups entering, the new turn, the caption and the stored form.
#include "tests/game/world/CityGroupFixture.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace CityGroupTests {
namespace {

using TestSupport::ErrorOf;

// Fixture for one red city at cell (6, 6) with two rows of defenders. PlaceOf checks where a unit
// stands: in the gate group, a defender place, the other units or the civilians. The tests below
// use the place constants and the defender row it reports.
class CityTest : public CityGroupTest {
protected:
    // The base is built before this initializer runs, so World already exists when the city is
    // added. Two rows give six defender places, three to a row, as the row-count test further down
    // shows (one row makes 3 places, three rows make 9).
    CityTest() : City(World->AddCity(Red, 6, 6)) { City->SetRowCount(2); }

    // Where the unit stands, checking that it stands nowhere else and calls that
    // place its home; -1 when the city does not hold it.
    int PlaceOf(const TUnit* unit) const {
        // Generic so the same count works on the gate group's units and on the city's three lists,
        // whatever their container types.
        const auto count = [](const auto& list, const TUnit* u) {
            return int(std::count(list.begin(), list.end(), u));
        };
        const int gate = count(City->GateGroup->Units, unit);
        const int defender = count(City->DefenderSlots, unit);
        const int other = count(City->OtherUnits, unit);
        const int civilian = count(City->Civilians, unit);
        // Each non-failing expectation here is a check that the unit is in at most one of the four
        // lists, not just a lookup.
        EXPECT_LE(gate + defender + other + civilian, 1) << unit->ID;
        // A unit at the gate must report the gate group as its group; a unit in any of the city's
        // own lists must report the city itself.
        if (gate) {
            EXPECT_EQ(unit->GetGroup(), City->GateGroup.get());
        } else if (defender + other + civilian) {
            EXPECT_EQ(unit->GetCity(), City);
        }
        // The lists are tried in a fixed order, but the check above already fails the test if more
        // than one of them holds the unit.
        return gate       ? int(cpGateGroup)
               : defender ? int(cpDefenders)
               : other    ? int(cpOtherUnits)
               : civilian ? int(cpCivilians)
                          : -1;
    }

    // Set once by the fixture's constructor; OwnerChangeTest::Setup points it at a fresh city each
    // time.
    TCity* City;
};

TEST_F(CityTest, MovesKeepEveryUnitInExactlyOnePlaceAndRefuseWhatCannotBe) {
    TUnit* a = Registered(SoldierID);
    TUnit* b = Registered(SoldierID);
    TUnit* c = Registered(SoldierID);
    TUnit* d = Registered(HeroID);
    TUnit* e = Registered(SoldierID);
    // a, b and c are soldiers and d is a hero, all starting among the other units; e starts as a
    // civilian.
    for (TUnit* unit : {a, b, c, d})
        City->AddOtherUnit(unit, false);
    City->AddCivilian(e, false);
    // From and To are place constants, Row is the defender row passed to MoveUnit, Done is the
    // expected result, and Place and DefenderRow are what PlaceOf and FindDefenderRow must report
    // afterwards.
    struct Case {
        uint32_t From;
        TUnit* Unit;
        uint32_t To;
        int32_t Row;
        bool Done;
        int Place; // afterwards
        int DefenderRow;
    };
    // The cases run in order and build on each other. a, b and c fill row 0's three places. So d
    // is refused at row 0 and, with -1, lands in row 1. Moving a from row 0 to row 1 then leaves b
    // and c at places 0 and 1.
    const Case cases[] = {
        {cpOtherUnits, a, cpDefenders, -1, true, cpDefenders, 0}, // first row with room
        {cpOtherUnits, b, cpDefenders, 0, true, cpDefenders, 0},
        {cpOtherUnits, c, cpDefenders, 0, true, cpDefenders, 0},    // row 0 now full
        {cpOtherUnits, d, cpDefenders, 0, false, cpOtherUnits, -1}, // no room
        {cpOtherUnits, d, cpDefenders, -1, true, cpDefenders, 1},   // the next row with room
        {cpOtherUnits, d, cpDefenders, 2, false, cpDefenders, 1},   // not in other units
        {cpDefenders, d, cpDefenders, 2, false, cpDefenders, 1},    // no such row
        {cpDefenders, d, cpDefenders, -5, false, cpDefenders, 1},
        {cpDefenders, d, cpDefenders, 0, false, cpDefenders, 1}, // row 0 full
        {cpDefenders, d, cpDefenders, 1, true, cpDefenders, 1},  // own row: nothing
        {cpDefenders, a, cpDefenders, -1, true, cpDefenders, 0}, // -1: nothing
        {cpDefenders, a, cpDefenders, 1, true, cpDefenders, 1},
        {cpCivilians, e, cpGateGroup, 0, true, cpGateGroup, -1},
        {cpCivilians, e, cpOtherUnits, 0, false, cpGateGroup, -1}, // not a civilian any more
        {cpGateGroup, e, cpGateGroup, 0, true, cpGateGroup, -1},
        {cpGateGroup, e, cpCivilians, 0, true, cpCivilians, -1},
        {cpCivilians, e, 4, 0, false, cpCivilians, -1}, // no such place
        {7, e, cpOtherUnits, 0, false, cpCivilians, -1},
    };
    for (const Case& c : cases) {
        // The stored form before the move, so that a refused move can be shown to leave the city
        // exactly as it was.
        const auto before = Bytes(*City);
        // The case's index, found by pointer difference, labels each failure.
        EXPECT_EQ(City->MoveUnit(c.From, c.Unit->ID, c.To, c.Row), c.Done) << int(&c - cases);
        if (!c.Done) {
            EXPECT_EQ(Bytes(*City), before) << int(&c - cases);
        }
        EXPECT_EQ(PlaceOf(c.Unit), c.Place) << int(&c - cases);
        EXPECT_EQ(City->FindDefenderRow(*c.Unit), c.DefenderRow) << int(&c - cases);
        // Inside this loop c is the case, so the unit c is checked here only through the case's
        // own unit.
        for (TUnit* unit : {a, b, c.Unit, d, e})
            EXPECT_NE(PlaceOf(unit), -1);
    }
    // Row 0 closed up behind the unit that left it.
    EXPECT_EQ(City->DefenderAt(0), b);
    // Out of the loop, c is the soldier again.
    EXPECT_EQ(City->DefenderAt(1), c);
    EXPECT_EQ(City->DefenderAt(2), nullptr);
    // An identifier that belongs to no unit is refused.
    EXPECT_FALSE(City->MoveUnit(cpOtherUnits, 999999, cpCivilians, 0));

    // The gate group holds three at most.
    for (TUnit* unit : {a, b, c})
        ASSERT_TRUE(City->MoveUnit(cpDefenders, unit->ID, cpGateGroup, 0));
    // a, b and c have filled the gate, so d is refused and stays in its defender place.
    EXPECT_FALSE(City->MoveUnit(cpDefenders, d->ID, cpGateGroup, 0));
    EXPECT_EQ(PlaceOf(d), cpDefenders);
}

TEST_F(CityTest, RemovingTheFirstDefenderOfAFullRowClosesTheRow) {
    TUnit* units[3] = {Registered(SoldierID), Registered(SoldierID), Registered(SoldierID)};
    for (TUnit* unit : units)
        ASSERT_TRUE(City->AddDefender(0, unit, false));
    EXPECT_EQ(City->CanAddDefender(0, *Registered(SoldierID)), djRowFull);
    // Removing place 0 makes the rest of the row close up rather than leaving a hole. The removed
    // unit ends up with no owner.
    City->RemoveDefenderAt(0, false, false);
    EXPECT_EQ(City->DefenderAt(0), units[1]);
    EXPECT_EQ(City->DefenderAt(1), units[2]);
    EXPECT_EQ(City->DefenderAt(2), nullptr);
    EXPECT_EQ(units[0]->Owner, nullptr);
    EXPECT_EQ(City->DefenderCountInRow(0), 2);

    TUnit* hero = Registered(HeroID);
    // Row 0 is full again: units[1], units[2] and the hero.
    City->AddDefender(0, hero, false);
    // The one-hero rule applies per row, so a second hero is still allowed in the empty row 1.
    EXPECT_EQ(City->CanAddDefender(1, *Registered(HeroID)), djAllowed);
    // Removing units[1] makes room in row 0, but the hero still there blocks another hero.
    City->RemoveDefender(units[1], false, false);
    EXPECT_EQ(City->CanAddDefender(0, *Registered(HeroID)), djSecondHero);
    TUnit* gloomy = Registered(SoldierID);
    gloomy->ChangeMorale(-25); // 25, under the defenders' 30
    // Row 1 is empty, so the refusal comes from the unit's morale alone and not from the row's
    // contents.
    EXPECT_EQ(City->CanAddDefender(1, *gloomy), djMoraleTooLow);
}

// A city of red's holding: a red hero and soldier among the other units (player
// byte 255), a red soldier and a blue soldier (byte 1) defending, a green civilian
// (byte 2) and a red civilian hero.
class OwnerChangeTest : public CityTest {
protected:
    // Replaces the fixture's city at (6, 6) with one at column 0, row 0, that holds the six units
    // described above.
    OwnerChangeTest() { Setup(0); }
    // A fresh city of red's at the given column.
    void Setup(int column) {
        // Columns are passed in so that cases building a new city each time can put them at
        // different columns.
        City = World->AddCity(Red, column, 0);
        City->AddOtherUnit(RedHero = Registered(HeroID), false);
        City->AddOtherUnit(RedSoldier = Registered(SoldierID), false);
        City->AddDefender(0, RedDefender = Registered(SoldierID), false);
        City->AddDefender(0, BlueDefender = Registered(SoldierID, Blue), false);
        City->AddCivilian(GreenCivilian = Registered(SoldierID, Green), false);
        City->AddCivilian(RedCivilianHero = Registered(HeroID), false);
        // The log is cleared so that only entries caused by the owner change are left to compare.
        Log.clear();
    }
    // A unit counts as deleted once the scenario's unit list no longer holds it.
    bool Gone(const TUnit* unit) { return Scenario().Units.List().IndexOf(unit) < 0; }
    // The identifier the log planner writes after its "Redx" (dropped) and "Blue+" (gained)
    // markers.
    static std::string Id(const TUnit* unit) { return TLogPlanner::Id(*unit); }

    TUnit *RedHero, *RedSoldier, *RedDefender, *BlueDefender, *GreenCivilian, *RedCivilianHero;
};

TEST_F(OwnerChangeTest, ToTheSameOwnerNothingChanges) {
    const auto before = Bytes(*City);
    // Handing the city to its current owner must change neither the stored bytes nor the planners.
    City->ChangeOwner(Red, ocConquest);
    EXPECT_EQ(Bytes(*City), before);
    EXPECT_TRUE(Log.empty());
}

// The red soldier and the red defender follow the city to blue, so each is dropped by red and
// gained by blue. The two red heroes are only dropped, because they are deleted. The blue defender
// and the green civilian never belonged to red, so they leave no entry.
TEST_F(OwnerChangeTest, ConquestDeletesTheOldSidesHeroesTellingItsPlannerFirst) {
    // A city's units leave their planner with the tasks aimed at them ("x").
    const std::vector<std::string> expected{
        "Redx" + Id(RedSoldier),  "Blue+" + Id(RedSoldier),  "Redx" + Id(RedHero),
        "Redx" + Id(RedDefender), "Blue+" + Id(RedDefender), "Redx" + Id(RedCivilianHero)};
    City->ChangeOwner(Blue, ocConquest);
    // Other units last first, then the defender places, then the civilians.
    EXPECT_EQ(Log, expected);
    EXPECT_EQ(City->Owner, Blue);
    EXPECT_TRUE(Gone(RedHero));
    EXPECT_TRUE(Gone(RedCivilianHero));
}

TEST_F(OwnerChangeTest, EachModeDecidesWhoStaysWhoFollowsAndWhoGoes) {
    struct Expected {
        // Marker is the unit's player byte; CityOwnerByte (255) means the unit serves whoever owns
        // the city.
        uint8_t Marker;
        int Place; // -1: deleted
    };
    struct Case {
        int Mode;
        Expected RedHero, RedDefender, BlueDefender, GreenCivilian;
    };
    // ocTakeOverAll keeps all four units in place under the city's owner. ocConquest deletes red's
    // hero, keeps the defenders for the city and leaves the green civilian green. ocKeepLoyalty
    // also deletes the red defender.
    const Case cases[] = {
        {ocTakeOverAll,
         {CityOwnerByte, cpOtherUnits},
         {CityOwnerByte, cpDefenders},
         {CityOwnerByte, cpDefenders},
         {CityOwnerByte, cpCivilians}},
        {ocConquest,
         {0, -1},
         {CityOwnerByte, cpDefenders},
         {CityOwnerByte, cpDefenders}, // came home to its own side
         {Green, cpCivilians}},        // a third side's unit stays
        // Red's units keep serving red and, red being blue's enemy, are sent away.
        {ocKeepLoyalty, {0, -1}, {0, -1}, {CityOwnerByte, cpDefenders}, {Green, cpCivilians}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh city at column 0, 4 or 8, built with its own six units.
        Setup(4 * int(&c - cases));
        // Identifiers are taken before the change because a deleted unit can no longer be asked
        // for its own.
        std::map<const TUnit*, std::string> ids;
        for (const TUnit* unit :
             {RedHero, RedSoldier, RedDefender, BlueDefender, GreenCivilian, RedCivilianHero})
            ids[unit] = Id(unit);
        City->ChangeOwner(Blue, c.Mode);
        EXPECT_EQ(City->Owner, Blue);
        const std::pair<TUnit*, Expected> checks[] = {{RedHero, c.RedHero},
                                                      {RedDefender, c.RedDefender},
                                                      {BlueDefender, c.BlueDefender},
                                                      {GreenCivilian, c.GreenCivilian}};
        for (const auto& [unit, expected] : checks) {
            if (expected.Place < 0) {
                EXPECT_TRUE(Gone(unit)) << c.Mode << " " << ids[unit];
                continue;
            }
            // ASSERT so that a deleted unit is never read in the checks below.
            ASSERT_FALSE(Gone(unit)) << c.Mode;
            EXPECT_EQ(unit->Marker, expected.Marker) << c.Mode << " " << ids[unit];
            EXPECT_EQ(PlaceOf(unit), expected.Place) << c.Mode << " " << ids[unit];
        }
        // Every deleted unit was dropped by its planner before it went.
        for (const auto& [unit, id] : ids)
            if (Gone(unit)) {
                // Setup cleared the log, so each case looks only at the drops caused by its own
                // owner change.
                EXPECT_NE(std::find(Log.begin(), Log.end(), "Redx" + id), Log.end())
                    << c.Mode << " " << id;
            }
    }
}

TEST_F(CityTest, AnEnemyGroupEnteringTakesTheCityAndStandsAtTheGate) {
    TUnit* defender = Registered(HeroID);
    // The ID is kept because the hero is deleted when the city falls, and its pointer cannot be
    // used afterwards.
    const uint32_t defenderID = defender->ID;
    City->AddDefender(0, defender, false);
    // Cell (6, 8) is one of the city's exit cells, as the location test below finds.
    TGroup* group = World->AddGroup(Blue, 6, 8);
    TUnit* first = group->AddUnit(Make(SoldierID), true, false);
    TUnit* second = group->AddUnit(Make(SoldierID), true, false);
    // The count of map objects before entry, so the test can check that exactly one object, the
    // group, leaves the map.
    const size_t objects = size_t(Scenario().Objects.Count());
    Scenario().BeginTurnOf(Red); // the current player watches the city screen
    City->EnterGroup(*group);
    EXPECT_EQ(Scenario().InCity, 1);
    EXPECT_EQ(City->Owner, Blue);
    EXPECT_EQ(Scenario().Units.FindByID(defenderID), nullptr);  // red's hero is gone
    EXPECT_EQ(size_t(Scenario().Objects.Count()), objects - 1); // the group left the map
    EXPECT_EQ(City->GateGroup->OwnerIndex, Blue);
    EXPECT_EQ(City->GateGroup->UnitCount(), 2);
    for (TUnit* unit : {first, second}) {
        EXPECT_EQ(PlaceOf(unit), cpGateGroup);
        EXPECT_EQ(unit->Marker, Blue);
        // Each unit starts with 10 action points and entering costs the city's entry cost of 3,
        // leaving 7.
        EXPECT_EQ(unit->Effective.Value(ACTIONPOINTS), 10 - 3); // the city's entry cost
    }
    EXPECT_EQ(Player(Red).Selection, City->GateGroup.get());

    // Leaving the city screen hands the gate group to the current player and selects the city
    // instead.
    City->PrepareLeave();
    EXPECT_EQ(Scenario().InCity, 0);
    EXPECT_EQ(City->GateGroup->OwnerIndex, Red); // the current player's
    EXPECT_EQ(Player(Red).Selection, City);
    // Units still at the gate are moved into the other units, each into its own place.
    City->Deselect(); // whoever stayed at the gate goes to the other units
    EXPECT_EQ(PlaceOf(first), cpOtherUnits);
    EXPECT_EQ(PlaceOf(second), cpOtherUnits);
}

TEST_F(CityTest, DroppedRowsSendTheirDefendersToTheOtherUnits) {
    TUnit* first = Registered(SoldierID);
    TUnit* second = Registered(SoldierID);
    City->AddDefender(0, first, false);
    City->AddDefender(1, second, false);
    // With three places to a row, the soldier at place 3 of row 1 no longer has a place and goes
    // to the other units.
    City->SetRowCount(1);
    EXPECT_EQ(City->DefenderPlaceCount(), 3);
    EXPECT_EQ(PlaceOf(first), cpDefenders);
    EXPECT_EQ(PlaceOf(second), cpOtherUnits);
    // Growing to three rows gives 9 places; the new ones start empty.
    City->SetRowCount(3);
    EXPECT_EQ(City->DefenderPlaceCount(), 9);
    EXPECT_EQ(City->DefenderAt(8), nullptr);
}

TEST_F(CityTest, DisheartenedDefendersLeaveTheRowsAtTheOwnersTurn) {
    TUnit* brave = Registered(SoldierID);
    TUnit* gloomy = Registered(SoldierID);
    City->AddDefender(0, gloomy, false);
    City->AddDefender(0, brave, false);
    // Morale starts at 50 here, as the -40 giving 10 shows. The defenders' limit is 30, so a unit
    // that ends the turn below it leaves its place.
    gloomy->ChangeMorale(-40); // 10; the turn's drift brings it no nearer than 29
    // Shows that NewTurn also refills action points, from 4 back up to 10.
    brave->AddActionPoints(-6);
    City->NewTurn();
    EXPECT_EQ(PlaceOf(gloomy), cpOtherUnits);
    // gloomy was at place 0, so brave moves up to it once gloomy has gone.
    EXPECT_EQ(City->DefenderAt(0), brave);
    EXPECT_EQ(brave->Effective.Value(ACTIONPOINTS), 10);
}

TEST_F(CityTest, TheNameShowsTheFirstRowOfDefenders) {
    // Name is rebuilt only by Update; with no defenders it is the caption alone.
    City->Update();
    EXPECT_EQ(City->Name, "Tinyburg");
    City->AddDefender(1, Registered(HeroID), false);
    City->AddDefender(1, Registered(SoldierID), false);
    City->Update();
    // The two defenders added at row 1 appear after the caption, each type with its count.
    EXPECT_EQ(City->Name, "Tinyburg\nDefenders: Hero (1), Soldier (1)");
}

TEST_F(CityTest, AHeroMarksOnlyItsOwnRow) {
    City->AddDefender(0, Registered(SoldierID), false);
    City->AddDefender(1, Registered(SoldierID), false);
    City->AddDefender(1, Registered(HeroID), false);
    EXPECT_FALSE(City->RowHasHero(0));
    EXPECT_TRUE(City->RowHasHero(1));
    // Row numbers outside 0 to RowCount - 1 report no hero rather than failing.
    EXPECT_FALSE(City->RowHasHero(-1));
    EXPECT_FALSE(City->RowHasHero(2)) << "past the city's rows";
}

TEST_F(CityTest, OtherUnitsSortByPlayerThenStrength) {
    TUnit* weak = Registered(SoldierID);
    TUnit* strong = Registered(SoldierID);
    TUnit* blue = Registered(SoldierID, Blue);
    strong->Own.Value(DEFENCE) = 11;
    // Stats are recalculated so that the raised defence counts towards the strength the sort uses.
    strong->RecalculateStats(false);
    for (TUnit* unit : {blue, strong, weak})
        City->AddOtherUnit(unit, false);
    // Blue's unit comes first by player. Within red, the weaker soldier comes before the one with
    // defence 11, whatever order they were added in.
    City->SortOtherUnits();
    EXPECT_EQ(City->OtherUnits[0], blue);
    EXPECT_EQ(City->OtherUnits[1], weak);
    EXPECT_EQ(City->OtherUnits[2], strong);
}

TEST_F(CityTest, LocationsCoverTheirFootprintAndAreLeftByTheNearestExit) {
    // Cell (6, 6) at 40 pixels a cell, with a 2×2 footprint, gives 240 to 320. The right and
    // bottom edges lie outside, so x = 320 misses.
    EXPECT_EQ(City->GetBounds(), (RECT{240, 240, 320, 320}));
    EXPECT_TRUE(City->HitTest(279, 319));
    EXPECT_FALSE(City->HitTest(320, 250));
    EXPECT_EQ(Scenario().ObjectIndexAtCell(7, 7), Scenario().IndexOfObject(City));
    int x = -1, y = -1;
    // Of the exit cells, (7, 8) is nearest to (9, 9).
    City->NearestExitCell(9, 9, x, y);
    EXPECT_EQ(TPoint(x, y), TPoint(7, 8));
    City->NearestExitCell(0, 0, x, y); // the first of equals wins
    EXPECT_EQ(TPoint(x, y), TPoint(6, 8));
    TBuilding building(&Scenario());
    // A building with no exit cells leaves x and y as they were.
    building.NearestExitCell(0, 0, x, y); // no exit: unchanged
    EXPECT_EQ(TPoint(x, y), TPoint(6, 8));
    EXPECT_EQ(building.GetBounds(), RECT{});
    EXPECT_EQ(building.Name, "Building");
    EXPECT_EQ(building.GetSprite(), nullptr);
    building.Caption = "Mill";
    building.Footprint.AddCell({1, 1});
    building.SightArea.AddCell({1, 2});
    const auto stored = Bytes(building);
    TBuilding loaded(&Scenario());
    ClassLib::TMemoryStream stream(stored);
    loaded.LoadFromStream(&stream);
    // Loading, then storing again, gives the same bytes, so nothing is lost or added on the way.
    EXPECT_EQ(Bytes(loaded), stored);
    EXPECT_EQ(loaded.Name, "Mill"); // the caption names it
    EXPECT_EQ(loaded.Kind, okBuilding);

    TGroup* group = World->AddGroup(Red, 6, 8);
    // The group at the city's exit cell has 4 action points: enough for the city's 3 but not for a
    // building's 5.
    group->AddUnit(Make(SoldierID), true, false)->AddActionPoints(-6); // 4 left
    EXPECT_EQ(GetLocationEntryCost(*City), 3);
    EXPECT_EQ(GetLocationEntryCost(building), 5);
    // A group itself is not a location you enter, so it costs nothing.
    EXPECT_EQ(GetLocationEntryCost(*group), 0);
    EXPECT_TRUE(group->AllUnitsCanEnter(*City));
    EXPECT_FALSE(group->AllUnitsCanEnter(building));
    City->EntryCostFlag = 1; // a scripted entry costs as much as a building
    EXPECT_EQ(GetLocationEntryCost(*City), 5);
}

TEST_F(CityTest, GroupsAndCitiesLeavingTheMapGiveUpTheirUnits) {
    TGroup* group = World->AddGroup(Red, 2, 2);
    const uint32_t marching = group->AddUnit(Make(SoldierID), true, false)->ID;
    const uint32_t garrison = City->AddOtherUnit(Make(SoldierID), true, false)->ID;
    City->GateGroup->AddUnit(Make(SoldierID), true, false);
    const size_t units = size_t(Scenario().Units.Count());
    Scenario().BeginTurnOf(Red);
    Player(Red).SelectObject(City->GateGroup.get());

    // The second argument differs (1 for the group, 0 for the city). With either value, the
    // object's units leave the scenario.
    Scenario().RemoveObject(group, 1);
    EXPECT_EQ(Scenario().Units.FindByID(marching), nullptr);
    Scenario().RemoveObject(City, 0);
    EXPECT_EQ(Scenario().Units.FindByID(garrison), nullptr);
    // Three fewer units: the marching soldier, the garrison soldier and the gate's soldier.
    EXPECT_EQ(size_t(Scenario().Units.Count()), units - 3); // the gate's unit went as well
    // The selected gate group went with its city, so the selection is cleared.
    EXPECT_EQ(Player(Red).Selection, nullptr);
    for (TUnit* unit : Scenario().Units)
        EXPECT_EQ(unit->Owner, nullptr);
}

TEST_F(CityTest, AStoredCityLoadsBackByteForByte) {
    City->Caption = "Harbour";
    City->LeadingValues = {7, 8};
    City->MusicID = 4;
    City->TrailingValues = {9, 10};
    City->EntryCostFlag = 1;
    City->KeptArea.AddCell({3, 4});
    City->Decorations.Add({1, -5, 6});
    City->AddDefender(1, Registered(SoldierID), false);
    City->AddOtherUnit(Registered(HeroID, Blue), false);
    City->AddCivilian(Registered(SoldierID), false);
    City->Mage.SpellPrices[3] = 40;
    City->Herbalist.Text2 = "Herbs";
    const std::vector<uint8_t> bytes = Bytes(*City);
    const uint32_t next = Scenario().NextObjectID;
    // Storing twice gives the same bytes and allocates no object IDs.
    EXPECT_EQ(Bytes(*City), bytes); // saving changes nothing
    EXPECT_EQ(Scenario().NextObjectID, next);

    // The stored form refers to units by ID, so they must be free of this city for the loaded one
    // to claim them.
    City->Clear(); // lets the units go
    TCity loaded(&Scenario());
    ClassLib::TMemoryStream stream(bytes);
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(Bytes(loaded), bytes);
    EXPECT_EQ(Scenario().NextObjectID, next); // every merchant kept its identifier
    EXPECT_EQ(loaded.Name, "Harbour");
    EXPECT_EQ(loaded.RowCount, 2);
    EXPECT_EQ(loaded.GateGroup->OwnerIndex, Red);
    // Place 3 is the first place of row 1, where the soldier was added; loading makes it report
    // the loaded city.
    EXPECT_EQ(loaded.DefenderAt(3)->GetCity(), &loaded);
}

TEST_F(CityTest, StoredCitiesOutOfRangeAreRefused) {
    // The row count is set directly, and the slots resized to match, so the city stores exactly
    // one row of three places.
    City->RowCount = 1;
    City->DefenderSlots.resize(3);
    TUnit* defender = Registered(SoldierID);
    City->AddDefender(0, defender, false);
    const std::vector<uint8_t> good = Bytes(*City);
    City->Clear();
    // The location part: the map object's 12 bytes, the caption, the footprint of four
    // cells, the exit area of two and the empty sight area (16 bytes and 4 a cell).
    const size_t owner = 12 + (4 + 8) + (16 + 16) + (16 + 8) + 16 + 8;
    // owner works out to 104, so rows is 105, others 117, places 121 and firstPlace 125.
    const size_t rows = owner + 1, others = rows + 12, places = others + 4, firstPlace = places + 4;
    // decorations is 165, where the decoration list's "list" tag starts, and innkeeperType is 177.
    const size_t decorations = firstPlace + 12 + 4 + 8 + 16;
    const size_t innkeeperType = decorations + 8 + 4;
    struct Case {
        size_t Offset;
        uint32_t Value;
        std::string Error;
    };
    const Case cases[] = {
        {rows, 2, "Invalid data."}, // six places named, three stored
        {places, 4, "Invalid data."},
        {places, 0x7FFFFFFF, "Invalid data."},
        {others, 0x40000000, "Invalid data."},
        {firstPlace, 0, "no error"},
        {firstPlace, 31337, "Object with given ID not found (31337)."},
        {innkeeperType, mtMage, "Invalid data."},
        {decorations, 0x7873696C, "Invalid data."}, // the tag reads "lisx"
    };
    // Checks that the offset arithmetic lands on the tag, so a change in the stored layout fails
    // here rather than quietly corrupting other fields.
    ASSERT_EQ(std::string(good.begin() + long(decorations), good.begin() + long(decorations) + 4),
              "list");
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        // Each case overwrites four bytes at its offset with the value in host byte order.
        std::memcpy(&bytes[c.Offset], &c.Value, 4);
        TCity loaded(&Scenario());
        ClassLib::TMemoryStream stream(bytes);
        // ErrorOf gives "no error" when loading succeeds. A zero first place loads, but an ID that
        // matches no object is refused by name.
        EXPECT_EQ(ErrorOf([&] { loaded.LoadFromStream(&stream); }), c.Error) << c.Offset;
    }
    // A row with a hole before its second defender.
    City->SetRowCount(1);
    // SetDefenderSlot puts the defender at place 1 and leaves place 0 empty, which a stored row
    // may not contain.
    City->SetDefenderSlot(1, defender, false);
    std::vector<uint8_t> holed = Bytes(*City);
    City->Clear();
    TCity loaded(&Scenario());
    ClassLib::TMemoryStream stream(holed);
    EXPECT_EQ(ErrorOf([&] { loaded.LoadFromStream(&stream); }), "Invalid data.");
}

} // namespace
} // namespace CityGroupTests
