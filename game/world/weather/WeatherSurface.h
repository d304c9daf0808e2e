// The tile the weather particles are drawn into: 256 x 256 pixels in the display's
// 16-bit format, colour 0 transparent. The map renderer repeats it over the view.
#pragma once

#include <cstdint>
#include <vector>

namespace GameData {

constexpr int WeatherTileSize = 256;

struct TWeatherSurface {
    std::vector<uint16_t> Pixels = std::vector<uint16_t>(WeatherTileSize * WeatherTileSize);
    // Where Plot wrote since the tile was last cleared, in order: a few thousand pixels
    // at most, so that clearing and showing the tile never visit all of it.
    std::vector<uint32_t> Plotted;

    // Every pixel back to colour 0.
    void Clear() {
        for (const uint32_t index : Plotted)
            Pixels[index] = 0;
        Plotted.clear();
    }
    // Wraps both coordinates into the tile.
    void Plot(int x, int y, uint16_t colour) {
        const auto index =
            uint32_t((y & (WeatherTileSize - 1)) * WeatherTileSize + (x & (WeatherTileSize - 1)));
        Pixels[index] = colour;
        Plotted.push_back(index);
    }
    uint16_t At(int x, int y) const {
        return Pixels[size_t((y & (WeatherTileSize - 1)) * WeatherTileSize +
                             (x & (WeatherTileSize - 1)))];
    }
};

} // namespace GameData
