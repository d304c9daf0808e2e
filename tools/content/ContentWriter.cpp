/*
 * Builds the game's data folder: globals.dat packs the sorted .txt files from the data folder,
 * graphics.dat packs the fonts and the drawn sprite libraries, sounds.dat packs the synthesised
 * sounds, and the videos, an empty scenario.dat and data.ini go beside them. The spell families
 * are read from spells.txt before any drawing starts, because the spells library's drawing part
 * captures them by reference. Sounds and videos run on their own threads while the graphics are
 * drawn on this one; both are waited for before scenario.dat and data.ini are written.
 */
#include "tools/content/ContentWriter.h"

#include "platform/classlib/Exception.h"
#include "platform/classlib/Files.h"
#include "tools/ArchiveWriter.h"
#include "tools/TextDataFile.h"
#include "tools/content/Art.h"
#include "tools/content/ContentIds.h"
#include "tools/content/FontContent.h"
#include "tools/content/SoundContent.h"
#include "tools/content/VideoArt.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <vector>

namespace Content {

namespace {

namespace fs = std::filesystem;

using TDraw = std::function<void(TLibrary&)>;

// A library drawn in parts that can be drawn side by side.
struct TLibraryFile {
    // Entry name the merged and built library is stored under in graphics.dat.
    const char* Name;
    // Each part draws into its own empty TLibrary; the results are merged in the order listed
    // here.
    std::vector<TDraw> Parts;
};

// The spells part keeps a reference to spellFamilies, so the returned list must not be used after
// the argument is gone.
std::vector<TLibraryFile> LibraryFiles(const TSpellFamilies& spellFamilies) {
    std::vector<TDraw> creatures;
    // One part per creature kind, drawn with first equal to last, so the kinds can be drawn
    // concurrently; kind is captured by value because the loop variable changes.
    for (int kind = 1; kind <= CreatureKinds; ++kind)
        creatures.push_back([kind](TLibrary& library) { DrawCreatures(library, kind, kind); });
    return {
        {"interface.gfxl", {DrawInterfaceSprites}},
        {"common.gfxl", {DrawCommonSprites, DrawFogEdges, DrawMenuSprites, DrawCreditsBackgrounds}},
        {"pictures.gfxl", {DrawPictures}},
        {"creatures.gfxl", creatures},
        {"spells.gfxl",
         {[&spellFamilies](TLibrary& library) { DrawSpells(library, spellFamilies); }}},
    };
}

// Throws when the folder is missing; only regular .txt files directly in the folder are taken, not
// files in subfolders.
Tools::TArchiveWriter TextData(const std::string& dataFolder) {
    Tools::TArchiveWriter archive;
    if (!fs::is_directory(dataFolder))
        throw ClassLib::Exception(
            ClassLib::Format("The text data folder '%s' does not exist.", dataFolder));
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataFolder))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    // Sorting keeps the archive's entry order independent of the order the directory listing
    // returns.
    std::sort(files.begin(), files.end());
    // The sources may keep Unix line ends; the game's files end their lines with CR LF.
    for (const fs::path& file : files)
        archive.AddFile(file.filename().string(),
                        Tools::TextDataFile(Tools::LoadPlainFile(file.string())));
    return archive;
}

// drawn is declared after files, so it is destroyed first: the std::async futures block until
// their tasks finish, and each task still holds a reference to a part inside files.
Tools::TArchiveWriter Graphics(const TSpellFamilies& spellFamilies) {
    // Every part on a thread of its own; the machine shares them out.
    const std::vector<TLibraryFile> files = LibraryFiles(spellFamilies);
    std::vector<std::vector<std::future<TLibrary>>> drawn(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        for (const TDraw& part : files[i].Parts)
            drawn[i].push_back(std::async(std::launch::async, [&part] {
                TLibrary library;
                part(library);
                return library;
            }));
    Tools::TArchiveWriter archive;
    // Fonts go into the archive ahead of every sprite library.
    AddFonts(archive);
    for (size_t i = 0; i < files.size(); ++i) {
        TLibrary library;
        for (std::future<TLibrary>& part : drawn[i])
            library.Merge(part.get());
        archive.AddFile(files[i].Name, library.Build());
    }
    return archive;
}

} // namespace

void WriteContent(const std::string& dataFolder, const std::string& programFolder) {
    // Appending an empty path adds a trailing separator, so "out" becomes "out/" and plain string
    // concatenation builds the file names below.
    const std::string folder = (fs::path(programFolder) / "").string();
    ClassLib::ForceDirectories(folder);
    TextData(dataFolder).SaveToFile(folder + "globals.dat");
    // The spell icons show the family the spell records give.
    const TSpellFamilies spellFamilies =
        ReadSpellFamilies((fs::path(dataFolder) / "spells.txt").string());
    // Sounds are synthesised while the art is drawn.
    std::future<void> sounds = std::async(std::launch::async, [&folder] {
        // Sounds are written loose into a scratch folder and packed into one archive; the folder
        // is emptied first so files from an earlier run do not get packed.
        const std::string loose = folder + "sounds.tmp";
        fs::remove_all(loose);
        fs::create_directories(loose);
        WriteSounds(loose);
        Tools::PackFolder(loose, folder + "sounds.dat", false);
        fs::remove_all(loose);
    });
    std::future<void> videos = std::async(std::launch::async, [&folder] {
        const std::string videoFolder = folder + "Video/";
        fs::create_directories(videoFolder);
        WriteVideos(videoFolder);
    });
    // Runs on this thread while sounds and videos are produced.
    Graphics(spellFamilies).SaveToFile(folder + "graphics.dat");
    // Both waits rethrow a thread's failure; the lambdas capture folder by reference, so they must
    // finish before it goes out of scope.
    sounds.get();
    videos.get();
    // Scenario files come with the scenarios; the game opens the archive all the same.
    Tools::TArchiveWriter().SaveToFile(folder + "scenario.dat");
    // Written under a temporary name and renamed only after close() succeeds, so data.ini never
    // appears half-written; checking the stream after close also catches a failed flush.
    std::ofstream ini(folder + "data.ini.tmp", std::ios::binary | std::ios::trunc);
    ini << "[Main]\nDataPath=./\n";
    ini.close();
    if (!ini)
        throw ClassLib::Exception(ClassLib::Format("Cannot write '%sdata.ini'.", folder));
    fs::rename(folder + "data.ini.tmp", folder + "data.ini");
}

} // namespace Content
