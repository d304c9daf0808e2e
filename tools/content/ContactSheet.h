// Contact sheets of the sprite libraries in a "graphics" archive: every sprite, every
// frame, on a neutral background, labelled with its ID.
#pragma once

#include <cstdint>
#include <string>

namespace Content {

struct TSheetOptions {
    uint32_t FirstID = 0;
    uint32_t LastID = UINT32_MAX;
    int MaxFrameSize = 200; // larger frames are shown scaled down to fit
};

// Reads programFolder's "graphics" and "scenario" archives and writes outFolder/<library>.png
// for every sprite library in them (<library>-1.png, -2.png ... when one sheet would be taller
// than 4096 pixels), and for every level background <level>-background.png (the map shrunk
// four times) and <level>-background-detail.png (its middle tiles at full size) unless an ID
// range is given; returns how many sheets it wrote.
int WriteContactSheets(const std::string& programFolder, const std::string& outFolder,
                       const TSheetOptions& options);

} // namespace Content
