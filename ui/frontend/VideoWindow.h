// One video played full screen and modally through a filter graph whose Overlay Mixer
// draws onto the program's own surfaces, with its sound track. The game's sound
// framework is down while it plays and always comes back afterwards. It ends by itself,
// or on a click, Escape, Enter or Space.
#pragma once

#include "engine/widgets/DXWindow.h"
#include "platform/classlib/AnsiString.h"
#include "platform/video/FilterGraph.h"

namespace FrontEnd {

class TVideoWindow : public DXWin::TDXWindow {
public:
    // The message the graph posts to the application window when an event waits.
    static constexpr Win32::UINT GraphNotifyMessage = 0x401;

    // 800 x 600 at (0, 0), hidden until a video plays.
    explicit TVideoWindow(DXWin::TDXWindowSystem* windowSystem);
    ~TVideoWindow() override;

    // Plays the file to its end or until the player ends it; false when it could not be
    // played at all (missing, unreadable, not a video, a picture size of 0), which skips
    // it without a word. Sound is stopped before and restarted after in every case.
    bool Play(const ClassLib::AnsiString& fileName);
    bool Playing() const { return FPlaying; }

    // The application went to the background or came back (Main::OnDeactivate,
    // OnActivate): the graph goes, keeping its place, and comes back there, unless the
    // surfaces are lost meanwhile.
    void Pause();
    void Resume();
    // The surfaces were restored (Main::OnRestoreSurfaces): the graph is rebuilt if it
    // went, and the screen readied.
    void RestoreSurfaces();
    // Playing without a graph: paused in the background, the picture and the sound stand.
    bool Paused() const { return FPlaying && !FGraph; }
    // Seconds into the video: where the graph is, or where it stopped while paused.
    double Position() const;

    // Where the sound track goes; null (the default) opens the audio device for each video.
    void SetSound(Win32::TVideoSound* sound) { FSound = sound; }
    // The part of the screen the picture fills: the full width, and centred between
    // black bands when wider than 4:3 (or the full height when taller).
    static Win32::RECT VideoRect(int32_t width, int32_t height);
    // Frames shown by the last video, for whoever wants to know how far it came.
    int FramesShown() const { return FFramesShown; }
    double SavedPosition() const { return FSavedPosition; }

    void HandleMessage(Win32::UINT& msg, Win32::WPARAM& wParam, bool& handled,
                       Win32::LPARAM& lParam) override;

private:
    bool BuildGraph();
    void BuildGraphSteps();
    void ReleaseGraph();
    void EndVideo();
    void ShowKeyedFrame();
    void HandleGraphEvents();

    ClassLib::AnsiString FFileName;
    bool FPlaying = false;
    Win32::TRefPtr<Win32::IGraphBuilder> FGraph;
    Win32::TRefPtr<Win32::IMediaControl> FMediaControl;
    Win32::TRefPtr<Win32::IMediaEventEx> FMediaEvent;
    Win32::TRefPtr<Win32::IMediaPosition> FMediaPosition;
    Win32::TRefPtr<Win32::IDirectDraw> FDirectDraw;
    Win32::TRefPtr<Win32::IDirectDrawSurface> FPrimarySurface;
    Win32::TRefPtr<Win32::IDirectDrawSurface> FBackBuffer;
    Win32::TRefPtr<Win32::IBaseFilter> FOverlayMixer;
    Win32::TRefPtr<Win32::IDDrawExclModeVideo> FExclModeVideo;
    uint32_t FColourKey = 0;
    Win32::RECT FVideoRect{0, 0, 800, 600};
    double FSavedPosition = 0;
    bool FComInitialised = false;
    Win32::TVideoSound* FSound = nullptr;
    int FFramesShown = 0;
    bool FPressedHere = false; // since the video began
    bool FKeyDownHere = false;
};

} // namespace FrontEnd
