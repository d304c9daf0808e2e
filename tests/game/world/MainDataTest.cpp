// The archives, the folder of saved games and the main data.
#include "game/world/data/MainData.h"
#include "engine/core/Base.h"
#include "game/world/data/DataArchives.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/GlobalDataFixture.h"
#include "tests/support/TempDir.h"
#include "tools/SpriteWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Data2;
using TestSupport::ErrorOf;
using TestSupport::TGlobalDataFixture;
using TestSupport::TInstalledData;

TEST(DataArchives, OpenInOrderAndMakeTheFolderOfSavedGames) {
    EXPECT_EQ(SavePath, "");
    TGlobalDataFixture fixture;
    TInstalledData data(fixture);
    EXPECT_EQ(SavePath, data.Path() + "Save/");
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() + "Save"));
    ASSERT_NE(GlobalsArchive, nullptr);
    EXPECT_EQ(GraphicsArchive->Name, "graphics");
    EXPECT_EQ(ScenarioArchive->Name, "scenario");
    EXPECT_EQ(SoundsArchive->Name, "sounds");
    CloseDataArchives();

    // A data folder where the folder cannot be made (a file holds its name, as a
    // read-only folder would refuse it) still opens: only saving is refused, later.
    std::filesystem::remove_all(data.Path() + "Save");
    // A one-byte file named Save takes the folder's place, so the folder of saved games cannot be
    // created, yet the opening below is still expected to succeed.
    Tools::SaveLooseFile(data.Path() + "Save", Tools::TBytes{1});
    // ErrorOf gives the thrown message, and "no error" when the call returns normally.
    EXPECT_EQ(ErrorOf([] { OpenDataArchives(); }), "no error");
    EXPECT_NE(SoundsArchive, nullptr);
    CloseDataArchives();
    // Removing the blocking file leaves the data folder as it was for the blocks that follow.
    std::filesystem::remove(data.Path() + "Save");
    // Closing resets each archive global to null, so a later open starts from nothing.
    EXPECT_EQ(GlobalsArchive, nullptr);
    EXPECT_EQ(SoundsArchive, nullptr);

    // A missing archive ends the opening; those opened before it stay open.
    std::filesystem::remove_all(data.Path() + "scenario");
    // Opening stops at the first archive it cannot find; graphics is already open by then and
    // stays open, and scenario stays null.
    EXPECT_EQ(ErrorOf([] { OpenDataArchives(); }), "Archive 'scenario' not found.");
    EXPECT_NE(GraphicsArchive, nullptr);
    EXPECT_EQ(ScenarioArchive, nullptr);

    // A damaged packed archive is named.
    CloseDataArchives();
    // Removing the sounds folder and recreating scenario lets the opening get past scenario, so
    // sounds must come from the packed sounds.dat written below.
    std::filesystem::remove_all(data.Path() + "sounds");
    std::filesystem::create_directories(data.Path() + "scenario");
    // Two damaged files are tried: the DATA tag followed by a single byte, and sixteen zero bytes;
    // both must name the archive in the same message.
    for (const Tools::TBytes& bytes :
         {Tools::TBytes{'D', 'A', 'T', 'A', 9}, Tools::TBytes(16, 0)}) {
        Tools::SaveLooseFile(data.Path() + "sounds.dat", bytes);
        EXPECT_EQ(ErrorOf([] { OpenDataArchives(); }), "Archive 'sounds': Invalid data.");
        // Closing after each failure means the next pass opens every archive again, not only the
        // ones that failed.
        CloseDataArchives();
    }
}

TEST(MainData, ReadsTheInterfaceSpritesAndVideoNames) {
    // The fixture is a temporary and is passed straight into TInstalledData.
    TInstalledData data(TGlobalDataFixture{});
    CreateMainData();
    const TMainData& main = *MainData;
    // Slot numbers and sprite IDs differ: the pointer cursor slot holds ID 1, slot 1 stays null,
    // and slot 3 holds ID 2.
    ASSERT_NE(main.Sprites[msPointerCursor], nullptr);
    EXPECT_EQ(main.Sprites[msPointerCursor]->ID, 1u);
    EXPECT_EQ(main.Sprites[1], nullptr);
    EXPECT_EQ(main.Sprites[3]->ID, 2u);
    ASSERT_NE(main.Sprites[msLoadingPicture], nullptr);
    EXPECT_EQ(main.Sprites[msLoadingPicture]->Width, 20);
    // The expected name "intro 3.avi" contains a space, so a video name is read whole and not cut
    // at the space.
    EXPECT_STREQ(main.IntroVideos[2], "intro 3.avi");
    EXPECT_STREQ(main.EndingVideos[1], "end2.avi");
    EXPECT_STREQ(main.InterludeVideos[3], "inter4.avi");
    FreeMainData();
    // FreeMainData also resets the global to null.
    EXPECT_EQ(MainData, nullptr);
}

TEST(MainData, RefusesBadFilesNamingThem) {
    // Each case replaces one text in the globals archive, and the expected message begins with the
    // archive and file name: a 128-character video name is invalid data, a list of only three
    // names fails as a short read, and an unknown sprite ID is reported together with its number.
    const struct {
        const char* File;
        std::string Text;
        const char* Message;
    } cases[] = {
        {"videos.txt", "a b c d e f g h " + std::string(128, 'v') + "\n",
         "globals/videos.txt: Invalid data."},
        {"videos.txt", "a b c\n", "globals/videos.txt: Stream read error"},
        {"iface.txt", "1 9\n", "globals/iface.txt: Sprite with given ID not found (9)."},
        {"default.txt", "iface.txt iface.gfxl\n", "globals/default.txt: Stream read error"},
    };
    // A fresh fixture for each case keeps one broken file per run.
    for (const auto& c : cases) {
        TGlobalDataFixture fixture;
        fixture.SetText("globals", c.File, c.Text);
        TInstalledData data(fixture);
        EXPECT_EQ(ErrorOf([] { CreateMainData(); }), c.Message) << c.Text;
        // A failed load must not leave a partly built MainData behind.
        EXPECT_EQ(MainData, nullptr);
    }
}

TEST(ResolveSprite, FindsSpritesOfBothLibraryModes) {
    Tools::TSpriteOptions options;
    std::vector<Tools::TBytes> records;
    // Two sprites, IDs 3 and 8, each a 2 x 2 block of one colour, go into a single library.
    for (uint32_t id : {3u, 8u}) {
        options.ID = id;
        records.push_back(
            Tools::EncodeSprite({{2, 2, std::vector<uint32_t>(4, 0xFF0000FF)}}, options));
    }
    const Tools::TBytes bytes = Tools::EncodeSpriteLibrary(1, records);

    Gfx::TSpriteList inMemory(0);
    ClassLib::TMemoryStream stream(bytes);
    // The first list reads the whole library from the stream at once.
    inMemory.LoadFromStream(&stream);
    // ID 0 resolves to null instead of failing with an error.
    EXPECT_EQ(ResolveSprite(inMemory, 0), nullptr);
    EXPECT_EQ(ResolveSprite(inMemory, 8)->ID, 8u);
    // The two modes report an unknown ID with different messages, so each mode's text is checked
    // on its own.
    EXPECT_EQ(ErrorOf([&] { ResolveSprite(inMemory, 5); }), "Object with given ID not found (5).");

    Gfx::TSpriteList directory(17);
    // The second list reads through a directory over its own copy of the bytes, and PreloadAll
    // loads the entries before they are resolved.
    directory.OpenDirectory(std::make_unique<ClassLib::TMemoryStream>(bytes));
    directory.PreloadAll();
    EXPECT_EQ(ResolveSprite(directory, 3)->ID, 3u);
    EXPECT_EQ(ErrorOf([&] { ResolveSprite(directory, 5); }), "Sprite with given ID not found (5).");
}

} // namespace
