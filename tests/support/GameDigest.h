// The digest of a whole game that golden runs store and long games compare: the
// scenario's shared state, as peers compare it at every end of turn, and the game's
// random states, everything the next round is made of. What each machine keeps of its
// own looks (the view, weather particles, corpses' ages, the shown path) is left out, so
// that how many ticks and frames a run takes cannot move it.
#pragma once

#include "engine/core/Random.h"
#include "game/world/groups/Group.h"
#include "game/world/objects/Doodle.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StateDigest.h"
#include "game/world/units/Unit.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace TestSupport {

inline void MixDigest(uint64_t& hash, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
}

// What the scenario stores of its looks moves on with every frame drawn, and frames
// come as fast as the computer players think: set alike before digests are compared,
// so that they show the game alone.
inline void SettleLooks(GameData::TScenario& scenario) {
    using namespace GameData;
    scenario.PlainRandom = TPlainRandom();
    for (TMapObject* object : scenario.Objects)
        if (object->Kind == okDoodle) {
            auto* doodle = static_cast<TDoodle*>(object);
            doodle->Frame = 0;
            doodle->SetTicks(0);
        } else if (object->Kind == okGroup) {
            auto* group = static_cast<TGroup*>(object);
            // Idle groups turn about as the frames pass.
            group->Frame = 0;
            group->Ticks = 0;
            group->Facing = group->TargetFacing = group->DesiredFacing = 0;
        }
    // The floating damage numbers, aged by the frames drawn.
    for (TUnit* unit : scenario.Units)
        unit->Wounds.Clear();
}

// A digest of the scenario with the game's three random states mixed in.
inline uint64_t WithRandomStates(uint64_t digest) {
    for (const Base::TRandomSeed* seed :
         {&Base::RandomSeed, &Base::AIRandomSeed, &Base::SavedRandomSeed}) {
        MixDigest(digest, seed->Low);
        MixDigest(digest, seed->High);
    }
    return digest;
}

inline uint64_t GameDigest(const GameData::TScenario& scenario) {
    return WithRandomStates(GameData::StateDigest(scenario));
}

// The digest as a stored one is written in a test's source.
inline std::string DigestLiteral(uint64_t digest) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIx64 "ull", digest);
    return text;
}

} // namespace TestSupport
