// Limits the process's address space while in scope, so that a reader that
// allocates for a size a file merely declares fails (or crashes) at once
// instead of succeeding slowly on a machine with memory to spare.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SPACE_LIMIT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SPACE_LIMIT_ASAN 1
#endif
#endif

// Limits the process's address space to what it uses now plus `room` while
// in scope; a tighter limit already set stays.
//
// The sanitizer build runs the same tests, and its allocator holds memory
// a program frees back for a while (its quarantine, 256 MB unless
// ASAN_OPTIONS sets quarantine_size_mb) before handing it out again: the
// address space a program takes grows by up to that much beyond what it
// holds, so the room grows by it there, or a reader keeping to its bounds
// would run out.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(size_t room) {
        getrlimit(RLIMIT_AS, &saved_);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit r = saved_;
        r.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + room + HeldBack();
        if (saved_.rlim_cur == RLIM_INFINITY || r.rlim_cur < saved_.rlim_cur) setrlimit(RLIMIT_AS, &r);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    // The bytes of freed memory the allocator may hold back.
    static size_t HeldBack() {
#ifdef ADDRESS_SPACE_LIMIT_ASAN
        size_t mib = 256;
        if (const char* options = std::getenv("ASAN_OPTIONS"))
            if (const char* at = std::strstr(options, "quarantine_size_mb="))
                mib = size_t(std::strtoul(at + std::strlen("quarantine_size_mb="), nullptr, 10));
        return mib << 20;
#else
        return 0;
#endif
    }

    rlimit saved_{};
};
