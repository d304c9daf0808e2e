#include "engine/sound/AudioList.h"
#include "game/world/data/SoundLibraryPort.h"

namespace Data2 {

void TAudioListDeleter::operator()(Audio::TAudioList* library) const {
    delete library;
}

TAudioListPtr MakeSoundLibrary() {
    return TAudioListPtr(new Audio::TAudioList);
}

void LoadSoundLibrary(Audio::TAudioList& library, const Data::TArchive& archive,
                      const ClassLib::AnsiString& fileName, bool preload) {
    library.LoadFromArchive(archive, fileName, preload);
}

Audio::TAudioStream* LendSound(Audio::TAudioList& library, uint32_t id) {
    // A preloaded library's deleter does not own: releasing it leaves the stream lent.
    return library.GetStream(id).release();
}

} // namespace Data2
