/*
 * Path and file helpers over POSIX calls. NativePath turns backslashes into slashes.
 * FindPathIgnoringCase then resolves the result against the disk one component at a time, and when
 * the exact name is missing it takes an entry whose name matches by SameText. FileExists,
 * DirectoryExists and ListDirectory look paths up through it, while ForceDirectories and
 * DeleteFile use the converted path as given. WriteFileAtomically writes a sibling .tmp file,
 * syncs and closes it, then renames it over the target, using the system calls passed in a
 * TFileWriteCalls table.
 */
#include "platform/classlib/Files.h"

#include "platform/classlib/Exception.h"
#include "platform/classlib/FileWriteCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ClassLib {

AnsiString NativePath(std::string_view path) {
    AnsiString result(path);
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

static bool Exists(const AnsiString& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool FindPathIgnoringCase(const AnsiString& path, AnsiString& existing) {
    const AnsiString native = NativePath(path);
    if (native.empty())
        return false;
    // An exact match needs no directory scans.
    if (Exists(native)) {
        existing = native;
        return true;
    }
    // Walk the components, matching each against its folder's entries.
    AnsiString resolved = native[0] == '/' ? "/" : "";
    size_t start = native[0] == '/' ? 1 : 0;
    // Using <= lets the last component, which has no slash after it, be handled; empty parts from
    // a leading, doubled or trailing slash are skipped. Example: for Maps/A.map on a disk holding
    // maps/a.map, Maps is found in . as maps, and then A.map is found in maps/ as a.map.
    while (start <= native.size()) {
        size_t end = native.find('/', start);
        if (end == AnsiString::npos)
            end = native.size();
        const std::string_view part(native.data() + start, end - start);
        if (!part.empty()) {
            const AnsiString candidate = resolved + AnsiString(part);
            if (Exists(candidate)) {
                resolved = candidate;
            } else {
                DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
                if (!dir)
                    return false;
                bool found = false;
                // The first matching entry that readdir returns is taken, so with two names that
                // differ only in case, either may be chosen.
                while (const dirent* entry = ::readdir(dir)) {
                    if (SameText(entry->d_name, part)) {
                        resolved += entry->d_name;
                        found = true;
                        break;
                    }
                }
                ::closedir(dir);
                if (!found)
                    return false;
            }
            if (end < native.size())
                resolved += '/';
        }
        start = end + 1;
    }
    existing = resolved;
    return true;
}

bool FileExists(const AnsiString& path) {
    AnsiString existing;
    struct stat info;
    return FindPathIgnoringCase(path, existing) && ::stat(existing.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

bool DirectoryExists(const AnsiString& path) {
    AnsiString existing;
    struct stat info;
    return FindPathIgnoringCase(path, existing) && ::stat(existing.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

bool ForceDirectories(const AnsiString& path) {
    const AnsiString native = NativePath(path);
    // Starting at 1 skips the empty prefix of an absolute path. For a/b/c the prefixes a, a/b and
    // a/b/c are created in turn, and ones that already exist pass by EEXIST.
    for (size_t i = 1; i <= native.size(); ++i) {
        if (i == native.size() || native[i] == '/') {
            const AnsiString prefix = native.substr(0, i);
            if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    // mkdir also gives EEXIST when a plain file holds the name, so this final check is what
    // reports that case.
    return DirectoryExists(native);
}

bool DeleteFile(const AnsiString& path) {
    return ::unlink(NativePath(path).c_str()) == 0;
}

void WriteFileAtomically(const AnsiString& path, const void* data, size_t size) {
    static const TFileWriteCalls posix{
        [](int fd, const void* bytes, size_t count) -> long { return ::write(fd, bytes, count); },
        ::fsync, ::close};
    WriteFileAtomically(path, data, size, posix);
}

void WriteFileAtomically(const AnsiString& path, const void* data, size_t size,
                         const TFileWriteCalls& calls) {
    const AnsiString target = NativePath(path);
    const AnsiString temporary = target + ".tmp";
    // The temporary file sits next to the target so the rename below stays within one folder.
    // O_TRUNC drops whatever an earlier attempt left in it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw EFCreateError(Format("Cannot create file \"%s\". %s", path, std::strerror(errno)));
    // The reason of the first call that failed: errno is taken at once, as any later call
    // may change it, even one that succeeds.
    int reason = 0;
    const auto fail = [&reason](int error) {
        if (reason == 0)
            reason = error != 0 ? error : EIO;
    };
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t written = 0;
    while (written < size) {
        const long put = calls.Write(fd, bytes + written, size - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write that puts nothing without an error would loop forever.
            fail(put < 0 ? errno : EIO);
            break;
        }
        written += static_cast<size_t>(put);
    }
    // Sync and Close are still called after a failed write, and only the first failure's reason is
    // kept.
    if (calls.Sync(fd) != 0)
        fail(errno);
    if (calls.Close(fd) != 0)
        fail(errno);
    // The target is replaced only if every step succeeded; on any failure it is left untouched and
    // the temporary file is removed.
    if (reason == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        fail(errno);
    if (reason != 0) {
        ::unlink(temporary.c_str());
        throw EWriteError(Format("Cannot write file \"%s\". %s", path, std::strerror(reason)));
    }
}

std::vector<TDirectoryEntry> ListDirectory(const AnsiString& folder) {
    std::vector<TDirectoryEntry> entries;
    AnsiString existing;
    const AnsiString native = NativePath(folder.empty() ? AnsiString(".") : folder);
    if (!FindPathIgnoringCase(native, existing))
        return entries;
    DIR* dir = ::opendir(existing.c_str());
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        TDirectoryEntry item;
        item.Name = AnsiString(name);
        struct stat info;
        // Avoids a doubled slash when the folder is the root /.
        const AnsiString full = existing + (existing.back() == '/' ? "" : "/") + item.Name;
        // An entry that stat cannot read is still listed, with its other fields left at
        // TDirectoryEntry's defaults.
        if (::stat(full.c_str(), &info) == 0) {
            item.IsDirectory = S_ISDIR(info.st_mode);
            item.Size = static_cast<int64_t>(info.st_size);
            item.ModifiedTime = static_cast<int64_t>(info.st_mtime);
        }
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    return entries;
}

} // namespace ClassLib
