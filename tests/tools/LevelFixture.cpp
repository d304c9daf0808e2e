/*
 * Builds the campaign's levels for tests from the text descriptions in the source tree and serves
 * their built files. The single set, made on first use by Get, reads every level description and
 * the skirmish one, adds a plain prototype for each unit kind they place, opens a faces library
 * and points the scenario archive at a folder. Build turns a level into files once, writing them
 * into that folder and keeping their bytes; File and ScenarioFile build on demand.
 */
#include "tests/tools/LevelFixture.h"

#include "engine/core/Archive.h"
#include "game/world/data/DataArchives.h"
#include "platform/classlib/Streams.h"
#include "tests/support/FaceLibrary.h"
#include "tools/ArchiveWriter.h"
#include "tools/ConversationSource.h"
#include "tools/levels/LevelServices.h"

#include <filesystem>
#include <set>

namespace LevelTests {

std::unique_ptr<GameData::TScenario> LoadedScenario(const std::vector<uint8_t>& bytes) {
    ClassLib::TMemoryStream stream(bytes);
    return Tools::LoadLevel(stream);
}

TLevelSet& TLevelSet::Get() {
    static TLevelSet set;
    return set;
}

TLevelSet::TLevelSet() {
    for (int level = 1; level <= LevelCount; ++level)
        Descriptions.push_back(Tools::ReadLevelDescriptionFile(
            std::string(VRN_SOURCE_DIR) + "/data/levels/level" + std::to_string(level) + ".txt"));
    // The skirmish description comes after the LevelCount campaign levels.
    Descriptions.push_back(
        Tools::ReadLevelDescriptionFile(std::string(VRN_SOURCE_DIR) + "/data/levels/skirmish.txt"));
    // Soldier, knight and archer, and every other kind the levels place as plain as the
    // soldier: the knight stays the sturdiest.
    std::set<int> kinds{1, 2, 3};
    for (const Tools::TLevelDescription& level : Descriptions) {
        for (const Tools::TLevelGroup& group : level.Groups)
            kinds.insert(group.Units.begin(), group.Units.end());
        for (const Tools::TLevelCity& city : level.Cities) {
            kinds.insert(city.Defenders.begin(), city.Defenders.end());
            kinds.insert(city.Civilians.begin(), city.Civilians.end());
        }
    }
    for (const int id : kinds) {
        Data2::TUnitPrototype& prototype = Data.AddUnitPrototype(id, "Unit " + std::to_string(id));
        GameData::TUnitStats& stats = prototype.Stats;
        // Kinds 1 to 3 get 30, 40 and 50 hit points; any other kind gets 30, the same as kind 1,
        // so kind 3 stays the sturdiest.
        TestSupport::SetStat(stats, GameData::HITPOINTS, int16_t(20 + 10 * (id <= 3 ? id : 1)));
        TestSupport::SetStat(stats, GameData::MANA, 10);
        TestSupport::SetStat(stats, GameData::ACTIONPOINTS, 12);
        TestSupport::SetStat(stats, GameData::ATTACK, 15);
        TestSupport::SetStat(stats, GameData::DEFENCE, 10);
        TestSupport::SetStat(stats, GameData::SIGHT, 3);
        stats.PricePerLevel() = 20;
    }
    Data.SetConstant(Data2::gcCityDefenderMorale, 30);
    // Runs after the descriptions are read, since it gathers the faces from their scripts.
    OpenFaces();
    std::filesystem::create_directories(Folder.Path() + "scenario");
    Data::DataPath = Folder.Path();
    // Opened only once the folder exists, so the archive sees the files Build writes there.
    Data2::ScenarioArchive = std::make_unique<Data::TArchive>("scenario", Data::arFolder);
}

// The faces library holds every portrait the levels' conversations show, as loading a
// conversation checks its face there.
void TLevelSet::OpenFaces() {
    std::set<uint32_t> faces;
    for (const Tools::TLevelDescription& level : Descriptions)
        for (const auto& script : level.Scripts)
            for (const auto& conversation : Tools::ReadConversationSource(script.Text, script.File))
                if (conversation->FaceID != 0)
                    faces.insert(conversation->FaceID);
    Data.Global().CreatureLibrary.OpenDirectory(
        std::make_unique<ClassLib::TMemoryStream>(TestSupport::FaceLibrary(faces)));
}

void TLevelSet::Build(int level) {
    if (FBuilt.contains(level))
        return;
    Tools::TBuiltLevel built = Tools::BuildLevel(Description(level));
    for (const auto& [name, bytes] : built.Files)
        Tools::SaveLooseFile(Folder.Path() + "scenario/" + name, bytes);
    FBuilt[level] = std::move(built.Files);
}

const Tools::TBytes& TLevelSet::File(int level, const std::string& name) {
    Build(level);
    // Throws std::out_of_range when the built level has no file of that name.
    return FBuilt.at(level).at(name);
}

const std::vector<uint8_t>& TLevelSet::ScenarioFile(int level) {
    return File(level, Description(level).Stem + ".scn");
}

} // namespace LevelTests
