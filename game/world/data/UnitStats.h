// A unit's statistics: one 128-byte little-endian record, stored and streamed as a
// single block. The first 48 words are numbers that add element-wise (level,
// experience, morale, price, ten statistics of four words each, the experience
// curve and two spare words); four 64-bit masks of skills and spells follow.
#pragma once

#include "engine/core/Random.h"
#include "game/world/data/UnitArithmetic.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace GameData {

static_assert(std::endian::native == std::endian::little,
              "TUnitStats is streamed as its in-memory bytes");

// The ten statistics, each with its value, BASE, DELTA and EVERY words.
enum TUnitStat : int {
    HITPOINTS = 0,
    HPREGENERATE = 1,
    MANA = 2,
    MANAREGENERATE = 3,
    ACTIONPOINTS = 4,
    MORALEREGENERATE = 5,
    ATTACK = 6,
    COUNTERATTACK = 7,
    DEFENCE = 8,
    SIGHT = 9,
};
constexpr int UnitStatCount = 10;
constexpr int UnitStatsWordCount = 48;

// Word indices of the record.
constexpr int swLevel = 0;
constexpr int swExperiences = 1;
constexpr int swMorale = 2;
constexpr int swPricePerLevel = 3;
constexpr int swFirstStat = 4; // statistic k: words 4 + 4k (value), +1 BASE, +2 DELTA, +3 EVERY
constexpr int swExperienceBase = 44;
constexpr int swExperienceDelta = 45;
constexpr int swSpare = 46; // two words carried along

constexpr int MaxUnitLevel = 20;
constexpr int MaskedIDCount = 64; // skill and spell identifiers 1-64 own one mask bit each

// Identifier n (1-64) is bit 64 - n; battle spells 65-128 share the bits of 1-64.
constexpr uint64_t MaskBit(int id) {
    const int folded = id > MaskedIDCount ? id - MaskedIDCount : id;
    return folded >= 1 && folded <= MaskedIDCount ? uint64_t(1) << (MaskedIDCount - folded) : 0;
}

struct TUnitStats {
    int16_t Words[UnitStatsWordCount];
    uint64_t LearnableSkills;
    uint64_t Skills;
    uint64_t LearnableSpells;
    uint64_t Spells;

    int16_t& Level() { return Words[swLevel]; }
    int16_t Level() const { return Words[swLevel]; }
    int16_t& Experiences() { return Words[swExperiences]; }
    int16_t Experiences() const { return Words[swExperiences]; }
    int16_t& Morale() { return Words[swMorale]; }
    int16_t Morale() const { return Words[swMorale]; }
    int16_t& PricePerLevel() { return Words[swPricePerLevel]; }
    int16_t PricePerLevel() const { return Words[swPricePerLevel]; }

    int16_t& Value(TUnitStat stat) { return Words[swFirstStat + 4 * stat]; }
    int16_t Value(TUnitStat stat) const { return Words[swFirstStat + 4 * stat]; }
    int16_t& Base(TUnitStat stat) { return Words[swFirstStat + 4 * stat + 1]; }
    int16_t Base(TUnitStat stat) const { return Words[swFirstStat + 4 * stat + 1]; }
    int16_t& Delta(TUnitStat stat) { return Words[swFirstStat + 4 * stat + 2]; }
    int16_t Delta(TUnitStat stat) const { return Words[swFirstStat + 4 * stat + 2]; }
    int16_t& Every(TUnitStat stat) { return Words[swFirstStat + 4 * stat + 3]; }
    int16_t Every(TUnitStat stat) const { return Words[swFirstStat + 4 * stat + 3]; }

    int16_t& ExperienceBase() { return Words[swExperienceBase]; }
    int16_t ExperienceBase() const { return Words[swExperienceBase]; }
    int16_t& ExperienceDelta() { return Words[swExperienceDelta]; }
    int16_t ExperienceDelta() const { return Words[swExperienceDelta]; }

    // BASE + ((LEVEL - 1) / EVERY) * DELTA; BASE alone when EVERY is 0. For the pools
    // (HITPOINTS, MANA, ACTIONPOINTS) this is the maximum, for the others the rating.
    // Inline with AddStats: every recompute of a unit's statistics runs both.
    int16_t AtLevel(TUnitStat stat) const {
        const int every = Words[swFirstStat + 4 * stat + 3];
        const int16_t base = Words[swFirstStat + 4 * stat + 1];
        if (every == 0)
            return base;
        const int levels = every == 1 ? Words[swLevel] - 1 : (Words[swLevel] - 1) / every;
        return SaturateWord(base + int64_t(levels) * Words[swFirstStat + 4 * stat + 2]);
    }
    // Every statistic's value := AtLevel.
    void RecalcValues();
    // Experience needed for a level: the sum over l = 1..level of
    // (l > 1 ? EXPERIENCEBASE : 0) + (l - 1) * EXPERIENCEDELTA; 0 below level 1.
    // Inline: every experience gain asks it.
    int64_t ExperienceForLevel(int level) const {
        if (level < 1)
            return 0;
        const int64_t l = level;
        return (l - 1) * ExperienceBase() + l * (l - 1) / 2 * ExperienceDelta();
    }
    // The highest level up to 20 whose experience is reached; 1 when none is.
    int LevelForExperience(int64_t experience) const;
    void ResetExperience();
    // MORALE := the global default morale.
    void ResetMorale();
    // Learnable spells whose minimum level LEVEL reaches become known.
    void UpdateSpells();
    // Each BASE spread by about 10 % on the given random state (the game's when none is
    // named), then RecalcValues.
    void RandomizeBase(::Base::TRandomSeed& state);
    void RandomizeBase();
    // The 48 words added element-wise (saturating), the masks combined.
    void AddStats(const TUnitStats& delta) {
#if defined(__SSE2__)
        // The processor's saturating add of eight words at a time: the same sums.
        static_assert(UnitStatsWordCount % 8 == 0);
        for (int word = 0; word < UnitStatsWordCount; word += 8) {
            const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Words + word));
            const __m128i added =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(delta.Words + word));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Words + word), _mm_adds_epi16(own, added));
        }
#else
        // Two 16-bit words sum within 32 bits: the same as saturating the 64-bit sum,
        // in a form the compiler adds many words at a time.
        for (int word = 0; word < UnitStatsWordCount; ++word)
            Words[word] = static_cast<int16_t>(
                std::clamp(int32_t(Words[word]) + int32_t(delta.Words[word]), -32768, 32767));
#endif
        LearnableSkills |= delta.LearnableSkills;
        Skills |= delta.Skills;
        LearnableSpells |= delta.LearnableSpells;
        Spells |= delta.Spells;
    }
};
static_assert(sizeof(TUnitStats) == 128);
static_assert(offsetof(TUnitStats, LearnableSkills) == 96);
static_assert(offsetof(TUnitStats, Skills) == 104);
static_assert(offsetof(TUnitStats, LearnableSpells) == 112);
static_assert(offsetof(TUnitStats, Spells) == 120);

} // namespace GameData
