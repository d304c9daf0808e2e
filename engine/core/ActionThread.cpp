/*
 * Runs one task on a worker thread and reports how it ended. Start marks the object running under
 * the lock, then the new thread sets its priority and calls Execute. Execute records success or
 * the error text, clears the running flag under the lock and wakes AwaitEnd. Stop sets the stop
 * request before joining, while Join only joins.
 */
#include "engine/core/ActionThread.h"

#include "platform/classlib/Exception.h"
#include "platform/win32/Threads.h"

namespace Base {

// A joinable std::thread must be joined before its destructor runs, or the program terminates.
TActionThread::~TActionThread() {
    Stop();
}

bool TActionThread::IsRunning() const {
    const std::lock_guard<std::mutex> guard(FLock);
    return FRunning;
}

void TActionThread::SetTask(std::function<void()> task) {
    if (IsRunning())
        throw ClassLib::Exception("TActionThread: Cannot initialize when running.");
    FTask = std::move(task);
}

void TActionThread::SetAction(void (*function)()) {
    // A null pointer becomes an empty task, which Execute counts as an immediate success.
    SetTask(function ? std::function<void()>(function) : std::function<void()>());
}

void TActionThread::Start(int priority) {
    if (IsRunning())
        throw ClassLib::Exception("TActionThread: Already running.");
    if (!Win32::IsValidThreadPriority(priority))
        throw ClassLib::Exception("TActionThread: Thread priority could not be set.");
    // The previous task has ended; collect its thread before starting another.
    if (FThread.joinable())
        FThread.join();
    {
        const std::lock_guard<std::mutex> guard(FLock);
        // Set before the thread exists, so a second Start refuses at once.
        FRunning = true;
    }
    FSucceeded = false;
    FStopRequested = false;
    try {
        FThread = std::thread([this, priority] {
            Win32::SetCurrentThreadPriority(priority);
            Execute();
        });
    } catch (const std::exception&) {
        // Clears the flag so a later Start can retry.
        const std::lock_guard<std::mutex> guard(FLock);
        FRunning = false;
        throw ClassLib::Exception("TActionThread: Thread could not be created.");
    }
}

void TActionThread::Stop() {
    FStopRequested = true;
    if (FThread.joinable())
        FThread.join();
}

void TActionThread::Join() {
    if (FThread.joinable())
        FThread.join();
}

bool TActionThread::AwaitEnd(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(FLock);
    return FEnded.wait_for(guard, limit, [this] { return !FRunning; });
}

void TActionThread::Execute() {
    try {
        if (FTask)
            FTask();
        FSucceeded = true;
    } catch (const std::exception& e) {
        FSucceeded = false;
        FErrorText = ClassLib::ExceptionMessage(e);
    } catch (...) {
        FSucceeded = false;
        FErrorText = "The task failed with an unknown error.";
    }
    // Cleared under the lock after the results are written, so a caller that sees IsRunning false
    // reads the final Succeeded and ErrorText.
    const std::lock_guard<std::mutex> guard(FLock);
    FRunning = false;
    FEnded.notify_all();
}

} // namespace Base
