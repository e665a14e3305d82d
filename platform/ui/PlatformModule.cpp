// Opening the platform's modules; see PlatformModule.h. The executable's
// own folder is read from the process itself, not from ExeDir(): tests move
// the program's data folder elsewhere, while the modules stay with the
// built program.
#include "PlatformModule.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

int generation = 0;

std::string ExecutableFolder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, size_t(n));
    return path.substr(0, path.rfind('/') + 1);
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Whether `folder` (with its closing slash) lies in the build that made the
// program folder: the folder above it.
bool InsideTheBuild(const std::string& folder) {
    const std::string programFolder = QUILLORY_PROGRAM_FOLDER;
    const std::string build = programFolder.substr(0, programFolder.rfind('/') + 1);
    return !build.empty() && folder.compare(0, build.size(), build) == 0;
}

} // namespace

std::string PlatformModulePath(const char* file) {
    if (!FolderOverride().empty()) return FolderOverride() + "/" + file;
    // A module beside the executable is the one meant, so its own failure
    // (a library it needs is missing) is the reason given. A program outside
    // the build (a program folder, a copy of one) opens only that one, so a
    // module missing from its folder is said, never taken from a build that
    // happens to be on the machine. Programs built elsewhere in the build
    // (the tests, the fuzz targets, the benchmarks) open the one in the
    // build's program folder by its path: a bare name leaves the search to
    // the loader, which looks in the run path of whoever calls it, and under
    // the sanitizers that caller is their interceptor.
    const std::string folder = ExecutableFolder();
    const std::string beside = folder + file;
    if (Exists(beside) || !InsideTheBuild(folder)) return beside;
    return std::string(QUILLORY_PROGRAM_FOLDER "/") + file;
}

void* OpenPlatformModule(const char* file, std::string& why) {
    const std::string path = PlatformModulePath(file);
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        why = e ? e : "dlopen failed";
        return nullptr;
    }
    auto* entry = reinterpret_cast<void* (*)()>(dlsym(handle, kModuleEntry));
    if (!entry) {
        const char* e = dlerror();
        why = e ? e : "no entry";
        return nullptr;
    }
    return entry();
}

void SetPlatformModuleFolder(const std::string& folder) {
    FolderOverride() = folder;
    ++generation;
}

int PlatformModuleGeneration() { return generation; }
