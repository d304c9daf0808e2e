/*
 * Adapts the sound engine's audio lists to the global data's sound-library port. One static,
 * stateless adapter creates lists, loads them from an archive and lends streams by identifier.
 */
#include "game/world/sound/SoundLibraries.h"

#include "engine/sound/AudioList.h"

namespace GameData {

namespace {

class TEngineSoundLibraries : public Data2::TSoundLibraryPort {
public:
    Data2::TAudioListPtr MakeLibrary() const override {
        // The deleter is given explicitly, so the returned pointer frees the list with delete.
        return Data2::TAudioListPtr(new Audio::TAudioList,
                                    {[](Audio::TAudioList* library) { delete library; }});
    }
    void LoadLibrary(Audio::TAudioList& library, const Data::TArchive& archive,
                     const ClassLib::AnsiString& fileName, bool preload) const override {
        library.LoadFromArchive(archive, fileName, preload);
    }
    Audio::TAudioStream* LendSound(Audio::TAudioList& library, uint32_t id) const override {
        // A preloaded library's deleter does not own: releasing it leaves the stream lent.
        return library.GetStream(id).release();
    }
};

} // namespace

const Data2::TSoundLibraryPort& EngineSoundLibraries() {
    static const TEngineSoundLibraries libraries;
    return libraries;
}

} // namespace GameData
