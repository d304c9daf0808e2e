// The fixed unit identifiers of the heroes a single-player game's hero keys select, by
// key. Levels give their named heroes these identifiers, in the order they describe them.
#pragma once

#include <array>
#include <cstdint>

namespace GameData {

constexpr std::array<uint32_t, 16> HeroUnitIDs{500, 501, 519, 503, 504, 505, 506, 507,
                                               508, 509, 512, 515, 516, 522, 517, 521};

} // namespace GameData
