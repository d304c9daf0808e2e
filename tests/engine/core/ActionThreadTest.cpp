/*
 * Tests the worker thread wrapper TActionThread. Each test sets an action, either a free function
 * or a method bound to an object, then calls Start with a priority value and watches the run
 * through IsRunning, Succeeded, ErrorText, StopRequested and AwaitEnd. A Gate holds a task inside
 * its body, so a test can probe the thread while it is still running and then let it finish.
 * Destroying a running thread is checked to request a stop and wait for the task.
 */
#include "engine/core/ActionThread.h"

#include "platform/classlib/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>

using namespace Base;

namespace {

// This polls every millisecond and has no timeout, so it is only called once the task can finish
// by itself or its gate has been opened.
void WaitUntilIdle(const TActionThread& thread) {
    while (thread.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A one-shot latch. Open sets the flag under the lock before notifying, so a Wait that starts
// after Open returns at once, and the predicate wait ignores spurious wakeups.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    void Open() {
        std::lock_guard<std::mutex> guard(lock);
        open = true;
        changed.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return open; });
    }
};

// Blocking keeps the worker inside the task until the gate opens. The count is atomic because the
// worker writes it and the test thread reads it. The three failing methods throw a library
// exception, a standard exception and a plain int, which the case table at 538 matches to their
// reported texts.
struct Task {
    Gate gate;
    std::atomic<int> runs{0};
    void Blocking() {
        gate.Wait();
        ++runs;
    }
    void Failing() { throw ClassLib::Exception("x"); }
    void FailingStd() { throw std::runtime_error("plain"); }
    void FailingOther() { throw 42; }
};

// This counter is shared by every test that runs CountRun, so tests compare against the value read
// before they start.
std::atomic<int> functionRuns{0};
void CountRun() {
    ++functionRuns;
}

} // namespace

TEST(ActionThread, RunsAFunctionAndReportsSuccess) {
    TActionThread thread;
    thread.SetAction(CountRun);
    const int before = functionRuns;
    thread.Start(0);
    WaitUntilIdle(thread);
    EXPECT_TRUE(thread.Succeeded());
    EXPECT_EQ(functionRuns, before + 1);
    // Calling Start again after the first run ended is accepted, here with a different priority
    // value.
    thread.Start(-1); // a restart after the end
    WaitUntilIdle(thread);
    EXPECT_EQ(functionRuns, before + 2);
}

TEST(ActionThread, RefusesChangesWhileRunning) {
    Task task;
    TActionThread thread;
    thread.SetMethodAction(&Task::Blocking, &task);
    thread.Start(0);
    // A second Start while the gated task runs must throw and leave the first run going.
    try {
        thread.Start(0);
        FAIL();
    } catch (const ClassLib::Exception& e) {
        EXPECT_EQ(e.Message, "TActionThread: Already running.");
    }
    try {
        thread.SetAction(CountRun);
        FAIL();
    } catch (const ClassLib::Exception& e) {
        EXPECT_EQ(e.Message, "TActionThread: Cannot initialize when running.");
    }
    EXPECT_TRUE(thread.IsRunning());
    task.gate.Open();
    WaitUntilIdle(thread);
    EXPECT_EQ(task.runs, 1);
    EXPECT_TRUE(thread.Succeeded());
}

TEST(ActionThread, AFailingTaskReportsItsMessage) {
    const struct {
        void (Task::*method)();
        const char* message;
    } cases[] = {{&Task::Failing, "x"},
                 {&Task::FailingStd, "plain"},
                 {&Task::FailingOther, "The task failed with an unknown error."}};
    for (const auto& c : cases) {
        Task task;
        TActionThread thread;
        thread.SetMethodAction(c.method, &task);
        thread.Start(0);
        WaitUntilIdle(thread);
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_FALSE(thread.Succeeded());
        EXPECT_EQ(thread.ErrorText(), c.message);
    }
}

// The task spins until StopRequested turns true. The only thing that can set it here is the
// thread's destruction at the end of the inner block.
TEST(ActionThread, StopAsksTheTaskToEndAndWaits) {
    std::atomic<bool> sawStop{false};
    struct Polling {
        TActionThread* thread;
        std::atomic<bool>* sawStop;
        void Run() {
            while (!thread->StopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            *sawStop = true;
        }
    };
    {
        TActionThread thread;
        Polling polling{&thread, &sawStop};
        thread.SetMethodAction(&Polling::Run, &polling);
        thread.Start(0);
        // destroyed while running: stops and waits
    }
    EXPECT_TRUE(sawStop);
}

// An unknown priority must throw before any thread starts, so IsRunning stays false afterwards.
TEST(ActionThread, AnUnknownPriorityIsRefusedBeforeStarting) {
    TActionThread thread;
    thread.SetAction(CountRun);
    EXPECT_THROW(thread.Start(7), ClassLib::Exception);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ActionThread, AnOwnerAwaitingTheEndWakesAsTheTaskEnds) {
    Task task;
    TActionThread thread;
    // With no task started, AwaitEnd reports the end at once, even with a zero wait.
    EXPECT_TRUE(thread.AwaitEnd(std::chrono::milliseconds(0))) << "no task runs";
    thread.SetMethodAction(&Task::Blocking, &task);
    thread.Start(0);
    // The gate is still closed, so a 1 ms wait runs out and AwaitEnd returns false.
    EXPECT_FALSE(thread.AwaitEnd(std::chrono::milliseconds(1)));
    task.gate.Open();
    // Long enough never to run out on a loaded machine: it returns as the task ends.
    EXPECT_TRUE(thread.AwaitEnd(std::chrono::minutes(10)));
    EXPECT_EQ(task.runs, 1);
}
