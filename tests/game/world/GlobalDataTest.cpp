// The global data read from a whole fixture data set: every file's values land where
// the game looks for them, and bad files are refused with a message naming them.
#include "game/world/data/GlobalData.h"
#include "game/world/data/DataArchives.h"
#include "game/world/sound/SoundLibraries.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/GlobalDataFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Data2;
using TestSupport::ErrorOf;
using TestSupport::TGlobalDataFixture;
using TestSupport::TInstalledData;

// Each pass installs a fresh copy of the fixture, in folders and then in packed archives, and
// builds the global data with the engine's sound libraries, so both layouts must load to the same
// values.
TEST(GlobalData, ReadsEveryFileIntoItsPlace) {
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed archives" : "folders");
        // The installed data lives only for one pass of the loop, so the second pass reads its own
        // packed copy rather than files left from the folder pass.
        TInstalledData data(TGlobalDataFixture{}, packed);
        CreateGlobalData(&GameData::EngineSoundLibraries());
        const TGlobalData& global = *GlobalData;

        // Slot 0 stays empty, while slot 1 holds sprite 2: the fixture gives slot n the sprite n %
        // 4 + 1.
        EXPECT_EQ(global.CommonSprites[0], nullptr);
        ASSERT_NE(global.CommonSprites[1], nullptr);
        EXPECT_EQ(global.CommonSprites[1]->ID, 2u);
        // Worked example: 1141 % 4 is 1, so slot 1141 must hold the library's sprite 2, the same
        // object the library hands out.
        EXPECT_EQ(global.CommonSprites[1141], global.CommonLibrary.FindSprite(1141 % 4 + 1));
        EXPECT_EQ(global.BadgeCellWidth, 8);
        EXPECT_EQ(global.BadgeCellHeight, 6);
        EXPECT_EQ(global.PictureIDs[0], 1);
        EXPECT_EQ(global.PictureIDs[56], 1);
        EXPECT_EQ(global.GameConstants[1], 1);
        EXPECT_EQ(global.GameConstants[36], 100);
        EXPECT_EQ(global.GameConstants[41], 41);
        // Only the first LevelCount names are filled; the fourth entry, past the count of 3, reads
        // as an empty string.
        EXPECT_EQ(global.LevelCount, 3);
        EXPECT_STREQ(global.LevelFiles[2], "level 3.scn");
        EXPECT_STREQ(global.LevelFiles[3], "");

        // ASSERT rather than EXPECT, so a wrong count stops the pass before the indexing below
        // reads past the list.
        ASSERT_EQ(global.UnitPrototypes.Count(), 3);
        const TUnitPrototype& unit = global.UnitPrototypes[1];
        EXPECT_EQ(unit.ID, 2);
        EXPECT_EQ(unit.Stats.Level(), 1);
        // Worked example: word 47 of unit 2's stats is (7 + 47) % 50 = 4.
        EXPECT_EQ(unit.Stats.Words[47], (7 + 47) % 50);
        // Masks are written learnable spells, spells, learnable skills, skills.
        EXPECT_EQ(unit.Stats.LearnableSpells, 3u);
        EXPECT_EQ(unit.Stats.Spells, 1u);
        EXPECT_EQ(unit.Stats.LearnableSkills, 5u);
        EXPECT_EQ(unit.Stats.Skills, 0u);
        EXPECT_EQ(unit.PortraitID, 2);
        EXPECT_EQ(unit.IdleAnimMode, 1);
        EXPECT_EQ(unit.IdleAnimPeriod, 201u);
        EXPECT_EQ(unit.SpriteIDs[9][7], 2);
        EXPECT_EQ(unit.SpriteIDs[3][0], 0);
        EXPECT_EQ(unit.CreatureType, 1);
        EXPECT_EQ(unit.IsHero, 1);
        EXPECT_STREQ(unit.Name, "Creature 2");
        // Unit sounds are resolved against the effect library while loading; an ID that library
        // lacks fails the whole load (see the bad-data cases) instead of leaving a null slot.
        EXPECT_NE(unit.Sounds[0], nullptr);
        EXPECT_EQ(unit.Sounds[1], nullptr);
        // A negative offset reads back as -1, so these fields are read as signed values.
        EXPECT_EQ(unit.ApproachOffset, -1);
        EXPECT_EQ(unit.TargetOffset, 1);
        EXPECT_STREQ(unit.Description, "A creature of kind 2.");
        EXPECT_EQ(unit.Loaded, 1);

        ASSERT_EQ(global.SpellPrototypes.Count(), 4);
        const TSpellPrototype& spell = global.SpellPrototypes[2];
        // The third spell record carries ID 65; the bad-data case that swaps "\n65 " for a word
        // relies on that record starting its line.
        EXPECT_EQ(spell.ID, 65);
        EXPECT_EQ(spell.Group, 2);
        EXPECT_STREQ(spell.Name, "Ability 1");
        EXPECT_EQ(spell.TargetFlags, 4u);
        EXPECT_EQ(spell.MinLevel, 3);
        EXPECT_EQ(spell.ManaCost, 7);
        EXPECT_EQ(spell.APCost, 4);
        EXPECT_EQ(spell.CastExperience, 12);
        EXPECT_EQ(spell.Phase, 2);
        EXPECT_EQ(spell.IconID, 3);
        EXPECT_NE(global.SpellLibrary.FindSprite(3), nullptr); // icons are preloaded
        EXPECT_NE(spell.CastSound, nullptr);
        EXPECT_EQ(spell.FlightSound, nullptr);
        EXPECT_EQ(spell.FlightSpeed, 150);
        EXPECT_NE(spell.ImpactSound, nullptr);
        EXPECT_EQ(spell.ImpactTicks, 5);
        EXPECT_EQ(spell.Params[9], 92);

        ASSERT_EQ(global.SkillPrototypes.Count(), 3);
        const TSkillPrototype& skill = global.SkillPrototypes[1];
        EXPECT_EQ(skill.ID, 2);
        EXPECT_EQ(skill.Value3, 1);
        EXPECT_EQ(skill.Duration, 3);
        // The permanent and temporary deltas are read as separate masks: only the permanent one
        // carries LearnableSkills 5.
        EXPECT_EQ(skill.PermanentDelta.LearnableSkills, 5u);
        EXPECT_EQ(skill.TemporaryDelta.LearnableSkills, 0u);

        EXPECT_EQ(global.FontDescriptions.Count(), 10);
        for (Gfx::TFont* font : global.UIFonts)
            EXPECT_NE(font, nullptr);
        // Description 27 is the one the interface fonts use, so loading has already made its font
        // and holds it once.
        EXPECT_EQ(global.FontDescriptions[global.FindFontDescription(27)].RefCount, 1);
        // Description 9 is used by no interface font, so its font is not made until GetFont asks
        // for it.
        EXPECT_EQ(global.FontDescriptions[global.FindFontDescription(9)].Font, nullptr);

        for (Audio::TAudioStream* sound : global.InterfaceSounds)
            EXPECT_NE(sound, nullptr);
        EXPECT_EQ(global.WeatherSounds[2].SoundID, 21);
        EXPECT_EQ(global.WeatherSounds[2].Volume, 60);
        EXPECT_EQ(global.MusicIDs[2], 3);

        // The town screen's slots come after the badge size.
        EXPECT_EQ(global.CommonSprites[1142], global.CommonLibrary.FindSprite(1142 % 4 + 1));
        EXPECT_EQ(global.CommonSprites[1167], global.CommonLibrary.FindSprite(1167 % 4 + 1));

        // Loading made no device surface: that is the main thread's work afterwards.
        EXPECT_FALSE(global.CommonSprites[1]->HasSurfaces());
        EXPECT_FALSE(global.UIFonts[2]->SurfaceBuilt());
    }
}

// A program without sound (the rules alone, a tool) loads everything else alike: no
// sound library is made or read and no record is lent a sound.
TEST(GlobalData, WithoutTheSoundEnginesPortNoSoundIsRead) {
    TInstalledData data(TGlobalDataFixture{});
    // A null sound-library pointer is the "no sound engine" case: the rest of the data must load
    // as in the first test.
    CreateGlobalData(nullptr);
    const TGlobalData& global = *GlobalData;
    EXPECT_EQ(global.EffectSounds, nullptr);
    EXPECT_EQ(global.MusicList, nullptr);
    EXPECT_EQ(global.SpeechList, nullptr);
    for (Audio::TAudioStream* sound : global.InterfaceSounds)
        EXPECT_EQ(sound, nullptr);
    ASSERT_EQ(global.UnitPrototypes.Count(), 3);
    // Units and spells still load in full, but their sound slots stay null because no library
    // exists to resolve the IDs.
    EXPECT_EQ(global.UnitPrototypes[1].Sounds[0], nullptr);
    ASSERT_EQ(global.SpellPrototypes.Count(), 4);
    EXPECT_EQ(global.SpellPrototypes[2].CastSound, nullptr);
    // What the sound assignments give besides the sounds themselves is read.
    EXPECT_EQ(global.WeatherSounds[2].SoundID, 21);
    EXPECT_EQ(global.WeatherSounds[2].Volume, 60);
}

// A common sprite file that ends with the badge size, as every reader of the global data
// expects it, loads with the town screen's slots empty.
TEST(GlobalData, ACommonSpriteFileWithoutTheTownScreensSlotsLoads) {
    TGlobalDataFixture fixture;
    // The text is cut just before the section marked "; the town screen" and given a tail in the
    // same ';' form, so the badge size becomes the last value the file holds.
    std::string text = fixture.Text("globals", "common.txt");
    text.resize(text.find("; the town screen"));
    fixture.SetText("globals", "common.txt", text + "; nothing more");
    TInstalledData data(std::move(fixture));
    CreateGlobalData(&GameData::EngineSoundLibraries());
    EXPECT_EQ(GlobalData->BadgeCellWidth, 8);
    EXPECT_EQ(GlobalData->BadgeCellHeight, 6);
    // Slot 1141 is still filled before the cut, while every slot from 1142 up to CommonSpriteCount
    // stays null instead of failing the load.
    EXPECT_NE(GlobalData->CommonSprites[1141], nullptr);
    for (int slot = 1142; slot < CommonSpriteCount; ++slot)
        EXPECT_EQ(GlobalData->CommonSprites[slot], nullptr) << slot;
}

} // namespace

namespace {

// One change to a valid data set and the message loading must then end with.
struct TBadData {
    // What names the case in failure output, Change edits a valid fixture, and Message must equal
    // the error text exactly.
    const char* What;
    void (*Change)(TGlobalDataFixture&);
    const char* Message;
    // The two missing-file cases set this so their message reads "File not found in archive."
    bool Packed = false; // a missing file reads differently from a folder
};

// Replaces the first occurrence of from in a file under "globals"; the ASSERT fails with the
// missing text if the fixture no longer contains it, so a fixture change cannot pass unnoticed as
// valid data.
void Replace(TGlobalDataFixture& fixture, const char* file, const std::string& from,
             const std::string& to) {
    std::string text = fixture.Text("globals", file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    fixture.SetText("globals", file, text.replace(at, from.size(), to));
}

// The "\n3\n", "\n4\n" and "10\n" patterns are the count lines of the fixture's files, which match
// the counts the first test reads back (3 levels, 3 units, 4 spells, 3 skills, 10 font
// descriptions).
const TBadData BadData[] = {
    {"more levels than the list holds",
     [](TGlobalDataFixture& f) { Replace(f, "constants.txt", "\n3\n", "\n31\n"); },
     "globals/constants.txt: Invalid data."},
    {"a negative level count",
     [](TGlobalDataFixture& f) { Replace(f, "constants.txt", "\n3\n", "\n-1\n"); },
     "globals/constants.txt: Invalid data."},
    {"a level file name of 128 characters",
     [](TGlobalDataFixture& f) {
         // 128 characters is refused, while the longest-names test below accepts 127, so the name
         // buffer's limit lies between the two.
         Replace(f, "constants.txt", "level1.scn", std::string(128, 'a'));
     },
     "globals/constants.txt: Invalid data."},
    {"more units than the file can hold",
     [](TGlobalDataFixture& f) { Replace(f, "units.txt", "\n3\n", "\n2000000000\n"); },
     "globals/units.txt: Invalid data."},
    {"a negative spell count",
     [](TGlobalDataFixture& f) { Replace(f, "spells.txt", "\n4\n", "\n-4\n"); },
     "globals/spells.txt: Invalid data."},
    {"more skills than the file can hold",
     [](TGlobalDataFixture& f) { Replace(f, "skills.txt", "\n3\n", "\n100\n"); },
     "globals/skills.txt: Invalid data."},
    {"more font descriptions than the file can hold",
     [](TGlobalDataFixture& f) { Replace(f, "fonts.txt", "10\n", "99999\n"); },
     "globals/fonts.txt: Invalid data."},
    {"a missing file", [](TGlobalDataFixture& f) { f.Remove("globals", "skills.txt"); },
     "globals/skills.txt: File not found in archive.", true},
    {"a missing sprite library",
     [](TGlobalDataFixture& f) { f.Remove("graphics", "creatures.gfxl"); },
     "graphics/creatures.gfxl: File not found in archive.", true},
    {"a damaged sprite library",
     [](TGlobalDataFixture& f) { f.Archives["graphics"]["common.gfxl"].resize(30); },
     "graphics/common.gfxl: Invalid data."},
    {"a damaged font",
     [](TGlobalDataFixture& f) { f.Archives["graphics"]["font3.fnt"].resize(40); },
     "graphics/font3.fnt: Invalid data."},
    {"a word that is not a number",
     [](TGlobalDataFixture& f) { Replace(f, "spells.txt", "\n65 ", "\nsixty-five "); },
     "globals/spells.txt: 'sixty-five' is not a valid integer value"},
    {"a hero flag of 2",
     [](TGlobalDataFixture& f) {
         // A hero flag of 1 loads (the first test reads IsHero 1), but 2 is refused: the flag
         // takes only 0 or 1.
         Replace(f, "units.txt", " 1 \"Creature 1\"", " 2 \"Creature 1\"");
     },
     "globals/units.txt: Invalid data."},
    {"a mask that is not binary",
     [](TGlobalDataFixture& f) { Replace(f, "skills.txt", "0011", "0021"); },
     "globals/skills.txt: '0021' is not a valid binary value."},
    {"a common sprite the library lacks",
     [](TGlobalDataFixture& f) { Replace(f, "common.txt", "\n0 2 ", "\n0 99 "); },
     "globals/common.txt: Sprite with given ID not found (99)."},
    {"the town screen's slots cut short",
     [](TGlobalDataFixture& f) {
         std::string text = f.Text("globals", "common.txt");
         // Dropping the last 8 characters cuts into the town screen's slots, so a read error is
         // raised; a file that ends cleanly after the badge size loads instead.
         f.SetText("globals", "common.txt", text.substr(0, text.size() - 8));
     },
     "globals/common.txt: Stream read error"},
    {"a unit sound the effects lack",
     [](TGlobalDataFixture& f) { Replace(f, "units.txt", "\n1 0 1 0 0\n", "\n77 0 1 0 0\n"); },
     "globals/units.txt: Audio stream with given ID not found (77)."},
    {"an interface font without a description",
     [](TGlobalDataFixture& f) { Replace(f, "fonts.txt", "27 font27.fnt", "28 font27.fnt"); },
     "Font description with ID = 27 not found!"},
    {"a list of fewer than 18 files",
     [](TGlobalDataFixture& f) {
         // Three names where 18 are expected: the list is read name by name, and the stream runs
         // dry.
         f.SetText("globals", "default.txt", "iface.txt iface.gfxl videos.txt\n");
     },
     "globals/default.txt: Stream read error"},
    {"a unit record cut short",
     [](TGlobalDataFixture& f) {
         std::string text = f.Text("globals", "units.txt");
         // Cutting 40 characters leaves the last unit record incomplete, so the error is a read
         // error rather than invalid data.
         f.SetText("globals", "units.txt", text.substr(0, text.size() - 40));
     },
     "globals/units.txt: Stream read error"},
};

class GlobalDataRefuses : public ::testing::TestWithParam<TBadData> {};

// The change is applied to the fixture before it is installed, and the exact message is compared;
// the trailing What says which case failed.
TEST_P(GlobalDataRefuses, BadDataWithAMessageNamingTheFile) {
    TGlobalDataFixture fixture;
    GetParam().Change(fixture);
    TInstalledData data(fixture, GetParam().Packed);
    EXPECT_EQ(ErrorOf([] { CreateGlobalData(&GameData::EngineSoundLibraries()); }),
              GetParam().Message)
        << GetParam().What;
    // A load that throws leaves GlobalData null, so no half-built data survives a refused file.
    EXPECT_EQ(GlobalData, nullptr);
}

// Creates one test instance for each BadData entry.
INSTANTIATE_TEST_SUITE_P(Cases, GlobalDataRefuses, ::testing::ValuesIn(BadData));

// Titles are read and thrown away whatever their form: a bare number for units and a quoted string
// for spells leave the counts unchanged.
TEST(GlobalData, AcceptsLongestNamesAndIgnoresPrototypeTitles) {
    TGlobalDataFixture fixture;
    const std::string longest(127, 'n');
    Replace(fixture, "constants.txt", "level1.scn", longest);
    Replace(fixture, "units.txt", "\"Creatures\"", "3");
    Replace(fixture, "spells.txt", "Spells", "\"anything at all\"");
    TInstalledData data(fixture);
    CreateGlobalData(&GameData::EngineSoundLibraries());
    // LevelFiles[0] is compared by content against a std::string; 127 characters is the longest
    // name accepted.
    EXPECT_EQ(GlobalData->LevelFiles[0], longest);
    EXPECT_EQ(GlobalData->UnitPrototypes.Count(), 3);
    EXPECT_EQ(GlobalData->SpellPrototypes.Count(), 4);
}

TEST(GlobalData, FindsPrototypesByIDInFileOrder) {
    // TEmptyGlobalData builds the data without reading any files, so the prototype lists can be
    // filled by hand.
    TGlobalData global{TEmptyGlobalData{}};
    global.SpellPrototypes.SetCount(3);
    global.SpellPrototypes[0].ID = 12;
    global.SpellPrototypes[1].ID = -2;
    global.SpellPrototypes[2].ID = 12;
    global.SkillPrototypes.SetCount(1);
    global.SkillPrototypes[0].ID = 64;
    global.UnitPrototypes.SetCount(2);
    global.UnitPrototypes[0].ID = 70000;
    global.UnitPrototypes[1].ID = 4;

    // ID 12 appears at indexes 0 and 2; the search returns the first match in file order.
    EXPECT_EQ(global.FindSpell(12), 0);
    // Worked example: -2 read as a 16-bit value is 65534, so FindSpell(65534) finds index 1.
    EXPECT_EQ(global.FindSpell(65534), 1); // compared as 16-bit values
    EXPECT_EQ(global.FindSpell(13), -1);
    EXPECT_EQ(global.FindSkill(64), 0);
    EXPECT_EQ(global.FindSkill(65), -1);
    EXPECT_EQ(global.FindUnitPrototype(4), 1);
    // Worked example: 70000 - 65536 = 4464 is 70000 cut to 16 bits, yet no unit matches, so unit
    // IDs are compared whole.
    EXPECT_EQ(global.FindUnitPrototype(70000 - 65536), -1); // units compare whole IDs
}

TEST(GlobalData, FontsAreMadeOnceAndFreedWithTheirLastHolder) {
    TInstalledData data(TGlobalDataFixture{});
    CreateGlobalData(&GameData::EngineSoundLibraries());
    TGlobalData& global = *GlobalData;
    // Description 9 starts with no font (see the first test), so the first GetFont below makes it.
    const int description = global.FindFontDescription(9);

    Gfx::TFont* first = global.GetFont(9);
    Gfx::TFont* second = global.GetFont(9);
    EXPECT_EQ(first, second);
    EXPECT_EQ(global.FontDescriptions[description].RefCount, 2);
    // ReleaseFont takes the caller's pointer by reference: it returns the holders left, here 1,
    // and nulls that pointer.
    EXPECT_EQ(global.ReleaseFont(first), 1);
    EXPECT_EQ(first, nullptr);
    // The last holder's release frees the font and clears the description's Font.
    EXPECT_EQ(global.ReleaseFont(second), 0);
    EXPECT_EQ(global.FontDescriptions[description].Font, nullptr);
    EXPECT_EQ(global.ReleaseFont(second), 0); // a null slot: nothing happens

    // An ID with no description throws rather than returning null.
    EXPECT_EQ(ErrorOf([&] { global.GetFont(10); }), "Font description with ID = 10 not found!");
    Gfx::TFont stranger;
    Gfx::TFont* slot = &stranger;
    // A font that belongs to no description is refused by pointer.
    EXPECT_EQ(ErrorOf([&] { global.ReleaseFont(slot); }),
              "Font description with given pointer not found!");

    // Fonts still held when the data go are freed with them (the sanitizer sees leaks).
    global.GetFont(9);
    // Two holds stay open here, so teardown of the global data must free them.
    global.GetFont(9);
}

} // namespace
