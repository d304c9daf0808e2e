// A player's computer-player planner: its records, its script queue and, for a
// computer-played player, the whole turn on the player's worker thread.
#pragma once

#include "game/ai/AIScriptStack.h"
#include "game/ai/AITask.h"
#include "game/ai/AIUnit.h"
#include "game/ai/KeptDistances.h"
#include "game/world/paths/DistanceFill.h"
#include "game/world/players/ComputerPlayer.h"
#include "game/world/players/PlayerAction.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace GameData {
class TCity;
class TGroup;
class TLocation;
class TMapObject;
class TPlayer;
class TScenario;
class TUnit;
} // namespace GameData

namespace AIHandler {

class TAIHandler : public GameData::TComputerPlayer {
public:
    // kept: the distance fills shared with the game's other planners; a planner given
    // none keeps its own.
    explicit TAIHandler(GameData::TPlayer& player, std::shared_ptr<TKeptDistances> kept = nullptr);
    ~TAIHandler() override;

    void LoadFromStream(Data::TStream& stream) override;
    void SaveToStream(Data::TStream& stream) const override;
    void Clear();
    // Above every counter of the scenario's planners, so a script's ID reaches one
    // record only.
    uint32_t NextID();

    // The world's notifications (AIHandler.cpp).
    bool AddAIUnit(GameData::TUnit& unit) override;
    bool RemoveAIUnit(GameData::TUnit& unit, bool dropTargetingTasks) override;
    void FreeRemovedUnits() override;
    void DeleteTask(TAITask& task);

    // Look-ups in list order; null when nothing matches. Records marked removed are
    // not found.
    TAIUnit* FindAIUnit(const GameData::TUnit* unit) const;
    TAIUnit* FindAIUnitByUnitID(uint32_t unitID) const;
    TAITask* FindTaskByID(uint32_t id) const;
    TAITask* FindTaskOfAIUnit(const TAIUnit& unit) const;
    TAIArmy* FindArmyByID(uint32_t id) const;
    TAIArmy* FindArmyOfAIUnit(const TAIUnit& unit) const;
    bool HasTask(uint32_t taskID) const override { return FindTaskByID(taskID) != nullptr; }
    bool HasArmy(uint32_t armyID) const override { return FindArmyByID(armyID) != nullptr; }
    bool HasAIUnit(const GameData::TUnit& unit) const override {
        return FindAIUnit(&unit) != nullptr;
    }

    // The script queue (AIScriptCommands.cpp).
    bool QueueDeleteTask(uint32_t taskID) override;
    bool QueueAssignUnitTask(uint32_t unitID, uint32_t taskID) override;
    bool QueueUnassignUnitTask(uint32_t unitID) override;
    bool QueueAssignArmyTask(uint32_t armyID, uint32_t taskID) override;
    bool QueueUnassignArmyTask(uint32_t armyID) override;
    bool QueueAddUnitArmy(uint32_t unitID, uint32_t armyID) override;
    bool QueueRemoveUnitArmy(uint32_t unitID) override;
    bool QueueActivateTask(uint32_t taskID) override;
    bool QueueDeactivateTask(uint32_t taskID) override;
    // False when the queue was empty; otherwise performs every line, oldest first.
    bool ExecuteScriptCommands();

    // The turn (AITurn.cpp).
    void PlayTurn() override;
    void RunPasses();
    void RefreshUnits();
    void UpdateTaskTargets();
    bool UpdateTasks();
    void GenerateAttackTasks();
    void GenerateWanderTasks();
    void ProcessSightings();
    void AssignTasks();
    // Does the player hold the town the task is about.
    bool HoldsTown(const TAITask& task) const;
    // Before a town order recruits: the lower orders whose towns the player holds let
    // their units go.
    void ReleaseHeldTownOrders(const TAITask& task);
    bool BuildMultiTasks();
    static constexpr int MaxMultiTaskRounds = 8;
    void ExecuteMultiTask(TAIMultiTask& multiTask);

    // Posting (AIActions.cpp): the world lock is let go while the main thread
    // executes the action, and taken again before the result is read.
    int32_t PostAndWait(const GameData::TPlayerAction& action);
    int32_t PostReport();
    int32_t PostSelect(const GameData::TMapObject* object);
    // acMoveGroup; "spotted" on arrival counts as done.
    int32_t PostMove(int x, int y, uint8_t p7, int32_t p5, const GameData::TMapObject* object,
                     bool intoLocation, uint32_t p3, bool toGroup);
    // Names the unit in the slot of the active group.
    int32_t PostCastSpell(int slot, int spell, int x, int y);
    int32_t PostPitchCamp(const GameData::TGroup& group);
    int32_t PostBreakCamp(const GameData::TGroup& group);
    int32_t PostMarkSplit(const std::array<uint8_t, 3>& marks);
    int32_t PostEnterCity(const GameData::TCity& city);
    int32_t PostLeaveCity();
    int32_t PostMoveCityUnit(int32_t from, const GameData::TUnit& unit, int32_t to, int32_t row);
    // Lets go of the world for good: the main thread joins this worker before it
    // answers, so only the taking of the action is waited for.
    void PostEndTurn();

    // Split marks of the selected group (AIActions.cpp); each ends in PostMarkSplit.
    int32_t MarkUnit(const GameData::TGroup& group, const GameData::TUnit& unit, uint8_t mark);
    int32_t MarkUnitKeepOthers(const GameData::TGroup& group, const GameData::TUnit& unit,
                               uint8_t mark);
    int32_t MarkListed(const GameData::TGroup& group, const TAIVirtualUnitList& units,
                       uint8_t mark);
    int32_t SelectAndKeepAll(const GameData::TGroup& group);

    // Movement (AIMovement.cpp). The selected group (or the selected city's gate
    // group) walks to the cell, or towards it when it cannot get there; strict: only
    // the cell itself counts.
    int32_t MoveToCell(int x, int y, uint8_t p7, int32_t p5, bool strict);
    int32_t MoveToGroup(const GameData::TGroup& group, bool strict, uint8_t p7, int32_t p5);
    // Walks next to the object and fights (mode 1) or meets (mode 2) it, or towards it.
    int32_t MoveAgainst(const GameData::TMapObject& object, int mode, uint8_t p7, int32_t p5);
    int32_t MoveIntoLocation(const GameData::TLocation& location, int32_t p5, uint8_t p7);
    // Repeats the move while it answers "spotted", as long as the group gets anywhere
    // and at most MaxSpottedRetries times: a computer turn always ends.
    static constexpr int MaxSpottedRetries = 16;
    int32_t RepeatWhileSpotted(const std::function<int32_t()>& move);

    // Bringing units into one group (AIGrouping.cpp).
    bool AllInOneGroup(const TAIVirtualUnitList& units) const;
    bool ChooseJoinSet(TAIVirtualUnitList& set, TAIVirtualUnitList& pool) const;
    GameData::TGroup* GatherUnits(const TAIVirtualUnitList& units);
    GameData::TGroup* JoinGroups(GameData::TGroup& target, const TAIVirtualUnitList& units);

    // The walking distance from one cell to another over the terrain, TravelLimit at
    // most (AIDistances.cpp): a fill from each starting cell serves every question
    // from there until the terrain changes.
    int32_t TravelDistance(int fromX, int fromY, int toX, int toY);
    const std::vector<int32_t>& DistancesFrom(int x, int y);
    // TScenario::FreeCellTowardsTarget over the kept fill from the group's cell.
    bool FreeCellTowardsTarget(int& x, int& y);

    // The danger the player's enemies pose to each cell (AIDanger.cpp); 0 outside
    // the grid.
    void BuildDangerGrid();
    int32_t DangerAt(int x, int y) const;

    // The computer player's own random draws (AIRandom.cpp), never the game's.
    uint32_t RandomValue();
    // In [0, 1): the draw over 2^31.
    double RandomFraction();
    // A draw with probability p succeeds when its fraction is below p.
    bool Chance(double p);

    // Spells (AISpells.cpp, AISpellSupport.cpp, AISpellAreas.cpp). The caster is the
    // selected group; each answers whether it cast something.
    void ShuffleByChance(std::vector<int32_t>& list, double chance);
    bool CastGroupBuffsA(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastGroupBuffsB(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastCombatBuffs(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastSpell4(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastMoraleSpells(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastHealing(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastPair38(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastDirectAttack(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastAttackB(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastAttackC(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastSpell27(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastAreaAttack(GameData::TGroup& caster, int x, int y);
    bool CastRatedDamage(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastPair16(GameData::TGroup& caster, GameData::TGroup& target);
    // The cell cast at is handed back.
    bool CastCellSpells(GameData::TGroup& caster, int& x, int& y);
    bool CastSpell33(GameData::TGroup& caster, int x, int y);
    bool CastSpell36(GameData::TGroup& caster, GameData::TGroup& target);
    bool SupportGroup(GameData::TGroup& caster, GameData::TGroup& group);
    bool SupportFriend(GameData::TGroup& caster, const TAIVirtualUnitList& units);
    bool HelpFriend(GameData::TGroup& caster, GameData::TGroup& friendly,
                    GameData::TGroup& hostile);
    bool HelpAttackedFriend(GameData::TGroup& caster, GameData::TGroup& hostile,
                            const TAIVirtualUnitList& units);
    bool AttackGroup(GameData::TGroup& caster, GameData::TGroup& target);
    bool CastSingleAndDirect(GameData::TGroup& caster, GameData::TGroup* other,
                             GameData::TGroup& target);
    bool HostileNear(int x, int y, int r) const;
    bool NoFriendNear(int x, int y, int r) const;
    bool AreaEnemyCount(int x, int y, int r, int& count) const;
    bool FindAreaCenter(int& x, int& y, int r) const;
    GameData::TGroup* WeakestNearbyGroup(const TAIVirtualUnitList& units, int x, int y,
                                         int r) const;
    GameData::TGroup* WeakestAttackedGroup(const TAIVirtualUnitList& units, int x, int y,
                                           int r) const;
    GameData::TGroup* WeakestDefendedGroup(const TAIVirtualUnitList& units, int x, int y,
                                           int r) const;

    // The executors (AIExecutors.cpp, AICityExecutors.cpp); a parent is the task a
    // temporary subtask runs for.
    int32_t ExecuteAttackGroup(TAITask& task, TAITask* parent = nullptr);
    int32_t ExecuteGoToCell(TAITask& task, TAITask* parent = nullptr);
    int32_t ExecuteGuardArea(TAITask& task);
    int32_t ExecuteEscortUnit(TAITask& task);
    int32_t ExecuteCity(TAITask& task);
    int32_t ExecuteGoToUnit(TAITask& task);
    static bool IsWithinRadius(int x1, int y1, int x2, int y2, int r);
    GameData::TUnit* FindWeakestEnemyNear(int x, int y, int r) const;
    GameData::TUnit* FindBestPreyNear(const TAIUnit& unit, int r) const;
    bool CanApproachGroup(const GameData::TGroup& target);
    bool MoveToCampCell(int x, int y, int r);
    bool ReachableCellTowards(const GameData::TGroup& group, int& x, int& y) const;
    void GatherUnitsFromCities(const TAIVirtualUnitList& units, const GameData::TCity* ignored,
                               int x, int y);
    void EmptyGateGroup(const GameData::TCity& city);
    void GarrisonCity(const GameData::TCity& city);
    void MoveIntoCity(const GameData::TCity& city, TAITask& task);

    // Fight, weaken or flee from a hostile group at hand (AIEngage.cpp); true when it
    // is gone afterwards.
    bool EngageGroup(const TAIVirtualUnitList& units, GameData::TGroup& hostile, TAITask& task);

    GameData::TPlayer& Player;
    GameData::TScenario& Scenario;
    uint32_t PassFlag = 0;
    TAITaskList Tasks;
    TAIMultiTaskList MultiTasks;
    TAIUnitList AIUnits;
    TAIVirtualUnitList Available;
    TAIArmyList Armies;
    TAIScriptStack ScriptStack;
    std::vector<int32_t> DangerGrid; // by cell, DangerWidth cells a row
    int DangerWidth = 0;
    uint32_t IDCounter = 10000;

private:
    // Every planner of the scenario, this one included.
    std::vector<TAIHandler*> ScenarioHandlers() const;
    // Takes a unit's record out of every list that may point at it and frees it.
    void FreeAIUnit(TAIUnit& unit);

    bool IsComputerPlayed() const;
    bool QueueLine(const ClassLib::AnsiString& line);
    void PerformScriptLine(ClassLib::AnsiString line);

    // Spell casting (AISpells.cpp). Without StopAfter a call stops after its first cast.
    struct TCastRules {
        bool Strike = true;     // a cast spell is not tried again in the call
        int32_t OnlyStruck = 0; // when set, the only spell struck
        std::function<bool(int32_t spell, int casts)> StopAfter;
    };
    bool CastFromList(GameData::TGroup& caster, std::vector<int32_t> list, int x, int y,
                      const TCastRules& rules);
    bool CastOnGroup(GameData::TGroup& caster, GameData::TGroup& target,
                     const std::vector<int32_t>& stored, double chance, TCastRules rules,
                     const std::function<void(std::vector<int32_t>&)>& prepare = {});
    std::function<bool(int32_t, int)> StopWhenGone(uint32_t targetID) const;
    // The hit points the spell would take from the target, judged on copies.
    int32_t RateDamage(const GameData::TUnit& caster, int32_t spell,
                       const GameData::TGroup& target);

    // To the free cell nearest (x, y) along the way, or 7 when there is none.
    int32_t MoveTowards(int x, int y, uint8_t p7, int32_t p5, bool strict);

    // Engagement (AIEngage.cpp). Decide: below the threshold, or at it by an even draw.
    bool Decide(int32_t priority, int32_t threshold);
    // The action points an attacking walk keeps back for the fight.
    int32_t FightReserve() const;
    // False when the fleeing group is gone.
    bool Flee();
    void CloseEngagement(bool foeStands, bool near);

    // Shared steps of the executors (AIExecutors.cpp).
    // Takes the pool's units set by set.
    void ForEachRunGroup(TAIVirtualUnitList& pool,
                         const std::function<bool(GameData::TGroup&, TAIVirtualUnitList&)>& body);
    static void LiveUnitsInGroups(const TAITask& task, TAIVirtualUnitList& pool);
    void EngageWeakNeighbours(TAITask& task);
    void SupportEscorted(const TAITask* parent);
    void SummonForTask(GameData::TGroup& caster, int goalX, int goalY);
    void WalkToGoal(TAITask& task, TAITask* parent, int goalX, int goalY);
    // False when the acting group is gone.
    bool AnswerSightings(TAITask& task, TAITask* parent);
    // A guard's or escort's enemy: the one remembered while it stays near and hostile,
    // else the weakest near now, remembered in its place.
    GameData::TUnit* RememberedEnemy(TAITarget& target, int x, int y, int reach);
    int32_t RunAttackOrWalk(TAITask& task, GameData::TUnit* enemy, int x, int y, int radius);
    int32_t FollowIntoTown(TAITask& task, const GameData::TUnit& unit);

    // What the danger grid was last built from: each hostile unit's group cell and
    // reach, in registry order, the map's size and its terrain. A build from the same
    // is the same grid, and is not made again. The distance fills keep only the
    // terrain.
    struct TDangerSources {
        std::vector<std::array<int32_t, 3>> Units;
        TTerrainRecord Terrain;
        bool operator==(const TDangerSources&) const = default;
    };
    TDangerSources FDangerBuiltFrom;
    // The distance fills this planner asked for, by starting cell, and the terrain they
    // were made on. The terrain is compared again after each action the turn waited
    // for, and on every question asked outside a turn. A fill not asked for yet is
    // looked for among the shared ones before it is made.
    std::map<TKeptDistances::TCell, TKeptDistances::TFill> FDistances;
    TTerrainRecord FDistancesTerrain;
    bool FDistancesChecked = false;
    std::shared_ptr<TKeptDistances> FSharedDistances;
    // Where this planner's fills are made, for the danger grid and the kept fills.
    GameData::TDistanceFill FFill;
    // The map's size and terrain, as the danger grid and the distance fills read it.
    TTerrainRecord TerrainNow() const;
    bool IsTerrainNow(const TTerrainRecord& kept) const;

    // How deep joining a pair has called itself; see JoinGroups.
    static constexpr int MaxJoinDepth = 3;
    int FJoinDepth = 0;
    // Held while the turn reads the world; see PostAndWait.
    std::unique_lock<std::mutex> FWorld;
    // Takes FWorld, announced to the per-frame update so that it lets go of the world.
    void TakeWorld();
    // EThreadTermination once the player's worker is asked to stop.
    void CheckStop() const;
};

// A planner for each player it is asked for, the planners of one game sharing their
// distance fills.
GameData::TPlannerFactory ComputerPlayerFactory();
// Gives every player of scenarios made from services a computer-player planner.
void InstallComputerPlayers(GameData::TScenario& services);
// Every planner learns of the units its player holds that it keeps no record of, as
// of a unit joining: a scenario stored without planner records starts with none.
void GiveUnitsToPlanners(GameData::TScenario& scenario);

} // namespace AIHandler
