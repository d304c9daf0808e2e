// One round of a fight as the battle's rules carry it out, step by step in one fixed
// order: guards take their places and the casts' order is fixed; each caster in turn
// pays, has its success rolled and, on success, its spell takes effect; attackers that
// died lose their commands; the attackers strike, then the defenders. The fight screen
// calls one step per phase and animates between them; a fight without a screen plays
// all of them at once. Whoever drives it, the world changes alike: a step asked for
// early first carries out every step before it, and no step runs twice.
#pragma once

#include "game/spells/Battle.h"

#include <array>
#include <cstdint>

namespace Data2 {
struct TSpellPrototype;
}

namespace GameSession {

class TFightRound {
public:
    // The step each stage waits for.
    enum class TStage : uint8_t {
        Unstarted,    // guards and the casts' order
        Casting,      // the next caster taken, or the casts' end
        CasterChosen, // the caster pays and its success is rolled
        CastRolled,   // a successful spell takes effect
        Blows,        // the attackers strike
        Counterblows, // the defenders strike
        Over,
    };

    explicit TFightRound(GameData::TBattle& battle) : FBattle(battle) {}
    TFightRound(const TFightRound&) = delete;
    TFightRound& operator=(const TFightRound&) = delete;

    // A new round, nothing of it played yet.
    void Reset();
    // Guards take their places before any spell and the casts' order is fixed.
    void Start();
    // The next caster, marked as cast, once the cast before is carried out; -1 when
    // every cast of the round is done (the attackers that died then lose their commands).
    int NextCaster();
    // The caster pays and its success is rolled: true when its spell is to take effect.
    // False, changing nothing, when no caster waits to pay.
    bool PayCast();
    // The paid spell takes effect when it succeeded.
    void ApplyCast();
    // The slot each fighter will strike (-1 for none), once the casts are done: where
    // it walks to.
    std::array<int, GameData::BattleSlotCount> MoveTargets();
    // Which of the side's fighters strike (their slots' targets, -1 for none), once
    // everything before the side's blows is done.
    std::array<int, GameData::BattleSlotCount> Strikers(bool attackers);
    // The side's blows, after every step before them.
    void ApplyStrikes(bool attackers);
    // Every step still to come, at once.
    void PlayRest();
    // A whole round at once.
    void Play();

    TStage Stage() const { return FStage; }
    // The caster now casting and its spell; -1 and null between casts.
    int Caster() const;
    const Data2::TSpellPrototype* CastSpell() const;
    // The caster's spell was paid for and takes effect, but has not yet.
    bool CastAwaitsEffect() const { return FStage == TStage::CastRolled && FCastSucceeded; }

private:
    // The next step from the stage the round stands at.
    void Step();
    void RunUntil(TStage stage);
    void FinishCurrentCast();

    GameData::TBattle& FBattle;
    TStage FStage = TStage::Unstarted;
    GameData::TBattle::TCastWalk FWalk;
    int FCaster = -1;
    bool FCastSucceeded = false;
};

} // namespace GameSession
