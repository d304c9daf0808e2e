// The game-action fuzz target's input: a byte stream read as bytes, words and action
// parameters. A parameter is mostly the value a player's screen would give, and now
// and then an extreme of its word, so that every check meets the edges of its range.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace GameActionFuzz {

class TInput {
public:
    TInput(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    bool Empty() const { return FPos >= FSize; }
    // 0 once the stream has run out.
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    uint32_t Word() {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word |= uint32_t(Byte()) << (8 * i);
        return word;
    }
    // The plausible value, or an extreme (0, 1, -1, the signed limits and their
    // neighbours), a small signed value, or any word.
    uint32_t Field(uint32_t plausible) {
        static constexpr std::array<uint32_t, 12> Extremes = {
            0u,          1u,          0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x80000001u,
            0xFFFFFFFEu, 0x0000FFFFu, 0x00010000u, 0x00007FFFu, 0xFFFF8000u, 2u};
        const uint8_t pick = Byte();
        if (pick < 0xC0)
            return plausible;
        if (pick < 0xE0)
            return Extremes[pick % Extremes.size()];
        if (pick < 0xF8)
            return uint32_t(int32_t(pick - 0xE0) - 8);
        return Word();
    }
    int32_t SignedField(int32_t plausible) { return int32_t(Field(uint32_t(plausible))); }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

} // namespace GameActionFuzz
