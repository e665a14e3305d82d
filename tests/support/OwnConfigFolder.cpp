// Linked into every test and benchmark program: what the program keeps for
// its user (where a toolbar was docked, a grid's columns) goes into a
// configuration folder of this process's own. Tests and benchmarks running
// in parallel, and the person running them, would otherwise read each
// other's leftovers from the user's one file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct OwnConfigFolder {
    std::string path;
    pid_t maker = 0;

    OwnConfigFolder() {
        path = (std::filesystem::temp_directory_path() / "quillory-test-config-XXXXXX").string();
        if (!mkdtemp(path.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        maker = getpid();
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    }
    // Runs however the process ends normally (a death test's child ends in
    // exit()), and removes the folder only in the process that made it: a
    // forked child shares it with its parent.
    ~OwnConfigFolder() {
        if (getpid() != maker) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const OwnConfigFolder ownConfigFolder;

} // namespace
