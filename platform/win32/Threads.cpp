/*
 * Maps Windows thread priorities onto Linux niceness for the calling thread and counts the
 * processors it may use.
 */
#include "platform/win32/Threads.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace Win32 {

bool IsValidThreadPriority(int priority) {
    // Accepted values are IDLE, TIME_CRITICAL, and -2 through 2.
    return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
           (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

bool SetCurrentThreadPriority(int priority) {
    if (!IsValidThreadPriority(priority))
        return false;
    if (priority >= THREAD_PRIORITY_NORMAL)
        return true;
    // Only values below normal reach this line: -1 gives niceness 5, -2 gives 10, and IDLE gives
    // the weakest, 19.
    const int niceness = priority == THREAD_PRIORITY_IDLE ? 19 : -priority * 5;
    // On Linux, setpriority with a thread id changes that thread alone.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    return ::setpriority(PRIO_PROCESS, thread, niceness) == 0;
}

int UsableProcessorCount() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    // A mask wider than the set's 1,024 processors fails; the machine's count stands in.
    return int(std::max(std::thread::hardware_concurrency(), 1u));
}

} // namespace Win32
