/*
 * Fills Windows-style name buffers with the host name and the user's login name.
 */
#include "platform/win32/SystemNames.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace Win32 {

namespace {

// Fails without touching buffer when size is null; a null or short buffer only learns the size
// needed, for example 5 for "host".
bool CopyName(const std::string& name, char* buffer, uint32_t* size, bool countZero) {
    if (!size)
        return false;
    const auto needed = uint32_t(name.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        return false;
    }
    std::memcpy(buffer, name.c_str(), needed);
    *size = countZero ? needed : needed - 1;
    return true;
}

} // namespace

bool GetComputerNameA(char* buffer, uint32_t* size) {
    char host[256] = {};
    // One less than the buffer, so the zeroed last byte always ends the name; a failure yields an
    // empty name.
    if (gethostname(host, sizeof(host) - 1) != 0)
        host[0] = 0;
    return CopyName(host, buffer, size, false);
}

bool GetUserNameA(char* buffer, uint32_t* size) {
    std::string name;
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        name = entry->pw_name;
    else if (const char* user = std::getenv("USER"))
        name = user;
    return CopyName(name, buffer, size, true);
}

} // namespace Win32
