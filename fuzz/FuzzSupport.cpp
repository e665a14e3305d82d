/*
 * Answers message boxes with OK through the dialog seam, starts the application once per process,
 * and writes inputs to per-process scratch files removed at exit.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Application.h"
#include "DialogSeam.h"

void FuzzQuietDialogs() {
    TDialogSeam& seam = TDialogSeam::Instance();
    seam.Install();
    seam.OnFailure = nullptr;
    TSeamAnswer ok;
    ok.Kind = TSeamKind::MessageBox;
    ok.Result = IDOK;
    // Repeat lets this one answer serve every box.
    ok.Repeat = true;
    seam.Expect(ok);
}

void FuzzStart() {
    // The static initialiser runs once, so calls made for each input do nothing further.
    static const bool started = [] {
        FuzzQuietDialogs();
        Application->Initialize();
        return true;
    }();
    (void)started;
}

namespace {
struct ScratchFiles {
    std::vector<std::string> names;
    ~ScratchFiles() {
        for (auto& n : names) std::remove(n.c_str());
    }
} scratch;
} // namespace

std::string FuzzScratchFile(const uint8_t* data, size_t size, const std::string& ext) {
    // One file per process and extension, overwritten on each call.
    const std::string name =
        (std::filesystem::temp_directory_path() / ("quillory-fuzz-" + std::to_string(getpid()) + ext)).string();
    // Recorded once, for removal by scratch's destructor at exit.
    if (std::find(scratch.names.begin(), scratch.names.end(), name) == scratch.names.end())
        scratch.names.push_back(name);
    // If opening fails nothing is written, but the name is still returned.
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return name;
}
