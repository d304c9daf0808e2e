/*
 * Keeps the one shared TGlobalData along with its lookups and fonts. The loading constructor first
 * builds the empty object with its sound libraries, then calls Load. The find methods scan their
 * arrays from the start and return the index of the first match, or -1. Fonts are counted by
 * holder: GetFont loads a description's font for its first holder and ReleaseFont deletes it with
 * its last. ReleaseFonts drops every font still held, both on a failed load and at destruction.
 */
#include "game/world/data/GlobalData.h"

#include "game/world/data/DataArchives.h"
#include "game/world/data/DataFiles.h"

#include <cstring>

namespace Data2 {

std::unique_ptr<TGlobalData> GlobalData;

void CreateGlobalData(const TSoundLibraryPort* sounds) {
    GlobalData = std::make_unique<TGlobalData>(sounds);
}

void FreeGlobalData() {
    GlobalData.reset();
}

TGlobalData::TGlobalData(TEmptyGlobalData, const TSoundLibraryPort* sounds)
    : CommonSprites{}, BadgeCellWidth(0), BadgeCellHeight(0), PictureIDs{}, GameConstants{},
      LevelCount(0), LevelFiles{}, CommonLibrary(17), PictureLibrary(17), CreatureLibrary(17),
      SpellLibrary(17), UIFonts{}, InterfaceSounds{}, WeatherSounds{}, MusicIDs{}, FSounds(sounds) {
    // Without a port the libraries stay null, and so do the three names set below.
    if (sounds)
        for (TAudioListPtr& library : SoundLibraries)
            library = sounds->MakeLibrary();
    // The libraries are named by position: effects, then music, then speech.
    EffectSounds = SoundLibraries[0].get();
    MusicList = SoundLibraries[1].get();
    SpeechList = SoundLibraries[2].get();
}

TGlobalData::TGlobalData(const TSoundLibraryPort* sounds)
    : TGlobalData(TEmptyGlobalData{}, sounds) {
    try {
        // The delegated constructor has already finished, so a throw here also runs the
        // destructor. The ReleaseFonts in the catch leaves nothing for that second call to find.
        Load();
    } catch (...) {
        ReleaseFonts();
        throw;
    }
}

TGlobalData::~TGlobalData() {
    ReleaseFonts();
}

int TGlobalData::FindUnitPrototype(int id) const {
    for (int i = 0; i < UnitPrototypes.Count(); ++i)
        if (UnitPrototypes[i].ID == id)
            return i;
    return -1;
}

int TGlobalData::FindSpell(int id) const {
    // The ID is cut to 16 bits before comparing, so 65541 finds the spell with ID 5.
    for (int i = 0; i < SpellPrototypes.Count(); ++i)
        if (SpellPrototypes[i].ID == static_cast<int16_t>(id))
            return i;
    return -1;
}

int TGlobalData::FindSkill(int id) const {
    for (int i = 0; i < SkillPrototypes.Count(); ++i)
        if (SkillPrototypes[i].ID == static_cast<int16_t>(id))
            return i;
    return -1;
}

int TGlobalData::FindFontDescription(int id) const {
    for (int i = 0; i < FontDescriptions.Count(); ++i)
        if (FontDescriptions[i].ID == id)
            return i;
    return -1;
}

int TGlobalData::FindFontDescriptionByFont(const Gfx::TFont* font) const {
    for (int i = 0; i < FontDescriptions.Count(); ++i)
        if (FontDescriptions[i].Font == font)
            return i;
    return -1;
}

Gfx::TFont* TGlobalData::GetFont(int id) {
    const int index = FindFontDescription(id);
    if (index < 0)
        throw ClassLib::Exception(ClassLib::Format("Font description with ID = %d not found!", id));
    TFontDescription& description = FontDescriptions[index];
    // The font is loaded only for its first holder. If loading throws, the unique_ptr deletes it,
    // leaving the description with neither a font nor holders.
    if (description.RefCount == 0) {
        const Data::TArchive& graphics = OpenedArchive(GraphicsArchive, "graphics");
        auto font = std::make_unique<Gfx::TFont>();
        WithFileContext("graphics", description.FileName,
                        [&] { font->LoadFromArchive(graphics, description.FileName); });
        description.Font = font.release(); // owned by the description until its last holder
    }
    ++description.RefCount;
    return description.Font;
}

int TGlobalData::ReleaseFont(Gfx::TFont*& slot) {
    if (!slot)
        return 0;
    const int index = FindFontDescriptionByFont(slot);
    if (index < 0)
        throw ClassLib::Exception("Font description with given pointer not found!");
    TFontDescription& description = FontDescriptions[index];
    // A description with no holders is not counted below zero, but the slot is still cleared.
    if (description.RefCount > 0) {
        --description.RefCount;
        if (description.RefCount == 0) {
            // The font is deleted when this pointer leaves scope, along with its last holder.
            std::unique_ptr<Gfx::TFont> last(description.Font);
            description.Font = nullptr;
        }
    }
    slot = nullptr;
    return description.RefCount;
}

void TGlobalData::ReleaseFonts() {
    // The interface fonts are released first. Then any description still holding a font loses it,
    // whatever its count, so nothing stays loaded.
    for (Gfx::TFont*& slot : UIFonts)
        if (slot && FindFontDescriptionByFont(slot) >= 0)
            ReleaseFont(slot);
    for (TFontDescription& description : FontDescriptions) {
        if (description.RefCount != 0) {
            std::unique_ptr<Gfx::TFont> held(description.Font);
            description.Font = nullptr;
            description.RefCount = 0;
        }
    }
}

} // namespace Data2
