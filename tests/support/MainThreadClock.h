// A manual clock that only the thread that made it moves by sleeping. Workers poll
// with Sleep (the computer players waiting for their actions, the sound's update): on
// a plain manual clock each poll would move the game's time by as much as the thread
// happened to poll, and the modal loops would see as many more frames. Here a worker's
// sleep is a real one, and a run sees the same frames however the threads fall.
#pragma once

#include "platform/win32/Clock.h"

#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport {

class TMainThreadClock : public Win32::TManualClock {
public:
    using TManualClock::TManualClock;

    void Sleep(uint32_t milliseconds) override {
        if (std::this_thread::get_id() == FOwner)
            Advance(milliseconds);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    void Wait(uint32_t milliseconds, const std::function<void(uint32_t)>& wait) override {
        if (std::this_thread::get_id() == FOwner)
            Advance(milliseconds);
        else
            wait(milliseconds);
    }

private:
    const std::thread::id FOwner = std::this_thread::get_id();
};

} // namespace TestSupport
