/*
 * Exercises the message queue of the Win32 layer on the desktop fixture: posted window and thread
 * messages come out in order with WM_QUIT last, filters choose by window and message range,
 * destroyed windows lose their messages, and waits end on posts from other threads, on SDL input
 * turned into key messages, or when the manual clock's time runs out.
 */
#include "tests/platform/win32/DesktopFixture.h"
#include "tests/platform/win32/SdlEventBuilders.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace Win32;
using namespace std::chrono_literals;

TEST_F(DesktopTest, QuitComesOnlyAfterEveryOtherMessage) {
    const HWND window = CreateTestWindow();
    PostMessage(window, WM_USER, 1, 10);
    PostQuitMessage(5);
    PostMessage(nullptr, WM_USER + 1, 2, 20); // posted after the quit, still read before it

    MSG msg;
    for (int i = 0; i < 2; ++i) { // looking does not take
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(msg.message, WM_USER);
    }
    // GetMessage returns 1 for every message but WM_QUIT, for which it returns 0 with the exit
    // code in wParam.
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.lParam, 10);
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(DispatchMessage(&msg), 0); // thread messages reach no procedure
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(DesktopTest, FiltersPickMessagesByWindowAndCode) {
    const HWND first = CreateTestWindow();
    const HWND second = CreateTestWindow();
    PostMessage(first, WM_MOUSEMOVE, 0, 0);
    PostMessage(second, WM_KEYDOWN, 'A', 0);
    PostMessage(first, WM_KEYDOWN, 'B', 0);

    MSG msg;
    // The key filter passes over the mouse move and takes the earliest key message, the one posted
    // to the second window.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM{'A'});
    ASSERT_TRUE(PeekMessage(&msg, first, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM{'B'});
    // The second window's only message is gone, so nothing is left for it.
    EXPECT_FALSE(PeekMessage(&msg, second, 0, 0, PM_REMOVE));
    PostQuitMessage(0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT); // whatever the filter
    // Messages skipped by the filters stay queued in their order.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
}

TEST_F(DesktopTest, DestroyedWindowsTakeNoMessages) {
    const HWND window = CreateTestWindow();
    PostMessage(window, WM_USER, 0, 0);
    PostMessage(nullptr, WM_USER, 0, 0);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    // A destroyed window can neither be destroyed again nor take posted or sent messages.
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 0);

    MSG msg;
    // GetMessage on a destroyed window fails with -1; the message posted to it before destruction
    // is gone, leaving only the thread message.
    EXPECT_EQ(GetMessage(&msg, window, 0, 0), -1);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

    // A new window never takes over the old one's handle.
    EXPECT_NE(CreateTestWindow(), window);
}

TEST_F(DesktopTest, WaitingEndsWhenAnotherThreadPostsOrInputArrives) {
    CreateTestWindow();
    std::thread poster([] {
        std::this_thread::sleep_for(20ms);
        PostMessage(nullptr, WM_APP, 7, 0);
    });
    // WaitMessage blocks until the other thread posts, about 20 ms later.
    EXPECT_TRUE(WaitMessage());
    poster.join();
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP);

    std::thread typist([] {
        std::this_thread::sleep_for(20ms);
        SDL_Event key = TestSdl::KeyDown(SDL_SCANCODE_Z);
        SDL_PushEvent(&key);
    });
    // The SDL key event pushed from another thread wakes GetMessage and arrives as WM_KEYDOWN with
    // the virtual key 'Z'.
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    typist.join();
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, WPARAM{'Z'});

    // A filter waits for what it asks for, not for the first thing posted.
    PostMessage(nullptr, WM_USER, 0, 0);
    std::thread late([] {
        std::this_thread::sleep_for(20ms);
        PostMessage(nullptr, WM_APP, 0, 0);
    });
    ASSERT_EQ(GetMessage(&msg, nullptr, WM_APP, WM_APP), 1);
    late.join();
    EXPECT_EQ(msg.message, WM_APP);
}

TEST_F(DesktopTest, AWaitForInputEndsAtTheFirstMessageOrWhenItsTimeIsUp) {
    CreateTestWindow();
    const struct {
        const char* what;
        std::function<void()> before; // what waits when the wait begins
        DWORD result;
        uint32_t passed; // milliseconds of the manual clock
    } cases[] = {
        {"nothing", [] {}, WAIT_TIMEOUT, 40},
        {"a posted message", [] { PostMessage(nullptr, WM_APP, 0, 0); }, WAIT_OBJECT_0, 0},
        {"a quit", [] { PostQuitMessage(3); }, WAIT_OBJECT_0, 0},
        {"a key", [this] { Push(TestSdl::KeyDown(SDL_SCANCODE_Z)); }, WAIT_OBJECT_0, 0},
    };
    for (const auto& c : cases) {
        c.before();
        const uint32_t start = Clock.Now();
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 40, QS_ALLINPUT), c.result)
            << c.what;
        // With nothing waiting the wait uses its full 40 ms of the manual clock, while a message
        // already waiting returns WAIT_OBJECT_0 without moving the clock.
        EXPECT_EQ(Clock.Now() - start, c.passed) << c.what;
        // Empties the queue so the next case starts with nothing waiting.
        DispatchAll();
    }
    // Only the queue is waited on, for every kind of input.
    HANDLE handle = &handle;
    // Any handle, or a mask other than QS_ALLINPUT, gives WAIT_FAILED.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &handle, FALSE, 40, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 40, 0x0001), WAIT_FAILED);
}

TEST_F(DesktopTest, AWaitForInputOnTheSteadyClockEndsWhenAnotherThreadPosts) {
    CreateTestWindow();
    TSteadyClock steadyClock;
    // The steady clock replaces the manual one for this scope, so the wait blocks in real time.
    const TScopedClock steady(steadyClock);
    std::thread poster([] {
        std::this_thread::sleep_for(20ms);
        PostMessage(nullptr, WM_APP, 7, 0);
    });
    // Far longer than the test may take: only the post ends it.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 600000, QS_ALLINPUT), WAIT_OBJECT_0);
    poster.join();
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP);
}
