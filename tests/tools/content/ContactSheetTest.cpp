// Contact sheets of the generated content: every library of both archives, each sheet small
// enough for a picture viewer, and the levels' backgrounds beside them.
#include "tools/content/ContactSheet.h"
#include "tests/support/TempDir.h"
#include "tools/PngFiles.h"
#include "tools/content/Canvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

TEST(ContactSheets, CoverTheLevelArtAndSplitTallLibraries) {
    const Content::TCairoSession cairo;
    const TestSupport::TempDir folder;
    const int written = Content::WriteContactSheets(VRN_PROGRAM_DIR, folder.Path(), {});
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        names.insert(name);
        const Tools::TPicture sheet = Tools::LoadPng(entry.path().string());
        EXPECT_LE(sheet.Width, 4096) << name;
        EXPECT_LE(sheet.Height, 4096) << name;
    }
    EXPECT_EQ(int(names.size()), written);
    // The creatures take several sheets, numbered; the level art has sheets of its own.
    EXPECT_EQ(names.count("creatures.png"), 0u);
    EXPECT_EQ(names.count("creatures-1.png"), 1u);
    EXPECT_EQ(names.count("creatures-2.png"), 1u);
    for (const char* name : {"common.png", "scenery.png", "banners.png", "level3-background.png",
                             "level3-background-detail.png"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // Level 3 (128 x 128 cells of 40 pixels) shrunk four times.
    const Tools::TPicture map = Tools::LoadPng(folder.File("level3-background.png"));
    EXPECT_EQ(map.Width, 1280);
    EXPECT_EQ(map.Height, 1280);
}

} // namespace
