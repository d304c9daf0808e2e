// The round machine: one tick of the fight at a time.
#include "ui/screens/FightDialog.h"

#include "engine/app/DXApplication.h"
#include "engine/graphics/Sprite.h"
#include "engine/widgets/DXButton.h"
#include "game/spells/SpellVisual.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/sound/SoundEffects.h"
#include "game/world/units/Unit.h"
#include "ui/game/UnitInfoControl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Main {

using GameData::TUnit;

namespace {

// Pixel step per tick for each of the eight directions. With y growing downward, direction 0 moves
// down, 2 right, 4 up and 6 left, and the odd ones move diagonally between them. DirectionTo uses
// the same numbering.
constexpr int StepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int StepY[8] = {1, 1, 0, -1, -1, -1, 0, 1};

// Ticks between animation frames and turns.
constexpr uint32_t TurnTicks = 12;
constexpr uint32_t CastFrameTicks = 10;
constexpr uint32_t WalkFrameTicks = 6;
constexpr uint32_t StrikeFrameTicks = 6;
constexpr uint32_t FlinchFrameTicks = 4;
constexpr uint32_t DyingFrameTicks = 8;
// Flinching shows this many frames of the death set before the fighter returns to idle.
constexpr int FlinchFrames = 3;
// Walking ends after this many ticks of the move phase, arrived or not.
constexpr uint32_t MoveTickLimit = 500;
// How long the commands stay on show, and the last look at a decided fight.
constexpr uint32_t ShowTicks = 49;
// On each due idle tick, a mode-2 idler at rest starts its idle run with a chance of one in this.
constexpr int IdleStartChance = 30;
// Queued sounds wait a random 0 to 14 ticks.
constexpr int SoundDelays = 15;
// Prototype sounds: the attack, then the two death cries.
constexpr int AttackSound = 0;
constexpr int FirstDeathSound = 1;
// The interface sound of a spell that comes to nothing.
constexpr int SpellFailedSound = 3;

// Same or adjacent cell, diagonals included. A fighter this close to its target's cell stops
// walking.
bool IsNext(int ax, int ay, int bx, int by) {
    return std::abs(ax - bx) <= 1 && std::abs(ay - by) <= 1;
}

bool IsOnField(int cellX, int cellY) {
    return cellX >= 0 && cellX < TFightDialog::FieldCells && cellY >= 0 &&
           cellY < TFightDialog::FieldCells;
}

// True when the pixel lies exactly on its cell's centre; walkers choose a new step only there.
bool AtCellCentre(int pixel) {
    return pixel - TFightDialog::CellOf(pixel) * TFightDialog::CellPixels ==
           TFightDialog::CellPixels / 2;
}

// The cell a walker is bound for: the next cell centre along its direction.
int DestinationCell(int pixel, int step) {
    // In both directions, a walker standing on a centre is bound for the neighbouring cell, and
    // one between two centres is bound for the centre ahead of it.
    const int half = TFightDialog::CellPixels / 2;
    if (step > 0)
        return TFightDialog::CellOf(pixel - half) + 1;
    if (step < 0)
        return TFightDialog::CellOf(pixel + half - 1) - 1;
    return TFightDialog::CellOf(pixel);
}

// Turns one eighth toward wanted by the shorter way; at a half-turn apart (difference 4) it steps
// backward. Example: direction 1 toward 6 gives (6 + 8 - 1) % 8 = 5, which is not under 4, so it
// moves to 0, on the three-step way 1, 0, 7, 6.
int TurnedToward(int direction, int wanted) {
    return (direction + ((wanted + 8 - direction) % 8 < 4 ? 1 : 7)) % 8;
}

// Null when the unit or its prototype is missing; QueueSound ignores a null sound.
Audio::TAudioStream* PrototypeSound(const TUnit* unit, int index) {
    return unit && unit->Prototype ? unit->Prototype->Sounds[index] : nullptr;
}

// Wounds of age 0 are the fresh ones. AnimateHits compares this count with how many a fighter has
// already flinched for.
int NewWounds(const TUnit& unit) {
    int count = 0;
    for (int i = 0; i < unit.Wounds.Count(); ++i)
        count += unit.Wounds[i].Age == 0;
    return count;
}

} // namespace

// Sets the application's ResetTiming flag. It is called after battle sprites are acquired or
// released.
void TFightDialog::RaiseFrameFlag() {
    if (DXApp::Application)
        DXApp::Application->ResetTiming = true;
}

// Both groups of fighters must be present for the foreground round machine to run.
bool TFightDialog::HasBothSides() const {
    return Battle.Attackers && Battle.Defenders;
}

void TFightDialog::Tick() {
    // A background fight only counts ticks for its animation. It marks AnimationDone once the last
    // frame shows or there is nothing to show, and it polls the network while a remote side is
    // choosing. It never runs the phases.
    if (Background) {
        ++PhaseTicks;
        if (!FightAnimation)
            AnimationDone = 1;
        else if (const int frames = FightAnimation->FrameCount();
                 frames <= 0 || int(PhaseTicks / 10 % uint32_t(frames)) == frames - 1)
            AnimationDone = 1;
        if (HasBothSides() && !CurrentPlayerIsRemote() &&
            ((Phase == fpAttackerCommands && AttackerIsRemote()) ||
             (Phase == fpDefenderCommands && DefenderIsRemote())))
            PollNetwork();
        return;
    }
    // Sounds play before the both-sides test, so queued sounds still finish when a side is gone.
    PlayQueuedSounds();
    if (!HasBothSides())
        return;
    const bool choosing = Phase < fpShowCommands;
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
        TUnitInfoControl* panel = Panels[size_t(slot)];
        if (!panel)
            continue;
        // A panel is marked for the hovered or selected fighter only while commands are being
        // chosen.
        panel->Marked = (slot == HoverSlot || slot == SelectedSlot) && choosing;
        const bool attacker = GameData::IsAttackerSlot(slot);
        const bool ownSide = (Phase == fpAttackerCommands && AttackerIsLocal() && attacker) ||
                             (Phase == fpDefenderCommands && DefenderIsLocal() && !attacker);
        // The spellbook button shows only for the local side's own fighters during that side's
        // command phase, and only for a unit with a usable spell. IsValidSlot is tested before
        // UnitAt is dereferenced.
        const bool book =
            ownSide && Battle.IsValidSlot(slot) && Battle.UnitAt(slot)->HasUsableSpell();
        if (DXWin::TDXButton* button = panel->SpellbookButton())
            button->SetVisible(book);
    }
    // StepPhase runs before the counters rise, so the first tick of each phase sees PhaseTicks 0
    // and every "PhaseTicks % n == 0" step fires on it.
    StepPhase();
    ++PhaseTicks;
    ++TotalTicks;
    Battle.RefreshUnitSprites();
}

// Runs the current phase's step. Phases follow enum order, and each advances through NextPhase
// once its work is done, some at once and some after several ticks.
void TFightDialog::StepPhase() {
    switch (Phase) {
    case fpAttackerCommands:
        StepCommands(true);
        break;
    case fpDefenderCommands:
        StepCommands(false);
        break;
    case fpShowCommands:
        // What the first tick sets stays so for the whole phase.
        HoverSlot = SelectedSlot = -1;
        for (TUnitInfoControl* panel : Panels) {
            if (!panel)
                continue;
            for (DXWin::TDXButton* button : {panel->PortraitButton(), panel->SpellbookButton()})
                if (button)
                    button->SetEnabled(false);
            panel->ShowSelection = false;
        }
        AnimateIdle();
        // The phase advances on the tick where PhaseTicks is 50, the 51st tick of the phase.
        if (PhaseTicks > ShowTicks)
            NextPhase();
        break;
    case fpRoundStart:
        // Clears the last round's spells and resets the cast state. StepCasts relies on Caster
        // being -1 and FCastsDone being false to pick the first caster.
        StatusText = "Battle initiated...";
        CurrentSpell.reset();
        PreparedSpell.reset();
        Fight.Round.Start();
        FCastsDone = false;
        Caster = -1;
        NextPhase();
        break;
    case fpCastSpells:
        StepCasts();
        break;
    case fpResolveGuards:
        // The guards were resolved before the casts.
        NextPhase();
        break;
    case fpPrepareMoves:
        PrepareMoves();
        NextPhase();
        break;
    case fpMoveToTargets:
        if (StepMoves())
            NextPhase();
        break;
    case fpStartAttacks:
    case fpStartCounterattacks:
        StartStrikes(Phase == fpStartAttacks);
        NextPhase();
        break;
    case fpAnimateAttackers:
    case fpAnimateDefenders:
        if (StepStrikes(Phase == fpAnimateAttackers))
            NextPhase();
        break;
    case fpApplyAttackers:
    case fpApplyDefenders:
        ApplyStrikes(Phase == fpApplyAttackers);
        NextPhase();
        break;
    case fpAwaitAttackResults:
    case fpAwaitCounterattackResults: {
        const bool hitsDone = AnimateHits();
        const bool deathsDone = AnimateDeaths();
        AnimateIdle();
        if (hitsDone && deathsDone)
            NextPhase();
        break;
    }
    case fpRoundEnd:
        EndRound();
        break;
    default:
        // A phase past fpRoundEnd resets the counters through NextPhase and then lands on
        // fpRoundEnd, whose step runs on the next tick.
        if (Phase > fpRoundEnd) {
            NextPhase();
            Phase = fpRoundEnd;
        }
        break;
    }
}

// Every phase change clears Automatic and PhaseTicks and refreshes the buttons for the new phase.
void TFightDialog::NextPhase() {
    Automatic = 0;
    PhaseTicks = 0;
    ++Phase;
    UpdateButtons();
}

// While the fight goes on, it moves to the next round here without changing Phase itself. A
// decided fight stays on this phase for ShowTicks before FinishFight.
void TFightDialog::EndRound() {
    if (Fight.GoesOn()) {
        Fight.NextRound();
        PhaseTicks = 0;
        Automatic = 0;
        UpdateButtons();
    } else if (PhaseTicks > ShowTicks) {
        FinishFight();
    }
}

// ---- Spells ----

void TFightDialog::StepCasts() {
    // Casters are taken one at a time. A new one is asked for only when none is active and the
    // round has not yet answered -1. Each new caster clears the paid and prepared flags.
    if (!CurrentSpell) {
        if (Caster < 0 && !FCastsDone) {
            Caster = Fight.Round.NextCaster();
            FCastsDone = Caster < 0;
            FCastPaid = FEffectPrepared = false;
        }
        if (Caster >= 0)
            StepCaster();
    } else {
        StepFlyingSpell();
    }
    AnimateIdle();
    // A fighter still flinching would miss the walk to its target.
    const bool hitsDone = AnimateHits();
    // AnimateDeaths comes first in the condition so that it runs on every tick. The phase ends
    // only once flinches, deaths, every cast and any flying spell are over.
    if (AnimateDeaths() && hitsDone && FCastsDone && Caster < 0 && !CurrentSpell)
        NextPhase();
}

// Runs on the effect thread. When the caster or its command is not a spell aimed at a slot on the
// field, it leaves the values StepCaster set before starting the thread. Otherwise it looks up the
// spell's prototype and the cell direction from caster to target.
void TFightDialog::PrepareSpellEffect() {
    const int caster = Caster;
    if (caster < 0 || caster >= GameData::BattleSlotCount)
        return;
    const GameData::TCombatantSlot& command = Battle.Slots[size_t(caster)];
    if (command.Command != GameData::bcCastSpell || command.TargetSlot < 0 ||
        command.TargetSlot >= GameData::BattleSlotCount)
        return;
    FPreparedPrototype = Data2::FindSpellByID(command.SpellID);
    const TUnitData& from = Units[size_t(caster)];
    const TUnitData& to = Units[size_t(command.TargetSlot)];
    FCastDirection = DirectionTo(CellOf(from.X), CellOf(from.Y), CellOf(to.X), CellOf(to.Y));
}

// The sprites of the cast, on the main thread once the effect thread has worked out
// what they are.
void TFightDialog::TakeCastSprites() {
    if (FPreparedPrototype) {
        // A spell object is built only when a prototype was found. Without one the cast still
        // resolves, with nothing shown (see CastAtCastFrame).
        PreparedSpell = std::make_unique<GameData::TSpell>();
        PreparedSpell->SetPrototype(FPreparedPrototype, GameData::GameSettings.SFXVolume);
        PreparedSpell->Sounds = Fight.Scenario() ? Fight.Scenario()->Sounds : nullptr;
    }
    if (TUnit* unit = Battle.UnitAt(Caster)) {
        // The sprite is acquired for FCastDirection and fsCasting is set, so EndCasting releases
        // that same direction once.
        unit->AcquireBattleCastSprite(FCastDirection);
        Units[size_t(Caster)].SpriteFlags |= fsCasting;
    }
    RaiseFrameFlag();
}

// Each tick moves one caster through its stages: preparing the effect on a worker thread, turning
// to face the target, then playing the cast animation. Each early return keeps the caster in its
// current stage until the next tick.
void TFightDialog::StepCaster() {
    const int caster = Caster;
    TUnitData& data = Units[size_t(caster)];
    if (!FEffectPrepared) {
        if (!EffectThread) {
            FPreparedPrototype = nullptr;
            FCastDirection = data.Direction;
            EffectThread = std::make_unique<Base::TActionThread>();
            EffectThread->SetMethodAction(&TFightDialog::PrepareSpellEffect, this);
            EffectThread->Start(0);
            return;
        }
        // The thread is polled without waiting. TakeCastSprites runs on this thread, only after
        // the worker has finished.
        if (EffectThread->IsRunning())
            return;
        EffectThread.reset();
        TakeCastSprites();
        FEffectPrepared = true;
    }
    // A caster that died stops here. If the cast was never paid, it is paid now, and without a
    // flying spell the cast ends at once.
    if (data.Anim == faDying || data.Anim == faDead) {
        // Whatever befalls the caster, the battle has taken its cast: it is paid once.
        if (!FCastPaid)
            CastAtCastFrame();
        if (!CurrentSpell) {
            EndCasting(caster);
            EndCast();
        }
        return;
    }
    if (data.Anim != faCasting) {
        const int target = CastTarget();
        const TUnitData& to = Units[size_t(target)];
        const int wanted = DirectionTo(CellOf(data.X), CellOf(data.Y), CellOf(to.X), CellOf(to.Y));
        if (data.Direction != wanted) {
            // Turns one eighth every TurnTicks ticks by the shorter way; at a half-turn it steps
            // forward. Example: facing 1 toward 6, (1 - 6 + 8) % 8 = 3 is less than (6 - 1 + 8) %
            // 8 = 5, so it turns to 0.
            if (PhaseTicks % TurnTicks == 0) {
                const bool left =
                    (data.Direction - wanted + 8) % 8 < (wanted - data.Direction + 8) % 8;
                data.Direction = (data.Direction + (left ? 7 : 1)) % 8;
            }
            return;
        }
        data.AnimTarget = target;
        data.Anim = faCasting;
        data.Frame = 0;
        return;
    }
    if (PhaseTicks % CastFrameTicks == 0)
        ++data.Frame;
    const int frames = FrameCount(caster, GameData::usBattleSpellCast);
    // The cast frame chooses only the moment: the cost is paid and success rolled
    // exactly once, whatever the sprite.
    if (!FCastPaid && data.Frame >= frames / 2)
        CastAtCastFrame();
    // With 8 cast frames, the cast is paid on frame 4 and the animation ends when the frame
    // reaches 8. With no frames, it is paid at once and ends at frame 1. A spell still flying
    // keeps the cast open for StepFlyingSpell.
    if (data.Frame >= std::max(frames, 1)) {
        EndCasting(caster);
        if (!CurrentSpell)
            EndCast();
    }
}

// A target outside the field (a command from a damaged record) is aimed at as the
// caster itself; the battle fails such a cast.
int TFightDialog::CastTarget() const {
    const int target = Battle.Slots[size_t(Caster)].TargetSlot;
    return target >= 0 && target < GameData::BattleSlotCount ? target : Caster;
}

// Pays and rolls the cast through the round once per caster. A failed roll only plays the failure
// sound and sets no CurrentSpell, so StepCaster closes the cast when its animation ends.
void TFightDialog::CastAtCastFrame() {
    const int caster = Caster;
    FCastPaid = true;
    if (!Fight.Round.PayCast()) {
        if (Data2::GlobalData)
            QueueSound(Data2::GlobalData->InterfaceSounds[SpellFailedSound],
                       GameData::GameSettings.SFXVolume);
        return;
    }
    if (!PreparedSpell) {
        // Nothing to show: the spell still takes effect.
        Fight.Round.ApplyCast();
        ShowPanels();
        return;
    }
    const TUnitData& from = Units[size_t(caster)];
    const TUnitData& to = Units[size_t(CastTarget())];
    // Moving the prepared spell into CurrentSpell switches StepCasts over to StepFlyingSpell until
    // the spell finishes.
    CurrentSpell = std::move(PreparedSpell);
    CurrentSpell->StartSpellAnimation(from.X, from.Y, to.Y, to.X);
}

// The caster's cast animation keeps playing while the spell flies. CastAwaitsEffect keeps the cast
// from being applied twice.
void TFightDialog::StepFlyingSpell() {
    const int caster = Caster;
    TUnitData& data = Units[size_t(caster)];
    if (data.Anim == faCasting) {
        if (PhaseTicks % CastFrameTicks == 0)
            ++data.Frame;
        if (data.Frame >= FrameCount(caster, GameData::usBattleSpellCast))
            EndCasting(caster);
    }
    CurrentSpell->Advance();
    // A spell whose effect moment never came still takes effect when it ends.
    if (Fight.Round.CastAwaitsEffect() && (CurrentSpell->EffectNow || CurrentSpell->Finished)) {
        Fight.Round.ApplyCast();
        ShowPanels();
        AnimateHits();
    }
    // The spell is dropped only when it has finished and the caster is idle or dead. PhaseTicks
    // restarts so the next caster's timing begins from 0.
    if (CurrentSpell->Finished && (data.Anim == faIdle || data.Anim == faDead)) {
        CurrentSpell.reset();
        EndCast();
        PhaseTicks = 0;
    }
}

// Returns a casting fighter to idle. The cast sprite is released only when fsCasting shows it was
// acquired, so a second call releases nothing more.
void TFightDialog::EndCasting(int slot) {
    TUnitData& data = Units[size_t(slot)];
    if (data.Anim == faCasting) {
        data.Anim = faIdle;
        data.Frame = 0;
    }
    if (data.SpriteFlags & fsCasting) {
        if (TUnit* unit = Battle.UnitAt(slot))
            unit->ReleaseBattleCastSprite(FCastDirection);
        data.SpriteFlags &= ~fsCasting;
        RaiseFrameFlag();
    }
}

// Closes the current caster's cast and drops any unused prepared spell, so StepCasts asks for the
// next caster.
void TFightDialog::EndCast() {
    if (Caster >= 0)
        EndCasting(Caster);
    Caster = -1;
    PreparedSpell.reset();
}

// ---- Moves and strikes ----

void TFightDialog::PrepareMoves() {
    // Each living fighter gets the walk target the round assigns, cleared waypoints and walking
    // sprites. The waypoints are set to -1, which is never a field cell. fsWalking marks the
    // sprites for release in StartStrikes.
    const auto targets = Fight.Round.MoveTargets();
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
        if (!Battle.IsSlotAlive(slot))
            continue;
        TUnitData& data = Units[size_t(slot)];
        data.AnimTarget = targets[size_t(slot)];
        data.WaypointX = data.WaypointY = data.PrevWaypointX = data.PrevWaypointY = -1;
        Battle.UnitAt(slot)->AcquireBattleAnim1Sprites();
        data.SpriteFlags |= fsWalking;
    }
    RaiseFrameFlag();
}

// A walking fighter counts as standing at the cell it is bound for, so others aim at, and avoid,
// where it will be.
int TFightDialog::TargetCellX(int slot) const {
    const TUnitData& data = Units[size_t(slot)];
    return data.Anim == faWalking ? DestinationCell(data.X, StepX[data.Direction]) : CellOf(data.X);
}

int TFightDialog::TargetCellY(int slot) const {
    const TUnitData& data = Units[size_t(slot)];
    return data.Anim == faWalking ? DestinationCell(data.Y, StepY[data.Direction]) : CellOf(data.Y);
}

// Moves every walker one pixel per tick and sends idle fighters off when they are not next to
// their target's cell. Returns true once nobody walks and each idle fighter with a target faces
// it.
bool TFightDialog::StepMoves() {
    bool moving = false;
    bool facing = true;
    // After MoveTickLimit ticks no new steps start; walkers finish the way to their next centre
    // and stop there, next to the target or not.
    const bool mayWalk = PhaseTicks < MoveTickLimit;
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
        if (!Battle.IsSlotAlive(slot))
            continue;
        TUnitData& data = Units[size_t(slot)];
        const int target = data.AnimTarget;
        if (data.Anim == faIdle && target >= 0) {
            const int tx = TargetCellX(target), ty = TargetCellY(target);
            const int x = CellOf(data.X), y = CellOf(data.Y);
            // Hemmed in, it waits where it stands for a way to open.
            const int step =
                !IsNext(x, y, tx, ty) && mayWalk ? FreeStepDirection(slot, tx, ty) : -1;
            if (step >= 0) {
                data.Direction = step;
                data.Anim = faWalking;
                data.Frame = 0;
                moving = true;
                continue;
            }
            // A fighter that is adjacent or boxed in turns toward the target's cell one step every
            // TurnTicks ticks, and the phase waits until it faces there.
            const int wanted = DirectionTo(x, y, tx, ty);
            if (data.Direction != wanted) {
                facing = false;
                if (PhaseTicks % TurnTicks == 0)
                    data.Direction = TurnedToward(data.Direction, wanted);
            }
        } else if (data.Anim == faWalking) {
            moving = true;
            data.X += StepX[data.Direction];
            data.Y += StepY[data.Direction];
            // The steps repeat for as long as the walk lasts, longer than one cycle.
            if (PhaseTicks % WalkFrameTicks == 0)
                data.Frame =
                    (data.Frame + 1) % std::max(FrameCount(slot, GameData::usBattleAnimation1), 1);
            // A walker picks its next step only at a cell centre and records the cell it leaves as
            // a waypoint. The last two waypoints steer the choice away from going back.
            if (!AtCellCentre(data.X) || !AtCellCentre(data.Y))
                continue;
            const int x = CellOf(data.X), y = CellOf(data.Y);
            const int tx = target >= 0 ? TargetCellX(target) : x;
            const int ty = target >= 0 ? TargetCellY(target) : y;
            const int step = target >= 0 && !IsNext(x, y, tx, ty) && mayWalk
                                 ? FreeStepDirection(slot, tx, ty)
                                 : -1;
            if (step >= 0) {
                data.Direction = step;
                data.PrevWaypointX = data.WaypointX;
                data.PrevWaypointY = data.WaypointY;
                data.WaypointX = x;
                data.WaypointY = y;
            } else {
                if (target >= 0)
                    data.Direction = DirectionTo(x, y, tx, ty);
                data.Anim = faIdle;
                data.Frame = 0;
            }
        }
    }
    return !moving && facing;
}

// Same as FreeStepDirection, but gives 0 instead of -1 when no step is free.
int TFightDialog::NextStepDirection(int slot, int targetCellX, int targetCellY) const {
    return std::max(FreeStepDirection(slot, targetCellX, targetCellY), 0);
}

int TFightDialog::FreeStepDirection(int slot, int targetCellX, int targetCellY) const {
    const TUnitData& self = Units[size_t(slot)];
    const int x = CellOf(self.X), y = CellOf(self.Y);
    // A cell is taken by any other valid fighter standing in it or walking toward it; the mover
    // itself is left out.
    const auto occupied = [&](int cx, int cy) {
        for (int other = 0; other < GameData::BattleSlotCount; ++other) {
            if (other == slot || !Battle.IsValidSlot(other))
                continue;
            const TUnitData& data = Units[size_t(other)];
            if (CellOf(data.X) == cx && CellOf(data.Y) == cy)
                return true;
            if (data.Anim == faWalking && TargetCellX(other) == cx && TargetCellY(other) == cy)
                return true;
        }
        return false;
    };
    // The nearest neighbour to the target that the test lets through; the first in
    // direction order on a tie, -1 when none.
    const auto nearest = [&](auto allowed) {
        int best = -1;
        int bestDistance = 0;
        for (int direction = 0; direction < 8; ++direction) {
            const int cx = x + StepX[direction], cy = y + StepY[direction];
            // A step off the field would leave the fighter where nobody sees it.
            if (!IsOnField(cx, cy) || occupied(cx, cy) || !allowed(cx, cy))
                continue;
            const int dx = targetCellX - cx, dy = targetCellY - cy;
            const int distance = dx * dx + dy * dy;
            if (best < 0 || distance < bestDistance) {
                best = direction;
                bestDistance = distance;
            }
        }
        return best;
    };
    // The first try allows any free cell except the last two waypoints. Waypoints start at -1,
    // outside the field, so on a fresh walk this allows every free neighbour.
    int direction = nearest([&](int cx, int cy) {
        return !(cx == self.WaypointX && cy == self.WaypointY) &&
               !(cx == self.PrevWaypointX && cy == self.PrevWaypointY);
    });
    // Boxed in, the fighter may go toward a cell sharing a row or column with the previous
    // waypoint, then with the current one. Both tests fail while the waypoints are still -1.
    if (direction < 0)
        direction = nearest(
            [&](int cx, int cy) { return cx == self.PrevWaypointX || cy == self.PrevWaypointY; });
    if (direction < 0)
        direction =
            nearest([&](int cx, int cy) { return cx == self.WaypointX || cy == self.WaypointY; });
    return direction;
}

// Example: from (0, 0) to (1, -1), dx = 1 and dy = 1 upward, giving angle pi / 4, sector 2 and
// direction 3, whose step is (1, -1). Two equal cells give 0.
int TFightDialog::DirectionTo(int fromX, int fromY, int toX, int toY) {
    // By sixteenths of the circle counted from the right, upward; each direction
    // covers two of them.
    static constexpr int BySector[17] = {2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0, 0, 1, 1, 2, 2};
    const double dx = toX - fromX;
    const double dy = fromY - toY;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
        return 0;
    double angle = std::acos(std::clamp(dx / length, -1.0, 1.0));
    if (dy < 0)
        angle = 2 * std::numbers::pi - angle;
    int sector = int(angle / (std::numbers::pi / 8));
    // Sector 0 lies just above the rightward axis and is folded to 16, so both halves around that
    // axis map to direction 2. The min keeps an angle that rounds to exactly 2 pi inside the
    // table.
    if (sector < 1)
        sector += 16;
    return BySector[std::min(sector, 16)];
}

// The round gives strikers per absolute slot, and a negative entry means that slot does not
// strike. Only the attackers' call releases the walking sprites left from the move phase.
void TFightDialog::StartStrikes(bool attackers) {
    const int first = attackers ? 0 : GameData::FirstDefenderSlot;
    const auto strikers = Fight.Round.Strikers(attackers);
    if (attackers)
        for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
            TUnitData& data = Units[size_t(slot)];
            if (!(data.SpriteFlags & fsWalking) || !Battle.IsValidSlot(slot))
                continue;
            Battle.UnitAt(slot)->ReleaseBattleAnim1Sprites();
            data.SpriteFlags &= ~fsWalking;
        }
    for (int slot = first; slot < first + GameData::SideSlotCount; ++slot) {
        if (strikers[size_t(slot)] < 0)
            continue;
        // Attack sprites are acquired for the current facing, and ApplyStrikes releases them by
        // the same Direction, so the facing must not change between the two.
        Battle.UnitAt(slot)->AcquireBattleAttackSprite(Units[size_t(slot)].Direction);
        Units[size_t(slot)].SpriteFlags |= fsStriking;
    }
    RaiseFrameFlag();
    // The switch to the strike animation comes only after all sprites are acquired and the frame
    // flag is raised.
    for (int slot = first; slot < first + GameData::SideSlotCount; ++slot) {
        if (strikers[size_t(slot)] < 0)
            continue;
        TUnitData& data = Units[size_t(slot)];
        data.Anim = faStriking;
        data.Frame = 0;
        QueueSound(PrototypeSound(Battle.UnitAt(slot), AttackSound),
                   GameData::GameSettings.SFXVolume);
    }
}

// The blow's sound by the striker's weapon kind (1 blade, 2 blunt, 3 claws and fangs,
// 4 arrow) and the target's armour kind (1 hide, 2 mail, 3 plate and bone), which the
// prototypes keep in their approach and target offsets; interface sounds 8-19 hold the
// 4 x 3 table. Other kinds strike silently.
void TFightDialog::QueueHitSound(int striker, int target) {
    const GameData::TUnit* attacker = Battle.UnitAt(striker);
    const GameData::TUnit* struck = Battle.UnitAt(target);
    if (!attacker || !struck || !attacker->Prototype || !struck->Prototype || !Data2::GlobalData)
        return;
    const int weapon = attacker->Prototype->ApproachOffset;
    const int armour = struck->Prototype->TargetOffset;
    if (weapon < 1 || weapon > 4 || armour < 1 || armour > 3)
        return;
    // Example: weapon 2 against armour 3 plays interface sound 7 + 3 + 2 = 12; weapon 1 against
    // armour 1 plays 7.
    constexpr int FirstHitSound = 7;
    QueueSound(Data2::GlobalData->InterfaceSounds[FirstHitSound + 3 * (weapon - 1) + armour - 1],
               GameData::GameSettings.SFXVolume);
}

// Advances one side's strike animations. A strike plays its hit sound on its target when its last
// frame passes. Returns true once no fighter of the side is still striking; a fighter with no
// attack frames finishes on its first tick.
bool TFightDialog::StepStrikes(bool attackers) {
    const int first = attackers ? 0 : GameData::FirstDefenderSlot;
    bool striking = false;
    for (int slot = first; slot < first + GameData::SideSlotCount; ++slot) {
        TUnitData& data = Units[size_t(slot)];
        if (data.Anim != faStriking)
            continue;
        if (PhaseTicks % StrikeFrameTicks == 0)
            ++data.Frame;
        if (data.Frame >= FrameCount(slot, GameData::usBattleAttack)) {
            QueueHitSound(slot, data.AnimTarget);
            data.Anim = faIdle;
            data.Frame = 0;
        } else {
            striking = true;
        }
    }
    return !striking;
}

// Releases the side's attack sprites, then lets the round apply the blows. The AnimateHits call
// right after starts the flinches on the same tick.
void TFightDialog::ApplyStrikes(bool attackers) {
    const int first = attackers ? 0 : GameData::FirstDefenderSlot;
    for (int slot = first; slot < first + GameData::SideSlotCount; ++slot) {
        TUnitData& data = Units[size_t(slot)];
        if (!(data.SpriteFlags & fsStriking))
            continue;
        if (TUnit* unit = Battle.UnitAt(slot))
            unit->ReleaseBattleAttackSprite(data.Direction);
        data.SpriteFlags &= ~fsStriking;
    }
    RaiseFrameFlag();
    Fight.Round.ApplyStrikes(attackers);
    AnimateHits();
}

// ---- Reactions, idling and sounds ----

int TFightDialog::FrameCount(int slot, int spriteSet) const {
    const TUnit* unit = Battle.UnitAt(slot);
    if (!unit)
        return 0;
    const Gfx::TSprite* sprite =
        unit->Sprite(GameData::TUnitSpriteSet(spriteSet), Units[size_t(slot)].Direction & 7);
    return sprite ? sprite->FrameCount() : 0;
}

// Starts a flinch on an idle, living fighter that has more fresh wounds than it has reacted to,
// and plays flinches through. Returns true when no fighter is flinching.
bool TFightDialog::AnimateHits() {
    bool flinching = false;
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
        const TUnit* unit = Battle.UnitAt(slot);
        if (!unit)
            continue;
        TUnitData& data = Units[size_t(slot)];
        int& reacted = FReactedWounds[size_t(slot)];
        const int fresh = NewWounds(*unit);
        if (data.Anim == faIdle && !unit->IsDead() && fresh > reacted) {
            data.Anim = faFlinching;
            data.Frame = 0;
        }
        // The reacted count follows the fresh wounds only while flinching or when the count falls
        // as wounds age. A fighter that is busy when hit keeps the difference and flinches once it
        // is idle. Example: reacted 0 with one fresh wound starts a flinch and sets reacted to 1;
        // once that wound ages, fresh 0 resets it to 0.
        if (fresh < reacted || data.Anim == faFlinching)
            reacted = fresh;
        if (data.Anim != faFlinching)
            continue;
        if (PhaseTicks % FlinchFrameTicks == 0)
            ++data.Frame;
        // A flinch lasts FlinchFrames frames of FlinchFrameTicks ticks each. It ends at once for a
        // unit with no death frames, the set a flinch is drawn from.
        if (data.Frame >= FlinchFrames || FrameCount(slot, GameData::usBattleDeath) == 0) {
            data.Anim = faIdle;
            data.Frame = 0;
        } else {
            flinching = true;
        }
    }
    return !flinching;
}

// Starts the dying animation of a unit the battle reports dead, queuing both its death cries, and
// plays it to the last frame, where the fighter stays as dead. Returns true when nobody is still
// dying.
bool TFightDialog::AnimateDeaths() {
    bool dying = false;
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
        const TUnit* unit = Battle.UnitAt(slot);
        if (!unit)
            continue;
        TUnitData& data = Units[size_t(slot)];
        if (unit->IsDead() && data.Anim != faDying && data.Anim != faDead) {
            data.Anim = faDying;
            data.Frame = 0;
            for (int i = 0; i < 2; ++i)
                QueueSound(PrototypeSound(unit, FirstDeathSound + i),
                           GameData::GameSettings.SFXVolume);
        }
        if (data.Anim != faDying)
            continue;
        if (PhaseTicks % DyingFrameTicks == 0)
            ++data.Frame;
        const int frames = FrameCount(slot, GameData::usBattleDeath);
        if (data.Frame >= frames) {
            data.Anim = faDead;
            data.Frame = std::max(frames - 1, 0);
        } else {
            dying = true;
        }
    }
    return !dying;
}

// Sets idle frames by the prototype's mode. Mode 1 loops one frame every IdleAnimPeriod ticks.
// Mode 2 rests on frame 0 and starts a full run by chance. Any other mode holds frame 0. A period
// of 0 counts as 1.
void TFightDialog::AnimateIdle() {
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
        if (!Battle.IsSlotAlive(slot))
            continue;
        TUnitData& data = Units[size_t(slot)];
        const Data2::TUnitPrototype* prototype = Battle.UnitAt(slot)->Prototype;
        if (data.Anim != faIdle || !prototype)
            continue;
        const uint32_t period = std::max<uint32_t>(prototype->IdleAnimPeriod, 1);
        const int frames = FrameCount(slot, GameData::usBattleIdle);
        const bool due = PhaseTicks % period == 0;
        switch (prototype->IdleAnimMode) {
        case 1:
            if (due)
                data.Frame = frames > 0 ? (data.Frame + 1) % frames : 0;
            break;
        case 2:
            if (!due || frames <= 0)
                break;
            if (data.Frame != 0)
                data.Frame = (data.Frame + 1) % frames;
            else if (FAnimationRandom() % IdleStartChance == 0)
                data.Frame = 1 % frames;
            break;
        default:
            data.Frame = 0;
            break;
        }
    }
}

void TFightDialog::QueueSound(Audio::TAudioStream* sound, int32_t volume) {
    if (!sound)
        return;
    // Sounds of one moment are spread over some ticks rather than played on top of
    // each other.
    Sounds.push_back({int32_t(FAnimationRandom() % SoundDelays), volume, sound});
}

void TFightDialog::PlayQueuedSounds() {
    // Walks backward so erasing an entry does not shift the entries still to visit; each entry is
    // copied before the erase. A sound plays on the tick its delay is already 0, so a delay of 3
    // plays on the fourth tick.
    for (size_t i = Sounds.size(); i-- > 0;) {
        if (Sounds[i].Delay > 0) {
            --Sounds[i].Delay;
            continue;
        }
        const TSoundInfo due = Sounds[i];
        Sounds.erase(Sounds.begin() + std::ptrdiff_t(i));
        GameData::PlayEffect(due.Sound, due.Volume);
    }
}

} // namespace Main
