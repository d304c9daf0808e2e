// Scales a frame of 0xXXRRGGBB pixels into a rectangle of a 32-bit surface with bilinear
// filtering, computing every target pixel the same way whichever part is drawn: redrawing
// only where the frame changed leaves no seams against what was drawn before.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

namespace Win32 {

class TFrameScaler {
public:
    // A frame of frameWidth x frameHeight fills the target rectangle `to`.
    void SetGeometry(int32_t frameWidth, int32_t frameHeight, const RECT& to);
    const RECT& Target() const { return FTo; }
    // The target pixels whose colour depends on the frame pixels of `changed`.
    RECT TargetOf(const RECT& changed) const;
    // Draws the target pixels of `area` (within Target()) from the frame, whose rows are
    // frameWidth pixels apart, into target rows targetPitch bytes apart.
    void Draw(const uint32_t* frame, uint8_t* target, int32_t targetPitch, const RECT& area);

private:
    // A target pixel's samples along one axis: First and the one after it, which weighs
    // Weight / 256.
    struct TTap {
        int32_t First = 0;
        uint32_t Weight = 0;
    };
    static std::vector<TTap> Taps(int32_t source, int32_t target);

    int32_t FFrameWidth = 0;
    int32_t FFrameHeight = 0;
    RECT FTo{};
    std::vector<TTap> FColumns;
    std::vector<TTap> FRows;
    std::vector<uint32_t> FUpper; // two frame rows scaled across, for the rows between them
    std::vector<uint32_t> FLower;
};

} // namespace Win32
