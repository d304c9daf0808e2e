// The campaign levels built from data/levels: each loads through the "scenario"
// archive with its side files, matches its description, and saves back to the
// bytes it was loaded from.
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/SpriteDrawing.h"
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/objects/Doodle.h"
#include "game/world/units/HeroIDs.h"
#include "game/world/units/Unit.h"
#include "platform/classlib/Bitmap.h"
#include "tests/support/DisplayFixtures.h"
#include "tests/support/StateDigest.h"
#include "tests/tools/LevelFixture.h"
#include "tools/content/ContentIds.h"
#include "tools/levels/TownArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace LevelTests {
namespace {

using namespace GameData;

class LevelTest : public testing::TestWithParam<int> {};

TEST_P(LevelTest, LoadsAsDescribedAndSavesBackByteForByte) {
    TLevelSet& set = TLevelSet::Get();
    const Tools::TLevelDescription& level = set.Description(GetParam());
    const std::vector<uint8_t>& file = set.ScenarioFile(GetParam());
    const auto scenario = LoadedScenario(file);
    EXPECT_EQ(TestSupport::SavedBytes(*scenario), file);

    EXPECT_EQ(scenario->Width, level.Width);
    EXPECT_EQ(scenario->Height, level.Height);
    EXPECT_EQ(scenario->Description, level.Title);
    EXPECT_EQ(scenario->Briefing, level.Briefing);
    // The lobby offers every side but the wild one; only a level with an identifier is
    // offered for network play at all.
    EXPECT_EQ(scenario->HeaderValue, level.Players.size() - 1);
    EXPECT_EQ(scenario->Networked, level.NetworkID);
    EXPECT_EQ(scenario->CurrentPlayer, scenario->PlayerAt(0));
    // Side files: prototypes, both sprite libraries, a background covering the map.
    EXPECT_EQ(scenario->DoodlePrototypes.Count(), 2);
    EXPECT_EQ(scenario->Background.Width * TileSize, level.Width * CellSize);
    EXPECT_EQ(scenario->Background.Height * TileSize, level.Height * CellSize);
    EXPECT_GT(scenario->Preview.Width, 0);
    // The fights are fought on a picture of the whole screen.
    ASSERT_EQ(scenario->BattleBackgrounds.Count(), 1);
    Gfx::TSprite* battle =
        scenario->SpriteLibrary.AcquireSpriteByID(scenario->BattleBackgrounds[0]);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->Width, 800);
    EXPECT_EQ(battle->Height, 600);
    scenario->SpriteLibrary.ReleaseSpriteByPointer(battle);

    ASSERT_EQ(scenario->PlayerCount(), int(level.Players.size()));
    for (int i = 0; i < scenario->PlayerCount(); ++i) {
        const TPlayer& player = *scenario->Players[i];
        const Tools::TLevelPlayer& described = level.Players[size_t(i)];
        EXPECT_EQ(player.Name, described.Name);
        EXPECT_EQ(player.Gold, described.Gold);
        EXPECT_EQ(player.Type, described.Type == 0 ? ptLocal : ptComputer);
        ASSERT_NE(player.Banner, nullptr);
        EXPECT_TRUE(player.Area.ContainsCell(described.StartX, described.StartY));
        // A player's own global at 0 ends the level on the first report.
        EXPECT_NE(scenario->Globals[size_t(i)], 0) << "GLOBAL" << i;
    }
    // The rest are the level scripts' own; a guard's or a steered order's holds its task's
    // identifier, a bound one its town's identifier or position, or the index of its
    // holder (the wild side's is 0).
    for (size_t i = level.Players.size(); i < scenario->Globals.size(); ++i) {
        const auto bound = [&](const Tools::TLevelBinding& binding) {
            return binding.Global == int(i);
        };
        const auto holder = std::find_if(level.Bindings.begin(), level.Bindings.end(), bound);
        if (holder != level.Bindings.end() && holder->Kind == Tools::TLevelBindingKind::TownOwner)
            continue;
        ASSERT_EQ(
            scenario->Globals[i] != 0,
            std::any_of(level.Guards.begin(), level.Guards.end(),
                        [&](const Tools::TLevelGuard& guard) { return guard.Global == int(i); }) ||
                std::any_of(level.Orders.begin(), level.Orders.end(),
                            [&](const Tools::TLevelOrder& order) {
                                return !order.Alias.empty() && order.Global == int(i);
                            }) ||
                holder != level.Bindings.end())
            << "GLOBAL" << i;
    }

    std::vector<const TGroup*> groups;
    std::vector<const TCity*> cities;
    int scenery = 0;
    for (const TMapObject* object : scenario->Objects) {
        if (object->Kind == okGroup)
            groups.push_back(static_cast<const TGroup*>(object));
        else if (object->Kind == okCity)
            cities.push_back(static_cast<const TCity*>(object));
        else if (object->Kind == okDoodle)
            ++scenery;
    }
    EXPECT_GT(scenery, (level.Trees + level.Rocks) / 2);
    ASSERT_EQ(groups.size(), level.Groups.size());
    for (const Tools::TLevelGroup& described : level.Groups) {
        const TPoint centre = CellToPixelCentre(described.X, described.Y);
        const auto found = std::find_if(groups.begin(), groups.end(), [&](const TGroup* g) {
            return g->X == centre.X && g->Y == centre.Y;
        });
        ASSERT_NE(found, groups.end()) << described.X << "," << described.Y;
        EXPECT_EQ((*found)->OwnerIndex, described.Owner);
        EXPECT_EQ((*found)->UnitCount(), int(described.Units.size()));
        // Every group stands on dry, passable land.
        EXPECT_LT(scenario->Costs[size_t(scenario->CellIndex(described.X, described.Y))],
                  Impassable);
    }
    // The named heroes carry the hero keys' identifiers in the described order, and no
    // two units share one.
    for (size_t i = 0; i < level.Heroes.size(); ++i) {
        const Tools::TLevelHero& described = level.Heroes[i];
        const TUnit* hero = scenario->Units.FindByID(HeroUnitIDs[i]);
        ASSERT_NE(hero, nullptr) << described.Name;
        EXPECT_EQ(hero->Name, described.Name);
        EXPECT_TRUE(hero->IsHero);
        const TGroup* group = hero->GetGroup();
        ASSERT_NE(group, nullptr) << described.Name;
        EXPECT_EQ(group->X, CellToPixelCentre(described.X, described.Y).X);
        EXPECT_EQ(group->Y, CellToPixelCentre(described.X, described.Y).Y);
        EXPECT_EQ(group->UnitAt(described.Slot), hero);
    }
    std::set<uint32_t> unitIDs;
    for (const TUnit* unit : scenario->Units)
        EXPECT_TRUE(unitIDs.insert(unit->ID).second) << "unit " << unit->ID;
    // The level has music of its own for the map and for its battles.
    EXPECT_EQ(scenario->MapMusicID, Content::MapMusicID);
    EXPECT_EQ(scenario->ControllerMusicID, Content::BattleMusicID);
    ASSERT_EQ(cities.size(), level.Cities.size());
    for (size_t i = 0; i < cities.size(); ++i) {
        const auto found = std::find_if(cities.begin(), cities.end(), [&](const TCity* c) {
            return c->Caption == level.Cities[i].Caption;
        });
        ASSERT_NE(found, cities.end()) << level.Cities[i].Caption;
        const TCity& city = **found;
        EXPECT_EQ(city.Owner, level.Cities[i].Owner);
        EXPECT_TRUE(city.Footprint.ContainsCell(level.Cities[i].X, level.Cities[i].Y));
        EXPECT_EQ(city.Civilians.Count(), int(level.Cities[i].Civilians.size()));
        EXPECT_EQ(city.LeadingValues[0], Tools::TownPictureID);
        EXPECT_EQ(city.MusicID, Content::TownMusicID);
        // A town a player holds has its market; a neutral one has none.
        const bool held = city.Owner != 255;
        for (const TMerchant* merchant : {static_cast<const TMerchant*>(&city.Innkeeper),
                                          static_cast<const TMerchant*>(&city.Mage),
                                          static_cast<const TMerchant*>(&city.BattleMaster),
                                          static_cast<const TMerchant*>(&city.Herbalist)}) {
            EXPECT_EQ(merchant->Enabled != 0, held) << city.Caption << " " << merchant->Type;
            if (!held)
                continue;
            for (const uint32_t id : {merchant->PictureID, merchant->Value3, merchant->Value1})
                EXPECT_GE(scenario->SpriteLibrary.IndexOf(id), 0)
                    << city.Caption << " " << merchant->Text1 << " sprite " << id;
        }
    }
    // Every town shows one street picture of the whole screen.
    Gfx::TSprite* town = scenario->SpriteLibrary.AcquireSpriteByID(Tools::TownPictureID);
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->Width, 800);
    EXPECT_EQ(town->Height, 600);
    scenario->SpriteLibrary.ReleaseSpriteByPointer(town);
    // Every building has its interior, portrait and button, the house too.
    for (int building = 0; building < Tools::BuildingKinds; ++building)
        for (const uint32_t first :
             {Tools::FirstInteriorID, Tools::FirstMerchantPortraitID, Tools::FirstBuildingButtonID})
            EXPECT_GE(scenario->SpriteLibrary.IndexOf(first + uint32_t(building)), 0)
                << "building " << building << " sprite " << first + uint32_t(building);
}

INSTANTIATE_TEST_SUITE_P(Campaign, LevelTest, testing::Range(1, TLevelSet::LevelCount + 1));
INSTANTIATE_TEST_SUITE_P(Network, LevelTest, testing::Values(TLevelSet::SkirmishLevel));

TEST(CampaignHeroes, AldoOfTheFirstLevelAnswersTheFirstHeroKey) {
    const auto scenario = LoadedScenario(TLevelSet::Get().ScenarioFile(1));
    const TUnit* aldo = scenario->Units.FindByID(500);
    ASSERT_NE(aldo, nullptr);
    EXPECT_EQ(aldo->Name, "Aldo");
    EXPECT_EQ(aldo->GetPlayer(), scenario->PlayerAt(1));
}

TEST(NetworkLevel, OnlyTheSkirmishIsOfferedForNetworkPlay) {
    TLevelSet& set = TLevelSet::Get();
    for (int level = 1; level <= TLevelSet::LevelCount; ++level)
        EXPECT_EQ(set.Description(level).NetworkID, 0u) << level;
    const Tools::TLevelDescription& skirmish = set.Description(TLevelSet::SkirmishLevel);
    EXPECT_EQ(skirmish.NetworkID, 7001u);
    const auto scenario = LoadedScenario(set.ScenarioFile(TLevelSet::SkirmishLevel));
    EXPECT_EQ(scenario->HeaderValue, 2u);
}

TEST(LevelFiles, BackgroundsLoadAndDamagedOnesAreRefused) {
    const Tools::TBytes& bytes = TLevelSet::Get().File(1, "level1.bkg");
    TBackground background(nullptr, 0);
    ClassLib::TMemoryStream stream(bytes);
    background.LoadFromStream(&stream);
    EXPECT_EQ(background.Width, 16);
    ClassLib::TMemoryStream again;
    background.SaveToStream(&again);
    EXPECT_EQ(again.Bytes(), bytes);
    for (const size_t cut : {size_t(3), size_t(19), bytes.size() / 2, bytes.size() - 1}) {
        ClassLib::TMemoryStream shortStream(
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
        EXPECT_ANY_THROW(TBackground(nullptr, 0).LoadFromStream(&shortStream)) << cut;
    }
}

// The tiles are cut from one picture: across a tile's border the ground changes no more
// than between the pixels beside it, in every level.
TEST(LevelFiles, BackgroundTilesMeetWithoutSeams) {
    for (int level = 1; level <= TLevelSet::LevelCount; ++level) {
        SCOPED_TRACE(level);
        const std::string name = "level" + std::to_string(level) + ".bkg";
        TBackground background(nullptr, 0);
        ClassLib::TMemoryStream stream(TLevelSet::Get().File(level, name));
        background.LoadFromStream(&stream);
        const int width = background.Width * TileSize, height = background.Height * TileSize;
        ClassLib::TBitmap bitmap(width, height);
        for (int row = 0; row < background.Height; ++row)
            for (int column = 0; column < background.Width; ++column)
                Gfx::DrawSpriteToBitmap(background.Tile(column, row), &bitmap, 0, column * TileSize,
                                        row * TileSize, nullptr);
        const Win32::TPixelView view = bitmap.Pixels();
        const auto green = [&](int x, int y) {
            uint16_t pixel;
            std::memcpy(&pixel, view.At(x, y), 2);
            return int((Gfx::UnpackColor16(pixel) >> 8) & 0xFF);
        };
        // Mean step between columns x - 1 and x (or rows), over the whole map.
        const auto columnStep = [&](int x) {
            double sum = 0;
            for (int y = 0; y < height; ++y)
                sum += std::abs(green(x, y) - green(x - 1, y));
            return sum / height;
        };
        const auto rowStep = [&](int y) {
            double sum = 0;
            for (int x = 0; x < width; ++x)
                sum += std::abs(green(x, y) - green(x, y - 1));
            return sum / width;
        };
        for (int border = TileSize; border < width; border += TileSize)
            EXPECT_LT(columnStep(border),
                      1.5 * (columnStep(border - 1) + columnStep(border + 1)) / 2)
                << "column " << border;
        for (int border = TileSize; border < height; border += TileSize)
            EXPECT_LT(rowStep(border), 1.5 * (rowStep(border - 1) + rowStep(border + 1)) / 2)
                << "row " << border;
    }
}

// Level 3's map as the game loads it, drawn at 800 x 600 around its first city (the test
// data have no city or group art: terrain, water and trees show). The picture was looked
// at once and judged right; a change to how levels load must not move a pixel of it.
TEST(LevelPicture, LoadedLevelDrawsTheSamePicture) {
    TLevelSet& set = TLevelSet::Get();
    const auto scenario = LoadedScenario(set.ScenarioFile(3));
    const TCity* city = nullptr;
    for (const TMapObject* object : scenario->Objects)
        if (object->Kind == okCity && !city)
            city = static_cast<const TCity*>(object);
    ASSERT_NE(city, nullptr);
    scenario->CurrentPlayer = nullptr; // every object, no fog
    const auto directDraw = TestSupport::PrimaryDirectDraw();
    const auto surface =
        TestSupport::MakeSurface(*directDraw, 800, 600, Win32::TPixelLayout::RGB565);
    TestSupport::FillSurface(*surface, 0);
    const int viewX = std::max(0, city->X - 400), viewY = std::max(0, city->Y - 300);
    scenario->DrawArea(surface.Get(), viewX, TScenario::roBackground | TScenario::roObjects,
                       {0, 0, 800, 600}, viewY);
    const std::vector<uint32_t> pixels = TestSupport::ReadPixels(*surface);
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const uint32_t pixel : pixels)
        hash = (hash ^ pixel) * 0x100000001B3ull;
    EXPECT_EQ(hash, 0xC123117B9B671801u);
}

} // namespace
} // namespace LevelTests
