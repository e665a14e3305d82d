// Files a person may pick that a reader must refuse without reading them
// whole: sparse files of gigabytes (they cost the disk nothing), a link to
// /dev/zero, which never ends, and a pipe nobody writes to, which holds an
// open until someone does. Each is made at a path the test gives and
// replaces what stood there.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

// A file of `bytes` bytes, all zero, that takes no room on the disk.
inline std::string SparseFile(const std::string& path, int64_t bytes) {
    std::filesystem::remove_all(path);
    std::ofstream(path, std::ios::binary).close();
    std::filesystem::resize_file(path, std::uintmax_t(bytes));
    return path;
}

inline std::string LinkToDevZero(const std::string& path) {
    std::filesystem::remove_all(path);
    std::filesystem::create_symlink("/dev/zero", path);
    return path;
}

inline std::string PipeNobodyWritesTo(const std::string& path) {
    std::filesystem::remove_all(path);
    mkfifo(path.c_str(), 0600);
    return path;
}

constexpr int64_t kGigabyte = int64_t(1) << 30;
