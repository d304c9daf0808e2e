// What loading the global data asks of the sound engine: making and dropping its sound
// libraries, reading one from the sounds archive, and the effect streams a preloaded
// library lends. Defined beside the sound engine (game/world/sound/SoundLibraries.cpp),
// so the data records name their sounds without the rules' sources knowing how they play.
#pragma once

#include "platform/classlib/AnsiString.h"

#include <cstdint>
#include <memory>

namespace Audio {
class TAudioList;
class TAudioStream;
} // namespace Audio

namespace Data {
class TArchive;
}

namespace Data2 {

struct TAudioListDeleter {
    void operator()(Audio::TAudioList* library) const;
};
using TAudioListPtr = std::unique_ptr<Audio::TAudioList, TAudioListDeleter>;

TAudioListPtr MakeSoundLibrary();
// Reads the library's directory from the archive; preload opens every sound at once.
void LoadSoundLibrary(Audio::TAudioList& library, const Data::TArchive& archive,
                      const ClassLib::AnsiString& fileName, bool preload);
// The preloaded library's stream of the sound: null for ID 0, an error for an unknown
// one. The library keeps it.
Audio::TAudioStream* LendSound(Audio::TAudioList& library, uint32_t id);

} // namespace Data2
