/*
 * Checks TSpriteList in several ways. Libraries built with Tools::EncodeSpriteLibrary load and
 * save unchanged, and opening a library as a directory validates its header and entries. Sprites
 * read from the directory are shared through acquire and release counts, and preloaded or
 * unreadable entries behave as expected. A library also reads back sprites whose pixels were
 * dropped once the display's surfaces are released and recreated. The byte offsets used to spoil
 * libraries follow this layout: a 12-byte header whose bytes 4 to 7 are the signature and 8 to 11
 * the count, then 20-byte directory entries, then the records.
 */
#include "engine/graphics/SpriteList.h"
#include "tests/engine/graphics/SpriteFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Gfx;
using namespace SpriteTests;

namespace {

// A 6 x 5 checker picture varied by id, encoded under that ID and kind.
TBytes SpriteRecord(uint32_t id, int kind = 0) {
    TSpriteOptions options;
    options.ID = id;
    options.Kind = kind;
    return Tools::EncodeSprite({Checker(6, 5, id)}, options);
}

// Kinds cycle through 0 to 3 by id % 4, and the library's own ID is 77.
TBytes Library(const std::vector<uint32_t>& ids) {
    std::vector<TBytes> records;
    for (uint32_t id : ids)
        records.push_back(SpriteRecord(id, int(id % 4)));
    return Tools::EncodeSpriteLibrary(77, records);
}

// Opens bytes as a directory, by default with slDirectory; the library is given ownership of the
// stream.
std::unique_ptr<TSpriteList> Opened(const TBytes& bytes, uint32_t flags = slDirectory) {
    auto library = std::make_unique<TSpriteList>(flags);
    library->OpenDirectory(std::make_unique<ClassLib::TMemoryStream>(bytes));
    return library;
}

// Runs action and returns the message of the exception it throws, or "no error".
template <class TAction>
std::string ErrorOf(TAction action) {
    try {
        action();
    } catch (const std::exception& e) {
        return ClassLib::ExceptionMessage(e);
    }
    return "no error";
}

// Overwrites the count field at bytes 8 to 11 in host byte order.
TBytes WithCount(TBytes bytes, int32_t count) {
    std::memcpy(bytes.data() + 8, &count, 4);
    return bytes;
}

} // namespace

TEST(SpriteList, LibrariesRoundTripByteForByte) {
    // An empty library and one with four IDs out of order.
    for (const auto& ids : {std::vector<uint32_t>{}, {5, 1, 9, 3}}) {
        const TBytes bytes = Library(ids);
        TSpriteList library(0);
        ClassLib::TMemoryStream stream(bytes);
        library.LoadFromStream(&stream);
        EXPECT_EQ(library.ID, 77u);
        EXPECT_EQ(library.Sprites().Count(), int(ids.size()));
        ClassLib::TMemoryStream saved;
        library.SaveToStream(&saved);
        EXPECT_EQ(saved.Bytes(), bytes);
        if (ids.empty()) {
            // An empty library is the 12-byte header alone.
            EXPECT_EQ(bytes.size(), 12u);
        }
        TSpriteList copy(sfConvert);
        copy.Assign(&library);
        EXPECT_EQ(copy.Sprites().Count(), library.Sprites().Count());
    }
}

TEST(SpriteList, DirectoriesOutsideTheFormatAreRejected) {
    const TBytes good = Library({1, 2});
    TBytes signature = good;
    // Spoils the last byte of the signature.
    signature[7] = ' ';
    TBytes offset = good;
    const uint32_t far = uint32_t(good.size());
    // Bytes 12 to 15 of the first directory entry are set to the stream's length, so the entry
    // points past the end.
    std::memcpy(offset.data() + 12 + 12, &far, 4);
    const struct {
        const char* what;
        TBytes bytes;
        const char* error;
    } cases[] = {
        {"signature", signature, "Invalid data."},
        {"negative count", WithCount(good, -1), "Invalid data."},
        {"count beyond the stream", WithCount(good, 3), "Invalid data."},
        {"65537 sprites", WithCount(good, 65537), "Invalid data."},
        {"record outside the stream", offset, "Invalid data."},
        {"good", good, "no error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { Opened(c.bytes); }), c.error) << c.what;
    // The most a library holds.
    TBytes largest(12 + 65536 * (20 + 40), 0);
    std::memcpy(largest.data() + 4, "GFXL", 4);
    EXPECT_EQ(ErrorOf([&] { Opened(WithCount(largest, 65536)); }), "no error");
}

TEST(SpriteList, SpritesAreSharedByReferenceAndPreloaded) {
    const auto library = Opened(Library({4, 2, 8}));
    // ID 0 gives null without an error, while an unknown ID throws unless it is asked for through
    // TryAcquireSprite.
    EXPECT_EQ(library->AcquireSpriteByID(0), nullptr);
    EXPECT_EQ(ErrorOf([&] { library->AcquireSpriteByID(5); }),
              "Sprite with given ID not found (5).");
    EXPECT_EQ(library->TryAcquireSprite(5), nullptr);

    // Two acquires return the same sprite; it stays loaded after one release and is gone after the
    // second.
    TSprite* first = library->AcquireSpriteByID(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ID, 2u);
    EXPECT_EQ(library->AcquireSpriteByID(2), first);
    library->ReleaseSpriteByPointer(first);
    EXPECT_EQ(library->FindSprite(2), first);
    library->ReleaseSpriteByPointer(first);
    EXPECT_EQ(library->FindSprite(2), nullptr);
    // Extra releases, a sprite the library does not hold and a null pointer are all ignored.
    library->ReleaseSprite(library->IndexOf(2)); // more releases than uses do nothing
    TSprite stranger;
    library->ReleaseSpriteByPointer(&stranger);
    library->ReleaseSpriteByPointer(nullptr);

    // A preloaded sprite stays loaded even after more releases than acquires.
    library->PreloadSprite(8);
    TSprite* kept = library->AcquireSpriteByID(8);
    library->ReleaseSpriteByPointer(kept);
    library->ReleaseSpriteByPointer(kept); // once more than it was acquired
    EXPECT_EQ(library->FindSpriteChecked(8), kept);
    EXPECT_EQ(ErrorOf([&] { library->PreloadSprite(3); }), "Sprite with given ID not found (3).");
    // The Try form returns without throwing for an unknown ID.
    library->TryPreloadSprite(3);
    // Known but not loaded: nothing to find, and looking loads nothing.
    EXPECT_EQ(library->FindSpriteChecked(4), nullptr);
    EXPECT_EQ(library->FindSprite(4), nullptr);
    EXPECT_EQ(library->FindSpriteChecked(0), nullptr);
    EXPECT_EQ(ErrorOf([&] { library->FindSpriteChecked(5); }),
              "Sprite with given ID not found (5).");
    // PreloadAll loads entries that were never acquired, such as ID 4.
    library->PreloadAll();
    EXPECT_NE(library->FindSprite(4), nullptr);
    library->Clear();
    EXPECT_TRUE(library->Directory().empty());
}

TEST(SpriteList, BadRecordsLeaveTheirEntryUnloaded) {
    TBytes bytes = Library({1});
    // 12 header bytes and one 20-byte entry put the record at byte 32, and this is the last byte
    // of its signature.
    bytes[12 + 20 + 4 + 3] = 'X'; // the record's signature
    const auto library = Opened(bytes);
    // The failed read throws and leaves the entry unloaded.
    EXPECT_EQ(ErrorOf([&] { library->AcquireSpriteByID(1); }), "Invalid data.");
    EXPECT_EQ(library->FindSprite(1), nullptr);
}

TEST(SpriteList, SurfaceOnlySpritesAreReadAgainAfterADisplayChange) {
    TScopedDisplay display;
    const auto library = Opened(Library({1, 2}), slDirectory | sfConvert);
    // Sprite 1 gives up its pixels and keeps surfaces only; sprite 2 keeps both.
    TSprite* dropped = library->AcquireSpriteByID(1);
    dropped->PrepareSurfaces(true);
    TSprite* kept = library->AcquireSpriteByID(2);
    kept->PrepareSurfaces(false);

    ReleaseAllSurfaces();
    library->ReleaseSurfaces();
    EXPECT_FALSE(dropped->HasSurfaces());
    RecreateAllSurfaces();
    // The library reads sprite 1 from its stream again into the same object, surface-only as
    // before, while only sprite 2 is left in the global registry.
    library->RecreateSurfaces();
    EXPECT_EQ(library->FindSprite(1), dropped);
    EXPECT_TRUE(dropped->HasSurfaces());
    EXPECT_TRUE(dropped->Flags & sfSurfaceOnly);
    EXPECT_TRUE(kept->HasSurfaces());
    EXPECT_EQ(SpriteRegistry.Count(), 1);
}
