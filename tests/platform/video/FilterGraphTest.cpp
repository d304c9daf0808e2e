// A filter graph plays a generated video on the manual clock: it renders the file into
// the Overlay Mixer (or a renderer of its own), runs and reports its position as the
// clock passes, tells of the end once, and refuses what it cannot play.
#include "platform/video/FilterGraph.h"
#include "platform/win32/Clock.h"
#include "tests/support/DisplayFixtures.h"
#include "tests/support/SampleVideo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace Win32;

// At 25 frames a second each frame lasts 40 ms, so the ten frames play for 400 ms of the manual
// clock, and the times checked below come from these values.
constexpr int Width = 64, Height = 48, Frames = 10; // 25 frames a second

// Widens each char on its own into a wchar_t, which keeps the ASCII file names of these tests
// intact.
std::wstring Wide(const std::string& text) {
    return {text.begin(), text.end()};
}

class FilterGraphTest : public ::testing::Test {
protected:
    // The sample video is written once for the whole suite into one temporary folder, and every
    // test renders it from there until TearDownTestSuite removes the folder.
    static void SetUpTestSuite() {
        Folder = new TestSupport::TempDir;
        TestSupport::WriteSampleVideo(Folder->File("sample.mpg"), Width, Height, Frames);
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }

    // Each test gets its own COM initialization and a fresh graph whose sound goes to the
    // recording Sound, so a test can check what was played.
    FilterGraphTest() {
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IGraphBuilder, Graph),
                  S_OK);
        Graph->SetSoundOutput(&Sound);
    }
    ~FilterGraphTest() override {
        // Graph is released before CoUninitialize so that it is torn down while COM is still
        // initialized.
        Graph = nullptr;
        CoUninitialize();
    }

    HRESULT Render(const char* name) {
        return Graph->RenderFile(Wide(Folder->File(name)).c_str(), nullptr);
    }

    static TestSupport::TempDir* Folder;
    TManualClock Clock{5000};
    // Declared after Clock, so it is built after the clock it installs and destroyed before it;
    // the graph's position then follows Clock.Advance.
    TScopedClock ScopedClock{Clock};
    // Declared before Graph, so it outlives the graph member that holds its address.
    TRecordedVideoSound Sound;
    TRefPtr<IGraphBuilder> Graph;
};

TestSupport::TempDir* FilterGraphTest::Folder = nullptr;

// Takes the first pin the filter's enumerator hands out and expects exactly one pin fetched.
TRefPtr<IPin> FirstPin(IBaseFilter& filter) {
    TRefPtr<IEnumPins> pins;
    EXPECT_EQ(filter.EnumPins(pins), S_OK);
    TRefPtr<IPin> pin;
    uint32_t fetched = 0;
    EXPECT_EQ(pins->Next(1, &pin, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    return pin;
}

TEST_F(FilterGraphTest, RendersTheFileIntoTheMixerWhoseOverlayDrawsThePicture) {
    TRefPtr<IBaseFilter> mixer;
    ASSERT_EQ(
        CoCreateInstance(CLSID_OverlayMixer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, mixer),
        S_OK);
    // The mixer is in the graph before RenderFile, so rendering connects the stream to it instead
    // of adding a Video Renderer, as the lookup below confirms.
    ASSERT_EQ(Graph->AddFilter(mixer.Get(), L"Overlay Mixer"), S_OK);
    TRefPtr<IDDrawExclModeVideo> video;
    ASSERT_EQ(mixer->QueryInterface(IID_IDDrawExclModeVideo, video), S_OK);
    DWORD width = 0, height = 0;
    // Before its input is connected the mixer knows no picture size.
    EXPECT_EQ(video->GetNativeVideoProps(&width, &height, nullptr, nullptr), VFW_E_NOT_CONNECTED);

    ASSERT_EQ(Render("sample.mpg"), S_OK);
    const TRefPtr<IPin> input = FirstPin(*mixer);
    PIN_DIRECTION direction = PINDIR_OUTPUT;
    EXPECT_EQ(input->QueryDirection(&direction), S_OK);
    EXPECT_EQ(direction, PINDIR_INPUT);
    TRefPtr<IPin> source;
    EXPECT_EQ(input->ConnectedTo(source), S_OK);
    TRefPtr<IBaseFilter> renderer;
    EXPECT_EQ(Graph->FindFilterByName(L"Video Renderer", renderer), VFW_E_NOT_FOUND);
    ASSERT_EQ(video->GetNativeVideoProps(&width, &height, nullptr, nullptr), S_OK);
    EXPECT_EQ(width, DWORD(Width));
    EXPECT_EQ(height, DWORD(Height));

    const TRefPtr<IDirectDraw> directDraw = TestSupport::PrimaryDirectDraw();
    // The surface is twice the frame in each direction, 128 by 96, so pixels outside the 64 by 48
    // target can be checked as left blank.
    const TRefPtr<IDirectDrawSurface> surface =
        TestSupport::MakeSurface(*directDraw, Width * 2, Height * 2, TPixelLayout::RGB565);
    ASSERT_EQ(video->SetDDrawObject(directDraw.Get()), S_OK);
    ASSERT_EQ(video->SetDDrawSurface(surface.Get()), S_OK);
    const RECT whole{0, 0, 10000, 10000}, target{10, 10, 10 + Width, 10 + Height};
    ASSERT_EQ(video->SetDrawParameters(&whole, &target), S_OK);
    TRefPtr<IMediaControl> control;
    ASSERT_EQ(Graph->QueryInterface(IID_IMediaControl, control), S_OK);
    ASSERT_EQ(control->Run(), S_OK);
    // The frame is shown with its corner at (10, 10): the target lands at its origin.
    ASSERT_EQ(video->DrawOverlay(*surface, 10, 10), S_OK);
    const std::vector<uint32_t> pixels = TestSupport::ReadPixels(*surface);
    // Row Height/2 = 24 and column Width/2 = 32 with a stride of 128 pixels, index 24*128+32, lies
    // inside the target from (10, 10) to (74, 58); its top five bits, the red channel, must reach
    // at least 28 of 31.
    EXPECT_GE(pixels[size_t(Height / 2) * Width * 2 + Width / 2] >> 11, 28u); // the red frame
    // The last pixel, (127, 95), is outside the target and stays 0.
    EXPECT_EQ(pixels[size_t(Height * 2 - 1) * Width * 2 + Width * 2 - 1], 0u);
}

TEST_F(FilterGraphTest, WithoutAMixerTheGraphPicksItsOwnRendererThatCanBeReplaced) {
    ASSERT_EQ(Render("sample.mpg"), S_OK);
    TRefPtr<IBaseFilter> renderer, mixer;
    // Rendering alone adds a filter named Video Renderer, and its input pin already has an
    // upstream output pin.
    ASSERT_EQ(Graph->FindFilterByName(L"Video Renderer", renderer), S_OK);
    TRefPtr<IPin> output;
    const TRefPtr<IPin> rendererInput = FirstPin(*renderer);
    ASSERT_EQ(rendererInput->ConnectedTo(output), S_OK);

    ASSERT_EQ(
        CoCreateInstance(CLSID_OverlayMixer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, mixer),
        S_OK);
    ASSERT_EQ(Graph->AddFilter(mixer.Get(), L"Overlay Mixer"), S_OK);
    const TRefPtr<IPin> mixerInput = FirstPin(*mixer);
    // An output pin that is already connected refuses a second connection, so both ends are
    // disconnected before the mixer is connected.
    EXPECT_EQ(Graph->Connect(output.Get(), mixerInput.Get()), VFW_E_ALREADY_CONNECTED);
    EXPECT_EQ(Graph->Disconnect(output.Get()), S_OK);
    EXPECT_EQ(Graph->Disconnect(rendererInput.Get()), S_OK);
    // Connect takes the output pin first; given input then output it fails with
    // VFW_E_INVALID_DIRECTION.
    EXPECT_EQ(Graph->Connect(mixerInput.Get(), output.Get()), VFW_E_INVALID_DIRECTION);
    EXPECT_EQ(Graph->Connect(output.Get(), mixerInput.Get()), S_OK);
    EXPECT_EQ(Graph->RemoveFilter(renderer.Get()), S_OK);
    // Once removed the renderer can no longer be found by name, and the mixer, now connected,
    // reports the picture size.
    EXPECT_EQ(Graph->FindFilterByName(L"Video Renderer", renderer), VFW_E_NOT_FOUND);
    TRefPtr<IDDrawExclModeVideo> video;
    ASSERT_EQ(mixer->QueryInterface(IID_IDDrawExclModeVideo, video), S_OK);
    DWORD width = 0, height = 0;
    EXPECT_EQ(video->GetNativeVideoProps(&width, &height, nullptr, nullptr), S_OK);
}

TEST_F(FilterGraphTest, RunsOnTheCallersClockAndTellsOfTheEndOnce) {
    ASSERT_EQ(Render("sample.mpg"), S_OK);
    TRefPtr<IMediaControl> control;
    TRefPtr<IMediaPosition> position;
    TRefPtr<IMediaEventEx> events;
    ASSERT_EQ(Graph->QueryInterface(IID_IMediaControl, control), S_OK);
    ASSERT_EQ(Graph->QueryInterface(IID_IMediaPosition, position), S_OK);
    ASSERT_EQ(Graph->QueryInterface(IID_IMediaEventEx, events), S_OK);
    ASSERT_EQ(events->SetNotifyWindow(nullptr, 0x401, 0), S_OK);

    FILTER_STATE state = State_Running;
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    ASSERT_EQ(control->Run(), S_OK);
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Running);

    REFTIME seconds = -1;
    Clock.Advance(120);
    EXPECT_EQ(position->get_CurrentPosition(&seconds), S_OK);
    // 120 ms after Run the position is 0.12 s, and frames are due at 0, 40, 80 and 120 ms, so four
    // have been shown.
    EXPECT_DOUBLE_EQ(seconds, 0.12);
    EXPECT_EQ(Graph->Video().FramesShown(), 4);
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    // Nothing has ended yet, so GetEvent with a 0 ms timeout gives E_ABORT.
    EXPECT_EQ(events->GetEvent(&code, &param1, &param2, 0), E_ABORT);

    // A paused graph keeps its place while the clock goes on.
    ASSERT_EQ(control->Pause(), S_OK);
    Clock.Advance(1000);
    EXPECT_EQ(position->get_CurrentPosition(&seconds), S_OK);
    EXPECT_DOUBLE_EQ(seconds, 0.12);
    ASSERT_EQ(position->put_CurrentPosition(0.2), S_OK);
    // Seeking to 0.2 s while paused shows the frame due at 200 ms, the sixth, counting the one at
    // 0 ms.
    EXPECT_EQ(Graph->Video().FramesShown(), 6);
    ASSERT_EQ(control->Run(), S_OK);

    // Running on from 0.2 s, 400 ms more pass the 400 ms end; EC_COMPLETE is queued once, so a
    // second GetEvent finds nothing.
    Clock.Advance(Frames * 40);
    ASSERT_EQ(events->GetEvent(&code, &param1, &param2, 0), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(events->FreeEventParams(code, param1, param2), S_OK);
    EXPECT_EQ(events->GetEvent(&code, &param1, &param2, 0), E_ABORT);
    EXPECT_EQ(Graph->Video().FramesShown(), Frames);
    EXPECT_FALSE(Sound.Samples.empty());

    ASSERT_EQ(control->Stop(), S_OK);
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
}

TEST_F(FilterGraphTest, WhatCannotBeMadeOrPlayedIsRefusedWithItsCode) {
    EXPECT_EQ(Render("missing.mpg"), VFW_E_NOT_FOUND);
    TRefPtr<IMediaControl> control;
    ASSERT_EQ(Graph->QueryInterface(IID_IMediaControl, control), S_OK);
    EXPECT_EQ(control->Run(), VFW_E_NOT_CONNECTED);

    TRefPtr<IBaseFilter> filter;
    TRefPtr<IGraphBuilder> graph;
    // The mixer does not offer IGraphBuilder and the graph does not offer IBaseFilter, so each
    // creation fails with E_NOINTERFACE.
    EXPECT_EQ(CoCreateInstance(CLSID_OverlayMixer, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               filter),
              E_NOINTERFACE);
    EXPECT_EQ(
        CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter),
        E_NOINTERFACE);
    // Passing an outer object asks for aggregation, which the graph refuses.
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, Graph.Get(), CLSCTX_INPROC_SERVER,
                               IID_IGraphBuilder, graph),
              CLASS_E_NOAGGREGATION);
    TRefPtr<IMediaPosition> position;
    // The holder's interface differs from the IID asked for, and the request is expected to be
    // refused with E_NOINTERFACE.
    EXPECT_EQ(Graph->QueryInterface(IID_IMediaControl, position), E_NOINTERFACE);
    // With COM uninitialized creation fails; initializing again restores the state that the
    // fixture's destructor ends with its own CoUninitialize.
    CoUninitialize();
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
}

} // namespace
