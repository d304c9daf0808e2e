// What loading the global data asks of the sound engine: making its sound libraries,
// reading one from the sounds archive, and the effect streams a preloaded library lends.
// The sound side gives one (EngineSoundLibraries, game/world/sound/SoundLibraries.h), so
// the data records name their sounds without the rules' sources, or their libraries,
// knowing how they play.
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

// Drops a library the way the port that made it says.
struct TAudioListDeleter {
    void (*Drop)(Audio::TAudioList* library) = nullptr;
    void operator()(Audio::TAudioList* library) const {
        if (Drop)
            Drop(library);
    }
};
using TAudioListPtr = std::unique_ptr<Audio::TAudioList, TAudioListDeleter>;

class TSoundLibraryPort {
public:
    virtual TAudioListPtr MakeLibrary() const = 0;
    // Reads the library's directory from the archive; preload opens every sound at once.
    virtual void LoadLibrary(Audio::TAudioList& library, const Data::TArchive& archive,
                             const ClassLib::AnsiString& fileName, bool preload) const = 0;
    // The preloaded library's stream of the sound: null for ID 0, an error for an unknown
    // one. The library keeps it.
    virtual Audio::TAudioStream* LendSound(Audio::TAudioList& library, uint32_t id) const = 0;

protected:
    ~TSoundLibraryPort() = default;
};

} // namespace Data2
