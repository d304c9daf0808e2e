/*
 * Checks case-insensitive path lookup, directory creation and listing, and atomic file writes
 * whose system calls are swapped out through a TFileWriteCalls set so each failure can be forced.
 * Each test works inside its own TempDir, so the paths it builds start from dir.Path() or
 * dir.File().
 */
#include "platform/classlib/Files.h"
#include "platform/classlib/Exception.h"
#include "platform/classlib/FileWriteCalls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <unistd.h>

using namespace ClassLib;

TEST(Files, PathsMatchIgnoringCaseComponentByComponent) {
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.File("Graphics/Units"));
    std::ofstream(dir.File("Graphics/Units/Knight.gfx")) << "x";
    AnsiString existing;
    // A backslash is accepted as a separator, and every component is matched without regard to
    // case; the found path comes back in the spelling that exists on disk.
    ASSERT_TRUE(FindPathIgnoringCase(dir.Path() + "GRAPHICS\\units\\KNIGHT.GFX", existing));
    EXPECT_EQ(existing, dir.File("Graphics/Units/Knight.gfx"));
    // The lookup matches component by component, so a path that skips the Units directory finds
    // nothing even though a file of that name exists one level down.
    EXPECT_FALSE(FindPathIgnoringCase(dir.Path() + "graphics/knight.gfx", existing));
    EXPECT_TRUE(FileExists(dir.Path() + "graphics/units/knight.gfx"));
    // FileExists is false for a directory, while DirectoryExists accepts the same path in any
    // case.
    EXPECT_FALSE(FileExists(dir.Path() + "graphics/units"));
    EXPECT_TRUE(DirectoryExists(dir.Path() + "graphics/UNITS"));
}

TEST(Files, ForceDirectoriesAndListing) {
    TestSupport::TempDir dir;
    // All three levels a, b and c are created in one call.
    ASSERT_TRUE(ForceDirectories(dir.Path() + "a/b/c"));
    std::ofstream(dir.File("a/one.txt")) << "12345";
    // Only the direct children of a are listed: b appears but not b/c.
    auto entries = ListDirectory(dir.Path() + "a");
    // The listing's order is not relied on, so it is sorted by name before the checks.
    std::sort(entries.begin(), entries.end(),
              [](const auto& x, const auto& y) { return x.Name < y.Name; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Name, "b");
    EXPECT_TRUE(entries[0].IsDirectory);
    EXPECT_EQ(entries[1].Name, "one.txt");
    // Size is the byte count of the file, five for "12345".
    EXPECT_EQ(entries[1].Size, 5);
}

// A failed write names the reason of the call that failed, keeps the old file and leaves
// no temporary file behind, whichever call fails and whatever the calls after it do.
TEST(Files, AFailedAtomicWriteNamesItsReasonAndKeepsTheOldFile) {
    // The write that succeeds forwards to the real ::write, so the cases that fail later still
    // have real bytes in the temporary file.
    const auto write = [](int fd, const void* data, size_t size) -> long {
        return ::write(fd, data, size);
    };
    const auto writeFull = [](int, const void*, size_t) -> long {
        errno = ENOSPC;
        return -1;
    };
    // Reports zero bytes written with errno cleared; the case table expects EIO, so the writer
    // must supply a reason itself when the failing call sets none.
    const auto writeNothing = [](int, const void*, size_t) -> long {
        errno = 0;
        return 0;
    };
    const auto syncFails = [](int) {
        errno = EIO;
        return -1;
    };
    // A close that succeeds and clears errno, as a later call may.
    const auto closeClears = [](int fd) {
        // The descriptor is really closed, so nothing leaks, and errno is cleared afterwards; the
        // expected reason then proves it was taken from the failing call, not read after close.
        const int result = ::close(fd);
        errno = 0;
        return result;
    };
    const auto closeFails = [](int fd) {
        ::close(fd);
        errno = EBADF;
        return -1;
    };
    struct TCase {
        const char* Name;
        TFileWriteCalls Calls;
        int Reason;
    };
    // The calls are given in the order write, sync, close, and each case pairs them with the errno
    // its message must name.
    const TCase cases[] = {
        {"sync fails", {write, syncFails, closeClears}, EIO},
        {"disk full", {writeFull, ::fsync, closeClears}, ENOSPC},
        {"nothing written", {writeNothing, ::fsync, closeClears}, EIO},
        {"close fails", {write, ::fsync, closeFails}, EBADF},
    };
    TestSupport::TempDir dir;
    const AnsiString path = dir.File("01.sav");
    // The old contents are written with the default calls before any case, and each case checks
    // they survived.
    WriteFileAtomically(path, "old", 3);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string message;
        try {
            WriteFileAtomically(path, "new", 3, c.Calls);
        } catch (const EWriteError& error) {
            // If nothing is thrown the message stays empty and the comparison below fails.
            message = error.Message;
        }
        EXPECT_EQ(message, "Cannot write file \"" + path + "\". " + std::strerror(c.Reason));
        std::ifstream kept(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
        // The temporary file sits next to the target under the name path plus ".tmp".
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}
