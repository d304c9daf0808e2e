// Reading the global data from the files "default.txt" names. Runs on the loading
// screen's worker thread, so it makes no device surface (see PrepareSurfaces).
#include "engine/core/TextReader.h"
#include "game/world/data/CommonSpriteFile.h"
#include "game/world/data/DataArchives.h"
#include "game/world/data/DataFiles.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "platform/classlib/Exception.h"

namespace Data2 {

using ClassLib::AnsiString;
using ClassLib::TStream;
using Data::ReadTokenInt;
using Data::TTextReader;

namespace {

// Positions of the files in "default.txt".
enum TDefaultFile {
    // Each value indexes the files array that TGlobalData::Load fills in the order default.txt
    // lists the names; the names before position 3 are read, but nothing here loads them.
    dfCommonSpriteIDs = 3,
    dfPictureIDs = 4,
    dfConstants = 5,
    dfUnits = 6,
    dfCommonLibrary = 7,
    dfPictureLibrary = 8,
    dfCreatureLibrary = 9,
    dfEffectSounds = 10,
    dfMusic = 11,
    dfSpeech = 12,
    dfSoundAssignments = 13,
    dfSpellLibrary = 14,
    dfSpells = 15,
    dfSkills = 16,
    dfFontDescriptions = 17,
};

// The next integer, or false when only blanks and comments are left.
bool ReadTokenIntBeforeEnd(TTextReader& text, int& value) {
    // Any EReadError from ReadTokenInt counts as the end, and value then keeps what the caller put
    // in it, because the assignment never happens.
    try {
        value = ReadTokenInt(text);
        return true;
    } catch (const ClassLib::EReadError&) {
        return false;
    }
}

// Tokens of one record, for checking a record count against the file's size.
constexpr int StatsTokens = GameData::UnitStatsWordCount + 4;
// Tokens counted as ReadUnit reads them: ID, 52 for the stats (StatsTokens: 48 words and four
// masks), three pictures, two idle-animation values, 80 sprite IDs, creature type and hero flag,
// name, three sounds, two offsets and description, 147 in all, so it must change with ReadUnit.
constexpr int UnitTokens = 1 + StatsTokens + 3 + 2 + UnitSpriteSetCount * UnitDirectionCount + 2 +
                           1 + UnitPrototypeSoundCount + 2 + 1;
// ReadSpell reads 21 single tokens before its parameters, so 31 with ten parameters.
constexpr int SpellTokens = 21 + SpellParamCount;
// Six single tokens, a stats block, the duration and a second stats block: 6 + 52 + 1 + 52 = 111.
constexpr int SkillTokens = 6 + StatsTokens + 1 + StatsTokens;
constexpr int FontDescriptionTokens = 2;

// The int is narrowed by conversion to 16 bits, so 70000 becomes 4464.
int16_t ReadToken16(TTextReader& text) {
    return static_cast<int16_t>(ReadTokenInt(text));
}

// Narrowed the same way: -1 becomes 65535.
uint16_t ReadTokenU16(TTextReader& text) {
    return static_cast<uint16_t>(ReadTokenInt(text));
}

// The file gives the spell masks before the skill masks, the reverse of the struct's member order,
// so these four reads follow the file.
void ReadStats(TTextReader& text, GameData::TUnitStats& stats) {
    for (int16_t& word : stats.Words)
        word = ReadToken16(text);
    stats.LearnableSpells = Data::ReadTokenBinary64(text);
    stats.Spells = Data::ReadTokenBinary64(text);
    stats.LearnableSkills = Data::ReadTokenBinary64(text);
    stats.Skills = Data::ReadTokenBinary64(text);
}

// The sounds the records name, lent by the preloaded effect library, which keeps them;
// none without the sound engine's port.
struct TSoundLender {
    // Null when there is no sound engine; every sound read through the lender is then null.
    const TSoundLibraryPort* Port;
    Audio::TAudioList* Effects;
};

// The ID token is consumed even without a port, so the reader stays in step with the record's
// token count.
Audio::TAudioStream* ReadSound(TTextReader& text, const TSoundLender& effects) {
    const auto id = static_cast<uint32_t>(ReadTokenInt(text));
    return effects.Port ? effects.Port->LendSound(*effects.Effects, id) : nullptr;
}

void ReadUnit(TTextReader& text, TUnitPrototype& unit, const TSoundLender& effects) {
    unit.ID = ReadTokenInt(text);
    ReadStats(text, unit.Stats);
    unit.PortraitID = ReadTokenInt(text);
    unit.DetailPictureID = ReadTokenInt(text);
    unit.PictureID3 = ReadTokenInt(text);
    unit.IdleAnimMode = ReadTokenU16(text);
    unit.IdleAnimPeriod = static_cast<uint32_t>(ReadTokenInt(text));
    // Ten sets of eight directions, read set by set: 80 tokens.
    for (auto& set : unit.SpriteIDs)
        for (int32_t& id : set)
            id = ReadTokenInt(text);
    unit.CreatureType = ReadToken16(text);
    unit.IsHero = Data::ReadTokenBool(text) ? 1 : 0;
    Data::ReadTokenBuffer(text, unit.Name, UnitNameSize);
    for (Audio::TAudioStream*& sound : unit.Sounds)
        sound = ReadSound(text, effects);
    unit.ApproachOffset = ReadToken16(text);
    unit.TargetOffset = ReadToken16(text);
    Data::ReadTokenBuffer(text, unit.Description, DescriptionSize);
    // Reached only when every token of the record was read without an exception.
    unit.Loaded = 1;
}

void ReadSpell(TTextReader& text, TSpellPrototype& spell, const TSoundLender& effects,
               Gfx::TSpriteList& spellLibrary) {
    spell.ID = ReadToken16(text);
    spell.Group = ReadToken16(text);
    Data::ReadTokenBuffer(text, spell.Name, PrototypeNameSize);
    Data::ReadTokenBuffer(text, spell.Description, DescriptionSize);
    spell.TargetFlags = static_cast<uint32_t>(ReadTokenInt(text));
    spell.MinLevel = ReadTokenU16(text);
    spell.ManaCost = ReadTokenU16(text);
    spell.APCost = ReadTokenU16(text);
    spell.CastExperience = ReadTokenU16(text);
    spell.Phase = ReadTokenU16(text);
    spell.IconID = ReadTokenInt(text);
    // The icon is preloaded as soon as its ID is known, which needs SpellLibrary loaded first;
    // Load loads it before the spells, and PrepareSurfaces later gives these icons surfaces.
    spellLibrary.TryPreloadSprite(static_cast<uint32_t>(spell.IconID));
    spell.CastSpriteID = ReadTokenInt(text);
    spell.CastSound = ReadSound(text, effects);
    spell.CastTicks = ReadTokenInt(text);
    spell.FlightSpriteID = ReadTokenInt(text);
    spell.FlightSound = ReadSound(text, effects);
    spell.FlightTicks = ReadTokenInt(text);
    spell.FlightSpeed = ReadTokenInt(text);
    spell.ImpactSpriteID = ReadTokenInt(text);
    spell.ImpactSound = ReadSound(text, effects);
    spell.ImpactTicks = ReadTokenInt(text);
    for (int16_t& parameter : spell.Params)
        parameter = ReadToken16(text);
}

void ReadSkill(TTextReader& text, TSkillPrototype& skill) {
    skill.ID = ReadToken16(text);
    Data::ReadTokenBuffer(text, skill.Name, PrototypeNameSize);
    Data::ReadTokenBuffer(text, skill.Description, DescriptionSize);
    skill.MinLevel = ReadTokenU16(text);
    skill.APCost = ReadTokenU16(text);
    skill.Value3 = ReadTokenInt(text);
    ReadStats(text, skill.PermanentDelta);
    skill.Duration = ReadTokenInt(text);
    ReadStats(text, skill.TemporaryDelta);
}

// Prototype files start with a title nobody reads, then the record count.
template <typename T, typename ReadRecord>
void ReadPrototypes(TTextReader& text, Data::TDynamicArray<T>& records, int tokensPerRecord,
                    ReadRecord&& read) {
    Data::ReadTokenString(text);
    // The array is sized once before any record is read, and each record is then filled in place
    // in file order.
    records.SetCount(ReadRecordCount(text, tokensPerRecord));
    for (T& record : records)
        read(record);
}

void LoadSpriteLibrary(Gfx::TSpriteList& library, const AnsiString& fileName) {
    const Data::TArchive& graphics = OpenedArchive(GraphicsArchive, "graphics");
    WithFileContext("graphics", fileName, [&] { library.LoadFromArchive(graphics, fileName); });
}

// preload goes through to the port; LendSound works on a preloaded library, and Load preloads only
// the effects.
void LoadSoundLibraryFile(const TSoundLibraryPort& port, Audio::TAudioList& library,
                          const AnsiString& fileName, bool preload) {
    const Data::TArchive& sounds = OpenedArchive(SoundsArchive, "sounds");
    WithFileContext("sounds", fileName,
                    [&] { port.LoadLibrary(library, sounds, fileName, preload); });
}

} // namespace

void TGlobalData::Load() {
    AnsiString files[DefaultFileCount];
    // Every later step takes its file name from this array, so this read comes first.
    ReadDataFile(GlobalsArchive, "globals", "default.txt", [&](TTextReader& text) {
        for (AnsiString& name : files)
            name = Data::ReadTokenString(text);
    });

    // The sprite libraries load before any ID file: the common sprite IDs resolve against
    // CommonLibrary, which is preloaded whole, and spell records preload icons from SpellLibrary.
    LoadSpriteLibrary(CommonLibrary, files[dfCommonLibrary]);
    WithFileContext("graphics", files[dfCommonLibrary], [&] { CommonLibrary.PreloadAll(); });
    LoadSpriteLibrary(PictureLibrary, files[dfPictureLibrary]);
    LoadSpriteLibrary(CreatureLibrary, files[dfCreatureLibrary]);
    LoadSpriteLibrary(SpellLibrary, files[dfSpellLibrary]);

    const AnsiString& assignments = files[dfSoundAssignments];
    // The assignments stream is opened before the sound libraries load but read only after them,
    // since its sounds are lent from the effect library; the reset below releases it.
    std::unique_ptr<TStream> assignmentStream;
    WithFileContext("globals", assignments, [&] {
        assignmentStream = OpenedArchive(GlobalsArchive, "globals").OpenFile(assignments);
    });
    // Without the port no library is loaded, and the lender below gives null for every sound.
    if (FSounds) {
        LoadSoundLibraryFile(*FSounds, *EffectSounds, files[dfEffectSounds], true);
        LoadSoundLibraryFile(*FSounds, *MusicList, files[dfMusic], false);
        LoadSoundLibraryFile(*FSounds, *SpeechList, files[dfSpeech], false);
    }
    // One lender serves the assignments, the units and the spells, so all of them read after the
    // effect library is loaded.
    const TSoundLender effects{FSounds, EffectSounds};
    WithFileContext("globals", assignments, [&] {
        Data::TTextReader text(*assignmentStream);
        for (Audio::TAudioStream*& sound : InterfaceSounds)
            sound = ReadSound(text, effects);
        // Weather sounds are kept as IDs and volumes, not as lent streams.
        for (TWeatherSound& weather : WeatherSounds) {
            weather.SoundID = ReadTokenInt(text);
            weather.Volume = ReadTokenInt(text);
        }
        for (int32_t& id : MusicIDs)
            id = ReadTokenInt(text);
    });
    assignmentStream.reset();

    ReadDataFile(GlobalsArchive, "globals", files[dfFontDescriptions], [&](TTextReader& text) {
        FontDescriptions.SetCount(ReadRecordCount(text, FontDescriptionTokens));
        for (TFontDescription& description : FontDescriptions) {
            description.ID = ReadTokenInt(text);
            Data::ReadTokenBuffer(text, description.FileName, FileNameSize);
            description.RefCount = 0;
            description.Font = nullptr;
        }
    });

    ReadDataFile(GlobalsArchive, "globals", files[dfCommonSpriteIDs], [&](TTextReader& text) {
        const auto resolve = [&](int id) {
            return ResolveSprite(CommonLibrary, static_cast<uint32_t>(id));
        };
        // The first CommonSpriteIDCount slots are required; the slots from CommonSpriteIDCount up
        // to CommonSpriteCount are read only when more integers follow the badge cell size.
        for (int slot = 0; slot < CommonSpriteIDCount; ++slot)
            CommonSprites[slot] = resolve(ReadTokenInt(text));
        BadgeCellWidth = ReadTokenInt(text);
        BadgeCellHeight = ReadTokenInt(text);
        // The town screen's slots, in a file that has them; empty otherwise.
        int id = 0;
        // At the end of the file the optional slots keep what they held before this read.
        if (!ReadTokenIntBeforeEnd(text, id))
            return;
        // The probe already consumed this slot's ID, so the loop starts one slot later.
        CommonSprites[CommonSpriteIDCount] = resolve(id);
        for (int slot = CommonSpriteIDCount + 1; slot < CommonSpriteCount; ++slot)
            CommonSprites[slot] = resolve(ReadTokenInt(text));
    });

    ReadDataFile(GlobalsArchive, "globals", files[dfPictureIDs], [&](TTextReader& text) {
        for (int32_t& id : PictureIDs)
            id = ReadTokenInt(text);
    });

    // Placed after the font descriptions are read; GetFont is given the IDs in UIFontIDs.
    for (int i = 0; i < UIFontCount; ++i)
        UIFonts[i] = GetFont(UIFontIDs[i]);

    ReadDataFile(GlobalsArchive, "globals", files[dfConstants], [&](TTextReader& text) {
        for (int32_t& constant : GameConstants)
            constant = ReadTokenInt(text);
        LevelCount = ReadTokenInt(text);
        // The check bounds the LevelFiles writes below: with LevelCount = MaxLevelCount + 1 it
        // fails before any name is read.
        Data::CheckData(LevelCount >= 0 && LevelCount <= MaxLevelCount);
        for (int i = 0; i < LevelCount; ++i)
            Data::ReadTokenBuffer(text, LevelFiles[i], FileNameSize);
    });

    // Units, spells and skills come last: units and spells lend sounds from the effect library,
    // and spells preload icons from SpellLibrary, both loaded above.
    ReadDataFile(GlobalsArchive, "globals", files[dfUnits], [&](TTextReader& text) {
        ReadPrototypes(text, UnitPrototypes, UnitTokens,
                       [&](TUnitPrototype& unit) { ReadUnit(text, unit, effects); });
    });
    ReadDataFile(GlobalsArchive, "globals", files[dfSpells], [&](TTextReader& text) {
        ReadPrototypes(text, SpellPrototypes, SpellTokens, [&](TSpellPrototype& spell) {
            ReadSpell(text, spell, effects, SpellLibrary);
        });
    });
    ReadDataFile(GlobalsArchive, "globals", files[dfSkills], [&](TTextReader& text) {
        ReadPrototypes(text, SkillPrototypes, SkillTokens,
                       [&](TSkillPrototype& skill) { ReadSkill(text, skill); });
    });
}

// Runs after Load: it walks the library, sprite slots, spell records and fonts that Load fills.
void TGlobalData::PrepareSurfaces() {
    // Only sprites present in CommonLibrary's directory with a nonzero blend mode get surfaces
    // here.
    for (const Gfx::TSpriteEntry& entry : CommonLibrary.Directory())
        if (entry.Sprite && entry.Sprite->BlendMode() != 0)
            entry.Sprite->PrepareSurfaces(true);
    // A transformed draw takes device surfaces, and the fight draws the group markers
    // scaled under its fighters; they keep their pixels for the map's plain draws.
    for (int slot = FirstOwnerMarkerSlot; slot < FirstOwnerMarkerSlot + OwnerMarkerCount; ++slot)
        if (Gfx::TSprite* marker = CommonSprites[slot]; marker && !marker->HasSurfaces())
            marker->PrepareSurfaces(false);
    // Each spell's icon is looked up again by its ID; a missing icon is skipped.
    for (const TSpellPrototype& spell : SpellPrototypes)
        if (Gfx::TSprite* icon = SpellLibrary.FindSprite(static_cast<uint32_t>(spell.IconID)))
            icon->PrepareSurfaces(true);
    // A null font slot is skipped.
    if (UIFonts[2])
        UIFonts[2]->PrepareSurface(0, 0);
    if (UIFonts[3])
        UIFonts[3]->PrepareSurface(0, 0xFFFFFF);
}

} // namespace Data2
