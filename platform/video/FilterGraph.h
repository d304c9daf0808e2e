// A filter graph that plays one video file on the caller's clock (timeGetTime): what
// DirectShow's own threads would do happens when the program calls in, and the end
// of the video is told to the notify window by a posted message. The graph hands out
// its media control, position and event interfaces; COM's start-up and object
// factory stand beside it.
#pragma once

#include "platform/video/VideoFile.h"
#include "platform/video/VideoFilters.h"

#include <deque>
#include <memory>

namespace Win32 {

class IMediaControl;
class IMediaPosition;
class IMediaEventEx;

class IGraphBuilder : public IUnknown {
public:
    IGraphBuilder();
    ~IGraphBuilder() override;

    HRESULT AddFilter(IBaseFilter* filter, const wchar_t* name);
    HRESULT RemoveFilter(IBaseFilter* filter);
    HRESULT FindFilterByName(const wchar_t* name, TRefPtr<IBaseFilter>& filter) const;
    HRESULT Connect(IPin* output, IPin* input);
    // Undoes one side of a connection; S_FALSE when the pin was not connected.
    HRESULT Disconnect(IPin* pin);
    // Opens the file (the result codes of TVideoFile::Open) and connects its picture to
    // the Overlay Mixer in the graph, or to a "Video Renderer" of its own without one.
    HRESULT RenderFile(const wchar_t* fileName, const wchar_t* playList);
    HRESULT QueryInterface(const GUID& iid, TRefPtr<IMediaControl>& control);
    HRESULT QueryInterface(const GUID& iid, TRefPtr<IMediaPosition>& position);
    HRESULT QueryInterface(const GUID& iid, TRefPtr<IMediaEventEx>& events);

    // Where the sound track goes instead of an audio device of the graph's own.
    void SetSoundOutput(TVideoSound* sound);
    // Catches the picture up with the clock; called as the program's loop turns.
    void Service();
    TVideoFile& Video() { return FVideo; }

private:
    friend class IMediaControl;
    friend class IMediaPosition;
    friend class IMediaEventEx;
    struct TEvent {
        long Code;
        LONG_PTR Param1, Param2;
    };

    bool Holds(const IBaseFilter* filter) const;
    uint32_t Position() const; // milliseconds into the video
    void SetState(FILTER_STATE state);
    void Seek(uint32_t milliseconds);
    void Notify(long code);

    std::vector<TRefPtr<IBaseFilter>> FFilters;
    TVideoFile FVideo;
    std::string FFileName;
    std::unique_ptr<TVideoSound> FOwnSound;
    TVideoSound* FSound = nullptr;
    FILTER_STATE FState = State_Stopped;
    uint32_t FRunStart = 0;  // the clock when position 0 was due, while running
    uint32_t FStoppedAt = 0; // the position while not running
    bool FCompleted = false;
    std::deque<TEvent> FEvents;
    HWND FNotifyWindow = nullptr;
    UINT FNotifyMessage = 0;
    LONG_PTR FNotifyParam = 0;
};

class IMediaControl : public IUnknown {
public:
    explicit IMediaControl(IGraphBuilder& graph) : FGraph(&graph) {}
    HRESULT Run();
    HRESULT Pause();
    HRESULT Stop();
    // Changes of state take effect at once: never VFW_S_STATE_INTERMEDIATE here.
    HRESULT GetState(long timeout, FILTER_STATE* state) const;

private:
    TRefPtr<IGraphBuilder> FGraph;
};

class IMediaPosition : public IUnknown {
public:
    explicit IMediaPosition(IGraphBuilder& graph) : FGraph(&graph) {}
    HRESULT get_CurrentPosition(REFTIME* seconds) const;
    HRESULT put_CurrentPosition(REFTIME seconds);

private:
    TRefPtr<IGraphBuilder> FGraph;
};

class IMediaEventEx : public IUnknown {
public:
    explicit IMediaEventEx(IGraphBuilder& graph) : FGraph(&graph) {}
    // message is posted to window, with wParam 0 and lParam param, whenever an event
    // comes; a null window posts nothing.
    HRESULT SetNotifyWindow(HWND window, UINT message, LONG_PTR param);
    // E_ABORT when no event waits (the graph never blocks: timeout is not used).
    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeout);
    HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2);

private:
    TRefPtr<IGraphBuilder> FGraph;
};

// COM's start-up, counted per thread: S_OK the first time, S_FALSE after.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
// The filter graph (IID_IGraphBuilder) and the Overlay Mixer (IID_IBaseFilter).
HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, uint32_t context, const GUID& iid,
                         TRefPtr<IGraphBuilder>& graph);
HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, uint32_t context, const GUID& iid,
                         TRefPtr<IBaseFilter>& filter);

} // namespace Win32
