// The full search: every combination of the side's commands scored by one simulated
// round against the greedy prediction of the opponent, on as many cores as there are.
#include "game/spells/AwaitChange.h"
#include "game/spells/BattleDecisions.h"
#include "game/spells/ScratchBattle.h"

#include "game/world/units/Unit.h"
#include "platform/win32/Threads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace GameData {

namespace {

constexpr double UnsimulatedCost = 1000000;
constexpr double ManaCostFactor = 0.1;

// Read only when the caller gave no state: a decision on a worker must not touch the
// battle's, which the main thread draws from meanwhile.
Base::TRandomSeed StartingRandom(const TBattle& battle, const TDecisionLimits& limits) {
    return limits.Random ? *limits.Random : *battle.Random;
}

struct TOption {
    int Target = -1;
    int Spell = -1;
    bool MayDraw = false; // a spell whose effect may draw from the random state
};

// Which options a capped search keeps first: nothing, blows and guards, spells at
// the enemy, spells at friends.
int KeepRank(int slot, const TOption& option) {
    if (option.Target < 0)
        return 0;
    if (option.Spell < 0)
        return 1;
    return OnSameSide(slot, option.Target) ? 3 : 2;
}

// When every combination would pass the limit, each slot keeps its likeliest options,
// the longest list giving up one at a time, so every slot's choice is still searched
// rather than the first slots' options alone. The kept options stay in their order.
bool TrimToLimit(std::vector<TOption> (&options)[SideSlotCount], int first, int64_t limit) {
    const auto product = [&] {
        int64_t combinations = 1;
        for (const auto& list : options)
            combinations *= int64_t(list.size());
        return combinations;
    };
    if (product() <= limit)
        return false;
    std::vector<size_t> byRank[SideSlotCount];
    for (int i = 0; i < SideSlotCount; ++i) {
        for (size_t k = 0; k < options[i].size(); ++k)
            byRank[i].push_back(k);
        std::stable_sort(byRank[i].begin(), byRank[i].end(), [&](size_t a, size_t b) {
            return KeepRank(first + i, options[i][a]) < KeepRank(first + i, options[i][b]);
        });
    }
    size_t sizes[SideSlotCount] = {options[0].size(), options[1].size(), options[2].size()};
    while (int64_t(sizes[0]) * int64_t(sizes[1]) * int64_t(sizes[2]) > limit) {
        int longest = 0;
        for (int i = 1; i < SideSlotCount; ++i)
            if (sizes[i] > sizes[longest])
                longest = i;
        if (sizes[longest] <= 1)
            break;
        --sizes[longest];
    }
    for (int i = 0; i < SideSlotCount; ++i) {
        std::vector<size_t> kept(byRank[i].begin(), byRank[i].begin() + long(sizes[i]));
        std::sort(kept.begin(), kept.end());
        std::vector<TOption> trimmed;
        for (const size_t k : kept)
            trimmed.push_back(options[i][k]);
        options[i] = std::move(trimmed);
    }
    return true;
}

struct THitPoints {
    std::array<bool, BattleSlotCount> Alive{};
    std::array<int32_t, BattleSlotCount> Points{};
};

THitPoints ReadHitPoints(const TBattle& battle) {
    THitPoints read;
    for (int slot = 0; slot < BattleSlotCount; ++slot) {
        const TUnit* unit = battle.UnitAt(slot);
        read.Alive[slot] = unit && !unit->IsDead();
        read.Points[slot] = unit ? unit->Effective.Value(HITPOINTS) : 0;
    }
    return read;
}

// Part of the hit points a unit lost in the round, out of its level value.
double LostShare(const TUnit& unit, int32_t before) {
    const int32_t lost = std::max(0, before - unit.Effective.Value(HITPOINTS));
    const int32_t maximum = std::max<int32_t>(1, unit.Effective.AtLevel(HITPOINTS));
    return double(lost) / double(maximum);
}

double Weight(const TUnit& unit) {
    return unit.IsHero ? 2 : 1;
}

void ScoreAttackersRound(const TBattle& battle, const THitPoints& before, int32_t mana,
                         TBattlePlan& plan) {
    plan.Value = 0;
    plan.Cost = ManaCostFactor * mana;
    for (int slot = 0; slot < BattleSlotCount; ++slot) {
        const TUnit* alive = before.Alive[slot] ? battle.UnitAt(slot) : nullptr;
        if (!alive)
            continue;
        const TUnit& unit = *alive;
        const bool defender = IsDefenderSlot(slot);
        const double death = defender ? 100 : 50;
        const double term =
            unit.IsDead() ? death : std::trunc(LostShare(unit, before.Points[slot]) * 100);
        (defender ? plan.Value : plan.Cost) += Weight(unit) * term;
    }
}

void ScoreDefendersRound(const TBattle& battle, const THitPoints& before, int32_t mana,
                         TBattlePlan& plan) {
    plan.Value = 0;
    plan.Cost = ManaCostFactor * mana;
    for (int slot = 0; slot < BattleSlotCount; ++slot) {
        const TUnit* present = battle.UnitAt(slot);
        if (!present)
            continue;
        const TUnit& unit = *present;
        if (!before.Alive[slot]) {
            if (IsDefenderSlot(slot) && !unit.IsDead())
                plan.Value += 10;
            continue;
        }
        const double lost = LostShare(unit, before.Points[slot]);
        double term = 0;
        if (IsDefenderSlot(slot))
            term = unit.IsDead() ? 0 : std::trunc((1 - lost) * 100);
        else
            term = unit.IsDead() ? 30 : std::trunc(lost * 30);
        plan.Value += Weight(unit) * term;
    }
}

bool SameState(const Base::TRandomSeed& a, const Base::TRandomSeed& b) {
    return a.Low == b.Low && a.High == b.High;
}

bool RestMayDraw(const TBattle::TCastWalk& walk) {
    for (int slot = 0; slot < BattleSlotCount; ++slot)
        if (walk.Spells[slot] && !walk.Cast[slot] && TBattle::SpellMayDraw(*walk.Spells[slot]))
            return true;
    return false;
}

// The round's casts as TBattle::CastSpells makes them; whether every spell of the side
// succeeded, and the mana it paid. Once one of the side's spells failed, the plan's score
// is settled (it keeps the unsimulated cost), and the casts still to come matter only for
// what they would draw, which later plans start from. So when no spell still to come may
// draw, they are left out: the units and commands are put back after the round either
// way, the state runs on alike, and every plan scores as with every cast.
bool CastSideSpells(TBattle& battle, bool attackers, int32_t& mana) {
    TBattle::TCastWalk walk = battle.BeginCasts();
    bool succeeded = true;
    for (int slot = battle.NextCaster(walk); slot >= 0; slot = battle.NextCaster(walk)) {
        const Data2::TSpellPrototype* spell = walk.Spells[slot];
        const bool own = IsAttackerSlot(slot) == attackers;
        const int32_t paid = battle.PaySpellCost(slot, spell);
        if (own)
            mana += paid;
        if (battle.RollSpellSuccess(slot, spell, true, 0, 0)) {
            battle.ApplyBattleSpell(slot, spell);
        } else if (own) {
            succeeded = false;
            if (!RestMayDraw(walk))
                break;
        }
    }
    return succeeded;
}

// The plan's commands written into the side's slots, one round simulated and scored, and
// the units and commands put back as they were: only the battle's random state, which the
// spells draw from, runs on.
// unitsAsRestored: nothing touched the battle's units since the last plan's restore.
// logOnlyIfDrawn: a round whose spells drew is wanted only for what it drew, which the
// casts settle, since the blows draw nothing; it ends after them, unscored.
std::optional<TBattlePlan> EvaluatePlan(TBattle& battle, bool attackers, const TOption* options,
                                        int count, bool unitsAsRestored, bool logOnlyIfDrawn) {
    const int first = attackers ? 0 : FirstDefenderSlot;
    TBattlePlan plan;
    for (int i = 0; i < count; ++i) {
        const int slot = first + i;
        plan.Target[i] = options[i].Target;
        plan.Spell[i] = options[i].Spell;
        TCombatantSlot& command = battle.Slots[slot];
        if (options[i].Target < 0)
            command = {command.Occupied, bcNone, -1, -1};
        else if (options[i].Spell >= 0)
            command = {command.Occupied, bcCastSpell, options[i].Spell + BattleSpellIndexBase,
                       options[i].Target};
        else if (OnSameSide(slot, options[i].Target))
            command = {command.Occupied, bcGuard, -1, options[i].Target};
        else
            command = {command.Occupied, bcAttack, -1, options[i].Target};
    }
    battle.SnapshotStats(unitsAsRestored);
    battle.SaveCommands();
    const THitPoints before = ReadHitPoints(battle);
    if (!attackers)
        battle.ResolveGuardCommands();
    int32_t mana = 0;
    plan.Cost = UnsimulatedCost;
    plan.Value = 0;
    const Base::TRandomSeed start = *battle.Random;
    const bool castsSucceeded = CastSideSpells(battle, attackers, mana);
    const bool scored = !castsSucceeded || !logOnlyIfDrawn || SameState(start, *battle.Random);
    if (castsSucceeded && scored) {
        battle.SimulateAttacks();
        battle.SimulateCounterattacks();
        if (attackers)
            ScoreAttackersRound(battle, before, mana, plan);
        else
            ScoreDefendersRound(battle, before, mana, plan);
    }
    battle.RestoreStats();
    battle.RestoreCommands();
    if (!scored)
        return std::nullopt;
    return plan;
}

// The side's options per slot and the plans they make, numbered in the order of the
// search: slot 0's option outermost, slot 2's innermost.
struct TPlanSpace {
    std::vector<TOption> Options[SideSlotCount];
    int Searched = 1; // the slots whose options are searched
    // A command the plans leave as it is casts a spell that may draw.
    bool OthersMayDraw = false;

    int64_t Count() const {
        return int64_t(Options[0].size()) * int64_t(Options[1].size()) * int64_t(Options[2].size());
    }
    void Plan(int64_t k, TOption (&chosen)[SideSlotCount]) const {
        const auto n1 = int64_t(Options[1].size());
        const auto n2 = int64_t(Options[2].size());
        chosen[0] = Options[0][size_t(k / (n1 * n2))];
        chosen[1] = Options[1][size_t(k / n2 % n1)];
        chosen[2] = Options[2][size_t(k % n2)];
    }
    // Whether plan k's round may draw: without a spell that may, it draws nothing, and
    // it scores alike from any state.
    bool MayDraw(int64_t k) const {
        TOption chosen[SideSlotCount];
        Plan(k, chosen);
        return OthersMayDraw || chosen[0].MayDraw || chosen[1].MayDraw || chosen[2].MayDraw;
    }
};

// A scratch copy of the battle with the opponent's commands predicted by the greedy
// chooser, which draws from the scratch's own state: every scratch of one search comes
// out the same.
class TSearchScratch {
public:
    TSearchScratch(const TBattle& real, const Base::TRandomSeed& random, bool attackers)
        : FScratch(real, random), FAttackers(attackers) {}
    void PredictOpponent() {
        FScored = false;
        if (FAttackers)
            ChooseDefendersGreedy(FScratch.Battle, true);
        else
            ChooseAttackersGreedy(FScratch.Battle, true);
    }
    TBattle& Battle() { return FScratch.Battle; }
    const Base::TRandomSeed& Random() const { return *FScratch.Battle.Random; }
    // Plan k scored from the random state start; end is the state it leaves, and log,
    // when given, what it drew on the way.
    TBattlePlan Score(const TPlanSpace& space, int64_t k, const Base::TRandomSeed& start,
                      Base::TRandomSeed& end, TDrawLog* log = nullptr) {
        return *Simulate(space, k, start, end, log, false);
    }
    // The same, but a plan that drew is left unscored: only its log is wanted.
    std::optional<TBattlePlan> ScoreUnlessDrawn(const TPlanSpace& space, int64_t k,
                                                const Base::TRandomSeed& start,
                                                Base::TRandomSeed& end, TDrawLog& log) {
        return Simulate(space, k, start, end, &log, true);
    }

private:
    std::optional<TBattlePlan> Simulate(const TPlanSpace& space, int64_t k,
                                        const Base::TRandomSeed& start, Base::TRandomSeed& end,
                                        TDrawLog* log, bool logOnlyIfDrawn) {
        TOption chosen[SideSlotCount];
        space.Plan(k, chosen);
        *FScratch.Battle.Random = start;
        if (log)
            log->Clear();
        FScratch.Battle.DrawLog = log;
        const std::optional<TBattlePlan> plan = EvaluatePlan(
            FScratch.Battle, FAttackers, chosen, space.Searched, FScored, logOnlyIfDrawn);
        FScored = true;
        FScratch.Battle.DrawLog = nullptr;
        end = *FScratch.Battle.Random;
        return plan;
    }

    TScratchBattle FScratch;
    bool FAttackers;
    bool FScored = false; // only plans' rounds touched the units since the first
};

// Each plan is a round simulated on scratch units that are put back afterwards; only the
// random state runs on from plan to plan. So the plans are scored on several cores, each
// on a scratch of its own, and merged in the search's order into the very result of one
// core. A plan without a spell that may draw scores alike from any state: the cores
// score those first, from the first chunk on, and the merge takes their scores as it
// comes to them. Then they score the plans that may draw from the same state, a chunk at
// a time from the last one down: one that drew nothing scores alike from any state too,
// and one that drew leaves a log of its draws and, its score being of no use, stops after
// its casts. Meanwhile the calling thread merges from the start, scoring every plan the
// cores have not come to itself from the true state, until it meets the chunks the cores
// scored. From there on, stepping along the logs foretells the state each drawing plan
// after the merge starts from, and the cores score those plans again from their foretold
// states. The merge takes a score only where its state is the true one. While a core is
// scoring the plan it needs, it scores a later foretold plan; a plan nobody holds it
// scores itself from the true state. Where a plan drew otherwise than its log foretold (a
// rolled value killed a unit that a later spell would have hit, say), the merge foretells
// the states after it again from the true one, a few plans at first, since such plans
// come in clusters, and the cores turn to the new foretelling.
class TParallelScoring {
public:
    // initial: the state the own scratch started from, before it predicted the opponent.
    TParallelScoring(const TBattle& real, const Base::TRandomSeed& initial, bool attackers,
                     const TDecisionLimits& limits, TSearchScratch& own, const TPlanSpace& space,
                     int64_t plans, const std::function<void(const TBattlePlan&)>& take,
                     int64_t& scored, TPlanScores& scores)
        : FReal(real), FInitial(initial), FAttackers(attackers), FLimits(limits), FOwn(own),
          FSpace(space), FPlans(plans), FTake(take), FScored(scored), FStart(own.Random()),
          FFirst(scores.First), FSecond(scores.Second),
          FChunkScored(size_t((plans + Chunk - 1) / Chunk)),
          FStaticScored(size_t((plans + Chunk - 1) / Chunk)) {
        scores.Prepare(size_t(plans));
        FHeld = scores.Held;
        FScoredStatus = scores.Scored;
    }

    // Hands every plan to take in plan order, polling for a stop as the search on one
    // core does; false when stopped.
    bool Run(int workers, TDecisionWorkers& threads);

private:
    using TFirstScore = TPlanScores::TFirst;
    using TSecondScore = TPlanScores::TSecond;
    struct TForetold {
        int64_t Plan;
        Base::TRandomSeed Start;
    };
    // The drawing plans from one point on with the states they are foretold to start
    // from. Made by the merge, read by the cores, never changed once published.
    struct TForetelling {
        std::vector<TForetold> Plans;
        int64_t Reaches = 0; // the first plan it does not foretell
        size_t Window = 0;   // how many drawing plans it was allowed
        std::atomic<size_t> Next{0};
    };

    // A core's part: the next chunk of plans from the same state, else the latest
    // foretelling's plans; until the merge ends.
    void Work(TSearchScratch& scratch);
    bool ScoreNextStaticChunk(TSearchScratch& scratch);
    bool ScoreNextChunk(TSearchScratch& scratch);
    bool RescoreNext(TSearchScratch& scratch);
    // The calling thread's part.
    void Merge();
    // Publishes the states of the drawing plans from the given one on, when every plan
    // before each draws as its latest log says; the plan at from starts from the true
    // state. A log that lost track ends the foretelling, as do the window and the first
    // plan not yet scored from the same state.
    void Foretell(int64_t from, Base::TRandomSeed state, size_t window) noexcept;
    void Publish(std::unique_ptr<TForetelling> foretelling) noexcept;
    // Plan k's score from start: the one a core left, else the merge's own; false when a
    // core holds the plan too long.
    bool TakeRescored(int64_t k, const Base::TRandomSeed& start, TBattlePlan& plan,
                      Base::TRandomSeed& end);
    TDrawLog LatestLog(int64_t k);
    void Finish();
    // Of a plan that may draw; of one that cannot, StaticScored.
    bool FirstScored(int64_t k) const {
        return FChunkScored[size_t(k / Chunk)].load(std::memory_order_acquire) != 0;
    }
    bool StaticScored(int64_t k) const {
        return FStaticScored[size_t(k / Chunk)].load(std::memory_order_acquire) != 0;
    }
    bool Drew(int64_t k) const { return !SameState(FFirst[size_t(k)].End, FStart); }
    bool Stopping(int64_t& sincePoll) {
        if (sincePoll++ % StopPollInterval == 0 && FLimits.StopRequested && FLimits.StopRequested())
            FStop = true;
        return FStop.load(std::memory_order_relaxed);
    }

    static constexpr int64_t Chunk = 16;
    static constexpr size_t LeastWindowPerWorker = 8;
    static constexpr int64_t StopPollInterval = 16;
    static constexpr std::chrono::microseconds HeldWait{4};

    const TBattle& FReal;
    Base::TRandomSeed FInitial;
    bool FAttackers;
    const TDecisionLimits& FLimits;
    TSearchScratch& FOwn;
    const TPlanSpace& FSpace;
    int64_t FPlans;
    const std::function<void(const TBattlePlan&)>& FTake;
    int64_t& FScored;
    Base::TRandomSeed FStart;
    std::vector<TFirstScore>& FFirst;
    std::unique_ptr<TSecondScore[]>& FSecond;
    uint32_t FHeld = 0; // this search's statuses of a second score
    uint32_t FScoredStatus = 0;
    std::vector<std::atomic<uint32_t>> FChunkScored;  // the plans that may draw, by the first pass
    std::vector<std::atomic<uint32_t>> FStaticScored; // the others, by the pass before
    size_t FLeastWindow = 1; // drawing plans foretold after a wrong foretelling
    // Every foretelling of the search, kept to its end: a core may still read an old one.
    std::vector<std::unique_ptr<TForetelling>> FForetellings;
    std::atomic<TForetelling*> FLatest{nullptr};
    std::atomic<uint32_t> FNews{0}; // counts the foretellings and the end, for waiting cores
    // The plans before it are taken. Told only when the merge scores itself a plan the cores
    // were to score again, which it does when they are behind: a word the merge wrote at
    // every plan would move between the cores at every plan.
    std::atomic<int64_t> FMerged{0};
    std::atomic<bool> FFinished{false};
    std::atomic<int64_t> FChunksHandedOut{0}; // by the first pass, from the last one down
    std::atomic<bool> FFirstPassOver{false};
    std::atomic<int64_t> FStaticChunksHandedOut{0}; // from the first one up
    std::atomic<bool> FStaticPassOver{false};
    std::atomic<bool> FStop{false};
};

void TParallelScoring::Work(TSearchScratch& scratch) {
    for (;;) {
        const uint32_t seen = FNews.load(std::memory_order_acquire);
        if (FFinished.load(std::memory_order_acquire) || FStop.load(std::memory_order_relaxed))
            return;
        if (!ScoreNextStaticChunk(scratch) && !ScoreNextChunk(scratch) && !RescoreNext(scratch))
            AwaitChange(FNews, seen);
    }
}

bool TParallelScoring::ScoreNextStaticChunk(TSearchScratch& scratch) {
    if (FStaticPassOver.load(std::memory_order_relaxed))
        return false;
    const auto chunks = int64_t(FStaticScored.size());
    const int64_t chunk = FStaticChunksHandedOut.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= chunks) {
        FStaticPassOver.store(true, std::memory_order_relaxed);
        return false;
    }
    const int64_t from = chunk * Chunk;
    // Where the merge has come, it has scored every plan itself.
    if (from + Chunk <= FMerged.load(std::memory_order_relaxed))
        return true;
    for (int64_t k = from; k < std::min(from + Chunk, FPlans); ++k) {
        if (FSpace.MayDraw(k))
            continue;
        TFirstScore& score = FFirst[size_t(k)];
        score.Plan = scratch.Score(FSpace, k, FStart, score.End, &score.Log);
        score.Scored = true;
    }
    FStaticScored[size_t(chunk)].store(1, std::memory_order_release);
    return true;
}

bool TParallelScoring::ScoreNextChunk(TSearchScratch& scratch) {
    // Once the pass is over, the cores ask at every turn: a read leaves the word with them
    // all, where an add would move it from core to core.
    if (FFirstPassOver.load(std::memory_order_relaxed))
        return false;
    const auto chunks = int64_t(FChunkScored.size());
    const int64_t chunk = chunks - 1 - FChunksHandedOut.fetch_add(1, std::memory_order_relaxed);
    const int64_t from = chunk * Chunk;
    // Where the merge has come, it has scored every plan itself.
    if (chunk < 0 || from + Chunk <= FMerged.load(std::memory_order_relaxed)) {
        FFirstPassOver.store(true, std::memory_order_relaxed);
        return false;
    }
    for (int64_t k = from; k < std::min(from + Chunk, FPlans); ++k) {
        if (!FSpace.MayDraw(k))
            continue;
        TFirstScore& score = FFirst[size_t(k)];
        const std::optional<TBattlePlan> plan =
            scratch.ScoreUnlessDrawn(FSpace, k, FStart, score.End, score.Log);
        score.Scored = plan.has_value();
        if (plan)
            score.Plan = *plan;
    }
    FChunkScored[size_t(from / Chunk)].store(1, std::memory_order_release);
    return true;
}

bool TParallelScoring::RescoreNext(TSearchScratch& scratch) {
    TForetelling& foretelling = *FLatest.load(std::memory_order_acquire);
    if (foretelling.Next.load(std::memory_order_relaxed) >= foretelling.Plans.size())
        return false;
    const size_t i = foretelling.Next.fetch_add(1, std::memory_order_relaxed);
    if (i >= foretelling.Plans.size())
        return false;
    const TForetold item = foretelling.Plans[i];
    // A newer foretelling makes this one's plans after the break stale, and the merge has
    // no use for a plan it took.
    if (&foretelling != FLatest.load(std::memory_order_relaxed) ||
        item.Plan < FMerged.load(std::memory_order_relaxed))
        return true;
    TSecondScore& score = FSecond[size_t(item.Plan)];
    uint32_t status = score.Status.load(std::memory_order_relaxed);
    if (status == FHeld ||
        !score.Status.compare_exchange_strong(status, FHeld, std::memory_order_acquire))
        return true;
    if (status != FScoredStatus || !SameState(score.Start, item.Start)) {
        score.Start = item.Start;
        score.Plan = scratch.Score(FSpace, item.Plan, item.Start, score.End, &score.Log);
    }
    score.Status.store(FScoredStatus, std::memory_order_release);
    return true;
}

bool TParallelScoring::TakeRescored(int64_t k, const Base::TRandomSeed& start, TBattlePlan& plan,
                                    Base::TRandomSeed& end) {
    TSecondScore& score = FSecond[size_t(k)];
    // A core that holds the plan is almost always scoring it from this very state. Rather
    // than wait for it, the merge scores the next foretold plan meanwhile: a core and the
    // merge that waited for it would go on to the same next plan, and so on, one core's
    // pace between them. Without one to score, the wait ends after about a plan's work, in
    // case the core was put aside.
    uint32_t status = score.Status.load(std::memory_order_acquire);
    if (status == FHeld)
        FMerged.store(k, std::memory_order_relaxed); // the plans it passed are of no use
    while (status == FHeld) {
        if (!RescoreNext(FOwn)) {
            status = AwaitOtherThan(score.Status, FHeld, HeldWait);
            break;
        }
        status = score.Status.load(std::memory_order_acquire);
    }
    if (status == FHeld ||
        !score.Status.compare_exchange_strong(status, FHeld, std::memory_order_acquire))
        return false;
    if (status == FScoredStatus && SameState(score.Start, start)) {
        plan = score.Plan;
        end = score.End;
    } else {
        // Held meanwhile, so that no core starts on it too.
        FMerged.store(k, std::memory_order_relaxed);
        plan = FOwn.Score(FSpace, k, start, end);
    }
    score.Status.store(status, std::memory_order_release);
    return true;
}

TDrawLog TParallelScoring::LatestLog(int64_t k) {
    TSecondScore& score = FSecond[size_t(k)];
    uint32_t status = score.Status.load(std::memory_order_relaxed);
    if (status != FScoredStatus ||
        !score.Status.compare_exchange_strong(status, FHeld, std::memory_order_acquire))
        return FFirst[size_t(k)].Log;
    const TDrawLog log = score.Log;
    score.Status.store(FScoredStatus, std::memory_order_release);
    return log;
}

void TParallelScoring::Foretell(int64_t from, Base::TRandomSeed state, size_t window) noexcept {
    auto foretelling = std::make_unique<TForetelling>();
    foretelling->Window = window;
    foretelling->Reaches = FPlans;
    for (int64_t k = from; k < FPlans; ++k) {
        if ((k == from || k % Chunk == 0) && !FirstScored(k)) {
            foretelling->Reaches = k;
            break;
        }
        if (!FSpace.MayDraw(k) || !Drew(k))
            continue;
        if (foretelling->Plans.size() == window) {
            foretelling->Reaches = k;
            break;
        }
        // From the first pass's state, its score serves where it kept one.
        if (!SameState(state, FStart) || !FFirst[size_t(k)].Scored)
            foretelling->Plans.push_back({k, state});
        if (!LatestLog(k).StepOver(state)) {
            foretelling->Reaches = k + 1;
            break;
        }
    }
    // The plans the cores took from the latest one as foretold again need not be taken
    // again: the cores go on where they are.
    const TForetelling& latest = *FLatest.load(std::memory_order_relaxed);
    const std::vector<TForetold>& before = latest.Plans;
    const size_t taken = std::min(latest.Next.load(std::memory_order_relaxed), before.size());
    auto old =
        std::lower_bound(before.begin(), before.begin() + long(taken), from,
                         [](const TForetold& item, int64_t plan) { return item.Plan < plan; });
    size_t same = 0;
    for (; old != before.begin() + long(taken) && same < foretelling->Plans.size(); ++old, ++same)
        if (old->Plan != foretelling->Plans[same].Plan ||
            !SameState(old->Start, foretelling->Plans[same].Start))
            break;
    foretelling->Next.store(same, std::memory_order_relaxed);
    Publish(std::move(foretelling));
}

void TParallelScoring::Publish(std::unique_ptr<TForetelling> foretelling) noexcept {
    FLatest.store(foretelling.get(), std::memory_order_release);
    FForetellings.push_back(std::move(foretelling));
    FNews.fetch_add(1, std::memory_order_release);
    FNews.notify_all();
}

void TParallelScoring::Finish() {
    FFinished.store(true, std::memory_order_release);
    FNews.fetch_add(1, std::memory_order_release);
    FNews.notify_all();
}

// Takes the plans in order. A foretelling that held half way is carried on from the true
// state with twice the window, before the cores run out of it; one that the first pass cut
// short, once the merge passes its end.
void TParallelScoring::Merge() {
    Base::TRandomSeed state = FStart;
    const TForetelling* latest = FForetellings.back().get();
    size_t position = 0; // in the latest foretelling
    int64_t sincePoll = 0;
    for (int64_t k = 0; k < FPlans; ++k) {
        if (Stopping(sincePoll))
            return;
        // Where the cores' first pass has not come down this far, the merge scores the plans
        // itself. Told a chunk at a time, so that the passes stop where the merge has been.
        if (k % Chunk == 0 && !FirstScored(k))
            FMerged.store(k, std::memory_order_relaxed);
        if (!FSpace.MayDraw(k)) {
            // Scored from any state alike, by the cores as soon as they start; one the
            // merge comes to first, it scores itself.
            const TFirstScore& score = FFirst[size_t(k)];
            if (StaticScored(k) && !Drew(k)) {
                FTake(score.Plan);
            } else {
                Base::TRandomSeed end;
                FTake(FOwn.Score(FSpace, k, state, end));
                state = end;
            }
            ++FScored;
            continue;
        }
        const bool scoredFirst = FirstScored(k);
        const TFirstScore& first = FFirst[size_t(k)];
        if (scoredFirst && first.Scored && (!Drew(k) || SameState(state, FStart))) {
            FTake(first.Plan);
            ++FScored;
            if (Drew(k))
                state = first.End;
            continue;
        }
        if (!scoredFirst) {
            // The sequential search's own step.
            Base::TRandomSeed end;
            FTake(FOwn.Score(FSpace, k, state, end));
            ++FScored;
            state = end;
            continue;
        }
        const std::vector<TForetold>& plans = latest->Plans;
        while (position < plans.size() && plans[position].Plan < k)
            ++position;
        const bool foretold = position < plans.size() && plans[position].Plan == k &&
                              SameState(plans[position].Start, state);
        TBattlePlan plan;
        Base::TRandomSeed end;
        if (!foretold || !TakeRescored(k, state, plan, end)) {
            FMerged.store(k, std::memory_order_relaxed);
            plan = FOwn.Score(FSpace, k, state, end);
        }
        FTake(plan);
        ++FScored;
        state = end;
        const size_t doubled = std::min(latest->Window * 2, size_t(FPlans));
        size_t window = 0;
        if (!foretold)
            window = k < latest->Reaches ? FLeastWindow : doubled;
        else if (latest->Reaches < FPlans && position * 2 >= plans.size())
            window = doubled;
        if (window > 0 && k + 1 < FPlans) {
            Foretell(k + 1, state, window);
            latest = FForetellings.back().get();
            position = 0;
        }
    }
}

bool TParallelScoring::Run(int workers, TDecisionWorkers& threads) {
    FLeastWindow = LeastWindowPerWorker * size_t(workers);
    // Nothing foretold yet; the first drawing plan the merge meets foretells the least window.
    auto none = std::make_unique<TForetelling>();
    none->Window = std::max<size_t>(FLeastWindow / 2, 1);
    Publish(std::move(none));
    threads.Run(workers, [&](int worker) {
        if (worker == 0) {
            Merge();
            Finish();
            return;
        }
        if (FFinished.load(std::memory_order_acquire))
            return;
        // Each core copies the battle on its own thread: the copies are made at once rather
        // than one after the other, and each one's memory comes from its own core's heap,
        // not the merge's, where the copies would lie side by side and share cache lines.
        // Each predicts the opponent from the state the own one started from, and its units
        // leave on the thread that used them.
        TSearchScratch scratch(FReal, FInitial, FAttackers);
        scratch.PredictOpponent();
        Work(scratch);
    });
    return !FStop;
}

class TPlanSearch {
public:
    TPlanSearch(TBattle& battle, bool attackers, const TDecisionLimits& limits)
        : FReal(battle), FInitial(StartingRandom(battle, limits)),
          FScratch(battle, FInitial, attackers), FAttackers(attackers), FLimits(limits),
          FFirst(attackers ? 0 : FirstDefenderSlot) {}

    TPlanSearchStats Run();

private:
    std::vector<TOption> OptionsOf(int slot);
    void Take(const TBattlePlan& plan) {
        if (IsBetterValueForCost(plan.Cost, plan.Value, FBest.Cost, FBest.Value))
            FBest = plan;
    }
    bool ShouldStop() const {
        return FLimits.StopRequested && (FStats.PlansScored & 15) == 0 && FLimits.StopRequested();
    }
    void ScoreOneByOne(int64_t plans);
    int Workers(int64_t plans) const;

    TBattle& FReal;
    Base::TRandomSeed FInitial;
    TSearchScratch FScratch;
    bool FAttackers;
    const TDecisionLimits& FLimits;
    int FFirst;
    TPlanSpace FSpace;
    TBattlePlan FBest;
    TPlanSearchStats FStats;
};

// An unknown spell is taken to draw: the plans that may draw are the ones searched in order.
bool CastMayDraw(const TBattle& battle, int spellID) {
    const Data2::TSpellPrototype* spell = battle.FindSpell(spellID);
    return !spell || TBattle::SpellMayDraw(*spell);
}

// Whether a command the plans leave as it is (the opponent's predicted ones, a slot not
// searched) casts a spell that may draw.
bool OthersMayDraw(const TBattle& battle, int first, int searched) {
    for (int slot = 0; slot < BattleSlotCount; ++slot) {
        if (slot >= first && slot < first + searched)
            continue;
        const TCombatantSlot& command = battle.Slots[slot];
        if (command.Command == bcCastSpell && CastMayDraw(battle, command.SpellID))
            return true;
    }
    return false;
}

std::vector<TOption> TPlanSearch::OptionsOf(int slot) {
    const TBattle& battle = FScratch.Battle();
    std::vector<TOption> options{TOption{}};
    if (!battle.IsSlotAlive(slot) || !battle.UnitAt(slot)->CanAct())
        return options;
    for (int target = 0; target < BattleSlotCount; ++target) {
        if (!battle.IsSlotAlive(target))
            continue;
        // Without a spell: a blow at an enemy, or for defenders a guard of a friend.
        if (!OnSameSide(slot, target) || !FAttackers)
            options.push_back({target, -1});
        for (int spell = 0; spell < BattleSpellIndexCount; ++spell)
            if (battle.CanCastSpellAt(slot, spell + BattleSpellIndexBase, target))
                options.push_back(
                    {target, spell, CastMayDraw(battle, spell + BattleSpellIndexBase)});
    }
    return options;
}

void TPlanSearch::ScoreOneByOne(int64_t plans) {
    for (int64_t k = 0; k < plans; ++k) {
        if (ShouldStop()) {
            FStats.Stopped = true;
            return;
        }
        Base::TRandomSeed end;
        Take(FScratch.Score(FSpace, k, FScratch.Random(), end));
        ++FStats.PlansScored;
    }
}

// Below a few chunks a plan per worker, the threads would cost more than they save.
int TPlanSearch::Workers(int64_t plans) const {
    constexpr int64_t LeastPlansPerWorker = 64;
    int workers = FLimits.Workers;
    if (workers <= 0)
        workers = std::min(Win32::UsableProcessorCount(), 16);
    return int(std::clamp<int64_t>(plans / LeastPlansPerWorker, 1, std::max(workers, 1)));
}

TPlanSearchStats TPlanSearch::Run() {
    FScratch.PredictOpponent();
    TBattle& scratch = FScratch.Battle();
    TBattleSide* side = FAttackers ? scratch.Attackers : scratch.Defenders;
    const int units = side ? std::min(side->UnitCount(), SideSlotCount) : 0;
    int searched = units >= 1 ? 1 : 0;
    if (units >= 2)
        searched = 2;
    if (units > 2 && scratch.IsSlotAlive(FFirst + 2))
        searched = 3;
    for (int i = 0; i < SideSlotCount; ++i)
        FSpace.Options[i] = i < searched ? OptionsOf(FFirst + i) : std::vector<TOption>{TOption{}};
    FSpace.Searched = std::max(searched, 1);
    FSpace.OthersMayDraw = OthersMayDraw(scratch, FFirst, FSpace.Searched);
    FStats.Capped = TrimToLimit(FSpace.Options, FFirst, FLimits.PlanLimit);

    // Trimmed to the limit, unless every slot is down to one option.
    const int64_t plans = std::max<int64_t>(0, std::min(FSpace.Count(), FLimits.PlanLimit));
    const int workers = Workers(plans);
    if (workers <= 1) {
        ScoreOneByOne(plans);
    } else {
        const std::function<void(const TBattlePlan&)> take = [this](const TBattlePlan& plan) {
            Take(plan);
        };
        TParallelScoring scoring(FReal, FInitial, FAttackers, FLimits, FScratch, FSpace, plans,
                                 take, FStats.PlansScored, FReal.PlanScores);
        if (!FReal.DecisionWorkers)
            FReal.DecisionWorkers = std::make_unique<TDecisionWorkers>();
        FStats.Stopped = !scoring.Run(workers, *FReal.DecisionWorkers);
    }
    FStats.Combinations = FStats.PlansScored;
    for (int slot = FFirst; slot < FFirst + SideSlotCount; ++slot)
        FReal.ClearCommand(slot);
    if (FStats.Stopped)
        return FStats;
    if (FBest.Value != 0)
        for (int i = 0; i < SideSlotCount; ++i) {
            const int slot = FFirst + i;
            const int target = FBest.Target[i];
            if (target < 0)
                continue;
            if (FBest.Spell[i] >= 0)
                FReal.SetSpellCommand(slot, FBest.Spell[i] + BattleSpellIndexBase, target);
            else if (OnSameSide(slot, target))
                FReal.SetGuardCommand(slot, target);
            else
                FReal.SetAttackCommand(slot, target);
        }
    // Whoever can still act and has nothing to do strikes the enemy easiest to hurt.
    int weakest = -1;
    const int enemyFirst = FAttackers ? FirstDefenderSlot : 0;
    for (int slot = enemyFirst; slot < enemyFirst + SideSlotCount; ++slot)
        if (FReal.IsSlotAlive(slot) &&
            (weakest < 0 || FReal.UnitAt(slot)->Effective.Value(DEFENCE) <
                                FReal.UnitAt(weakest)->Effective.Value(DEFENCE)))
            weakest = slot;
    if (weakest >= 0)
        for (int slot = FFirst; slot < FFirst + SideSlotCount; ++slot)
            if (FReal.IsSlotAlive(slot) && FReal.UnitAt(slot)->CanAct() &&
                FReal.Slots[slot].Command == bcNone)
                FReal.SetAttackCommand(slot, weakest);
    return FStats;
}

} // namespace

bool IsBetterValueForCost(double costA, double valueA, double costB, double valueB) {
    if (costA == costB)
        return valueA > valueB;
    if (costA < costB)
        return valueA >= valueB;
    if (valueA <= valueB)
        return false;
    const double a = costA <= 0 ? 1 : costA;
    const double b = costB <= 0 ? 1 : costB;
    return valueA * valueA / a > valueB * valueB / b;
}

TPlanSearchStats ChooseAttackersByPlan(TBattle& battle, const TDecisionLimits& limits) {
    return TPlanSearch(battle, true, limits).Run();
}

TPlanSearchStats ChooseDefendersByPlan(TBattle& battle, const TDecisionLimits& limits) {
    return TPlanSearch(battle, false, limits).Run();
}

TPlanSearchStats ChooseBattleCommands(TBattle& battle, bool attackers,
                                      const TDecisionLimits& limits) {
    const TBattleSide* side = attackers ? battle.Attackers : battle.Defenders;
    if (!side)
        return {};
    if (!side->IsCommandedByLocalPerson())
        return attackers ? ChooseAttackersByPlan(battle, limits)
                         : ChooseDefendersByPlan(battle, limits);
    TScratchBattle scratch(battle, StartingRandom(battle, limits));
    if (attackers)
        ChooseAttackersGreedy(scratch.Battle, battle.CastInAutomaticCombat);
    else
        ChooseDefendersGreedy(scratch.Battle, battle.CastInAutomaticCombat);
    const int first = attackers ? 0 : FirstDefenderSlot;
    for (int slot = first; slot < first + SideSlotCount; ++slot) {
        const TCombatantSlot& chosen = scratch.Battle.Slots[slot];
        battle.Slots[slot].Command = chosen.Command;
        battle.Slots[slot].SpellID = chosen.SpellID;
        battle.Slots[slot].TargetSlot = chosen.TargetSlot;
    }
    return {};
}

} // namespace GameData
