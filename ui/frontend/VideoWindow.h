// One video played full screen and modally into the back buffer, with its sound track.
// The game's sound framework is down while it plays and always comes back afterwards.
// It ends by itself, or on a click, Escape, Enter or Space.
#pragma once

#include "engine/widgets/DXWindow.h"
#include "platform/classlib/AnsiString.h"
#include "platform/video/VideoFile.h"

namespace FrontEnd {

class TVideoWindow : public DXWin::TDXWindow {
public:
    // 800 x 600 at (0, 0), hidden until a video plays.
    explicit TVideoWindow(DXWin::TDXWindowSystem* windowSystem);
    ~TVideoWindow() override;

    // Plays the file to its end or until the player ends it; false when it could not be
    // played at all (missing, unreadable, not a video, a picture size of 0), which skips
    // it without a word. Sound is stopped before and restarted after in every case.
    bool Play(const ClassLib::AnsiString& fileName);
    bool Playing() const { return FPlaying; }

    // Where the sound track goes; null (the default) opens the audio device for each video.
    void SetSound(Win32::TVideoSound* sound) { FSound = sound; }
    // The part of the screen the picture fills: the full width, and centred between
    // black bands when wider than 4:3 (or the full height when taller).
    static Win32::RECT VideoRect(int32_t width, int32_t height);
    // Frames shown by the last video, for whoever wants to know how far it came.
    int FramesShown() const { return FFramesShown; }

private:
    bool BuildGraph();
    void ReleaseGraph();
    void EndVideo();
    uint32_t Elapsed() const;

    ClassLib::AnsiString FFileName;
    bool FPlaying = false;
    Win32::TVideoFile FVideo;
    Win32::TVideoSound* FSound = nullptr;
    std::unique_ptr<Win32::TVideoSound> FOwnSound;
    Win32::RECT FVideoRect{0, 0, 800, 600};
    uint32_t FStartTime = 0;
    int FFramesShown = 0;
};

} // namespace FrontEnd
