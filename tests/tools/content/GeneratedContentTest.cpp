// The content the build generates beside the game: data.ini leads to the four archives,
// the main and global data load from them, every ID the text data name exists in its
// library, and every sprite of every library decodes.
#include "tests/tools/content/GeneratedContent.h"
#include "engine/core/Archive.h"
#include "engine/core/Base.h"
#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxRects.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/graphics/SpriteList.h"
#include "game/world/data/DataArchives.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/sound/SoundLibraries.h"
#include "tests/engine/graphics/SpriteFixtures.h"
#include "tools/content/ContentIds.h"
#include "tools/levels/LevelServices.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace Data2;

using TestSupport::GeneratedContent;

// IDs of a library that the data name, checked by loading each.
void ExpectSprites(Gfx::TSpriteList& library, const std::vector<int32_t>& ids, const char* what) {
    for (const int32_t id : ids) {
        if (id == 0)
            continue;
        Gfx::TSprite* sprite = library.TryAcquireSprite(uint32_t(id));
        EXPECT_NE(sprite, nullptr) << what << " sprite " << id;
        library.ReleaseSpriteByPointer(sprite);
    }
}

} // namespace

TEST_F(GeneratedContent, LoadsThroughMainAndGlobalDataWithEveryNamedIDPresent) {
    // Declared first so it outlives everything else the test creates.
    SpriteTests::TScopedDisplay display;
    // The archives open before any data is created, since main and global data both load from
    // them.
    OpenDataArchives();
    // These are ASSERTs rather than EXPECTs because every later step reads from these archives, so
    // the test stops if one is missing.
    for (const auto* archive :
         {&GlobalsArchive, &GraphicsArchive, &ScenarioArchive, &SoundsArchive})
        ASSERT_NE(archive->get(), nullptr);
    CreateMainData();
    for (int slot = 0; slot < MainSpriteCount; ++slot)
        EXPECT_NE(MainData->Sprites[slot], nullptr) << "interface slot " << slot;
    // The loading picture must fill a whole 800 x 600 screen.
    EXPECT_EQ(MainData->Sprites[msLoadingPicture]->Width, 800);
    EXPECT_EQ(MainData->Sprites[msLoadingPicture]->Height, 600);

    // Global data is created only after main data, and it is handed the engine's sound libraries.
    CreateGlobalData(&GameData::EngineSoundLibraries());
    TGlobalData& global = *GlobalData;
    // PrepareSurfaces runs before the fonts are checked, because it builds surfaces that some
    // fonts draw from.
    global.PrepareSurfaces();
    // Common slot 0 is expected to stay empty, so the loop below starts at slot 1.
    EXPECT_EQ(global.CommonSprites[0], nullptr);
    for (int slot = 1; slot < CommonSpriteCount; ++slot)
        EXPECT_NE(global.CommonSprites[slot], nullptr) << "common slot " << slot;
    EXPECT_EQ(global.CommonSprites[10 + 511]->Width, 40); // a fog edge fills its cell
    for (Gfx::TFont* font : global.UIFonts)
        EXPECT_NE(font, nullptr);
    // Each font description's ID must lead to a font with a positive cell height, and each GetFont
    // is paired with a ReleaseFont.
    for (int i = 0; i < global.FontDescriptions.Count(); ++i) {
        Gfx::TFont* font = global.GetFont(global.FontDescriptions[i].ID);
        EXPECT_GT(font->CellHeight(), 0);
        global.ReleaseFont(font);
    }
    // The fixed ID array is copied into a vector because ExpectSprites takes a vector.
    ExpectSprites(global.PictureLibrary,
                  std::vector<int32_t>(std::begin(global.PictureIDs), std::end(global.PictureIDs)),
                  "picture");
    EXPECT_GE(global.UnitPrototypes.Count(), 10);
    for (int i = 0; i < global.UnitPrototypes.Count(); ++i) {
        const TUnitPrototype& unit = global.UnitPrototypes[i];
        // A unit's three picture IDs and all of its sprite sets are flattened into one list, and
        // ExpectSprites skips the zeros in it.
        std::vector<int32_t> ids{unit.PortraitID, unit.DetailPictureID, unit.PictureID3};
        for (const auto& set : unit.SpriteIDs)
            ids.insert(ids.end(), std::begin(set), std::end(set));
        ExpectSprites(global.CreatureLibrary, ids, unit.Name);
    }
    for (int i = 0; i < global.SpellPrototypes.Count(); ++i) {
        const TSpellPrototype& spell = global.SpellPrototypes[i];
        ExpectSprites(
            global.SpellLibrary,
            {spell.IconID, spell.CastSpriteID, spell.FlightSpriteID, spell.ImpactSpriteID},
            spell.Name);
    }
}

TEST_F(GeneratedContent, EveryInterfaceFontShowsItsTextOnceItsSurfaceIsBuilt) {
    SpriteTests::TScopedDisplay display;
    OpenDataArchives();
    CreateMainData();
    CreateGlobalData(&GameData::EngineSoundLibraries());
    GlobalData->PrepareSurfaces(); // builds the glyph surfaces of fonts 3 and 4
    // The text is drawn on the back buffer, over a 200 x 40 area first filled with 0xFFFF, which
    // is all bits set in a 16-bit pixel.
    Win32::IDirectDrawSurface7* back = display.BackBuffer();
    for (int i = 0; i < UIFontCount; ++i) {
        SCOPED_TRACE("interface font " + std::to_string(i));
        Gfx::FillRect(back, 0, 0, 200, 40, 0xFFFF, nullptr);
        GlobalData->UIFonts[i]->DrawString(back, 5, 5, nullptr, 0, "Gold 1000");
        Win32::DDSURFACEDESC2 desc;
        // Rows are reached through lPitch, the surface's byte stride, which can be larger than 200
        // pixels times 2 bytes.
        ASSERT_EQ(back->Lock(nullptr, &desc, 0, nullptr), Win32::DD_OK);
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                inked +=
                    reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(desc.lpSurface) +
                                                      y * desc.lPitch)[x] != 0xFFFF;
        back->Unlock(nullptr);
        // More than 20 pixels differing from the fill means the string actually put ink down.
        EXPECT_GT(inked, 20);
    }
}

TEST_F(GeneratedContent, TheMiniMapAndCommandBarArtFitsTheirWindows) {
    OpenDataArchives();
    CreateMainData();
    CreateGlobalData(&GameData::EngineSoundLibraries());
    // The lambda returns width, height and hot spot together, so a single comparison checks all
    // four.
    const auto size = [](int slot) {
        const Gfx::TSprite& sprite = *GlobalData->CommonSprites[slot];
        return std::array<int, 4>{sprite.Width, sprite.Height, sprite.HotSpotX, sprite.HotSpotY};
    };
    EXPECT_EQ(size(1053), (std::array<int, 4>{183, 153, 0, 0}));
    EXPECT_EQ(size(1063), (std::array<int, 4>{145, 145, 0, 0}));
    // Slots 1064 to 1077 are each 40 x 40 with the hot spot at the centre, (20, 20).
    for (int slot = 1064; slot <= 1077; ++slot)
        EXPECT_EQ(size(slot), (std::array<int, 4>{40, 40, 20, 20})) << "slot " << slot;
}

TEST_F(GeneratedContent, TheSpellBookButtonArtCoversItsButtonExactly) {
    OpenDataArchives();
    CreateMainData();
    CreateGlobalData(&GameData::EngineSoundLibraries());
    // Drawn centred on the unit panel's 28-pixel button by the hot spot.
    for (const int slot : {1055, 1056}) {
        // A 28 x 28 sprite whose hot spot is (14, 14) lands exactly on the button when it is drawn
        // centred.
        const Gfx::TSprite& sprite = *GlobalData->CommonSprites[slot];
        EXPECT_EQ(
            (std::array<int, 4>{sprite.Width, sprite.Height, sprite.HotSpotX, sprite.HotSpotY}),
            (std::array<int, 4>{28, 28, 14, 14}))
            << "slot " << slot;
    }
}

TEST_F(GeneratedContent, TheBooksTabsShowBelowTheBookAndItsPagesHoldTheirText) {
    OpenDataArchives();
    CreateMainData();
    CreateGlobalData(&GameData::EngineSoundLibraries());
    Gfx::TSprite* book = GlobalData->PictureLibrary.TryAcquireSprite(Content::PictureSlot::Book);
    ASSERT_NE(book, nullptr);
    // The tabs stand at y 386 and are drawn 17 higher while not selected; the book
    // covers them down to its lower edge. The diary's text ends at 88 + 274.
    for (uint32_t slot = Content::CommonSlot::FirstBookTab;
         slot <= Content::CommonSlot::FirstDiaryTab + 3; ++slot) {
        const Gfx::TSprite& tab = *GlobalData->CommonSprites[slot];
        EXPECT_EQ((std::array<int, 2>{tab.Width, tab.Height}), (std::array<int, 2>{34, 44}))
            << "slot " << slot;
        // An unselected 44-pixel tab ends at 386 - 17 + 44 = 413, and it must show at least 10
        // pixels below the book, so the book can be at most 403 tall.
        EXPECT_GE(386 - 17 + tab.Height - book->Height, 10) << "slot " << slot;
    }
    // The diary text ends at 362, and 16 pixels of margin puts the book at 378 or taller; together
    // with the tab check, its height must lie between 378 and 403.
    EXPECT_GE(book->Height, 88 + 274 + 16);
    GlobalData->PictureLibrary.ReleaseSpriteByPointer(book);
}

TEST_F(GeneratedContent, EverySpriteOfEveryLibraryDecodes) {
    // The graphics archive is opened directly, with no main or global data involved.
    const Data::TArchive graphics("graphics", Data::arAutomatic);
    int libraries = 0;
    for (int i = 0; i < graphics.Count(); ++i) {
        const std::string name = graphics.GetFileName(i);
        // Only .gfxl entries are sprite libraries; every other file in the archive is skipped.
        if (!name.ends_with(".gfxl"))
            continue;
        ++libraries;
        Gfx::TSpriteList library(Gfx::slDirectory);
        library.LoadFromArchive(graphics, name);
        EXPECT_GT(library.Directory().size(), 0u) << name;
        for (const Gfx::TSpriteEntry& entry : library.Directory()) {
            // Every directory entry is acquired by its ID, and then each of its frames is drawn
            // into a bitmap of the sprite's own size.
            Gfx::TSprite* sprite = library.AcquireSpriteByID(entry.ID); // checks every frame
            ASSERT_GT(sprite->Width, 0) << name << " " << entry.ID;
            ClassLib::TBitmap bitmap(sprite->Width, sprite->Height);
            for (int frame = 0; frame < sprite->FrameCount(); ++frame)
                Gfx::DrawSpriteToBitmap(sprite, &bitmap, frame, 0, 0, nullptr);
            library.ReleaseSpriteByPointer(sprite);
        }
    }
    // Exactly five libraries are expected in the graphics archive.
    EXPECT_EQ(libraries, 5);
}

// Text data files end every line with CR LF: after a bare LF a trailing comment would
// run on into the next line.
TEST_F(GeneratedContent, EveryTextDataFileEndsItsLinesWithCRLF) {
    int files = 0;
    for (const char* name : {"globals", "scenario"}) {
        const Data::TArchive archive(name, Data::arAutomatic);
        for (int i = 0; i < archive.Count(); ++i) {
            const std::string file = archive.GetFileName(i);
            if (!file.ends_with(".txt"))
                continue;
            SCOPED_TRACE(std::string(name) + "/" + file);
            ++files;
            const auto stream = archive.OpenFile(file);
            // The whole stream is read into a string of the stream's size.
            std::string text(size_t(stream->GetSize()), '\0');
            stream->ReadBuffer(text.data(), int64_t(text.size()));
            // Requiring two bytes keeps the substr below within range.
            ASSERT_GE(text.size(), 2u);
            EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
            // The line of the first line end that is not CR LF, or 0.
            int line = 1, badLine = 0;
            for (size_t at = 0; at < text.size() && badLine == 0; ++at) {
                // The bound check on at + 1 keeps the read inside the text, and it makes a CR at
                // the very end count as bad.
                const bool crlf = at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
                if (crlf) {
                    ++at;
                    ++line;
                } else if (text[at] == '\r' || text[at] == '\n') {
                    badLine = line;
                }
            }
            EXPECT_EQ(badLine, 0);
        }
    }
    // The eleven global files and the levels' scenery prototypes.
    EXPECT_GE(files, 12);
}

// The campaign list names levels the "scenario" archive holds, and each loads whole.
TEST_F(GeneratedContent, EveryCampaignLevelLoadsFromTheScenarioArchive) {
    SpriteTests::TScopedDisplay display;
    OpenDataArchives();
    CreateMainData();
    CreateGlobalData(&GameData::EngineSoundLibraries());
    // The campaign is expected to list exactly three levels.
    ASSERT_EQ(GlobalData->LevelCount, 3);
    for (int level = 0; level < GlobalData->LevelCount; ++level) {
        SCOPED_TRACE(GlobalData->LevelFiles[level]);
        // Each level is opened by the file name the global data lists for it, which proves the
        // scenario archive holds that name.
        const auto stream = ScenarioArchive->OpenFile(GlobalData->LevelFiles[level]);
        const std::unique_ptr<GameData::TScenario> scenario = Tools::LoadLevel(*stream);
        EXPECT_GE(scenario->Width, 64);
        EXPECT_GE(scenario->PlayerCount(), 3);
        EXPECT_GT(scenario->Objects.Count(), 0);
    }
}

// The menu's label font writes with its own ink on the options frame and on the list panel
// (the connection rows): its letters must stand out from both.
TEST_F(GeneratedContent, TheMenuLabelsStandOutFromThePanelsTheyAreWrittenOn) {
    SpriteTests::TScopedDisplay display;
    OpenDataArchives();
    CreateMainData();
    CreateGlobalData(&GameData::EngineSoundLibraries());
    // Font 30 is the menu label font; a null result ends the test before it draws anything.
    Gfx::TFont* font = GlobalData->GetFont(30);
    ASSERT_NE(font, nullptr);
    Win32::IDirectDrawSurface7* back = display.BackBuffer();
    for (const uint32_t panelID : {uint32_t(Content::MenuSprite::OrnamentB),
                                   uint32_t(Content::MenuSprite::OptionsFrameID)}) {
        SCOPED_TRACE("panel " + std::to_string(panelID));
        Gfx::TSprite* panel = GlobalData->CommonLibrary.TryAcquireSprite(panelID);
        ASSERT_NE(panel, nullptr);
        // The panel is drawn at (0, 0), so every point sampled below lies on it.
        Gfx::DrawSprite(panel, back, 0, 0, 0, nullptr);
        GlobalData->CommonLibrary.ReleaseSpriteByPointer(panel);
        // Reads the 6-bit field in bits 5 to 10 of a 16-bit pixel, giving a value from 0 to 63;
        // the surface is locked and unlocked on every call.
        const auto green = [&](int x, int y) {
            Win32::DDSURFACEDESC2 desc;
            EXPECT_EQ(back->Lock(nullptr, &desc, 0, nullptr), Win32::DD_OK);
            const uint16_t pixel = reinterpret_cast<const uint16_t*>(
                static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch)[x];
            back->Unlock(nullptr);
            return (pixel >> 5) & 63;
        };
        // The panel's own green is sampled at (60, 60) before any text is drawn there.
        const int ground = green(60, 60);
        font->DrawString(back, 40, 50, nullptr, 0, "TCP/IP connection");
        int farthest = 0;
        for (int y = 50; y < 50 + font->CellHeight(); ++y)
            for (int x = 40; x < 220; ++x)
                farthest = std::max(farthest, std::abs(green(x, y) - ground));
        // Some letter pixel must differ from the panel's green by at least 32, about half the 0 to
        // 63 range.
        EXPECT_GE(farthest, 32);
    }
    GlobalData->ReleaseFont(font);
}
