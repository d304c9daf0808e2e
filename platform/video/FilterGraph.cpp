/*
 * Implements the graph as plain lists and pin peer pointers around one TVideoFile, which does the
 * decoding. RenderFile opens the file and links a new source filter's pin to a free Overlay Mixer
 * input, or to a renderer the graph adds itself. Playback has no thread of its own: the position
 * is worked out from timeGetTime against a start mark. Service moves the decoder up to that
 * position and queues EC_COMPLETE. It runs when the program calls it, and also from SetState,
 * Seek, GetState, get_CurrentPosition and GetEvent. The three interface classes hold a counted
 * reference to the graph and reach its private state as friends. A per-thread count kept by
 * CoInitialize decides whether CoCreateInstance works.
 */
#include "platform/video/FilterGraph.h"

#include "platform/win32/Clock.h"
#include "platform/win32/WinQueue.h"

#include <algorithm>
#include <cmath>

namespace Win32 {

namespace {

// CoInitialize calls on this thread not yet undone; CheckCreation refuses to create anything while
// it is 0.
thread_local int ComInitialisations = 0;

// Each wide character back to the byte it was made from.
std::string NarrowFileName(const wchar_t* name) {
    std::string result;
    // char(*name) keeps only the low byte of each character, so L"abc" gives "abc" but a character
    // above 255 does not come back as itself.
    for (; *name; ++name)
        result.push_back(char(*name));
    return result;
}

// Used both to make the renderer and to register it with AddFilter, so FindFilterByName finds the
// renderer RenderFile made under this name.
constexpr const wchar_t* VideoRendererName = L"Video Renderer";

} // namespace

// Every call raises the count, even one that returns S_FALSE, so each call wants its own
// CoUninitialize.
HRESULT CoInitialize(void* /*reserved*/) {
    return ComInitialisations++ == 0 ? S_OK : S_FALSE;
}

// The count never goes below 0: an unmatched call does nothing.
void CoUninitialize() {
    if (ComInitialisations > 0)
        --ComInitialisations;
}

namespace {

// The checks run in this order, so a thread without CoInitialize gets CO_E_NOTINITIALIZED whatever
// else is wrong.
HRESULT CheckCreation(IUnknown* outer, uint32_t context) {
    if (ComInitialisations == 0)
        return CO_E_NOTINITIALIZED;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)))
        return REGDB_E_CLASSNOTREG;
    return S_OK;
}

} // namespace

HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, uint32_t context, const GUID& iid,
                         TRefPtr<IGraphBuilder>& graph) {
    // Cleared first so that every failure leaves the caller holding null.
    graph = nullptr;
    if (const HRESULT result = CheckCreation(outer, context); result != S_OK)
        return result;
    // Asking this factory for the Overlay Mixer's class gives E_NOINTERFACE, an unknown class
    // REGDB_E_CLASSNOTREG; the IBaseFilter overload mirrors this.
    if (clsid != CLSID_FilterGraph)
        return clsid == CLSID_OverlayMixer ? E_NOINTERFACE : REGDB_E_CLASSNOTREG;
    if (iid != IID_IGraphBuilder)
        return E_NOINTERFACE;
    graph = MakeRef<IGraphBuilder>();
    return S_OK;
}

HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, uint32_t context, const GUID& iid,
                         TRefPtr<IBaseFilter>& filter) {
    filter = nullptr;
    if (const HRESULT result = CheckCreation(outer, context); result != S_OK)
        return result;
    if (clsid != CLSID_OverlayMixer)
        return clsid == CLSID_FilterGraph ? E_NOINTERFACE : REGDB_E_CLASSNOTREG;
    if (iid != IID_IBaseFilter)
        return E_NOINTERFACE;
    filter = MakeRef<IBaseFilter>(IBaseFilter::TKind::OverlayMixer, L"");
    return S_OK;
}

IGraphBuilder::IGraphBuilder() = default;

// Filters can outlive the graph through other references, so their pin links and graph pointer are
// cleared rather than left pointing into this object.
IGraphBuilder::~IGraphBuilder() {
    if (FSound)
        FSound->Clear();
    for (const auto& filter : FFilters) {
        for (const auto& pin : filter->Pins())
            pin->FPeer = nullptr;
        filter->FGraph = nullptr;
    }
}

bool IGraphBuilder::Holds(const IBaseFilter* filter) const {
    return std::any_of(FFilters.begin(), FFilters.end(),
                       [filter](const auto& held) { return held.Get() == filter; });
}

HRESULT IGraphBuilder::AddFilter(IBaseFilter* filter, const wchar_t* name) {
    if (!filter)
        return E_POINTER;
    // A filter whose FGraph is set belongs to a graph, this one or another, and cannot be added
    // twice.
    if (filter->FGraph)
        return VFW_E_ALREADY_CONNECTED;
    // A null name keeps whatever name the filter already has.
    if (name)
        filter->FName = name;
    filter->FGraph = this;
    FFilters.emplace_back(filter);
    return S_OK;
}

HRESULT IGraphBuilder::RemoveFilter(IBaseFilter* filter) {
    if (!filter || !Holds(filter))
        return VFW_E_NOT_IN_GRAPH;
    // Both ends of each link are cleared here, unlike Disconnect.
    for (const auto& pin : filter->Pins())
        if (pin->FPeer) {
            pin->FPeer->FPeer = nullptr;
            pin->FPeer = nullptr;
        }
    filter->FGraph = nullptr;
    std::erase_if(FFilters, [filter](const auto& held) { return held.Get() == filter; });
    return S_OK;
}

HRESULT IGraphBuilder::FindFilterByName(const wchar_t* name, TRefPtr<IBaseFilter>& filter) const {
    filter = nullptr;
    if (!name)
        return E_POINTER;
    // Filters are searched in the order they were added; the first with that name wins.
    for (const auto& held : FFilters)
        if (held->Name() == name) {
            filter = held;
            return S_OK;
        }
    return VFW_E_NOT_FOUND;
}

HRESULT IGraphBuilder::Connect(IPin* output, IPin* input) {
    if (!output || !input)
        return E_POINTER;
    if (!Holds(output->Filter()) || !Holds(input->Filter()))
        return VFW_E_NOT_IN_GRAPH;
    if (output->Direction() != PINDIR_OUTPUT || input->Direction() != PINDIR_INPUT)
        return VFW_E_INVALID_DIRECTION;
    // A pin has at most one peer; both must be free.
    if (output->FPeer || input->FPeer)
        return VFW_E_ALREADY_CONNECTED;
    output->FPeer = input;
    input->FPeer = output;
    return S_OK;
}

HRESULT IGraphBuilder::Disconnect(IPin* pin) {
    if (!pin)
        return E_POINTER;
    if (!pin->FPeer)
        return S_FALSE;
    // The peer still points back at this pin, so Connect refuses it until it is disconnected as
    // well.
    pin->FPeer = nullptr;
    return S_OK;
}

HRESULT IGraphBuilder::RenderFile(const wchar_t* fileName, const wchar_t* /*playList*/) {
    if (!fileName)
        return E_POINTER;
    // A graph plays one file: a second RenderFile while the video is open gives E_UNEXPECTED.
    if (FVideo.IsOpen())
        return E_UNEXPECTED;
    // Kept so that Seek can reopen the file when it goes backwards.
    FFileName = NarrowFileName(fileName);
    if (const HRESULT result = FVideo.Open(FFileName.c_str()); result != S_OK)
        return result;
    // A sound output set by SetSoundOutput is used; only without one does the graph make and own
    // its own.
    if (!FSound) {
        FOwnSound = std::make_unique<TSdlVideoSound>();
        FSound = FOwnSound.get();
    }
    FVideo.SetSound(FSound);
    auto source = MakeRef<IBaseFilter>(IBaseFilter::TKind::Source, fileName);
    AddFilter(source.Get(), fileName);
    // The source's first pin is taken as the picture's output pin.
    IPin* output = source->Pins().front().Get();
    // The first unconnected input pin of an Overlay Mixer, in the order of FFilters, gets the
    // picture; the graph adds its own renderer only when there is none.
    for (const auto& filter : FFilters)
        if (filter->Kind() == IBaseFilter::TKind::OverlayMixer)
            for (const auto& pin : filter->Pins())
                if (pin->Direction() == PINDIR_INPUT && !pin->Peer())
                    return Connect(output, pin.Get());
    auto renderer = MakeRef<IBaseFilter>(IBaseFilter::TKind::VideoRenderer, VideoRendererName);
    AddFilter(renderer.Get(), VideoRendererName);
    return Connect(output, renderer->Pins().front().Get());
}

HRESULT IGraphBuilder::QueryInterface(const GUID& iid, TRefPtr<IMediaControl>& control) {
    // Each call makes a new interface object on this graph.
    control = iid == IID_IMediaControl ? MakeRef<IMediaControl>(*this) : nullptr;
    return control ? S_OK : E_NOINTERFACE;
}

HRESULT IGraphBuilder::QueryInterface(const GUID& iid, TRefPtr<IMediaPosition>& position) {
    position = iid == IID_IMediaPosition ? MakeRef<IMediaPosition>(*this) : nullptr;
    return position ? S_OK : E_NOINTERFACE;
}

HRESULT IGraphBuilder::QueryInterface(const GUID& iid, TRefPtr<IMediaEventEx>& events) {
    events = iid == IID_IMediaEventEx ? MakeRef<IMediaEventEx>(*this) : nullptr;
    return events ? S_OK : E_NOINTERFACE;
}

// Any sound output the graph made for itself is dropped; a null output leaves the sound track
// decoded but unheard.
void IGraphBuilder::SetSoundOutput(TVideoSound* sound) {
    FOwnSound.reset();
    FSound = sound;
    FVideo.SetSound(sound);
}

// For example, after a pause at 2,500 ms and a run from clock 10,000, FRunStart is 7,500, so at
// clock 11,000 the position is 3,500. The unsigned subtraction still holds when timeGetTime wraps.
uint32_t IGraphBuilder::Position() const {
    return FState == State_Running ? timeGetTime() - FRunStart : FStoppedAt;
}

// FCompleted makes EC_COMPLETE come once per play-through, until Seek clears it.
void IGraphBuilder::Service() {
    if (FState != State_Running || !FVideo.IsOpen() || FCompleted)
        return;
    const uint32_t now = Position();
    FVideo.AdvanceTo(now);
    if (FVideo.Ended(now)) {
        FCompleted = true;
        Notify(EC_COMPLETE);
    }
}

void IGraphBuilder::SetState(FILTER_STATE state) {
    if (state == FState)
        return;
    if (state == State_Running) {
        FRunStart = timeGetTime() - FStoppedAt;
    } else {
        // Read while FState still says running; after the change, Position would just return the
        // old FStoppedAt.
        FStoppedAt = Position();
        if (FSound)
            FSound->Clear();
    }
    FState = state;
    // Service runs after the new state is set, so Run brings the picture up to date at once.
    Service();
}

void IGraphBuilder::Seek(uint32_t milliseconds) {
    const bool backwards = milliseconds < Position();
    if (backwards && FVideo.IsOpen()) {
        // The decoder only moves forwards, so going back reopens the file and decodes again from
        // its start.
        FVideo.Close();
        FVideo.Open(FFileName.c_str());
    }
    // What lies before the new position is decoded without being heard.
    FVideo.SetSound(nullptr);
    FVideo.AdvanceTo(milliseconds);
    FVideo.SetSound(FSound);
    // Drops sound queued before the jump, so the old position is not heard after the seek.
    if (FSound)
        FSound->Clear();
    // Both marks are set, so Position gives the new place whether the graph is running or not.
    FStoppedAt = milliseconds;
    FRunStart = timeGetTime() - milliseconds;
    FCompleted = false;
    Service();
}

void IGraphBuilder::Notify(long code) {
    FEvents.push_back({code, 0, 0});
    if (FNotifyWindow)
        PostMessage(FNotifyWindow, FNotifyMessage, 0, FNotifyParam);
}

HRESULT IMediaControl::Run() {
    // Only Run needs an open video; Pause and Stop always succeed.
    if (!FGraph->FVideo.IsOpen())
        return VFW_E_NOT_CONNECTED;
    FGraph->SetState(State_Running);
    return S_OK;
}

HRESULT IMediaControl::Pause() {
    FGraph->SetState(State_Paused);
    return S_OK;
}

HRESULT IMediaControl::Stop() {
    FGraph->SetState(State_Stopped);
    return S_OK;
}

HRESULT IMediaControl::GetState(long /*timeout*/, FILTER_STATE* state) const {
    if (!state)
        return E_POINTER;
    // Polling the state also moves the video on and may queue the end event.
    FGraph->Service();
    *state = FGraph->FState;
    return S_OK;
}

HRESULT IMediaPosition::get_CurrentPosition(REFTIME* seconds) const {
    if (!seconds)
        return E_POINTER;
    FGraph->Service();
    *seconds = FGraph->Position() / 1000.0;
    return S_OK;
}

HRESULT IMediaPosition::put_CurrentPosition(REFTIME seconds) {
    // !(seconds >= 0) also catches NaN. A negative or NaN value gives E_INVALIDARG; a graph with
    // no open video gives VFW_E_NOT_CONNECTED.
    if (!(seconds >= 0) || !FGraph->FVideo.IsOpen())
        return seconds >= 0 ? VFW_E_NOT_CONNECTED : E_INVALIDARG;
    // Rounded to whole milliseconds: 2.5 s seeks to 2,500.
    FGraph->Seek(uint32_t(std::llround(seconds * 1000.0)));
    return S_OK;
}

HRESULT IMediaEventEx::SetNotifyWindow(HWND window, UINT message, LONG_PTR param) {
    FGraph->FNotifyWindow = window;
    FGraph->FNotifyMessage = message;
    FGraph->FNotifyParam = param;
    return S_OK;
}

HRESULT IMediaEventEx::GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long /*timeout*/) {
    if (!code || !param1 || !param2)
        return E_POINTER;
    FGraph->Service();
    // Service runs first, so an end reached since the last call is queued and returned by this
    // call.
    if (FGraph->FEvents.empty())
        return E_ABORT;
    const IGraphBuilder::TEvent event = FGraph->FEvents.front();
    FGraph->FEvents.pop_front();
    *code = event.Code;
    *param1 = event.Param1;
    *param2 = event.Param2;
    return S_OK;
}

// Events carry only plain numbers, so there is nothing to free.
HRESULT IMediaEventEx::FreeEventParams(long /*code*/, LONG_PTR /*param1*/, LONG_PTR /*param2*/) {
    return S_OK;
}

} // namespace Win32
