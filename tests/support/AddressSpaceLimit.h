// Limits the process's address space while in scope, so that a reader that
// allocates for a size a file merely declares fails (or crashes) at once
// instead of succeeding slowly on a machine with memory to spare.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

// Limits the process's address space to what it uses now plus `room` while
// in scope; a tighter limit already set stays.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(size_t room) {
        getrlimit(RLIMIT_AS, &saved_);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit r = saved_;
        r.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + room;
        if (saved_.rlim_cur == RLIM_INFINITY || r.rlim_cur < saved_.rlim_cur) setrlimit(RLIMIT_AS, &r);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit saved_{};
};
