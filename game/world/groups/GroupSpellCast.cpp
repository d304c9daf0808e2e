// A group casts a map spell: the effect is prepared on a worker thread while the
// group turns to the target and plays its casting animation; then the caster pays
// and the scenario plays the effect.
#include "game/world/data/GlobalData.h"
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/objects/MapSounds.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

namespace GameData {

// Returns false when there is no scenario, no spell-effect factory, a cast thread still running,
// or an unknown spell. Otherwise it records the target cell, turns it into a pixel centre (cell 3,
// 5 gives 140, 220), creates the effect, and starts a worker that runs SpellCastThreadProc.
bool TGroup::StartSpellCast(uint32_t casterID, uint32_t spellID, int targetX, int targetY) {
    if (!Scenario || !Scenario->SpellEffects || IsCastThreadRunning())
        return false;
    const Data2::TSpellPrototype* prototype = Data2::FindSpellByID(int(spellID));
    if (!prototype)
        return false;
    TargetX = int16_t(targetX);
    TargetY = int16_t(targetY);
    Activity = gaCastSpell;
    if (TUnit* leader = GetLeader())
        leader->AcquireSpriteSet(usMapCasting);
    FCast.Prototype = prototype;
    FCast.Volume = Scenario->Sounds ? Scenario->Sounds->EffectVolume() : 0;
    FCast.SourceX = X;
    FCast.SourceY = Y;
    FCast.TargetX = targetX * CellSize + HalfCell;
    FCast.TargetY = targetY * CellSize + HalfCell;
    FCast.CasterID = casterID;
    FSpell = Scenario->SpellEffects(*Scenario);
    FSpell->Acquire(FCast);
    // The scenario's count goes up only when no thread object exists yet, so replacing one that
    // was never released is counted once.
    if (!FCastThread)
        ++Scenario->GroupsWithCastThread;
    FCastThread = std::make_unique<Base::TActionThread>();
    FCastThread->SetMethodAction(&TGroup::SpellCastThreadProc, this);
    FCastThread->Start(0);
    return true;
}

// Runs on the worker; the preparation polls the thread's stop request, which is how StopCastThread
// cuts it short.
void TGroup::SpellCastThreadProc() {
    Base::TActionThread* const thread = FCastThread.get();
    FSpell->Prepare(FCast, [thread] { return thread->StopRequested(); });
}

// Destroys the thread and takes it off the scenario's count; a later call with no thread does
// nothing.
void TGroup::ReleaseCastThread() {
    if (!FCastThread)
        return;
    FCastThread.reset();
    if (Scenario)
        --Scenario->GroupsWithCastThread;
}

void TGroup::StopCastThread() {
    if (FCastThread)
        FCastThread->Stop();
}

// Called twice per cast. While the activity is gaCastSpell, it ends preparation and picks the
// casting animation; the next call releases the leader's casting sprites, charges the caster the
// spell's action and mana costs, and hands the effect to the scenario.
void TGroup::FinishCast() {
    if (Activity == gaCastSpell) {
        // The preparation is over: turn to the target, then cast.
        ReleaseCastThread();
        Frame = 0;
        Activity = gaNone;
        const int direction = DirectionBetweenPoints(X, Y, FCast.TargetX, FCast.TargetY);
        // A target in the group's own cell needs no turn.
        const bool ownCell = TargetX == X / CellSize && TargetY == Y / CellSize;
        if (ownCell || Facing == direction) {
            AnimState = asCast;
        } else {
            AnimState = asCastTurn;
            TargetFacing = uint8_t(direction);
        }
        return;
    }
    if (TUnit* leader = GetLeader())
        leader->ReleaseSpriteSet(usMapCasting);
    if (TUnit* caster = Scenario->Units.FindByID(FCast.CasterID); caster && FCast.Prototype) {
        caster->AddActionPoints(-int32_t(FCast.Prototype->APCost));
        caster->AddMana(-int32_t(FCast.Prototype->ManaCost));
    }
    if (FSpell)
        Scenario->SetSpellEffect(std::move(FSpell));
}

} // namespace GameData
