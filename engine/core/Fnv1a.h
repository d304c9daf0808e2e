// FNV-1a over 64 bits, the hash of stored bytes (the checksums of saved games). Any one
// byte changed changes it, since every step is a bijection of the hash so far.
#pragma once

#include <cstdint>
#include <span>

namespace Base {

constexpr uint64_t Fnv1aBasis = 0xCBF29CE484222325ull;
constexpr uint64_t Fnv1aPrime = 0x100000001B3ull;

// Pass the result of an earlier call as hash to go on over bytes that follow.
constexpr uint64_t Fnv1a(std::span<const uint8_t> bytes, uint64_t hash = Fnv1aBasis) {
    for (const uint8_t byte : bytes)
        hash = (hash ^ byte) * Fnv1aPrime;
    return hash;
}

} // namespace Base
