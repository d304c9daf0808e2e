// One video file played into the program's own surfaces: its picture decoded frame by
// frame as the caller's time passes, each frame converted and stretched into a 16-bit
// (or 32-bit) surface, its sound track resampled and queued for a sound output. The
// caller keeps the time; nothing here runs on a thread of its own.
#pragma once

#include "platform/display/DirectDrawSurface.h"
#include "platform/video/VideoResults.h"
#include "platform/video/VideoSound.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Win32 {

class TVideoFile {
public:
    // Larger pictures are refused: no video of ours comes near, and a damaged header
    // must not make us allocate without bound.
    static constexpr int MaxSide = 4096;

    TVideoFile();
    ~TVideoFile();
    TVideoFile(const TVideoFile&) = delete;
    TVideoFile& operator=(const TVideoFile&) = delete;

    // Opens the file and readies the decoders of its first picture stream and first
    // sound stream. S_OK; VFW_E_NOT_FOUND for a file that cannot be read,
    // VFW_E_UNKNOWN_FILE_TYPE for one no known container holds, VFW_E_CANNOT_RENDER
    // without a decodable picture stream, VFW_E_INVALID_FILE_FORMAT for a picture
    // size of 0 or over MaxSide. A failure leaves the object closed.
    HRESULT Open(const char* fileName);
    // The same for bytes in memory, which must outlive the object.
    HRESULT OpenMemory(const uint8_t* data, size_t size);
    void Close();
    bool IsOpen() const;

    // The picture size the container reports; E_FAIL when closed.
    HRESULT GetNativeVideoProps(int32_t& width, int32_t& height) const;
    // Where the sound track goes from now on; null drops it.
    void SetSound(TVideoSound* sound) { FSound = sound; }

    // Makes the last frame due at `milliseconds` after the first one current, decoding
    // what lies before it; true when the current frame changed. Damaged packets are
    // passed over; damage the container cannot read past ends the video there.
    bool AdvanceTo(uint32_t milliseconds);
    // No frame follows the current one and its time is over (at once for a video in
    // which no frame could be decoded).
    bool Ended(uint32_t milliseconds) const;
    bool HasFrame() const;
    // Frames made current so far.
    int FramesShown() const { return FFramesShown; }

    // Draws the current frame stretched over rect of the surface, which must lie inside
    // it. DD_OK; S_FALSE without a frame; the surface's Lock result when it cannot be
    // locked; DDERR_INVALIDPIXELFORMAT for a surface of other than 16 or 32 bits.
    HRESULT DrawFrame(IDirectDrawSurface7& surface, const RECT& rect);

private:
    struct TState;

    HRESULT Start(const char* fileName); // null for the memory source
    bool DecodeNextFrame();              // into the waiting frame; false at the end
    bool ReadPacket();                   // false at the end of input
    void DecodeSound();                  // what the sound decoder has ready
    uint32_t FrameTime(int64_t timestamp);

    std::unique_ptr<TState> F;
    TVideoSound* FSound = nullptr;
    int FFramesShown = 0;
};

} // namespace Win32
