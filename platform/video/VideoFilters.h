// The filters of a video graph and their pins: a file's source, the plain video renderer
// the graph picks on its own, and the Overlay Mixer that puts the picture on the
// program's own DirectDraw surfaces, with its exclusive-mode and pin configurations.
#pragma once

#include "platform/RefCounted.h"
#include "platform/display/DirectDraw.h"
#include "platform/video/DirectShowTypes.h"

#include <string>
#include <vector>

namespace Win32 {

using IDirectDraw = IDirectDraw7;
using IDirectDrawSurface = IDirectDrawSurface7;

class IGraphBuilder;
class IBaseFilter;

// How a mixer input shows its picture: the key colour it overlays and the aspect mode.
class IMixerPinConfig : public IUnknown {
public:
    HRESULT SetColorKey(const COLORKEY* key);
    // color gets the key as the display's pixel value.
    HRESULT GetColorKey(COLORKEY* key, DWORD* color) const;
    HRESULT SetAspectRatioMode(AM_ASPECT_RATIO_MODE mode);

    // The display whose pixel value GetColorKey reports.
    void SetDisplay(IDirectDraw* directDraw) { FDirectDraw = TRefPtr<IDirectDraw>(directDraw); }

private:
    COLORKEY FKey;
    AM_ASPECT_RATIO_MODE FMode = AM_ARMODE_LETTER_BOX;
    TRefPtr<IDirectDraw> FDirectDraw;
};

class IPin : public IUnknown {
public:
    IPin(IBaseFilter& filter, PIN_DIRECTION direction, bool mixerInput);
    HRESULT QueryDirection(PIN_DIRECTION* direction) const;
    // VFW_E_NOT_CONNECTED when nothing is connected to it.
    HRESULT ConnectedTo(TRefPtr<IPin>& pin) const;
    // E_NOINTERFACE except for IID_IMixerPinConfig on a mixer's input.
    HRESULT QueryInterface(const GUID& iid, TRefPtr<IMixerPinConfig>& config);

    IBaseFilter* Filter() const { return FFilter; }
    IPin* Peer() const { return FPeer; }
    PIN_DIRECTION Direction() const { return FDirection; }
    IMixerPinConfig* MixerConfig() const { return FMixerConfig.Get(); }

private:
    friend class IGraphBuilder;
    friend class IBaseFilter;
    IBaseFilter* FFilter; // the filter owns its pins; null once it has gone
    PIN_DIRECTION FDirection;
    IPin* FPeer = nullptr; // connections are undone before either side goes
    TRefPtr<IMixerPinConfig> FMixerConfig;
};

class IEnumPins : public IUnknown {
public:
    explicit IEnumPins(std::vector<TRefPtr<IPin>> pins) : FPins(std::move(pins)) {}
    // S_OK when all count pins came, S_FALSE when fewer were left.
    HRESULT Next(uint32_t count, TRefPtr<IPin>* pins, uint32_t* fetched);
    HRESULT Reset();

private:
    std::vector<TRefPtr<IPin>> FPins;
    size_t FNext = 0;
};

// The Overlay Mixer's exclusive-mode side: where it draws and how large the picture is.
class IDDrawExclModeVideo : public IUnknown {
public:
    explicit IDDrawExclModeVideo(IBaseFilter& mixer);
    ~IDDrawExclModeVideo() override;
    HRESULT SetDDrawObject(IDirectDraw* directDraw);
    HRESULT SetDDrawSurface(IDirectDrawSurface* surface);
    // The connected video's picture size and its aspect as width : height;
    // VFW_E_NOT_CONNECTED before a video reaches the mixer.
    HRESULT GetNativeVideoProps(DWORD* width, DWORD* height, DWORD* aspectX, DWORD* aspectY) const;
    // source in 1/10000 of the picture (only the whole picture is shown); target on
    // the surface.
    HRESULT SetDrawParameters(const RECT* source, const RECT* target);

    // Where overlay hardware would show the current picture over the key-coloured
    // pixels of the screen, ours draws it into the target rectangle of the frame about
    // to be shown, whose corner will be at (left, top) of the mixer's surface. S_FALSE
    // without a picture, VFW_E_NOT_CONNECTED without a video.
    HRESULT DrawOverlay(IDirectDrawSurface& frame, int32_t left, int32_t top);

    IDirectDrawSurface* Surface() const { return FSurface.Get(); }
    const RECT& Target() const { return FTarget; }

private:
    friend class IBaseFilter;
    TRefPtr<IBaseFilter> FMixer;
    TRefPtr<IDirectDraw> FDirectDraw;
    TRefPtr<IDirectDrawSurface> FSurface;
    RECT FTarget{0, 0, 0, 0};
};

class IBaseFilter : public IUnknown {
public:
    enum class TKind { Source, VideoRenderer, OverlayMixer };

    IBaseFilter(TKind kind, std::wstring name);
    ~IBaseFilter() override;

    HRESULT EnumPins(TRefPtr<IEnumPins>& pins);
    // E_NOINTERFACE except for IID_IDDrawExclModeVideo on the Overlay Mixer.
    HRESULT QueryInterface(const GUID& iid, TRefPtr<IDDrawExclModeVideo>& video);

    TKind Kind() const { return FKind; }
    const std::wstring& Name() const { return FName; }
    IGraphBuilder* Graph() const { return FGraph; }
    const std::vector<TRefPtr<IPin>>& Pins() const { return FPins; }

private:
    friend class IGraphBuilder;
    TKind FKind;
    std::wstring FName;
    IGraphBuilder* FGraph = nullptr; // set while the graph holds the filter
    std::vector<TRefPtr<IPin>> FPins;
    friend class IDDrawExclModeVideo;
    IDDrawExclModeVideo* FExclModeVideo = nullptr; // while one is held; it holds the mixer
};

} // namespace Win32
