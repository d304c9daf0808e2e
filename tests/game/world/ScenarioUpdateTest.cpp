// The scenario's per-frame update: objects added and removed while the objects tick,
// finished animations, the map view's scroll, the map spell's hand-over and its
// caster, and the cast's worker stopping in the middle.
#include "engine/core/Random.h"
#include "game/world/data/GlobalData.h"
#include "game/world/objects/Drawings.h"
#include "tests/game/world/CityGroupFixture.h"
#include "tests/support/StateDigest.h"

#include <atomic>
#include <chrono>
#include <functional>

namespace CityGroupTests {
namespace {

// A map object that counts its ticks and runs a step of the test on its first one.
class TProbe : public TMapObject {
public:
    explicit TProbe(TScenario* scenario) : TMapObject(scenario) { Kind = okDrawing; }
    Gfx::TSprite* GetSprite() const override { return nullptr; }
    void Tick() override {
        // Ticks++ == 0 compares the count from before the increment, so OnFirstTick runs on the
        // first tick only, and the count still rises when no step is set.
        if (Ticks++ == 0 && OnFirstTick)
            OnFirstTick();
    }
    // The number of Tick calls so far; the tests read it to learn which objects an update walked
    // and how often.
    int Ticks = 0;
    // A test step that runs inside the first tick, while the scenario is still walking its
    // objects; when it is empty, the tick only counts.
    std::function<void()> OnFirstTick;
};

// A spell effect that acts at frame EffectFrame and ends at FinishFrame. With
// LongPreparation its preparation only ends when asked to stop.
class TTestSpellEffect : public TSpellEffect {
public:
    // One log outlives each effect object: the factory makes a fresh effect for each cast, and
    // every effect writes to the log the test reads afterwards.
    struct TLog {
        // These two are atomic because Prepare runs on the cast's worker thread while the test
        // polls them from its own.
        std::atomic<int> Preparations{0};
        std::atomic<bool> PreparationStarted{false};
        int Effects = 0;
        TUnit* Caster = nullptr;
        // When set, TakeEffect kills this unit; left null, the spell harms nobody.
        TUnit* Victim = nullptr;
        TSpellCast Cast;
    };
    explicit TTestSpellEffect(TLog& log, bool longPreparation)
        : Log(log), LongPreparation(longPreparation) {}

    // Records the cast and flags the start before the loop, so a test waiting on
    // PreparationStarted knows the worker is inside; Preparations rises only after the loop, at
    // once without LongPreparation or once stopRequested returns true.
    void Prepare(const TSpellCast& cast, const std::function<bool()>& stopRequested) override {
        Log.Cast = cast;
        Log.PreparationStarted = true;
        // Stands in for a long preparation: polls the stop request between pieces.
        while (LongPreparation && !stopRequested())
            std::this_thread::yield();
        ++Log.Preparations;
    }
    // With EffectFrame 3 and FinishFrame 6, the third call makes EffectNow true and the sixth
    // makes Finished true.
    void Advance() override { ++Frame; }
    void TakeEffect(TScenario& scenario, TUnit* caster) override {
        ++Log.Effects;
        Log.Caster = caster;
        if (Log.Victim) {
            // Kills the victim as a damaging spell does and flags the dead.
            Log.Victim->AddHitPoints(-1000);
            // Marks the victim's group for removal of its dead and raises DeathsPending, so the
            // update then treats the victim like any unit killed by a hit.
            static_cast<TGroup*>(Log.Victim->GetGroup())->Activity = gaRemoveDead;
            scenario.DeathsPending = 1;
        }
    }
    // The == test makes the effect act in exactly one frame, while Finished uses >= and stays true
    // from frame 6 on.
    bool EffectNow() const override { return Frame == EffectFrame; }
    bool Finished() const override { return Frame >= FinishFrame; }
    // Taken from the cast recorded by Prepare, so the scenario finds the caster by identifier and
    // not through a pointer held by the effect.
    uint32_t CasterID() const override { return Log.Cast.CasterID; }
    void Draw(Win32::IDirectDrawSurface7*, int, int, const Win32::RECT&) override {}

    // This refers to the test's own log, which must outlive the effect.
    TLog& Log;
    bool LongPreparation;
    int Frame = 0;
    static constexpr int EffectFrame = 3;
    static constexpr int FinishFrame = 6;
};

class ScenarioUpdateTest : public CityGroupTest {
protected:
    ScenarioUpdateTest() {
        for (int i = 0; i < 3; ++i)
            Data.SetConstant(Data2::gcFirstStepHeight + i, 10 * (i + 1));
        Scenario().BeginTurnOf(Red);
    }

    TProbe* Probe(int x, int y) {
        auto probe = std::make_unique<TProbe>(&Scenario());
        probe->X = int16_t(x);
        probe->Y = int16_t(y);
        // AddObject takes ownership and returns the stored object; the cast back to TProbe is
        // sound because the object was made as one.
        return static_cast<TProbe*>(Scenario().AddObject(std::move(probe)));
    }
};

TEST_F(ScenarioUpdateTest, ObjectsAddedAndRemovedDuringTheTicksNeverBreakTheWalk) {
    TProbe* first = Probe(20, 20);
    TProbe* retired = Probe(20, 100);
    TProbe* deleted = Probe(20, 140);
    TProbe* last = Probe(20, 400);
    TProbe* added = nullptr;
    auto* pending = new TProbe(&Scenario()); // handed to the scenario by the update
    pending->Y = 60;
    // Runs in the middle of the first update's walk. It retires one object and removes another,
    // both with larger Y than first, adds one at Y 300 and queues pending.
    first->OnFirstTick = [&] {
        Scenario().RetireObject(retired);
        Scenario().RemoveObject(deleted, 0);
        added = Probe(20, 300);
        Scenario().AddPendingObject(pending);
    };
    Scenario().Update();
    EXPECT_EQ(first->Ticks, 1);
    // last still ticks exactly once, so objects removed ahead of it in the walk must neither make
    // the walk skip it nor tick anything twice.
    EXPECT_EQ(last->Ticks, 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Ticks, 0); // joins the walk at the next update
    // The update moves pending into the scenario, so IndexOfObject finds it and the pending list
    // is empty, but it has not ticked yet.
    EXPECT_EQ(pending->Ticks, 0);
    EXPECT_GE(Scenario().IndexOfObject(pending), 0);
    EXPECT_EQ(Scenario().PendingObjects.Count(), 0);
    EXPECT_EQ(Scenario().IndexOfObject(retired), -1);
    // Objects added in the middle of the walk must leave the draw order sorted.
    EXPECT_TRUE(Scenario().IsDrawOrderSorted());

    // On the second update every object now present ticks once; first reaches 2 and does not run
    // its step again.
    Scenario().Update();
    EXPECT_EQ(added->Ticks, 1);
    EXPECT_EQ(pending->Ticks, 1);
    EXPECT_EQ(first->Ticks, 2);
}

TEST_F(ScenarioUpdateTest, FinishedAnimationsGoAndTheFlagWaitsForTheLast) {
    auto animation = std::make_unique<TAnimation>(&Scenario());
    animation->Setup(TestSupport::TTinyWorld::SparkleSprite, 100, 0, 2, DefaultLayer, 100);
    const uint32_t id = Scenario().AddObject(std::move(animation))->ID;
    Scenario().Update();
    EXPECT_FALSE(Scenario().AnimationsFinished());
    // The wait is capped at 20 updates, so an animation that never ends fails the test and does
    // not hang it; the flag must stay false while the object exists.
    for (int i = 0; i < 20 && Scenario().FindObjectByID(id); ++i) {
        EXPECT_FALSE(Scenario().AnimationsFinished());
        Scenario().Update();
    }
    EXPECT_EQ(Scenario().FindObjectByID(id), nullptr);
    EXPECT_TRUE(Scenario().AnimationsFinished());
}

// A frame with no animation on the map skips the search for finished ones: one that a
// tick puts on the map holds the flag from that frame on all the same.
TEST_F(ScenarioUpdateTest, AnAnimationATickAddsHoldsTheFlagAtOnce) {
    TProbe* probe = Probe(20, 100);
    uint32_t id = 0;
    // The animation is added inside a tick, after the frame has already started with no animation
    // on the map.
    probe->OnFirstTick = [&] {
        auto animation = std::make_unique<TAnimation>(&Scenario());
        animation->Setup(TestSupport::TTinyWorld::SparkleSprite, 100, 0, 2, DefaultLayer, 100);
        id = Scenario().AddObject(std::move(animation))->ID;
    };
    Scenario().Update();
    ASSERT_NE(Scenario().FindObjectByID(id), nullptr);
    // The flag is false in that same frame, although the frame began with no animation.
    EXPECT_FALSE(Scenario().AnimationsFinished());
    for (int i = 0; i < 20 && Scenario().FindObjectByID(id); ++i)
        Scenario().Update();
    EXPECT_EQ(Scenario().FindObjectByID(id), nullptr);
    EXPECT_TRUE(Scenario().AnimationsFinished());
    // One more update with no animation left keeps the flag true.
    Scenario().Update();
    EXPECT_TRUE(Scenario().AnimationsFinished());
}

TEST_F(ScenarioUpdateTest, ATownsDeadLeaveItAndNeverFightAgain) {
    TCity* city = World->AddCity(Red, 6, 6);
    TUnit* fallen = Registered(SoldierID);
    TUnit* standing = Registered(HeroID);
    city->AddDefender(0, fallen, false);
    city->AddDefender(0, standing, false);
    TUnit* deadGarrison = city->AddOtherUnit(Make(SoldierID), true, false);
    TUnit* garrison = city->AddOtherUnit(Make(SoldierID), true, false);
    TUnit* deadCivilian = city->AddCivilian(Make(BeastID), true, false);
    city->GateGroup->AddUnit(Make(SoldierID), true, false);
    TUnit* deadAtGate = city->GateGroup->UnitAt(0);
    const std::vector<uint32_t> deadIDs{fallen->ID, deadGarrison->ID, deadCivilian->ID,
                                        deadAtGate->ID};
    // Nobody has lost hit points yet, so flagging finds no death.
    Scenario().FlagDeadUnits();
    EXPECT_EQ(Scenario().DeathsPending.load(), 0) << "nobody died";

    // The defenders fight and the first falls, as do others by the scripts' hand.
    city->LoadDefenderGroup(0);
    for (TUnit* unit : {fallen, deadGarrison, deadCivilian, deadAtGate})
        unit->AddHitPoints(-1000);
    city->ReleaseDefenderGroup();
    // The count is 1 for the whole batch of four dead, not one per unit.
    Scenario().FlagDeadUnits();
    EXPECT_EQ(Scenario().DeathsPending.load(), 1);
    // The update clears the count and deletes each dead unit from every place the town held one:
    // the defender row, the other units, the civilians and the gate group.
    Scenario().Update();

    EXPECT_EQ(Scenario().DeathsPending.load(), 0);
    for (uint32_t id : deadIDs)
        EXPECT_EQ(Scenario().Units.FindByID(id), nullptr) << id;
    EXPECT_EQ(city->DefenderAt(0), standing) << "the row closes up";
    EXPECT_EQ(city->DefenderCountInRow(0), 1);
    EXPECT_EQ(city->OtherUnits.Count(), 1);
    EXPECT_EQ(city->OtherUnits[0], garrison);
    EXPECT_EQ(city->Civilians.Count(), 0);
    EXPECT_EQ(city->GateGroup->UnitCount(), 0);
    city->LoadDefenderGroup(0);
    EXPECT_EQ(city->DefenderGroup->UnitCount(), 1) << "only the living defend the next fight";
    city->ReleaseDefenderGroup();
    // The town stores only units that exist.
    const auto loaded = TestSupport::LoadedScenario(TestSupport::SavedBytes(Scenario()));
    EXPECT_EQ(loaded->Units.Count(), Scenario().Units.Count());
}

// The planner of a group's owner lets go of every unit that falls, also when the whole
// group falls and leaves the map with its units.
TEST_F(ScenarioUpdateTest, APlannerLetsGoOfEveryFallenUnitOfItsGroups) {
    for (const bool bothFall : {false, true}) {
        SCOPED_TRACE(bothFall);
        TGroup* group = World->AddGroup(Blue, 4, 4);
        TUnit* first = group->AddUnit(Make(SoldierID), true, true);
        TUnit* second = group->AddUnit(Make(SoldierID), true, true);
        // Each entry the test expects in Log is the owner's name, a dash and the unit's
        // identifier.
        const std::string firstLeft = "Blue-" + std::to_string(first->ID);
        const std::string secondLeft = "Blue-" + std::to_string(second->ID);
        Log.clear();
        first->AddHitPoints(-1000);
        if (bothFall)
            second->AddHitPoints(-1000);
        Scenario().RemoveDeadUnits();
        // When only the first unit falls, its entry is the only one and the second unit stays in
        // the group.
        std::vector<std::string> expected{firstLeft};
        if (bothFall)
            expected.insert(expected.begin(), secondLeft); // the last slot first
        EXPECT_EQ(Log, expected);
    }
}

TEST_F(ScenarioUpdateTest, TheViewScrollsInStepsOrJumpsAndStaysOnTheMap) {
    TScenario& scenario = Scenario();
    scenario.SetMapSize(40, 40); // 1600 x 1600 pixels
    // A scroll in 10 steps: after nine updates the view has not reached 400, and the tenth update
    // lands exactly on it.
    scenario.ScrollViewTo(400, 300, 10);
    for (int i = 0; i < 9; ++i)
        scenario.Update();
    EXPECT_NE(scenario.View.Left, 400);
    scenario.Update();
    EXPECT_EQ(scenario.View.Left, 400);
    EXPECT_EQ(scenario.View.Top, 300);

    // Zero steps jumps at once, with the target clamped: Left becomes 1600 - 800 + 230 = 1030, and
    // Top becomes 0 instead of -50.
    scenario.ScrollViewTo(5000, -50, 0);
    EXPECT_EQ(scenario.View.Left, 1600 - 800 + 230);
    EXPECT_EQ(scenario.View.Top, 0);
    // With steps, only the target is set at once, and it is clamped to 1030 and to 1600 - 600 =
    // 1000.
    scenario.ScrollViewTo(5000, 5000, 3);
    EXPECT_EQ(scenario.ScrollTargetLeft, 1600 - 800 + 230);
    EXPECT_EQ(scenario.ScrollTargetTop, 1600 - 600);
}

TEST_F(ScenarioUpdateTest, TheSpellActsOnItsCasterByIdentifierAndIsDoneWhenFinished) {
    Data2::TSpellPrototype& spell = Data.AddSpell(5, 1);
    spell.APCost = 4;
    spell.ManaCost = 7;
    TTestSpellEffect::TLog log;
    // SpellEffects is a factory; each call returns a new effect that writes to the same log.
    Scenario().SpellEffects = [&log](TScenario&) {
        return std::make_unique<TTestSpellEffect>(log, false);
    };
    TGroup* group = World->AddGroup(Red, 2, 2);
    TUnit* caster = group->AddUnit(Make(SoldierID), true, false);
    TGroup* other = World->AddGroup(Red, 6, 6);
    other->AddUnit(Make(SoldierID), true, false);
    Player(Red).SelectObject(group);

    // Casts spell 5 at cell 4, 2 from the group's cell 2, 2; the log later holds both as cell
    // centres, for example x = 4 * CellSize + HalfCell.
    ASSERT_TRUE(group->StartSpellCast(caster->ID, 5, 4, 2));
    // The player selects another group while the spell plays.
    Player(Red).SelectObject(other);
    std::vector<int32_t> reports;
    // The preparation runs on its own thread: update until the report, for at most
    // a generous while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (reports.empty() && std::chrono::steady_clock::now() < deadline) {
        Scenario().Update();
        // Yields while the worker thread runs, so its preparation gets time between updates.
        if (group->IsCastThreadRunning())
            std::this_thread::yield();
        if (const TPlayerAction action = Player(Red).TakeAction(); action.Code == acReport)
            reports.push_back(int32_t(action.P[0]));
        // Before the effect object exists, the caster must still hold all 10 action points.
        if (!Scenario().SpellEffect && log.Effects == 0) {
            EXPECT_EQ(caster->Effective.Value(ACTIONPOINTS), 10); // pays when it casts
        }
    }
    EXPECT_EQ(log.Preparations, 1);
    EXPECT_EQ(log.Cast.TargetX, 4 * CellSize + HalfCell);
    EXPECT_EQ(log.Cast.SourceX, 2 * CellSize + HalfCell);
    EXPECT_EQ(log.Effects, 1);
    EXPECT_EQ(log.Caster, caster);
    // 10 - 4 and 20 - 7 are the starting values less the APCost and ManaCost set above.
    EXPECT_EQ(caster->Effective.Value(ACTIONPOINTS), 10 - 4);
    EXPECT_EQ(caster->Effective.Value(MANA), 20 - 7);
    // Exactly one report, arDone, comes although the player selected another group in between.
    EXPECT_EQ(reports, (std::vector<int32_t>{arDone}));
    EXPECT_EQ(Scenario().SpellEffect, nullptr);
    EXPECT_EQ(group->Facing, 2); // turned east towards the target
}

TEST_F(ScenarioUpdateTest, AKillingSpellIsDoneOnlyOnceTheDeadAreGone) {
    Data.AddSpell(5, 1);
    TTestSpellEffect::TLog log;
    Scenario().SpellEffects = [&log](TScenario&) {
        return std::make_unique<TTestSpellEffect>(log, false);
    };
    TGroup* group = World->AddGroup(Red, 2, 2);
    TUnit* caster = group->AddUnit(Make(SoldierID), true, false);
    TGroup* enemy = World->AddGroup(Blue, 4, 2);
    TUnit* survivor = enemy->AddUnit(Make(SoldierID), true, false);
    // The survivor shares the victim's group, so the group stays on the map after its dead are
    // deleted.
    log.Victim = enemy->AddUnit(Make(BeastID), true, false);
    const uint32_t victimID = log.Victim->ID;
    ASSERT_TRUE(group->StartSpellCast(caster->ID, 5, 4, 2));

    bool sawDying = false;
    int32_t report = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (report < 0 && std::chrono::steady_clock::now() < deadline) {
        Scenario().Update();
        if (group->IsCastThreadRunning())
            std::this_thread::yield();
        // When the enemy group is seen dying, the effect must still be held, so the done report
        // waits until the dead are gone.
        if (enemy->AnimState == asDying) {
            sawDying = true;
            EXPECT_NE(Scenario().SpellEffect, nullptr); // held while the group dies
        }
        if (const TPlayerAction action = Player(Red).TakeAction(); action.Code == acReport)
            report = int32_t(action.P[0]);
    }
    EXPECT_TRUE(sawDying);
    EXPECT_EQ(report, arDone);
    EXPECT_EQ(Scenario().DeathsPending.load(), 0);
    EXPECT_EQ(Scenario().Units.FindByID(victimID), nullptr); // deleted with the dead
    EXPECT_EQ(enemy->UnitCount(), 1);
    EXPECT_EQ(enemy->UnitAt(0), survivor);
}

TEST_F(ScenarioUpdateTest, ALongCastPreparationStopsWhenAsked) {
    Data.AddSpell(5, 1);
    TTestSpellEffect::TLog log;
    Scenario().SpellEffects = [&log](TScenario&) {
        return std::make_unique<TTestSpellEffect>(log, true);
    };
    TGroup* group = World->AddGroup(Red, 2, 2);
    TUnit* caster = group->AddUnit(Make(SoldierID), true, false);
    ASSERT_TRUE(group->StartSpellCast(caster->ID, 5, 2, 2));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits on the test's thread until the worker is inside Prepare; the loop there keeps it from
    // finishing.
    while (!log.PreparationStarted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(log.PreparationStarted);
    Scenario().Update();
    EXPECT_TRUE(group->IsCastThreadRunning()); // the group waits for it
    // The next lines expect the thread stopped and Preparations at 1, so stopping must make
    // stopRequested true and wait for the worker to leave Prepare.
    group->StopCastThread();
    EXPECT_FALSE(group->IsCastThreadRunning());
    EXPECT_EQ(log.Preparations, 1);
}

TEST_F(ScenarioUpdateTest, WithoutSpellEffectsNoCastStarts) {
    Data.AddSpell(5, 1);
    TGroup* group = World->AddGroup(Red, 2, 2);
    TUnit* caster = group->AddUnit(Make(SoldierID), true, false);
    // Without a SpellEffects factory the cast is refused, and the group's activity stays gaNone.
    EXPECT_FALSE(group->StartSpellCast(caster->ID, 5, 3, 3));
    EXPECT_EQ(group->Activity, gaNone);
}

} // namespace
} // namespace CityGroupTests
