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

} // namespace

void* OpenPlatformModule(const char* file, std::string& why) {
    // A module beside the executable is the one meant, so its own failure
    // (a library it needs is missing) is the reason given; only without
    // one does the loader's search path have a say.
    std::string path;
    if (!FolderOverride().empty()) {
        path = FolderOverride() + "/" + file;
    } else {
        path = ExecutableFolder() + file;
        if (!Exists(path)) path = file;
    }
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
