/*
 * Stands in for the DirectShow filter objects a video graph is built from. Filters own their pins,
 * and the Overlay Mixer hands out one exclusive-mode object at a time. That object reaches the
 * graph's video through the mixer's connected input to report its size and draw its current frame.
 * Setup runs in order: DirectDraw object, then surface, then draw rectangle.
 */
#include "platform/video/VideoFilters.h"

#include "platform/video/FilterGraph.h"

#include <algorithm>

namespace Win32 {

HRESULT IMixerPinConfig::SetColorKey(const COLORKEY* key) {
    if (!key)
        return E_POINTER;
    // Only the three known key types are stored; a rejected key leaves the previous one in place.
    if (key->KeyType != CK_RGB && key->KeyType != CK_INDEX && key->KeyType != CK_NOCOLORKEY)
        return E_INVALIDARG;
    FKey = *key;
    return S_OK;
}

HRESULT IMixerPinConfig::GetColorKey(COLORKEY* key, DWORD* color) const {
    // key is filled before the display is checked, so it holds the key even when
    // VFW_E_NOT_CONNECTED comes back.
    if (key)
        *key = FKey;
    if (color) {
        const DWORD rgb = FKey.LowColorValue;
        const uint32_t red = rgb & 0xFF, green = rgb >> 8 & 0xFF, blue = rgb >> 16 & 0xFF;
        DDPIXELFORMAT format;
        if (FDirectDraw)
            format = FDirectDraw->Display()->DisplayFormat();
        else
            return VFW_E_NOT_CONNECTED;
        // Scales an 8-bit channel to the width of its mask and moves it to the mask's lowest set
        // bit. For a 565 red mask 0xF800, shift is 11 and top is 31, so 255 gives 31 << 11 and 128
        // gives 15 << 11.
        const auto place = [](uint32_t value, uint32_t mask) {
            if (mask == 0)
                return 0u;
            int shift = 0;
            while (!(mask >> shift & 1))
                ++shift;
            const uint32_t top = mask >> shift;
            return (value * top / 255) << shift;
        };
        *color = place(red, format.dwRBitMask) | place(green, format.dwGBitMask) |
                 place(blue, format.dwBBitMask);
    }
    return S_OK;
}

HRESULT IMixerPinConfig::SetAspectRatioMode(AM_ASPECT_RATIO_MODE mode) {
    if (mode < AM_ARMODE_STRETCHED || mode > AM_ARMODE_STRETCHED_AS_PRIMARY)
        return E_INVALIDARG;
    FMode = mode;
    return S_OK;
}

IPin::IPin(IBaseFilter& filter, PIN_DIRECTION direction, bool mixerInput)
    : FFilter(&filter), FDirection(direction) {
    if (mixerInput)
        FMixerConfig = MakeRef<IMixerPinConfig>();
}

HRESULT IPin::QueryDirection(PIN_DIRECTION* direction) const {
    if (!direction)
        return E_POINTER;
    *direction = FDirection;
    return S_OK;
}

HRESULT IPin::ConnectedTo(TRefPtr<IPin>& pin) const {
    pin = TRefPtr<IPin>(FPeer);
    return FPeer ? S_OK : VFW_E_NOT_CONNECTED;
}

HRESULT IPin::QueryInterface(const GUID& iid, TRefPtr<IMixerPinConfig>& config) {
    config = nullptr;
    if (iid != IID_IMixerPinConfig || !FMixerConfig)
        return E_NOINTERFACE;
    config = FMixerConfig;
    return S_OK;
}

HRESULT IEnumPins::Next(uint32_t count, TRefPtr<IPin>* pins, uint32_t* fetched) {
    if (!pins)
        return E_POINTER;
    uint32_t given = 0;
    // Hands out pins from where the last call stopped. With three pins, FNext at 2 and count 2,
    // one pin comes and the result is S_FALSE.
    while (given < count && FNext < FPins.size())
        pins[given++] = FPins[FNext++];
    if (fetched)
        *fetched = given;
    return given == count ? S_OK : S_FALSE;
}

HRESULT IEnumPins::Reset() {
    FNext = 0;
    return S_OK;
}

IDDrawExclModeVideo::IDDrawExclModeVideo(IBaseFilter& mixer) : FMixer(&mixer) {
    // The mixer points back here so its QueryInterface returns this same object while it lives;
    // the destructor undoes that.
    mixer.FExclModeVideo = this;
}

IDDrawExclModeVideo::~IDDrawExclModeVideo() {
    FMixer->FExclModeVideo = nullptr;
}

HRESULT IDDrawExclModeVideo::SetDDrawObject(IDirectDraw* directDraw) {
    if (!directDraw)
        return E_INVALIDARG;
    FDirectDraw = TRefPtr<IDirectDraw>(directDraw);
    // Every mixer input learns the display so GetColorKey can express its key in that display's
    // pixel format.
    for (const auto& pin : FMixer->Pins())
        if (IMixerPinConfig* config = pin->MixerConfig())
            config->SetDisplay(directDraw);
    return S_OK;
}

HRESULT IDDrawExclModeVideo::SetDDrawSurface(IDirectDrawSurface* surface) {
    if (!surface)
        return E_INVALIDARG;
    // The DirectDraw object must be set first.
    if (!FDirectDraw)
        return E_UNEXPECTED;
    FSurface = TRefPtr<IDirectDrawSurface>(surface);
    return S_OK;
}

namespace {

// The graph whose video reaches the mixer's input, or null.
IGraphBuilder* ConnectedGraph(const IBaseFilter& mixer) {
    // Any input pin with a peer counts, but only while the mixer sits in a graph whose video is
    // open.
    for (const auto& pin : mixer.Pins())
        if (pin->Direction() == PINDIR_INPUT && pin->Peer() && mixer.Graph() &&
            mixer.Graph()->Video().IsOpen())
            return mixer.Graph();
    return nullptr;
}

} // namespace

HRESULT IDDrawExclModeVideo::GetNativeVideoProps(DWORD* width, DWORD* height, DWORD* aspectX,
                                                 DWORD* aspectY) const {
    IGraphBuilder* graph = ConnectedGraph(*FMixer);
    if (!graph)
        return VFW_E_NOT_CONNECTED;
    int32_t w = 0, h = 0;
    if (const HRESULT result = graph->Video().GetNativeVideoProps(w, h); result != S_OK)
        return result;
    if (width)
        *width = DWORD(w);
    if (height)
        *height = DWORD(h);
    // The aspect is the picture size itself, so 640 by 480 reports 640:480.
    if (aspectX)
        *aspectX = DWORD(w);
    if (aspectY)
        *aspectY = DWORD(h);
    return S_OK;
}

HRESULT IDDrawExclModeVideo::SetDrawParameters(const RECT* source, const RECT* target) {
    // source is only checked for being non-empty and is never stored. A null target or empty
    // source fails before the surface check, an empty target after it.
    if (!target || (source && (source->right <= source->left || source->bottom <= source->top)))
        return E_INVALIDARG;
    if (!FSurface)
        return E_UNEXPECTED;
    if (target->right <= target->left || target->bottom <= target->top)
        return E_INVALIDARG;
    FTarget = *target;
    return S_OK;
}

HRESULT IDDrawExclModeVideo::DrawOverlay(IDirectDrawSurface& frame, int32_t left, int32_t top) {
    IGraphBuilder* graph = ConnectedGraph(*FMixer);
    if (!graph)
        return VFW_E_NOT_CONNECTED;
    if (!graph->Video().HasFrame())
        return S_FALSE;
    const RECT whole{0, 0, int32_t(frame.Width()), int32_t(frame.Height())};
    // Moves the target from the mixer's surface into the frame's coordinates and clips it to the
    // frame. FTarget {100,50,740,530} with (left, top) at (200, 0) on a 640 by 480 frame gives
    // {-100,50,540,530}, clipped to {0,50,540,480}.
    const RECT target{FTarget.left - left, FTarget.top - top, FTarget.right - left,
                      FTarget.bottom - top};
    const RECT clipped{std::max(target.left, whole.left), std::max(target.top, whole.top),
                       std::min(target.right, whole.right), std::min(target.bottom, whole.bottom)};
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top)
        return S_FALSE;
    return graph->Video().DrawFrame(frame, clipped);
}

IBaseFilter::IBaseFilter(TKind kind, std::wstring name) : FKind(kind), FName(std::move(name)) {
    switch (kind) {
    case TKind::Source:
        FPins.push_back(MakeRef<IPin>(*this, PINDIR_OUTPUT, false));
        break;
    case TKind::VideoRenderer:
        FPins.push_back(MakeRef<IPin>(*this, PINDIR_INPUT, false));
        break;
    case TKind::OverlayMixer:
        FPins.push_back(MakeRef<IPin>(*this, PINDIR_INPUT, true));
        FPins.push_back(MakeRef<IPin>(*this, PINDIR_OUTPUT, false));
        break;
    }
}

IBaseFilter::~IBaseFilter() {
    // Pins can outlive their filter through an enumerator's references, so their back pointer is
    // cleared.
    for (const auto& pin : FPins)
        pin->FFilter = nullptr;
}

HRESULT IBaseFilter::EnumPins(TRefPtr<IEnumPins>& pins) {
    pins = MakeRef<IEnumPins>(FPins);
    return S_OK;
}

HRESULT IBaseFilter::QueryInterface(const GUID& iid, TRefPtr<IDDrawExclModeVideo>& video) {
    video = nullptr;
    if (iid != IID_IDDrawExclModeVideo || FKind != TKind::OverlayMixer)
        return E_NOINTERFACE;
    // Reuses the live exclusive-mode object; a new one registers itself with the mixer in its
    // constructor.
    video = FExclModeVideo ? TRefPtr<IDDrawExclModeVideo>(FExclModeVideo)
                           : MakeRef<IDDrawExclModeVideo>(*this);
    return S_OK;
}

} // namespace Win32
