// Waiting for input without looking for it all the time: SDL's own wait where its video
// driver blocks in it, ended by an event pushed when another thread posts a message.
#include "platform/win32/DesktopState.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <vector>

namespace Win32 {

namespace {

// Where SDL cannot wait (its dummy driver, no window shown), its events are looked at
// this often; posted messages end the wait at once.
constexpr uint32_t PollIntervalMs = 5;
// The longest one wait blocks in SDL: a close signal is taken after it at the latest.
constexpr uint32_t LongestBlockMs = 250;
// The drivers whose wait sleeps until an event comes; the others look every millisecond.
constexpr std::array BlockingDrivers{"x11", "wayland", "windows", "cocoa"};

} // namespace

bool TDesktop::TState::SdlWaitBlocks() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver ||
        std::none_of(BlockingDrivers.begin(), BlockingDrivers.end(),
                     [driver](const char* name) { return std::strcmp(driver, name) == 0; }))
        return false;
    // SDL waits through a window that shows; without one it looks every millisecond.
    std::vector<SDL_Window*> shown;
    {
        const std::lock_guard lock(Lock);
        for (const auto& entry : Windows)
            if (entry.second.Sdl)
                shown.push_back(entry.second.Sdl);
    }
    constexpr Uint32 visibility = SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED;
    return std::any_of(shown.begin(), shown.end(), [](SDL_Window* window) {
        return (SDL_GetWindowFlags(window) & visibility) == SDL_WINDOW_SHOWN;
    });
}

int TDesktop::TState::WaitForInput(uint64_t postsSeen, uint32_t milliseconds) {
    const auto poll = [&] {
        Queue.WaitForPost(postsSeen,
                          std::chrono::milliseconds(std::min(milliseconds, PollIntervalMs)));
        return PumpSdl();
    };
    if (!SdlWaitBlocks())
        return poll();
    if (FWakeEvent.load() == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type == Uint32(-1))
            return poll();
        FWakeEvent.store(type);
    }
    // Marked before the queue is looked at: a post either is seen here or wakes the wait.
    FWaitingInSdl.store(true);
    int handled = 0;
    if (Queue.PostCount() == postsSeen) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event,
                                 static_cast<int>(std::min(milliseconds, LongestBlockMs))) == 1) {
            HandleSdlEvent(event);
            handled = 1;
        }
    }
    FWaitingInSdl.store(false);
    return handled + PumpSdl();
}

void TDesktop::TState::Wake() {
    if (!FWaitingInSdl.load())
        return;
    SDL_Event event{};
    event.type = FWakeEvent.load();
    SDL_PushEvent(&event);
}

} // namespace Win32
