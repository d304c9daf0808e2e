// A group's per-tick update: camp and idle animations, the requested activity, and
// the walk from cell to cell that pays action points and stops when points run
// out, the way is blocked or the owner spots something.
#include "engine/core/Random.h"
#include "game/world/cities/Location.h"
#include "game/world/data/GlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/groups/UnitCorpse.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/objects/Drawings.h"
#include "game/world/objects/MapSounds.h"
#include "game/world/orders/MovementSpeed.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StepCosts.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <cstdlib>

namespace GameData {

namespace {

// A missing sprite counts as zero frames, which callers treat as nothing to step.
int FrameCountOf(const Gfx::TSprite* sprite) {
    return sprite ? sprite->FrameCount() : 0;
}

// After the attack sound.
constexpr int FirstDeathSound = 1;

// Gives -1, 0 or 1; for example SignOf(-7) is -1.
int SignOf(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

// Only occupancy by other objects is checked here.
bool TGroup::CanStandOn(int x, int y) const {
    return !IsCellTakenByOther(x, y);
}

// Prices the step from the cell the current step began in (CellX, CellY, set by BeginStep) to
// NextX, NextY.
int32_t TGroup::NextStepCost() const {
    return StepCost(*Scenario, CellX, CellY, GetOwner(), NextX, NextY);
}

// The lowest unit's points, less the reserve, must cover the step. For example, 10 points with a
// reserve of 4 leave 6, which cannot pay a step of 7.
bool TGroup::CanPayNextStep() const {
    return LowestActionPoints() - Reserve >= NextStepCost();
}

// Blocks the owner, ends any walking animation and, if asked, refills costs from the current cell
// before reporting.
void TGroup::OutOfPoints(bool refill) {
    if (TPlayer* owner = GetOwner())
        owner->Blocked = 1;
    StopWalking();
    if (refill)
        RefillCosts();
    Report(arNoActionPoints);
}

// The leader's walking sprite set is released only from a walking state; an idle or plain-turning
// group keeps its sprites.
void TGroup::StopWalking() {
    if (AnimState == asWalk || AnimState == asStepTurn || AnimState == asWalkTurn)
        if (TUnit* leader = GetLeader())
            leader->ReleaseSpriteSet(usMapWalking);
    AnimState = asIdle;
}

// If the viewing player sees neither the current nor the next cell of another player's group, the
// group moves UnseenPixelsPerStep every tick. Otherwise the step rate comes from the
// movement-speed setting, or its default when there are no settings.
void TGroup::UpdateSpeed() {
    const TPlayer* viewer = Scenario->ViewingPlayer();
    const bool unseen = viewer && GetOwner() != viewer &&
                        !viewer->IsCellVisible(X / CellSize, Y / CellSize) &&
                        !viewer->IsCellVisible(NextX, NextY);
    if (unseen) {
        PixelsPerStep = UnseenPixelsPerStep;
        TicksPerStep = 1;
        return;
    }
    PixelsPerStep = NormalPixelsPerStep;
    TicksPerStep = TicksPerStepForSpeed(Scenario->Settings ? Scenario->Settings->MovementSpeed
                                                           : TGameSettings::DefaultMovementSpeed);
}

// Builds the path, then finds k, the first path cell whose MoveCosts value exceeds the budget. It
// searches back from k for a cell to stop on and records it as BlockedX, BlockedY, so StopsAtCell
// ends the walk there.
void TGroup::PlanMove(int x, int y, int32_t reserve, TCity* fromCity) {
    StepPaid = 0;
    TPlayer* const owner = GetOwner();
    TBuiltPath& walk = Scenario->Walk;
    // From a city, the path is built from the city's exit; otherwise from the group's own cell,
    // with the target passed in y, x order.
    const int n = fromCity ? Scenario->BuildPathTo(walk, x, y, *this)
                           : Scenario->BuildPath(walk, X / CellSize, Y / CellSize, *this, y, x);
    if (n < 1) {
        Report(arCannotGoThere);
        return;
    }
    const auto cell = [&walk](int i) { return walk.Path[size_t(i)]; };
    const auto cost = [this, &cell](int i) {
        return int32_t(Scenario->MoveCosts[size_t(Scenario->CellIndex(cell(i).X, cell(i).Y))]);
    };
    // Example: lowest points 12 and reserve 2 give a budget of 10. Path costs 3, 6, 9, 12 then
    // give k = 3.
    const int32_t budget = LowestActionPoints() - reserve;
    int k = -1;
    for (int i = 0; i < n && k < 0; ++i)
        if (cost(i) > budget)
            k = i;
    // Points for the way but not for the entry: the group stops in front of the
    // location, never on it.
    const bool entryUnpaid = k < 0 && OrderMode == 2 && TargetLocation &&
                             budget - GetLocationEntryCost(*TargetLocation) < cost(n - 1);
    // Example: budget 10, entry cost 3 and last-cell cost 8 give 10 - 3 = 7 < 8, so k becomes n
    // and the stop is searched before the location's cell.
    if (entryUnpaid)
        k = n;
    bool blockedBeforeFirst = false;
    if (k >= 0) {
        int j = -1;
        for (int i = k - 1; i >= 0 && j < 0; --i) {
            const bool inLocation = entryUnpaid && i == n - 1;
            if (!inLocation && CanStandOn(cell(i).X, cell(i).Y))
                j = i;
        }
        // When j is k - 1, the walk ends there on its own because CanPayNextStep fails, so no
        // marker is needed; enter orders always get one. Example: k = 3 with cell 2 taken and cell
        // 1 free gives a marker at cell 1.
        if (j != k - 1 || OrderMode == 2) {
            Blocked = 1;
            if (j >= 0) {
                BlockedX = cell(j).X;
                BlockedY = cell(j).Y;
            } else {
                // Nowhere to stop short of the points' end: the group stays.
                blockedBeforeFirst = true;
            }
        }
    }
    // The order fails without moving when even the first cell costs too much or no cell short of k
    // can be stood on.
    if (cost(0) > budget || blockedBeforeFirst) {
        if (owner)
            owner->Blocked = 1;
        Report(arNoActionPoints);
        return;
    }
    TargetX = int16_t(x);
    TargetY = int16_t(y);
    Reserve = reserve;
    // LeaveCity already puts the group on path cell 0, so walking continues from index 1. If the
    // group stops on that first cell, no move is started.
    if (fromCity) {
        if (!LeaveCity(*fromCity))
            return;
        PathIndex = 1;
    } else {
        Split();
        PathIndex = 0;
    }
    // ProcessActivity picks this activity up on the next due tick, once the group is between
    // cells.
    Activity = gaMove;
    StartX = int16_t(X / CellSize);
    StartY = int16_t(Y / CellSize);
    if (TUnit* leader = GetLeader())
        leader->AcquireSpriteSet(usMapWalking);
}

// Activity and animation advance only on due ticks, while CheckEngagement runs on every tick, so
// an engagement can start between steps.
void TGroup::Tick() {
    TMapObject::Tick();
    if (Selected)
        Invalidated = 1;
    if (!Scenario)
        return;
    AgeWounds();
    UpdateCaption();
    ++Ticks;
    AnimateCamp();
    AnimateIdle();
    const int period = std::max<int>(1, TicksPerStep);
    // Example: with TicksPerStep 3, a walking group advances on ticks 3, 6 and 9. In any other
    // state it advances on every fifth tick.
    const bool due = AnimState == asWalk ? Ticks % uint32_t(period) == 0 : Ticks % 5 == 0;
    if (due) {
        ProcessActivity();
        ProcessAnimation();
    }
    CheckEngagement();
}

// Setting up plays the frames forward every 6 ticks and then pitches the camp. Packing plays them
// back to frame 0 and then ends the camp. A pitched camp loops every 12 ticks.
void TGroup::AnimateCamp() {
    if (CampState == csPitched) {
        if (Ticks % 12 == 0)
            Frame = uint8_t(Frame + 1);
    } else if (CampState == csSettingUp && Ticks % 6 == 0) {
        const int frames = FrameCountOf(GetSprite());
        // A sprite with no frames finishes setting up at once.
        if (frames <= 0 || Frame + 1 >= frames) {
            Frame = 0;
            CampState = csPitched;
            Report(arDone);
        } else {
            Frame = uint8_t(Frame + 1);
        }
    } else if (CampState == csPacking && Ticks % 6 == 0) {
        if (Frame == 0) {
            CampState = csNone;
            Report(arDone);
        } else {
            Frame = uint8_t(Frame - 1);
        }
    }
    // The pitched frame is wrapped here because the +1 above can pass the last frame; for example,
    // frame 4 of 4 becomes 0.
    if (CampState == csPitched) {
        const int frames = FrameCountOf(GetSprite());
        if (frames > 0)
            Frame = uint8_t(Frame % frames);
    }
}

// Plays only for a fully idle, unengaged, uncamped group, and only while the game is not paused
// and no deaths are pending.
void TGroup::AnimateIdle() {
    if (AnimState != asIdle || Activity != gaNone || IsEngaged() || CampState != csNone ||
        Scenario->IsPaused() || Scenario->DeathsPending.load())
        return;
    const TUnit* leader = GetLeader();
    if (!leader || !leader->Prototype)
        return;
    const uint32_t period = std::max<uint32_t>(1, leader->Prototype->IdleAnimPeriod);
    // The sprite is looked up only on a tick that may step it: idle groups tick every frame.
    const bool stepTick = Ticks % period == 0;
    // Mode 0 holds frame 0 and mode 1 loops the frames. Mode 2 rests on frame 0 until a 1-in-50
    // draw, then plays one full cycle back to 0.
    switch (leader->Prototype->IdleAnimMode) {
    case 0:
        Frame = 0;
        break;
    case 1:
        if (const int frames = stepTick ? FrameCountOf(GetSprite()) : 0; frames > 0)
            Frame = uint8_t((Frame + 1) % frames);
        break;
    case 2:
        if (const int frames = stepTick ? FrameCountOf(GetSprite()) : 0;
            frames > 0 && (Frame != 0 || Scenario->PlainRandom.Below(50) == 0))
            Frame = uint8_t((Frame + 1) % frames);
        break;
    default:
        break;
    }
    // On every tenth tick, a single value out of Below(70) starts a look-around turn.
    if (Ticks % 10 == 0 && Scenario->PlainRandom.Below(70) == 14)
        StartIdleTurn();
}

// Resets StepPaid so that each step is paid once, and sets the speed again because visibility may
// have changed since the last cell.
void TGroup::BeginStep() {
    CellX = int16_t(X / CellSize);
    CellY = int16_t(Y / CellSize);
    NextX = Scenario->Walk.Path[size_t(PathIndex)].X;
    NextY = Scenario->Walk.Path[size_t(PathIndex)].Y;
    StepPaid = 0;
    UpdateSpeed();
    TargetFacing = uint8_t(DirectionToCell(CellX, CellY, NextX, NextY));
}

// Orders are acted on only between cells, meaning idle, in any turn state, or walking and exactly
// at a cell centre, so a group never stops or turns halfway through a step.
void TGroup::ProcessActivity() {
    const bool inStep = AnimState == asWalk && !IsAtCellCentre(X, Y);
    const bool between = AnimState == asIdle || AnimState == asTurn || AnimState == asStepTurn ||
                         AnimState == asWalkTurn || AnimState == asIdleTurn ||
                         (AnimState == asWalk && !inStep);
    switch (Activity) {
    // A stop on a cell another object holds is not done yet; the request stays and is tried again
    // on the next due tick.
    case gaStopRequest:
        if (between && CanStandOn(X / CellSize, Y / CellSize)) {
            Activity = gaNone;
            StopWalking();
            RefillCosts();
            Report(arDone);
        }
        break;
    case gaTurn:
    case gaIdleTurn:
        if (!between)
            break;
        if (Facing == DesiredFacing) {
            Activity = gaNone;
            StopWalking();
        } else {
            AnimState = Activity == gaTurn ? asTurn : asIdleTurn;
            TargetFacing = DesiredFacing;
            Activity = gaNone;
        }
        break;
    case gaMove:
        if (!between)
            break;
        Activity = gaNone;
        // Once at the target, the move just ends; otherwise the step starts with a turn if the
        // facing is wrong, and points are checked once the turn finishes.
        if (X / CellSize == TargetX && Y / CellSize == TargetY) {
            StopWalking();
            Report(arDone);
            break;
        }
        BeginStep();
        if (Facing == TargetFacing) {
            if (!CanPayNextStep())
                OutOfPoints(false);
            else
                AnimState = asWalk;
        } else {
            AnimState = asStepTurn;
        }
        break;
    case gaCastSpell:
        if (!IsCastThreadRunning())
            FinishCast();
        break;
    // The dying animation itself is played step by step by AnimateDying.
    case gaRemoveDead:
        Activity = gaNone;
        AnimState = asDying;
        Frame = 0;
        PlayDeathSounds();
        break;
    default:
        break;
    }
}

// Plays nothing unless the viewing player sees the group. Each dead unit plays the two sounds that
// follow the attack sound.
void TGroup::PlayDeathSounds() const {
    TMapSounds* const sounds = Scenario->Sounds;
    const TPlayer* viewer = Scenario->ViewingPlayer();
    if (!sounds || !viewer || !viewer->IsObjectVisible(*this))
        return;
    for (int i = 0; i < UnitCount(); ++i) {
        const TUnit* unit = Units[size_t(i)];
        if (!unit->IsDead() || !unit->Prototype)
            continue;
        sounds->PlayEffectStream(unit->Prototype->Sounds[FirstDeathSound], GameSettings.SFXVolume);
        sounds->PlayEffectStream(unit->Prototype->Sounds[FirstDeathSound + 1],
                                 GameSettings.SFXVolume);
    }
}

// Turns one eighth per call by the shorter way, with a tie going to increasing index. For example,
// facing 1 toward 6 gives 5 > 4, so it moves to 0; facing 6 toward 2 gives 4, so it moves to 7.
void TGroup::TurnOneStep() {
    const int clockwise = (TargetFacing - Facing + 8) % 8;
    if (clockwise != 0)
        Facing = uint8_t((Facing + (clockwise <= 4 ? 1 : 7)) % 8);
    Invalidated = 1;
    if (Facing != TargetFacing)
        return;
    switch (AnimState) {
    case asTurn:
        StopWalking();
        break;
    case asIdleTurn:
        AnimState = asIdle;
        break;
    case asCastTurn:
        AnimState = asCast;
        break;
    case asStepTurn:
    case asWalkTurn:
        // Starting at frame 2 lets Walk pay for the step on its first call at normal speed.
        Frame = 2;
        // Costs are refilled only when the turn happened in the middle of a walk.
        if (!CanPayNextStep())
            OutOfPoints(AnimState == asWalkTurn);
        else
            AnimState = asWalk;
        break;
    default:
        break;
    }
}

void TGroup::ProcessAnimation() {
    switch (AnimState) {
    case asTurn:
    case asStepTurn:
    case asWalkTurn:
    case asCastTurn:
    case asIdleTurn:
        TurnOneStep();
        break;
    case asWalk:
        Walk();
        break;
    // A camped group, or one past its last cast frame, ends the cast at once.
    case asCast:
        if (CampState == csNone)
            Frame = uint8_t(Frame + 1);
        if (CampState != csNone || Frame >= FrameCountOf(GetSprite())) {
            Frame = 0;
            AnimState = asIdle;
            FinishCast();
        }
        break;
    case asDying:
        AnimateDying();
        break;
    default:
        break;
    }
}

// Moves at most PixelsPerStep on each axis toward the next cell centre, never overshooting; for
// example, dx = -7 with a step of 4 gives -4, then -3.
void TGroup::Walk() {
    const TPoint centre = CellToPixelCentre(NextX, NextY);
    const int dx = centre.X - X;
    const int dy = centre.Y - Y;
    const int step = std::max<int>(1, PixelsPerStep);
    const int newX = X + SignOf(dx) * std::min(step, std::abs(dx));
    const int newY = Y + SignOf(dy) * std::min(step, std::abs(dy));
    const int index = Scenario->IndexOfLiveObject(*this);
    if (index >= 0)
        Scenario->MoveObject(index, newX, newY);
    else
        X = int16_t(newX), Y = int16_t(newY);
    Invalidated = 1;
    const bool normalSpeed = PixelsPerStep == NormalPixelsPerStep;
    // At normal speed the step is paid mid-animation on frame 2; at unseen speed, or if frame 2
    // never comes, it is paid on arrival. StepPaid stops a second payment.
    if (normalSpeed && Frame == 2 && !StepPaid) {
        PayActionPoints(NextStepCost());
        StepPaid = 1;
    }
    const int frames = FrameCountOf(GetSprite());
    Frame = frames > 0 ? uint8_t((Frame + 1) % frames) : 0;
    if (X != centre.X || Y != centre.Y)
        return;
    if (!StepPaid) {
        PayActionPoints(NextStepCost());
        StepPaid = 1;
    }
    // The owner's view and who has seen the group are updated before ReachCell, so a sighting on
    // this cell can stop the walk there.
    UpdateOwnerVisibility();
    ReportSeenBy();
    ReachCell();
}

// Returns false for a group whose owner has no player index, since no conversation can be aimed at
// it.
bool TGroup::TriggerAreaConversations(int x, int y) const {
    const int owner = Scenario->IndexOfPlayer(GetOwner());
    if (owner < 0)
        return false;
    bool queued = false;
    // The trigger call comes before "|| queued" so that it runs for every area containing the
    // cell, even after an earlier one has queued.
    for (const TArea* area : Scenario->Areas)
        if (area->ContainsCell(x, y))
            queued =
                Scenario->TriggerConversations(owner, ceAreaEntered, int32_t(area->ID)) || queued;
    return queued;
}

// Stops are checked first. A path that runs out before the target ends as cannot-go-there, with
// costs refilled from the current cell.
void TGroup::ReachCell() {
    if (StopsAtCell())
        return;
    if (PathIndex + 1 >= PathLength) {
        StopWalking();
        RefillCosts();
        Report(arCannotGoThere);
        return;
    }
    ++PathIndex;
    BeginStep();
    if (Facing != TargetFacing)
        AnimState = asWalkTurn;
    if (!CanPayNextStep())
        OutOfPoints(true);
}

// An area conversation or the owner spotting something ends the walk only on a cell the group can
// stand on. Otherwise the reasons are stored and the stop happens at the next such cell.
bool TGroup::StopsAtCell() {
    TPlayer* const owner = GetOwner();
    const int x = X / CellSize;
    const int y = Y / CellSize;
    const bool atTarget = x == TargetX && y == TargetY;
    const bool area = TriggerAreaConversations(x, y) || (Interrupted && StopByArea);
    const bool ownerStop = (owner && owner->Spotted) || (Interrupted && StopByOwner);
    if (area || ownerStop) {
        if (CanStandOn(x, y)) {
            StopWalking();
            if (atTarget && MergeOnArrival && TargetGroup)
                MergeWith(TargetGroup);
            RefillCosts();
            Report(area && !ownerStop ? arStoppedByConversation : arSpotted);
            return true;
        }
        // The Interrupted flags carry the reason forward, so a stop that had to wait still happens
        // on a later cell.
        Interrupted = 1;
        StopByOwner = ownerStop;
        StopByArea = area;
    } else if (Blocked && x == BlockedX && y == BlockedY) {
        OutOfPoints(true);
        return true;
    }
    if (atTarget) {
        StopWalking();
        RefillCosts();
        if (MergeOnArrival && TargetGroup) {
            MergeWith(TargetGroup);
            // A merge after a deferred stop reports spotted instead of done.
            Report(Interrupted ? arSpotted : arDone);
        } else if (OrderMode == 1 && (TargetGroup || TargetLocation)) {
            if (TargetGroup)
                StartFight(TargetGroup);
            else
                StartCityAttack(TargetLocation);
        } else if (OrderMode == 2 && (TargetGroup || TargetLocation)) {
            if (TargetGroup)
                StartMeeting(TargetGroup);
            else
                EnterLocation(TargetLocation);
        } else {
            Report(arDone);
        }
        return true;
    }
    return false;
}

// The leader's dying animation, played in its own facing, sets the pace. Other dead units become
// corpses when the frame reaches their sprite's frame count, or all at once when the leader's
// animation is done.
void TGroup::AnimateDying() {
    Frame = uint8_t(Frame + 1);
    TUnit* const leader = GetLeader();
    const bool done =
        leader && leader->IsDead() && Frame >= FrameCountOf(leader->Sprite(usMapDying, Facing % 8));
    for (int slot = UnitCount() - 1; slot >= 0; --slot) {
        TUnit* const unit = Units[size_t(slot)];
        if (unit == leader || !unit->IsDead())
            continue;
        // Corpses fall in a direction of their own: visual variety only.
        const int direction = Scenario->PlainRandom.Below(8);
        if (!done && Frame != FrameCountOf(unit->Sprite(usMapDying, direction)))
            continue;
        if (auto corpse = MakeUnitCorpse(*Scenario, *unit, X, Y, direction))
            Scenario->AddObject(std::move(corpse));
        RemoveUnitAt(slot, false, true);
        Scenario->LooseUnits.Add(unit);
    }
    // If only a finished dead leader remains, the group stays in the dying state and holds its
    // last frame; for example, 6 frames hold frame 5.
    bool deadLeft = false;
    for (int slot = 0; slot < UnitCount(); ++slot)
        if (Units[size_t(slot)]->IsDead() && !(Units[size_t(slot)] == leader && done))
            deadLeft = true;
    if (!deadLeft) {
        AnimState = asIdle;
        Frame = 0;
    } else if (leader && leader->IsDead() && done) {
        Frame = uint8_t(std::max(0, FrameCountOf(leader->Sprite(usMapDying, Facing % 8)) - 1));
    }
}

} // namespace GameData
