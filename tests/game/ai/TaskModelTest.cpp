/*
 * Tests the AI task model: what targets resolve to, the byte layout of stored records, fitness
 * measures, recruiting rules, ranking, armies, combined multitasks, when tasks finish, and how
 * sightings move targets. The fixture registers two unit prototypes and the step-height constants
 * in Data, then builds a small AI world; each test places groups, towns and records through its
 * helpers. Records are looked up per player, and the helpers default to Blue. A task from NewTask
 * stands alone until AddTask hands it to the handler's list, and the handler-wide calls in the
 * town-order test run over that list.
 */
#include "tests/game/ai/AIWorld.h"

#include "game/ai/AIRanking.h"
#include "game/world/fog/Fog.h"
#include "platform/classlib/Streams.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <vector>

namespace {

using namespace AIHandler;
using namespace GameData;
using TestSupport::MakeUnit;
using TestSupport::SetStat;
using TBytes = std::vector<uint8_t>;

// Serialises a record through its own SaveToStream into a memory stream; the bytes feed both the
// layout checks and the round trips.
template <typename T>
TBytes Saved(const T& record) {
    ClassLib::TMemoryStream stream;
    record.SaveToStream(&stream);
    return stream.Bytes();
}

// Reads a record back and expects the stream to be fully drained, so a loader that reads fewer
// bytes than were written fails even when every field it read matches.
template <typename T>
void Load(T& record, const TBytes& bytes) {
    ClassLib::TMemoryStream stream(bytes);
    record.LoadFromStream(&stream);
    EXPECT_EQ(stream.Remaining(), 0);
}

// Little-endian fields, for the stored layouts.
struct TLayout {
    // Appends the lowest byte first, so 7 becomes 07 00 00 00; returning *this lets a whole layout
    // be written as one chain.
    TLayout& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    // Single bytes hold the one-byte flags inside the stored layouts.
    TLayout& U8(uint8_t v) {
        Bytes.push_back(v);
        return *this;
    }
    TBytes Bytes;
};

// Shared state is Data, holding the prototypes and constants, and World, holding the scenario,
// handlers, players and fog; every helper below works on these two.
class TaskModelTest : public testing::Test {
protected:
    // HITPOINTS 30, MANA 4, ACTIONPOINTS 10, ATTACK 20, COUNTERATTACK 6, DEFENCE 5,
    // SIGHT 3 (+1 every second level).
    static constexpr int SoldierID = 1;
    // HITPOINTS 10 and nothing else: fit for no task.
    static constexpr int FarmerID = 2;
    // These values serve both as group owners and as player indices into World.
    static constexpr uint8_t Red = 0, Blue = 1, Green = 2;

    // Data is filled in the body before World is created, so the world is built with both
    // prototypes and the step constants already present.
    TaskModelTest() {
        TUnitStats& soldier = Data.AddUnitPrototype(SoldierID, "Soldier").Stats;
        SetStat(soldier, HITPOINTS, 30);
        SetStat(soldier, MANA, 4);
        SetStat(soldier, ACTIONPOINTS, 10);
        SetStat(soldier, ATTACK, 20);
        SetStat(soldier, COUNTERATTACK, 6);
        SetStat(soldier, DEFENCE, 5);
        SetStat(soldier, SIGHT, 3, 1, 2);
        SetStat(Data.AddUnitPrototype(FarmerID, "Farmer").Stats, HITPOINTS, 10);
        // With i from 0 to 2, the three constants from gcFirstStepHeight are set to 10, 20 and 30.
        for (int i = 0; i < 3; ++i) // the flat map's steps are all gentle
            Data.SetConstant(Data2::gcFirstStepHeight + i, 10 * (i + 1));
        TestSupport::TTinyWorldOptions options;
        options.BaseCost = 4; // a step costs about 4: "near" (below 20) is four cells
        World = std::make_unique<TestSupport::TAIWorld>(options);
    }

    TScenario& Scenario() { return *World->Scenario; }
    TAIHandler& Handler(int player = Blue) { return World->Handler(player); }

    // Adds one unit per entry of the list, so repeated prototypes give a group of several units;
    // by default the group holds one soldier.
    TGroup& Group(uint8_t owner, int x, int y, std::initializer_list<int> units = {SoldierID}) {
        TGroup* group = World->AddGroup(owner, x, y);
        for (const int prototype : units)
            group->AddUnit(MakeUnit(prototype), true, true);
        return *group;
    }
    // A unit serving the town's owner among its other units (civilians with civilian).
    TUnit* InTown(TCity& town, int prototype = SoldierID, bool civilian = false) {
        auto unit = MakeUnit(prototype);
        // The marker is set before the unit is handed to the town, and the civilian flag picks
        // which of the town's lists receives it.
        unit->Marker = CityOwnerByte;
        return civilian ? town.AddCivilian(std::move(unit), true, true)
                        : town.AddOtherUnit(std::move(unit), true, true);
    }
    // The handler looked up is the given player's, so a unit of another owner needs its player
    // passed in; the overload below takes it from the group.
    TAIUnit& Record(const TUnit* unit, int player = Blue) {
        TAIUnit* record = Handler(player).FindAIUnit(unit);
        EXPECT_NE(record, nullptr);
        return *record;
    }
    TAIUnit& Record(const TGroup& group, int slot) {
        return Record(group.UnitAt(slot), group.OwnerIndex);
    }
    // Sizes the player's fog to the whole scenario and marks every cell fsVisible, after which any
    // visibility check for that player succeeds.
    void SeeEverything(int player) {
        TFog& fog = *World->Player(player).Fog;
        fog.Width = Scenario().Width;
        fog.Height = Scenario().Height;
        fog.Cells.assign(size_t(fog.Width * fog.Height), fsVisible);
    }

    // Sets type, target kind and object, then UpdatePosition so the target's X and Y follow the
    // object; the task is not put in the handler's task list.
    std::unique_ptr<TAITask> NewTask(TAITaskType type, int32_t kind,
                                     const Data::TDataObject* target, int player = Blue) {
        auto task = std::make_unique<TAITask>(&Handler(player), true);
        task->Header->TaskType = type;
        task->Target().Kind = kind;
        task->Target().SetTarget(target);
        task->Target().UpdatePosition();
        return task;
    }
    // Ownership passes to the handler's list through release; Add returns the new index, which is
    // used to hand back a reference.
    TAITask& AddTask(std::unique_ptr<TAITask> task, int player = Blue) {
        TAITaskList& tasks = Handler(player).Tasks;
        return *tasks[tasks.Add(task.release())];
    }
    // Each army gets a fresh ID from the handler's NextID before being added, and every listed
    // member must be accepted by AddUnit.
    TAIArmy& AddArmy(std::initializer_list<TAIUnit*> members) {
        auto army = std::make_unique<TAIArmy>(&Handler());
        army->ID = Handler().NextID();
        TAIArmy* added = Handler().Armies.Add(std::move(army));
        for (TAIUnit* member : members)
            EXPECT_TRUE(added->AddUnit(*member));
        return *added;
    }
    // Every record of the player, as the turn offers them.
    TAIVirtualUnitList& Available(int player = Blue) {
        TAIHandler& handler = Handler(player);
        handler.Available.Clear();
        for (TAIUnit* unit : handler.AIUnits)
            handler.Available.Add(unit);
        return handler.Available;
    }
    // Keeps the task's own order, for checks where the order matters.
    static std::vector<const TAIUnit*> UnitsOf(const TAITask& task) {
        return {task.Units.begin(), task.Units.end()};
    }
    // Ranking a task's own units leaves their order open.
    using TUnitSet = std::set<const TAIUnit*>;
    static TUnitSet SetOf(const TAITask& task) { return {task.Units.begin(), task.Units.end()}; }

    TestSupport::TTestGameData Data;
    std::unique_ptr<TestSupport::TAIWorld> World;
};

// A cell target is valid without any object, and its visibility depends on the player's fog alone.
TEST_F(TaskModelTest, TargetsResolveJudgeAndPlaceWhatTheyAimAt) {
    TGroup& reds = Group(Red, 8, 3);
    TCity& town = *World->AddCity(Red, 2, 8);
    TUnit* civilian = InTown(town, FarmerID, true);
    TUnit* guest = InTown(town);
    TGroup& greens = Group(Green, 5, 5);

    TAITarget target(&Handler());
    target.Kind = tkCell;
    target.SetTarget(nullptr);
    EXPECT_EQ(target.Valid, 1);
    target.X = 4;
    target.Y = 4;
    // Cell (4,4) is unseen until SeeEverything marks the whole map visible.
    EXPECT_FALSE(target.IsVisible());
    SeeEverything(Blue);
    EXPECT_TRUE(target.IsVisible());

    struct TCase {
        int32_t Kind;
        const Data::TDataObject* Object;
        bool Valid, Visible, Hostile;
        int X, Y;
    };
    // Each row gives kind, object, expected validity, visibility, hostility and position; X and Y
    // of -1 are what UpdatePosition yields for rows whose target gives no cell, including the
    // town.
    const TCase cases[] = {
        {tkUnit, reds.UnitAt(0), true, true, true, 8, 3},
        {tkUnit, civilian, false, false, false, -1, -1}, // civilians are no target
        {tkUnit, guest, true, false, false, 2, 8},       // in a town: no group to see or fight
        {tkGroup, &greens, true, true, false, 5, 5},
        {tkCity, &town, true, true, true, -1, -1},
        {tkAlways, nullptr, true, false, false, -1, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind);
        // Clearing first keeps the ID and position of the previous row from carrying over.
        target.Clear();
        target.Kind = c.Kind;
        target.SetTarget(c.Object);
        // TargetID takes the object's ID, or 0 when there is no object.
        EXPECT_EQ(target.TargetID, c.Object ? c.Object->ID : 0u);
        EXPECT_EQ(target.Resolve(), c.Object);
        EXPECT_EQ(target.IsValid(), c.Valid);
        EXPECT_EQ(target.Valid, c.Valid);
        EXPECT_EQ(target.IsVisible(), c.Visible);
        EXPECT_EQ(target.IsHostile(), c.Hostile);
        target.UpdatePosition();
        EXPECT_EQ(target.X, c.X);
        EXPECT_EQ(target.Y, c.Y);
    }
    // Typed look-ups do not mistake one kind of object for another.
    target.Kind = tkCity;
    // The object is a group while Kind says tkCity: GetCity gives null and GetGroup still finds
    // the group, so the typed getters go by the object itself.
    target.SetTarget(&greens);
    EXPECT_EQ(target.GetCity(), nullptr);
    EXPECT_EQ(target.GetGroup(), &greens);
}

TEST_F(TaskModelTest, RecordsKeepTheirStoredLayoutAndRoundTripByteForByte) {
    TGroup& blues = Group(Blue, 3, 3, {SoldierID, SoldierID});
    TAIUnit& first = Record(blues, 0);
    TAIUnit& second = Record(blues, 1);
    TAIArmy& army = AddArmy({&second});
    army.Name = "Vanguard";

    // Eight 32-bit fields and a closing Valid byte, 33 bytes in all; Kind tkGroup is stored as 2,
    // as the expected layout shows.
    TAITarget target;
    target.ID = 7;
    target.TargetID = 8;
    target.Kind = tkGroup;
    target.X = 9;
    target.Y = 10;
    target.Radius = 11;
    target.SecondID = 12;
    target.SecondKind = 2;
    target.Valid = 1;
    const TBytes targetBytes = Saved(target);
    EXPECT_EQ(targetBytes,
              TLayout().U32(7).U32(8).U32(2).U32(9).U32(10).U32(11).U32(12).U32(2).U8(1).Bytes);

    TAITaskHeader header;
    header.ID = 6;
    header.TaskType = ttGuardCell;
    header.Target->Assign(&target);
    // A header stores its ID and task type, then its target's bytes unchanged.
    TBytes headerBytes = TLayout().U32(6).U32(ttGuardCell).Bytes;
    headerBytes.insert(headerBytes.end(), targetBytes.begin(), targetBytes.end());
    EXPECT_EQ(Saved(header), headerBytes);

    auto task = NewTask(ttGuardCell, tkCell, nullptr);
    task->Header->Assign(&header);
    task->Name = "Hold the ford";
    task->Reserved = 3;
    task->Priority = 40;
    task->Strength = 12;
    task->RequiredStrength = 30;
    task->Active = 0;
    // One unit is assigned directly, the other through its army, so both stored forms of a unit
    // record appear.
    ASSERT_TRUE(task->AssignUnit(first));
    ASSERT_TRUE(task->AssignArmy(army));
    first.Rating = -5;

    // A fitness record stores only its own ID and the ID of the unit it rates.
    EXPECT_EQ(Saved(*first.Fitness),
              TLayout().U32(first.Fitness->ID).U32(blues.UnitAt(0)->ID).Bytes);
    // Unit layout: ID, a byte 1, Rating -5 as 0xFFFFFFFB, a byte 1, the 8 fitness bytes, then an
    // army byte of 0 since first is in no army.
    EXPECT_EQ(Saved(first), TLayout()
                                .U32(first.ID)
                                .U8(1)
                                .U32(uint32_t(-5))
                                .U8(1)
                                .U32(first.Fitness->ID)
                                .U32(blues.UnitAt(0)->ID)
                                .U8(0)
                                .Bytes);
    const TBytes enlisted = Saved(second);
    // An enlisted record is 4+1+4+1+8 = 18 bytes before its army part, then 1 and the 4-byte army
    // ID, giving 23 bytes; the tail therefore starts at 18.
    ASSERT_EQ(enlisted.size(), 23u);
    EXPECT_EQ(TBytes(enlisted.begin() + 18, enlisted.end()), TLayout().U8(1).U32(army.ID).Bytes);

    // Loads the saved bytes into a fresh object, requires the fresh object to save to the very
    // same bytes, and returns it for further checks.
    const auto roundTrip = [](const auto& record, auto fresh) {
        Load(*fresh, Saved(record));
        EXPECT_EQ(Saved(*fresh), Saved(record));
        return fresh;
    };
    roundTrip(target, std::make_unique<TAITarget>());
    roundTrip(header, std::make_unique<TAITaskHeader>());
    roundTrip(*first.Fitness, std::make_unique<TAIFitness>());
    roundTrip(first, std::make_unique<TAIUnit>(&Handler()));
    EXPECT_EQ(roundTrip(second, std::make_unique<TAIUnit>(&Handler()))->ArmyID, army.ID);
    // Loading names the handler's records and leaves their flags alone.
    first.Assigned = 0;
    // The loaded task's units are compared as pointers, so loading must resolve stored IDs to the
    // handler's existing records rather than make new ones.
    const auto loadedTask = roundTrip(*task, std::make_unique<TAITask>(&Handler()));
    EXPECT_EQ(UnitsOf(*loadedTask), UnitsOf(*task));
    EXPECT_EQ(first.Assigned, 0);
    const auto loadedArmy = roundTrip(army, std::make_unique<TAIArmy>(&Handler()));
    EXPECT_EQ(loadedArmy->Members.Count(), 1);
    EXPECT_EQ(loadedArmy->Members[0], &second);

    // A record that names a unit the handler lacks is refused.
    TBytes unknown = Saved(*task);
    // XOR with 0x5A alters the trailing four bytes, which the expected error shows are read as an
    // AIUnit ID, into an ID the handler does not have.
    unknown[unknown.size() - 4] ^= 0x5A;
    TAITask refused(&Handler());
    EXPECT_EQ(TestSupport::ErrorOf([&] { Load(refused, unknown); }),
              "AIUnit with given ID not found.");
    // ErrorOf checks the message, EXPECT_THROW the exception type, Data::EInvalidData.
    EXPECT_THROW(Load(refused, unknown), Data::EInvalidData);

    // A record marked as gone is not stored, so no task or army names it.
    second.Removed = true;
    TAITask reloaded(&Handler());
    Load(reloaded, Saved(*task));
    // Only first is left because second, marked removed, was the army's unit.
    EXPECT_EQ(UnitsOf(reloaded), std::vector<const TAIUnit*>{&first});
    TAIArmy emptied(&Handler());
    Load(emptied, Saved(army));
    EXPECT_EQ(emptied.Members.Count(), 0);
}

TEST_F(TaskModelTest, FitnessMeasuresRateTheUnitAgainstTheTask) {
    TGroup& blues = Group(Blue, 3, 3, {SoldierID, SoldierID});
    TGroup& reds = Group(Red, 6, 3, {SoldierID, SoldierID});
    TCity& town = *World->AddCity(Red, 8, 8);
    // Two defenders with DEFENCE 5 and 8 go into the enemy town; the siege check below averages
    // them.
    for (const int16_t defence : {5, 8}) {
        TUnit* defender = Scenario().RegisterUnit(MakeUnit(SoldierID), true);
        SetStat(defender->Own, DEFENCE, defence);
        ASSERT_TRUE(town.AddDefender(0, defender, false));
    }
    TCity& hall = *World->AddCity(Blue, 2, 8, "Bluehall");
    TUnit* resting = InTown(hall);
    TUnit& own = *blues.UnitAt(0);
    TUnit& enemy = *reds.UnitAt(0);
    TAIUnit& unit = Record(&own);

    // Level values: the unit's own record at its level, whatever its current values.
    own.Own.Level() = 5;
    own.Own.Value(SIGHT) = 99;
    own.Effective.Value(ACTIONPOINTS) = 1;
    const auto attack = NewTask(ttAttackUnit, tkUnit, &enemy);
    // SIGHT 3 plus one per second level gives 3 + 5/2 = 5 at level 5, scaled by 10 to 50; the 99
    // in the current values plays no part.
    EXPECT_EQ(unit.ScoutFitness(*attack->Header), (3 + 2) * 10);
    // 6 is the soldier's COUNTERATTACK.
    EXPECT_EQ(unit.DefenceFitness(*attack->Header), 6);
    // Rating a unit stores the header it was rated against in its Fitness record.
    EXPECT_EQ(unit.Fitness->Header, attack->Header.get());

    // Twice the expected damage dealt, less the expected counterattack taken, floored at 0.
    EXPECT_EQ(
        unit.AttackFitness(*attack->Header),
        std::max(0, 2 * own.ExpectedAttackDamage(enemy) - enemy.ExpectedCounterattackDamage(own)));
    EXPECT_GT(unit.AttackFitness(*attack->Header), 0);
    // Against a single unit the value is the soldier's MANA 4; against a group below it is 8,
    // twice that, matching the two soldiers in blues.
    EXPECT_EQ(unit.ManaFitness(*attack->Header), 4);
    EXPECT_EQ(unit.TargetDistance(*attack->Header), attack->Target().DistanceToUnit(own));
    EXPECT_GT(unit.TargetDistance(*attack->Header), 0);

    const auto fight = NewTask(ttAttackGroup, tkGroup, &reds);
    EXPECT_EQ(unit.AttackFitness(*fight->Header),
              std::max(0, 2 * blues.ExpectedDamageTo(reds) - reds.ExpectedCounterDamageTo(blues)));
    EXPECT_EQ(unit.ManaFitness(*fight->Header), 2 * 4);
    // Without a group of its own the unit is rated against the best of the enemy group.
    TAIUnit& alone = Record(resting);
    // The unit in town has no group of its own, so the expected value is the best score over each
    // enemy unit, starting from 0.
    int32_t best = 0;
    for (int slot = 0; slot < reds.UnitCount(); ++slot) {
        const TUnit* other = reds.UnitAt(slot);
        best = std::max(best, 2 * resting->ExpectedAttackDamage(*other) -
                                  other->ExpectedCounterattackDamage(*resting));
    }
    EXPECT_EQ(alone.AttackFitness(*fight->Header), best);
    EXPECT_EQ(alone.ManaFitness(*fight->Header), 4);

    // ATTACK 20 against the defenders' average DEFENCE (5 + 8) / 2 = 6.
    const auto siege = NewTask(ttCity, tkCity, &town);
    EXPECT_EQ(unit.SiegeFitness(*siege->Header), 20 - 6);
    // Against a target that is not a town there is no defence to subtract, so the full ATTACK 20
    // is returned.
    EXPECT_EQ(unit.SiegeFitness(*attack->Header), 20);
    // A town header gives no attack or mana fitness.
    EXPECT_EQ(unit.AttackFitness(*siege->Header), 0);
    EXPECT_EQ(unit.ManaFitness(*siege->Header), 0);
}

TEST_F(TaskModelTest, AnAttackTaskRecruitsWholeGroupsUpToThreeUnits) {
    TGroup& target = Group(Red, 9, 5);
    target.UnitAt(0)->Effective.Value(HITPOINTS) = 500; // more than any recruit can match
    TGroup& pair = Group(Blue, 5, 5, {SoldierID, SoldierID});
    TGroup& single = Group(Blue, 6, 6);
    TGroup& farmer = Group(Blue, 8, 6, {FarmerID}); // no attack and no mana: unfit
    TGroup& far = Group(Blue, 1, 11);

    auto task = NewTask(ttAttackUnit, tkUnit, target.UnitAt(0));
    // False because the three recruits cannot reach the required strength of 500, which equals the
    // target's hit points.
    EXPECT_FALSE(task->RecruitUnits(Available()));
    EXPECT_EQ(task->RequiredStrength, 500);
    // The nearest first; then the pair, which just fits.
    EXPECT_EQ(task->Units[0], &Record(single, 0));
    EXPECT_EQ(SetOf(*task), (TUnitSet{&Record(single, 0), &Record(pair, 0), &Record(pair, 1)}));
    for (const TAIUnit* unit : task->Units)
        EXPECT_EQ(unit->Assigned, 1);
    // All three recruits are identical soldiers rated against the same target, so the strength is
    // three times one soldier's fitness.
    EXPECT_EQ(task->Strength, 3 * Record(single, 0).AttackFitness(*task->Header));
    EXPECT_EQ(Record(farmer, 0).Assigned, 0);
    // The single soldier and the pair already make three units, so the far soldier is left out.
    EXPECT_EQ(Record(far, 0).Assigned, 0);

    // A full task recruits nothing more, however weak.
    EXPECT_FALSE(task->RecruitUnits(Available()));
    EXPECT_EQ(task->Units.Count(), 3);

    // A target at 0 hit points needs no one.
    target.UnitAt(0)->Effective.Value(HITPOINTS) = 0;
    auto finished = NewTask(ttAttackUnit, tkUnit, target.UnitAt(0));
    // With nothing to defeat, recruiting reports success with no units.
    EXPECT_TRUE(finished->RecruitUnits(Available()));
    EXPECT_EQ(finished->Units.Count(), 0);
}

TEST_F(TaskModelTest, AGroupThatWouldOverfillAnAttackTaskStaysOutUnlessAnArmyBringsIt) {
    TGroup& target = Group(Red, 9, 5);
    target.UnitAt(0)->Effective.Value(HITPOINTS) = 500;
    TGroup& pair = Group(Blue, 5, 5, {SoldierID, SoldierID});
    TGroup& second = Group(Blue, 6, 5, {SoldierID, SoldierID});
    auto task = NewTask(ttAttackUnit, tkUnit, target.UnitAt(0));
    ASSERT_TRUE(task->AssignUnit(Record(pair, 0)));
    ASSERT_TRUE(task->AssignUnit(Record(pair, 1)));

    // The second pair would raise the count from 2 to 4, beyond the cap of three, so it is not
    // taken.
    EXPECT_FALSE(task->RecruitUnits(Available()));
    EXPECT_EQ(task->Units.Count(), 2);

    // An army member's whole army joins, beyond the cap.
    TAIUnit& loner = Record(Group(Blue, 4, 11), 0);
    AddArmy({&Record(second, 0), &loner});
    // The army brings second's first soldier and the distant loner together, taking the task to
    // four units.
    EXPECT_FALSE(task->RecruitUnits(Available()));
    EXPECT_EQ(SetOf(*task),
              (TUnitSet{&Record(pair, 0), &Record(pair, 1), &Record(second, 0), &loner}));
    // The army's companion came, the group mate outside the army did not.
    EXPECT_EQ(Record(second, 1).Assigned, 0);
}

TEST_F(TaskModelTest, AnIdleTaskKeepsItsUnitsFromEveryOtherTask) {
    TGroup& target = Group(Red, 7, 5);
    TAIUnit& unit = Record(Group(Blue, 5, 5), 0);
    auto idle = NewTask(ttIdle, tkNone, nullptr);
    ASSERT_TRUE(idle->AssignUnit(unit));
    // An idle task recruits no one new and keeps the unit it has.
    EXPECT_FALSE(idle->RecruitUnits(Available()));
    EXPECT_EQ(UnitsOf(*idle), std::vector<const TAIUnit*>{&unit});
    EXPECT_EQ(unit.Assigned, 1);
    EXPECT_FALSE(idle->IsFinished());

    auto attack = NewTask(ttAttackUnit, tkUnit, target.UnitAt(0));
    // The only candidate belongs to the idle task, so the attack finds no one.
    EXPECT_FALSE(attack->RecruitUnits(Available()));
    EXPECT_EQ(attack->Units.Count(), 0);
}

TEST_F(TaskModelTest, GuardsAreTheBestDefendersOutsideTheWardsGroupAndArmies) {
    TGroup& ward = Group(Blue, 5, 5, {SoldierID, SoldierID});
    TGroup& guard = Group(Blue, 6, 6, {SoldierID, FarmerID});
    TAIUnit& enlisted = Record(Group(Blue, 4, 5), 0);
    AddArmy({&enlisted});
    Group(Blue, 5, 7, {FarmerID}); // COUNTERATTACK 0: no defender

    auto task = NewTask(ttGuardUnit, tkUnit, ward.UnitAt(0));
    // The ward's own group, the army member and the lone farmer are all passed over; only the
    // mixed group is taken.
    EXPECT_TRUE(task->RecruitUnits(Available()));
    // The soldier brings its group mate along.
    EXPECT_EQ(UnitsOf(*task), (std::vector<const TAIUnit*>{&Record(guard, 0), &Record(guard, 1)}));
    EXPECT_EQ(Record(ward, 1).Assigned, 0);
    EXPECT_EQ(enlisted.Assigned, 0);

    // A town whose event flag is set is left alone.
    TCity& town = *World->AddCity(Red, 8, 8);
    auto siege = NewTask(ttCity, tkCity, &town);
    town.EntryCostFlag = 1;
    // With EntryCostFlag set the siege recruits nobody; clearing it lets the same call succeed.
    EXPECT_FALSE(siege->RecruitUnits(Available()));
    EXPECT_EQ(siege->Units.Count(), 0);
    town.EntryCostFlag = 0;
    EXPECT_TRUE(siege->RecruitUnits(Available()));
    EXPECT_TRUE(siege->HasAIUnit(enlisted)); // army members may besiege
}

// Units that took a town serve the order that marched them there and garrison it; when
// a more urgent town order has a town to win (its own, lost), they march for that one.
// A town order of no priority only holds its town and keeps its units, and an order
// still marching keeps them too.
TEST_F(TaskModelTest, AMoreUrgentTownOrderTakesTheUnitsOfOrdersWhoseTownsAreHeld) {
    TCity& taken = *World->AddCity(Blue, 1, 8, "Taken");
    TCity& lost = *World->AddCity(Red, 5, 8, "Lost");
    TCity& far = *World->AddCity(Red, 9, 8, "Far");
    // Unlike NewTask alone, each order is added to the handler's list and may start with one unit
    // assigned.
    const auto order = [&](TCity& town, int32_t priority, TUnit* unit) -> TAITask& {
        TAITask& task = AddTask(NewTask(ttCity, tkCity, &town));
        task.Priority = priority;
        if (unit) {
            EXPECT_TRUE(task.AssignUnit(Record(unit)));
        }
        return task;
    };
    TUnit* const garrison = InTown(taken);
    TUnit* const marcher = InTown(taken);
    TUnit* const onTheWay = Group(Blue, 9, 4).UnitAt(0);
    // Priorities: hold 0 at the held town, march 10 at the held town, onward 10 at a town still
    // enemy, retake 20 at the lost town.
    const TAITask& hold = order(taken, 0, garrison);
    const TAITask& march = order(taken, 10, marcher);
    const TAITask& onward = order(far, 10, onTheWay);
    const TAITask& retake = order(lost, 20, nullptr);

    // RefreshUnits runs before AssignTasks here and again in the second round below.
    Handler().RefreshUnits();
    Handler().AssignTasks();
    EXPECT_EQ(UnitsOf(retake), std::vector<const TAIUnit*>{&Record(marcher)});
    EXPECT_EQ(march.Units.Count(), 0);
    EXPECT_EQ(UnitsOf(hold), std::vector<const TAIUnit*>{&Record(garrison)});
    EXPECT_EQ(UnitsOf(onward), std::vector<const TAIUnit*>{&Record(onTheWay)});

    // An order whose town the player holds already draws on no other.
    lost.Owner = Blue;
    TAITask& next = AddTask(NewTask(ttCity, tkCity, &lost));
    next.Priority = 30;
    Handler().RefreshUnits();
    Handler().AssignTasks();
    EXPECT_EQ(UnitsOf(retake), std::vector<const TAIUnit*>{&Record(marcher)});
    EXPECT_EQ(next.Units.Count(), 0);
}

TEST_F(TaskModelTest, RankingsPutUnitsThatCannotBeRecruitedLast) {
    TGroup& target = Group(Red, 9, 9);
    TAIUnit& busy = Record(Group(Blue, 8, 8), 0);
    TAIUnit& free = Record(Group(Blue, 1, 1), 0);
    // busy is already assigned, so every ranking must put it after free.
    busy.Assigned = 1;
    const auto task = NewTask(ttAttackUnit, tkUnit, target.UnitAt(0));
    const TAITaskHeader& header = *task->Header;

    struct TCase {
        const char* Name;
        std::function<void(TAIVirtualUnitList&)> Rank;
        int32_t Key;
    };
    // Each row gives a ranking and the fixed rating it gives an unrecruitable unit: large for
    // distance, where lower comes first, and strongly negative for the fitness rankings, where
    // higher comes first.
    const TCase cases[] = {
        {"distance", [&](TAIVirtualUnitList& units) { RankByDistance(units, 9, 9); }, 1000},
        {"scouting", [&](TAIVirtualUnitList& units) { RankByScouting(units, header); }, -10000},
        {"defence", [&](TAIVirtualUnitList& units) { RankByDefence(units, header); }, -1000},
        {"siege", [&](TAIVirtualUnitList& units) { RankBySiege(units, header); }, -10000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAIVirtualUnitList units;
        units.Add(&busy);
        units.Add(&free);
        c.Rank(units);
        EXPECT_EQ(units[0], &free);
        EXPECT_EQ(units[1], &busy);
        EXPECT_EQ(busy.Rating, c.Key);
    }
    // Fitness less an eighth of the way to the target.
    EXPECT_EQ(free.Rating, 20 - free.TargetDistance(header) / 8);

    TAIVirtualUnitList units;
    units.Add(&busy);
    units.Add(&free);
    // busy's -10000 comes first, so SortByRating orders lowest ratings first, unlike the Rank
    // calls.
    SortByRating(units);
    EXPECT_EQ(units[0], &busy);
}

TEST_F(TaskModelTest, AUnitIsNeverInTwoTasksNorTwiceInOne) {
    TGroup& blues = Group(Blue, 5, 5, {SoldierID, SoldierID});
    TAIUnit& a = Record(blues, 0);
    TAIUnit& b = Record(blues, 1);
    TAIArmy& army = AddArmy({&a, &b});
    TAITask& first = AddTask(NewTask(ttGuardCell, tkCell, nullptr));
    TAITask& second = AddTask(NewTask(ttGuardCell, tkCell, nullptr));

    EXPECT_TRUE(first.AssignArmy(army));
    // Assigning the same army twice leaves each member in the task once.
    EXPECT_TRUE(first.AssignArmy(army));
    EXPECT_EQ(UnitsOf(first), (std::vector<const TAIUnit*>{&a, &b}));
    // The latest order wins: the army moves over.
    EXPECT_TRUE(second.AssignArmy(army));
    EXPECT_EQ(first.Units.Count(), 0);
    EXPECT_EQ(UnitsOf(second), (std::vector<const TAIUnit*>{&a, &b}));
    EXPECT_EQ(a.Assigned, 1);

    // Only the task that holds a unit lets it go.
    army.RemoveAll();
    EXPECT_FALSE(first.UnassignUnit(a));
    EXPECT_EQ(a.Assigned, 1);
    EXPECT_TRUE(second.UnassignUnit(a));
    EXPECT_EQ(a.Assigned, 0);

    // b is still in second from the army, so adding it straight to the list puts it in twice; one
    // RemoveUnit call must clear both entries and the flag.
    second.Units.Add(&b);
    second.RemoveUnit(b);
    EXPECT_FALSE(second.HasAIUnit(b));
    EXPECT_EQ(b.Assigned, 0);

    // Recruiting brings no army member that another task holds.
    TGroup& target = Group(Red, 8, 5);
    TAIUnit& c = Record(Group(Blue, 6, 5), 0);
    TAIArmy& pair = AddArmy({&a, &c});
    ASSERT_TRUE(first.AssignUnit(b));
    ASSERT_TRUE(second.AssignArmy(pair));
    // Now a sits in second through the new army, b in first, and c is free again, though it is
    // still in the army with a.
    second.RemoveUnit(c);
    auto attack = NewTask(ttAttackUnit, tkUnit, target.UnitAt(0));
    target.UnitAt(0)->Effective.Value(HITPOINTS) = 500;
    attack->RecruitUnits(Available());
    // Only c joins; its army companion a stays with second.
    EXPECT_EQ(UnitsOf(*attack), std::vector<const TAIUnit*>{&c});
    EXPECT_TRUE(second.HasAIUnit(a));
}

TEST_F(TaskModelTest, RecordsOfUnitsThatLeftAreNeitherAliveNorRecruited) {
    TGroup& target = Group(Red, 8, 5);
    TAIUnit& unit = Record(Group(Blue, 6, 5), 0);
    ASSERT_TRUE(unit.IsCandidate());
    // A removed record fails both the alive and the candidate checks, and neither tasks nor armies
    // accept it.
    unit.Removed = true;
    EXPECT_FALSE(unit.IsAlive());
    EXPECT_FALSE(unit.IsCandidate());
    auto attack = NewTask(ttAttackUnit, tkUnit, target.UnitAt(0));
    EXPECT_FALSE(attack->AssignUnit(unit));
    EXPECT_FALSE(attack->RecruitUnits(Available()));
    EXPECT_EQ(attack->Units.Count(), 0);
    TAIArmy& army = AddArmy({});
    EXPECT_FALSE(army.AddUnit(unit));

    // A dead unit's record stays dead.
    unit.Removed = false;
    // Clearing Removed does not revive a record whose Alive is 0.
    unit.Alive = 0;
    EXPECT_FALSE(unit.IsAlive());
}

TEST_F(TaskModelTest, ANewArmyMemberJoinsTheArmysTask) {
    TAIUnit& a = Record(Group(Blue, 5, 5), 0);
    TAIUnit& b = Record(Group(Blue, 6, 5), 0);
    TAIUnit& c = Record(Group(Blue, 7, 5), 0);
    AddTask(NewTask(ttGuardCell, tkCell, nullptr));
    TAITask& task = AddTask(NewTask(ttGuardCell, tkCell, nullptr));
    TAIArmy& army = AddArmy({&a});
    ASSERT_TRUE(task.AssignArmy(army));
    EXPECT_TRUE(task.HasArmy(army));

    // A unit joining an army that holds a task joins that task too.
    EXPECT_TRUE(army.AddUnit(b));
    EXPECT_TRUE(task.HasAIUnit(b));
    EXPECT_FALSE(army.AddUnit(b)); // already a member
    // Tasks[0] is the first added task, not the army's, so c is taken by another task and the army
    // must refuse it.
    ASSERT_TRUE(Handler().Tasks[0]->AssignUnit(c));
    EXPECT_FALSE(army.AddUnit(c)); // already in a task

    // Leaving the army keeps the unit in its task; the task lets the rest go only whole.
    EXPECT_TRUE(army.RemoveUnit(b));
    EXPECT_EQ(b.Army, nullptr);
    EXPECT_TRUE(task.HasAIUnit(b));
    EXPECT_FALSE(army.RemoveUnit(b));
    // Unassigning the army releases its current members, here a, while b, no longer a member,
    // stays.
    EXPECT_TRUE(task.UnassignArmy(army));
    EXPECT_EQ(UnitsOf(task), std::vector<const TAIUnit*>{&b});
    EXPECT_FALSE(task.UnassignArmy(army)); // a's no longer there
}

TEST_F(TaskModelTest, AMultitaskOfAttacksFightsTheLeadTargetsGroup) {
    SeeEverything(Blue);
    TGroup& weak = Group(Red, 8, 4);
    TGroup& strong = Group(Red, 9, 6);
    TAIUnit& a = Record(Group(Blue, 5, 4), 0);
    TAIUnit& b = Record(Group(Blue, 5, 6), 0);
    auto first = NewTask(ttAttackUnit, tkUnit, weak.UnitAt(0));
    auto second = NewTask(ttAttackUnit, tkUnit, strong.UnitAt(0));
    first->Priority = 10;
    second->Priority = 30;
    ASSERT_TRUE(first->AssignUnit(a));
    ASSERT_TRUE(second->AssignUnit(b));

    TAIMultiTask multi(&Handler());
    // Prepare fails with no member tasks.
    EXPECT_FALSE(multi.Prepare());
    multi.Members.Add(first.get());
    multi.Members.Add(second.get());
    // Running Prepare twice gives the same combined task, so it can be repeated safely in a test
    // of its steps.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(multi.Prepare());
        const TAITask& combined = *multi.Combined;
        EXPECT_EQ(combined.Type(), ttAttackGroup);
        EXPECT_EQ(combined.Target().Kind, tkGroup);
        // The lead is the priority-30 task, so the combined attack aims at strong's group and
        // takes its cell (9,6); units keep member order, a then b.
        EXPECT_EQ(combined.Target().TargetID, strong.ID);
        EXPECT_EQ(combined.Target().X, 9);
        EXPECT_EQ(combined.Target().Y, 6);
        EXPECT_EQ(UnitsOf(combined), (std::vector<const TAIUnit*>{&a, &b}));
        // After Prepare, the unit's fitness refers to the combined task's header.
        EXPECT_EQ(a.Fitness->Header, combined.Header.get());
    }
    // An enemy inside a town has no group to fight.
    TCity& town = *World->AddCity(Red, 1, 8);
    TUnit* inside = InTown(town);
    auto sheltered = NewTask(ttAttackUnit, tkUnit, inside);
    TAIMultiTask blocked(&Handler());
    blocked.Members.Add(sheltered.get());
    // The only member aims at a unit inside a town, so there is no group to build the attack on.
    EXPECT_FALSE(blocked.Prepare());

    // Other kinds run as a copy of their task.
    auto guard = NewTask(ttGuardCell, tkCell, nullptr);
    guard->Target().X = 3;
    ASSERT_TRUE(guard->AssignUnit(Record(Group(Blue, 2, 2), 0)));
    TAIMultiTask single(&Handler());
    single.Members.Add(guard.get());
    ASSERT_TRUE(single.Prepare());
    ASSERT_TRUE(single.Prepare());
    // The copy keeps the task's ID, its target fields and its units.
    EXPECT_EQ(single.Combined->ID, guard->ID);
    EXPECT_EQ(single.Combined->Target().X, 3);
    EXPECT_EQ(UnitsOf(*single.Combined), UnitsOf(*guard));
}

TEST_F(TaskModelTest, TasksFinishWhenTheirPurposeIsGone) {
    TAIUnit& walker = Record(Group(Blue, 5, 5), 0);
    auto walk = NewTask(ttGoToCell, tkCell, nullptr);
    // Target (7,4) with radius 1: the walker at (5,5) is not there yet; widening the radius to 2
    // counts it as arrived.
    walk->SetGoToCell(7, 4, 1);
    EXPECT_EQ(walk->Target().Valid, 1);
    ASSERT_TRUE(walk->AssignUnit(walker));
    EXPECT_FALSE(walk->IsFinished());
    walk->Target().Radius = 2;
    EXPECT_TRUE(walk->IsFinished());
    // The first player's walks never end.
    TAIUnit& redWalker = Record(Group(Red, 5, 5), 0);
    auto redWalk = NewTask(ttGoToCell, tkCell, nullptr, Red);
    // Player 0 stands on its own target cell with radius 0, yet its walk is still not finished.
    redWalk->SetGoToCell(5, 5, 0);
    ASSERT_TRUE(redWalk->AssignUnit(redWalker));
    EXPECT_FALSE(redWalk->IsFinished());

    TGroup& enemies = Group(Red, 8, 8);
    EXPECT_FALSE(NewTask(ttAttackUnit, tkUnit, enemies.UnitAt(0))->IsFinished());
    // Attacks on Blue's own unit or group are finished at once.
    EXPECT_TRUE(NewTask(ttAttackUnit, tkUnit, walker.GetUnit())->IsFinished()); // one of ours
    EXPECT_FALSE(NewTask(ttAttackGroup, tkGroup, &enemies)->IsFinished());
    EXPECT_TRUE(NewTask(ttAttackGroup, tkGroup, walker.GetGroup())->IsFinished());

    // A ward in a town of a friend is still within reach, in an enemy's town it is not.
    TCity& town = *World->AddCity(Green, 1, 8);
    TUnit* ward = InTown(town);
    auto guard = NewTask(ttGuardUnit, tkUnit, ward);
    // The ward sits in Green's town and counts as out of reach until Blue's relation to Green is
    // set to reFriendly.
    EXPECT_TRUE(guard->IsFinished());
    World->Player(Blue).Relations[Green] = reFriendly;
    EXPECT_FALSE(guard->IsFinished());
}

TEST_F(TaskModelTest, SightingsAndVisibleTargetsKeepAttacksActiveAndInPlace) {
    TGroup& enemies = Group(Red, 8, 8);
    auto attack = NewTask(ttAttackUnit, tkUnit, enemies.UnitAt(0));
    attack->Active = 0;
    // Without fog coverage the target is unseen, so UpdateTarget leaves the task inactive.
    attack->UpdateTarget();
    EXPECT_EQ(attack->Active, 0); // not seen

    // The sighting reports (3,4) but for a unit ID one higher than the target's, so it must be
    // ignored.
    TSighting sighting{skUnitSpotted, 0, 3, 4, enemies.UnitAt(0)->ID + 1, 0};
    attack->OnSighting(sighting);
    EXPECT_EQ(attack->Active, 0);
    sighting.UnitID = enemies.UnitAt(0)->ID;
    // With the matching ID the task becomes active and its target moves to the sighted cell.
    attack->OnSighting(sighting);
    EXPECT_EQ(attack->Active, 1);
    EXPECT_EQ(attack->Target().X, 3);
    EXPECT_EQ(attack->Target().Y, 4);

    attack->Active = 0;
    SeeEverything(Blue);
    // Once the whole map is visible, UpdateTarget reactivates the task and takes the enemy's real
    // cell (8,8), replacing the sighted (3,4).
    attack->UpdateTarget();
    EXPECT_EQ(attack->Active, 1);
    EXPECT_EQ(attack->Target().X, 8);
    EXPECT_EQ(attack->Target().Y, 8);
}

} // namespace
