/*
 * Plays a video full screen in a modal window through a DirectShow filter graph whose Overlay
 * Mixer draws onto the DirectDraw primary surface. Play stops the game's sound and builds the
 * graph, runs the window modally until EndVideo closes it, then releases the graph and restarts
 * the sound. The back buffer is filled with the mixer's colour key where the picture goes, so the
 * overlay shows only there. Pause tears the graph down and keeps its position in FSavedPosition;
 * Resume and RestoreSurfaces rebuild it and seek back there. COM is initialised by each build and
 * uninitialised by ReleaseGraph.
 */
#include "ui/frontend/VideoWindow.h"

#include "engine/app/D3DFramework.h"
#include "engine/app/DXApplication.h"
#include "engine/core/DXErrors.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/sound/SoundStartup.h"

#include <string>

namespace FrontEnd {

namespace {

using namespace Win32;

constexpr int ScreenWidth = 800, ScreenHeight = 600;
constexpr uint32_t KeyColour = 0x000000; // 0xRRGGBB

HWND ApplicationWindow() {
    return DXApp::Application ? DXApp::Application->Window : nullptr;
}

// Any result other than S_OK throws, success codes such as S_FALSE included.
void Check(HRESULT result) {
    if (result != S_OK)
        throw Base::EDirectXError("Video error.", result);
}

template <class T>
TRefPtr<T> Required(T* object) {
    if (!object)
        throw Base::EDirectXError("Video error.", E_NOINTERFACE);
    return TRefPtr<T>(object);
}

// The first pin of the filter that goes the given way.
TRefPtr<IPin> FirstPin(IBaseFilter& filter, PIN_DIRECTION wanted) {
    // The returned pin is the first one of the wanted direction. A failed enumeration or no match
    // gives null.
    TRefPtr<IEnumPins> pins;
    if (filter.EnumPins(pins) != S_OK)
        return nullptr;
    TRefPtr<IPin> pin;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION direction;
        if (pin->QueryDirection(&direction) == S_OK && direction == wanted)
            return pin;
    }
    return nullptr;
}

bool AnyPinConnected(IBaseFilter& filter) {
    TRefPtr<IEnumPins> pins;
    if (filter.EnumPins(pins) != S_OK)
        return false;
    TRefPtr<IPin> pin, peer;
    while (pins->Next(1, &pin, nullptr) == S_OK)
        if (pin->ConnectedTo(peer) == S_OK)
            return true;
    return false;
}

// Each byte becomes the wchar_t of the same value, 0 to 255.
std::wstring WideFileName(const ClassLib::AnsiString& name) {
    std::wstring wide;
    for (const char c : std::string(name.c_str()))
        wide.push_back(wchar_t(static_cast<unsigned char>(c)));
    return wide;
}

// Turns 0xRRGGBB into 0xBBGGRR: 0x123456 gives 0x563412.
DWORD SwapRedAndBlue(uint32_t rgb) {
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

} // namespace

TVideoWindow::TVideoWindow(DXWin::TDXWindowSystem* windowSystem) : TDXWindow(windowSystem, 0, 0) {
    SetBoundsRect({0, 0, ScreenWidth, ScreenHeight});
    // The click or key that won a level starts the video on its press; its release or
    // character must not end the video the player has just earned.
    OnMouseDown = [this](int button, DXWin::TShiftState, int, int) {
        // Once a left press has landed here the flag stays set until the next Play resets it.
        FPressedHere = FPressedHere || button == DXWin::mbLeft;
    };
    OnKeyDown = [this](Win32::WPARAM&, DXWin::TShiftState) { FKeyDownHere = true; };
    OnClick = [this](DXWin::TDXControl*) {
        if (FPressedHere)
            EndVideo();
    };
    OnKeyPress = [this](char& key) {
        // Escape, Enter or Space ends the video, but only after a key went down in this window.
        if (FKeyDownHere && (key == 27 || key == 13 || key == 32))
            EndVideo();
    };
    OnTick = [this](DXWin::TDXControl*) {
        // The graph is serviced on every tick while it exists.
        if (FGraph)
            FGraph->Service();
    };
    OnDraw = [this](IDirectDrawSurface7* target, const RECT&) {
        if (!target)
            return;
        // Black while paused too, not the screens behind the video.
        DDBLTFX fx;
        fx.dwSize = sizeof fx;
        fx.dwFillColor = 0;
        target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
        // The overlay is drawn only while a graph is built; after Pause the window stays plain
        // black.
        if (!FExclModeVideo)
            return;
        const RECT& screen = D3DFrame::D3DFramework->WindowRect();
        FExclModeVideo->DrawOverlay(*target, screen.left, screen.top);
    };
}

TVideoWindow::~TVideoWindow() {
    try {
        // A ClassLib::Exception from stopping the graph is swallowed here.
        ReleaseGraph();
    } catch (const ClassLib::Exception&) {
        // Nothing is left to tell of a graph that would not stop while the window goes.
    }
}

// The ratio is height over width. 640x360 gives 0.5625, a height of 450 and {0, 75, 800, 525}. A
// 480x640 picture gives 1.333, and since 1066 > 600 the rect is {175, 0, 625, 600}. 640x480 fills
// the screen exactly.
RECT TVideoWindow::VideoRect(int32_t width, int32_t height) {
    const double aspect = double(height) / double(width);
    if (ScreenWidth * aspect > ScreenHeight) {
        // Taller than the screen: the full height, centred across.
        const double wide = ScreenHeight / aspect;
        const int left = int((ScreenWidth - wide) * 0.5);
        return {left, 0, int(left + wide), ScreenHeight};
    }
    const double top = (ScreenHeight - ScreenWidth * aspect) * 0.5;
    return {0, int(top), ScreenWidth, int(top + ScreenWidth * aspect)};
}

// Returns false, without showing the window, when the graph cannot be built. An exception while
// the video plays unwinds the modal state and the graph, restarts the sound and is rethrown.
bool TVideoWindow::Play(const ClassLib::AnsiString& fileName) {
    Main::StopSound();
    FPlaying = true;
    FFileName = fileName;
    FFramesShown = 0;
    FSavedPosition = 0;
    FPressedHere = FKeyDownHere = false;
    bool played = false;
    try {
        if (BuildGraph()) {
            SetStateBits(DXWin::woModal, true);
            // Returns once the window is closed, which EndVideo does.
            ShowModal(false);
            SetStateBits(DXWin::woModal, false);
            ReleaseGraph();
            played = true;
        }
    } catch (...) {
        // Whatever went wrong while it played, the game gets its sound back.
        SetStateBits(DXWin::woModal, false);
        FPlaying = false;
        try {
            ReleaseGraph();
        } catch (const ClassLib::Exception&) {
        }
        Main::RestartSound(ApplicationWindow());
        throw;
    }
    FPlaying = false;
    FSavedPosition = 0;
    Main::RestartSound(ApplicationWindow());
    return played;
}

// A build that throws at any step releases whatever part of the graph was made and reports false.
bool TVideoWindow::BuildGraph() {
    try {
        BuildGraphSteps();
        return true;
    } catch (...) {
        try {
            ReleaseGraph();
        } catch (const ClassLib::Exception&) {
        }
        return false;
    }
}

void TVideoWindow::BuildGraphSteps() {
    D3DFrame::TD3DFramework* framework = D3DFrame::D3DFramework.get();
    if (!framework)
        Check(E_NOINTERFACE);
    FDirectDraw = Required<IDirectDraw>(framework->DirectDraw());
    FPrimarySurface = Required<IDirectDrawSurface>(framework->PrimarySurface());
    FBackBuffer = Required<IDirectDrawSurface>(framework->BackBuffer());

    const HRESULT initialised = CoInitialize(nullptr);
    // The flag is set before Check so that ReleaseGraph balances a successful CoInitialize even
    // when Check then throws.
    FComInitialised = SUCCEEDED(initialised);
    Check(initialised);
    Check(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                           FGraph));
    if (FSound)
        FGraph->SetSoundOutput(FSound);
    Check(CoCreateInstance(CLSID_OverlayMixer, nullptr,
                           CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IBaseFilter,
                           FOverlayMixer));
    Check(FGraph->AddFilter(FOverlayMixer.Get(), L"Overlay Mixer"));

    Check(FOverlayMixer->QueryInterface(IID_IDDrawExclModeVideo, FExclModeVideo));
    Check(FExclModeVideo->SetDDrawObject(FDirectDraw.Get()));
    Check(FExclModeVideo->SetDDrawSurface(FPrimarySurface.Get()));

    Check(FGraph->RenderFile(WideFileName(FFileName).c_str(), nullptr));

    // The mixer is unconnected after RenderFile when the graph picked its own video renderer. That
    // renderer's upstream output is then moved to the mixer's first input and the renderer
    // removed; failure at any step fails the build.
    if (!AnyPinConnected(*FOverlayMixer)) {
        // The graph chose its own renderer: the picture is moved over to the mixer.
        TRefPtr<IBaseFilter> renderer;
        TRefPtr<IPin> rendererPin, output;
        const TRefPtr<IPin> mixerInput = FirstPin(*FOverlayMixer, PINDIR_INPUT);
        if (FGraph->FindFilterByName(L"Video Renderer", renderer) != S_OK ||
            !(rendererPin = FirstPin(*renderer, PINDIR_INPUT)) ||
            rendererPin->ConnectedTo(output) != S_OK || !mixerInput ||
            FGraph->Disconnect(output.Get()) != S_OK ||
            FGraph->Disconnect(rendererPin.Get()) != S_OK ||
            FGraph->Connect(output.Get(), mixerInput.Get()) != S_OK ||
            FGraph->RemoveFilter(renderer.Get()) != S_OK)
            Check(E_FAIL);
    }

    Check(FGraph->QueryInterface(IID_IMediaControl, FMediaControl));
    Check(FGraph->QueryInterface(IID_IMediaPosition, FMediaPosition));
    Check(FGraph->QueryInterface(IID_IMediaEventEx, FMediaEvent));

    DWORD width = 0, height = 0;
    Check(FExclModeVideo->GetNativeVideoProps(&width, &height, nullptr, nullptr));
    // A file without a picture size is treated as unplayable.
    if (width == 0 || height == 0)
        Check(VFW_E_INVALID_FILE_FORMAT);

    // Graph events arrive at the application window as GraphNotifyMessage and are drained in
    // HandleMessage.
    Check(FMediaEvent->SetNotifyWindow(ApplicationWindow(), GraphNotifyMessage, 0));

    if (const TRefPtr<IPin> input = FirstPin(*FOverlayMixer, PINDIR_INPUT)) {
        TRefPtr<IMixerPinConfig> config;
        Check(input->QueryInterface(IID_IMixerPinConfig, config));
        FColourKey = Gfx::PackColor16(KeyColour);
        COLORKEY key;
        key.KeyType = CK_RGB;
        key.PaletteIndex = 0;
        // The key is set as black in the mixer's byte order. The key it reports back then replaces
        // FColourKey, and ShowKeyedFrame fills the picture area with that value.
        key.LowColorValue = key.HighColorValue = SwapRedAndBlue(KeyColour);
        config->SetColorKey(&key);
        config->SetAspectRatioMode(AM_ARMODE_STRETCHED);
        DWORD colour = 0;
        Check(config->GetColorKey(nullptr, &colour));
        FColourKey = colour;
        config->SetAspectRatioMode(AM_ARMODE_STRETCHED);
    }

    // Tall pictures keep the full height rather than running off the screen.
    FVideoRect = VideoRect(int32_t(width), int32_t(height));
    const RECT& screen = framework->WindowRect();
    FVideoRect.left += screen.left;
    FVideoRect.right += screen.left;
    FVideoRect.top += screen.top;
    FVideoRect.bottom += screen.top;
    const RECT source{0, 0, 10000, 10000};
    Check(FExclModeVideo->SetDrawParameters(&source, &FVideoRect));

    // When the seek back to a paused position answers S_FALSE, GetState is polled until the graph
    // no longer reports an intermediate state.
    if (FSavedPosition != 0 && FMediaPosition->put_CurrentPosition(FSavedPosition) == S_FALSE) {
        FILTER_STATE state;
        while (FMediaControl->GetState(0, &state) == VFW_S_STATE_INTERMEDIATE) {
        }
    }
    FMediaControl->Run();
    // The first frame is ready before the window shows; one that never comes is a
    // video that cannot be played.
    if (!FGraph->Video().HasFrame())
        Check(VFW_E_INVALID_FILE_FORMAT);

    ShowKeyedFrame();
}

// FVideoRect is in screen coordinates, so the window origin is subtracted before filling the back
// buffer.
void TVideoWindow::ShowKeyedFrame() {
    D3DFrame::TD3DFramework* framework = D3DFrame::D3DFramework.get();
    if (!framework)
        return;
    framework->ClearBackBuffer();
    if (IDirectDrawSurface7* back = framework->BackBuffer()) {
        const RECT& screen = framework->WindowRect();
        RECT rect{FVideoRect.left - screen.left, FVideoRect.top - screen.top,
                  FVideoRect.right - screen.left, FVideoRect.bottom - screen.top};
        DDBLTFX fx;
        fx.dwSize = sizeof fx;
        fx.dwFillColor = FColourKey;
        back->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    }
    framework->ShowFrame();
}

void TVideoWindow::ReleaseGraph() {
    // The frame count is read before the graph reference is dropped.
    if (FGraph)
        FFramesShown = FGraph->Video().FramesShown();
    if (FMediaControl)
        Check(FMediaControl->Stop());
    FMediaControl = nullptr;
    FMediaPosition = nullptr;
    FMediaEvent = nullptr;
    FGraph = nullptr;
    FBackBuffer = nullptr;
    FPrimarySurface = nullptr;
    FDirectDraw = nullptr;
    FOverlayMixer = nullptr;
    FExclModeVideo = nullptr;
    // CoUninitialize runs only to balance a CoInitialize that succeeded in BuildGraphSteps.
    if (FComInitialised) {
        FComInitialised = false;
        CoUninitialize();
    }
}

void TVideoWindow::Pause() {
    if (!FPlaying || !FGraph)
        return;
    // The position is kept so BuildGraphSteps can seek back to it.
    FMediaPosition->get_CurrentPosition(&FSavedPosition);
    ReleaseGraph();
}

void TVideoWindow::Resume() {
    // Nothing is rebuilt unless a video is playing, no graph exists and the framework has its
    // surfaces.
    if (!FPlaying || FGraph || !D3DFrame::D3DFramework || D3DFrame::D3DFramework->IsSurfaceLost())
        return;
    // A video that cannot come back is over rather than a black screen waiting for a key.
    if (!BuildGraph())
        EndVideo();
}

double TVideoWindow::Position() const {
    // With no graph, the position saved by Pause is reported.
    REFTIME seconds = FSavedPosition;
    if (FMediaPosition)
        FMediaPosition->get_CurrentPosition(&seconds);
    return seconds;
}

void TVideoWindow::RestoreSurfaces() {
    if (FPlaying && !FGraph && !BuildGraph())
        EndVideo();
    ShowKeyedFrame();
}

void TVideoWindow::HandleMessage(UINT& msg, WPARAM& wParam, bool& handled, LPARAM& lParam) {
    TDXWindow::HandleMessage(msg, wParam, handled, lParam);
    if (msg == GraphNotifyMessage)
        HandleGraphEvents();
}

// Every queued event is taken and its parameters freed. The video ends if any of them is
// EC_COMPLETE or EC_USERABORT.
void TVideoWindow::HandleGraphEvents() {
    if (!FMediaEvent)
        return;
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    bool ended = false;
    while (FMediaEvent->GetEvent(&code, &param1, &param2, 0) == S_OK) {
        FMediaEvent->FreeEventParams(code, param1, param2);
        ended = ended || code == EC_COMPLETE || code == EC_USERABORT;
    }
    if (ended)
        EndVideo();
}

void TVideoWindow::EndVideo() {
    // A window that is already hidden is left alone, so a second call does nothing.
    if (!Visible())
        return;
    if (D3DFrame::D3DFramework) {
        // A cleared frame is shown before closing so the last keyed frame does not stay on screen.
        D3DFrame::D3DFramework->ClearBackBuffer();
        D3DFrame::D3DFramework->ShowFrame();
    }
    Close();
}

} // namespace FrontEnd
