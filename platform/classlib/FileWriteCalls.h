// The system calls that write a file atomically, replaceable so that tests can make one
// fail. Each returns as its POSIX namesake and sets errno on failure.
#pragma once

#include "platform/classlib/AnsiString.h"

#include <cstddef>

namespace ClassLib {

struct TFileWriteCalls {
    long (*Write)(int fd, const void* data, size_t size);
    int (*Sync)(int fd);
    int (*Close)(int fd);
};

// WriteFileAtomically with the given calls.
void WriteFileAtomically(const AnsiString& path, const void* data, size_t size,
                         const TFileWriteCalls& calls);

} // namespace ClassLib
