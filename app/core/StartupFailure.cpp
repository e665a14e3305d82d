// A start-up that cannot go on; see StartupFailure.h.
#include "app/core/StartupFailure.h"

#include "Application.h"
#include "app/core/uGlobal.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace {

// The argument of a fresh start that only shows why the last one failed,
// followed by the reason.
const char kShowWhy[] = "--startup-failed";
const char kCannotStart[] = "程序无法启动：";
const char kMemory[] = "内存不足。";
const char kNoThread[] = "内存不足，无法创建线程。";
const char kNoToolkit[] = "图形界面无法启动。";
const char kToolkitFailed[] = "图形界面出错。";
const char kUnknown[] = "发生了无法处理的错误。";

// Set before anything can fail. The handlers below run where memory may be
// gone and other threads still run: they write fixed texts with write(2),
// compose in static buffers and allocate nothing.
char g_exe[PATH_MAX];
const char* g_shownWhy = nullptr; // the reason, in a start that only shows it
bool g_starting = false;          // from Run until Over
bool g_windowSystem = false;      // the toolkit has started
std::terminate_handler g_ownTerminate = nullptr;

void put(const char* text) {
    if (text && *text) (void)!write(STDERR_FILENO, text, std::strlen(text));
}

// "内存不足。" or, with a detail, "…（detail）", into a static buffer.
const char* reason(const char* why, const char* detail) {
    static char text[2048];
    const bool more = detail && *detail;
    std::snprintf(text, sizeof text, "%s%s%s%s", why, more ? "（" : "", more ? detail : "", more ? "）" : "");
    return text;
}

void sayOnStandardError(const char* text) {
    put(kCannotStart);
    put(text);
    put("\n");
}

// Standard error gets the whole reason; a box the reason in Chinese, not
// the toolkit's own words.
[[noreturn]] void end(const char* why, const char* detail) {
    // A second thread failing meanwhile waits for the first to end it all.
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    if (ending.test_and_set())
        for (;;) pause();
    sayOnStandardError(reason(why, detail));
    if (g_windowSystem && !g_shownWhy && g_exe[0]) {
        char* args[] = {g_exe, const_cast<char*>(kShowWhy), const_cast<char*>(why), nullptr};
        // Locks on the database go with the files that hold them.
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        execv(g_exe, args);
    }
    std::_Exit(1);
}

[[noreturn]] void onTerminate() {
    const char* why = kUnknown;
    const char* detail = nullptr;
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            why = kMemory;
        } catch (const std::exception& x) {
            detail = x.what();
        } catch (...) {}
    }
    end(why, detail);
}

[[noreturn]] void onToolkitFailure(TToolkitFailure failure, const char* text) {
    const char* why = failure == TToolkitFailure::NoThread ? kNoThread : g_windowSystem ? kToolkitFailed : kNoToolkit;
    end(why, text);
}

// Says why on standard error and, where the window system is up, in a box
// (unless that box is what failed); the exit code.
int failed(const char* why, const char* detail) {
    const std::string text = reason(why, detail);
    sayOnStandardError(text.c_str());
    if (!g_windowSystem || g_shownWhy) return 1;
    try {
        Application->MessageBox(kCannotStart + text, "错误", MB_OK | MB_ICONERROR);
    } catch (...) {
        // Standard error has said it.
    }
    return 1;
}

} // namespace

TStartup::TStartup(int argc, char** argv) {
    const ssize_t n = readlink("/proc/self/exe", g_exe, sizeof g_exe - 1);
    g_exe[n > 0 ? n : 0] = 0;
    if (argc == 3 && std::strcmp(argv[1], kShowWhy) == 0) g_shownWhy = argv[2];
}

TStartup::~TStartup() { Over(); }

int TStartup::Run(const std::function<int()>& program) {
    g_ownTerminate = std::set_terminate(onTerminate);
    SetToolkitFailureHandler(onToolkitFailure);
    g_starting = true;
    try {
        Application->Initialize();
        g_windowSystem = true;
        if (g_shownWhy) {
            Application->SetTitle(ProductName);
            Application->MessageBox(kCannotStart + std::string(g_shownWhy), "错误", MB_OK | MB_ICONERROR);
            return 1;
        }
        return program();
    } catch (const std::bad_alloc&) {
        if (!g_starting) throw;
        return failed(kMemory, nullptr);
    } catch (const std::exception& e) {
        if (!g_starting) throw;
        return failed(kUnknown, e.what());
    } catch (...) {
        if (!g_starting) throw;
        return failed(kUnknown, nullptr);
    }
}

void TStartup::Over() {
    if (!g_starting) return;
    g_starting = false;
    std::set_terminate(g_ownTerminate);
    SetToolkitFailureHandler(nullptr);
}
