/*
 * Plays queued video sound through SDL2's default audio device at the fixed rate and channel
 * count. Every call does nothing when the device failed to open.
 */
#include "platform/video/VideoSound.h"

#include <SDL.h>

namespace Win32 {

TSdlVideoSound::TSdlVideoSound() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    SDL_AudioSpec wanted{};
    wanted.freq = Rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Channels;
    wanted.samples = 1024;
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (FDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens devices paused; unpausing lets queued samples play as soon as they arrive.
    SDL_PauseAudioDevice(FDevice, 0);
}

TSdlVideoSound::~TSdlVideoSound() {
    if (FDevice == 0)
        return;
    SDL_CloseAudioDevice(FDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TSdlVideoSound::Queue(const int16_t* samples, size_t frames) {
    if (FDevice != 0)
        SDL_QueueAudio(FDevice, samples, Uint32(frames * Channels * sizeof(int16_t)));
}

void TSdlVideoSound::Clear() {
    if (FDevice != 0)
        SDL_ClearQueuedAudio(FDevice);
}

} // namespace Win32
