// From the command line to the login window: the program, started as a
// person starts it, against a bare Qt program that shows a dialog like the
// login window (bench/side/BareLogin.cpp). Both run as whole processes on
// an X server of the benchmark's own, and each is timed from just before
// its fork until the X server maps a window titled "用户登陆"; the time is
// taken from the server's map notice, so no hook in the program is needed.
// The program's splash stands for a fixed second (Sleep(1000)): that second
// is taken off its time, so what is left is the loading and start-up work a
// person waits for beyond the splash.
//
// BM_StartupPair starts the two in turn, so a busy machine weighs on both
// alike, and reports the median of each and their ratio; the two single
// benchmarks give each side's spread. The program runs on a copy of the
// shipped database in a program folder of the benchmark's own
// (bench-data/startup-program, with a hard link to the built program, so
// it finds that folder as its own), with its settings in the benchmark's
// private folder.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "SysUtils.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSplashSeconds = 1.0;
const char* const kLoginTitle = "用户登陆";

// An X server for the runs, started once: Xvfb at the size the program is
// used at, its display number chosen by the server itself.
class BenchDisplay {
public:
    BenchDisplay() {
        int fds[2];
        if (pipe(fds) != 0) die("pipe");
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) die("Xvfb");
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) die("Xvfb gave no display number");
        name_ = ":" + number;
        conn_ = xcb_connect(name_.c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) die("cannot reach the benchmark's X server");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        utf8_ = atom("UTF8_STRING");
        netName_ = atom("_NET_WM_NAME");
        xcb_flush(conn_);
    }
    ~BenchDisplay() {
        xcb_disconnect(conn_);
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }

    const std::string& Name() const { return name_; }

    // When the process's first window was mapped (the program's splash),
    // when a window was last unmapped before the login window (the splash
    // going), and when the login window was mapped.
    struct Seen {
        Clock::time_point firstMap, lastUnmap, login;
    };

    // Waits until a top-level window titled as the login window is mapped,
    // or the process ends; returns false when it ended first.
    bool WaitForLogin(pid_t child, Seen& seen) {
        seen = Seen{};
        bool anyMapped = false;
        const int fd = xcb_get_file_descriptor(conn_);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                const uint8_t type = e->response_type & 0x7f;
                xcb_window_t w = XCB_NONE;
                if (type == XCB_MAP_NOTIFY) {
                    w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                    // A title set after the map is caught too.
                    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(conn_, w, XCB_CW_EVENT_MASK, &mask);
                    mapped_.push_back(w);
                    if (!anyMapped) seen.firstMap = Clock::now();
                    anyMapped = true;
                } else if (type == XCB_PROPERTY_NOTIFY) {
                    w = reinterpret_cast<xcb_property_notify_event_t*>(e)->window;
                    if (std::find(mapped_.begin(), mapped_.end(), w) == mapped_.end()) w = XCB_NONE;
                } else if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
                    const xcb_window_t gone = type == XCB_UNMAP_NOTIFY
                                                  ? reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window
                                                  : reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window;
                    mapped_.erase(std::remove(mapped_.begin(), mapped_.end(), gone), mapped_.end());
                    if (type == XCB_UNMAP_NOTIFY) seen.lastUnmap = Clock::now();
                }
                std::free(e);
                if (w != XCB_NONE && IsLogin(w)) {
                    seen.login = Clock::now();
                    mapped_.clear();
                    return true;
                }
            }
            if (xcb_connection_has_error(conn_)) die("lost the benchmark's X server");
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) return false;
            fd_set in;
            FD_ZERO(&in);
            FD_SET(fd, &in);
            timeval tick{0, 20000};
            select(fd + 1, &in, nullptr, nullptr, &tick);
        }
    }

private:
    [[noreturn]] static void die(const char* what) {
        std::fprintf(stderr, "StartupBench: %s\n", what);
        std::exit(2);
    }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_NONE;
        std::free(r);
        return a;
    }

    std::string property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, w, name, type, 0, 256), nullptr);
        std::string value;
        if (r) value.assign(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
        return value;
    }

    // The toolkit may add the program's name after the title.
    bool IsLogin(xcb_window_t w) {
        std::string title = property(w, netName_, utf8_);
        if (title.empty()) title = property(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
        return title.rfind(kLoginTitle, 0) == 0;
    }

    pid_t server_ = 0;
    std::string name_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t utf8_ = XCB_NONE;
    xcb_atom_t netName_ = XCB_NONE;
    std::vector<xcb_window_t> mapped_;
};

BenchDisplay& display() {
    static BenchDisplay d;
    return d;
}

// The program folder of the runs: the built program (hard-linked, so that
// its own folder is this one), what it reads beside itself, and a fresh
// copy of the shipped database.
const std::string& programFolder() {
    static const std::string dir = [] {
        const std::string built = std::string(BENCH_BUILD_DIR) + "/program/";
        const std::string dir = BenchProgramDir("startup");
        ForceDirectories(dir + "Data");
        for (const char* f : {"quillory", "quillory-print.so", "quillory-chart.so", "Ime.DCT", "qtbase_zh_CN.qm",
                              "qt_zh_CN.qm"}) {
            const std::string to = dir + f;
            DeleteFile(to);
            if (link((built + f).c_str(), to.c_str()) != 0 && !CopyFile(built + f, to, false)) {
                std::fprintf(stderr, "StartupBench: cannot place %s in %s\n", f, dir.c_str());
                std::exit(2);
            }
        }
        for (const char* sub : {"report", "bmp", "Bmp", "Backup"}) ForceDirectories(dir + sub);
        const std::string shipped = MakeLargeLibrary("startup-shipped", "");
        CopyFile(shipped, dir + "Data/ombry.dat", false);
        AtomicWriteFile(dir + "ConSQL.ini", "[Server]\r\nPath=\r\n");
        return dir;
    }();
    return dir;
}

const std::string& bareProgram() {
    static const std::string path = BARE_LOGIN;
    return path;
}

// Seconds from the fork to the first window, and from the last window
// gone before the login window (the splash) to the login window.
double toFirstWindow = 0, afterSplash = 0;

// One start: fork and exec `path` in `folder`, wait for its login window,
// end it. Seconds from the fork to the window.
double startOnce(const std::string& path, const std::string& folder) {
    BenchDisplay& x = display();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("QT_QPA_PLATFORM=", 0) == 0) continue;
        env.push_back(v);
    }
    env.push_back("DISPLAY=" + x.Name());
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string arg0 = path;
    char* argv[] = {arg0.data(), nullptr};

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execve(path.c_str(), argv, envp.data());
        _exit(127);
    }
    BenchDisplay::Seen seen;
    const bool ok = x.WaitForLogin(child, seen);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (!ok) {
        std::fprintf(stderr, "StartupBench: %s ended before its login window showed\n", path.c_str());
        std::exit(2);
    }
    toFirstWindow = std::chrono::duration<double>(seen.firstMap - start).count();
    afterSplash = seen.lastUnmap > seen.firstMap ? std::chrono::duration<double>(seen.login - seen.lastUnmap).count() : 0;
    return std::chrono::duration<double>(seen.login - start).count();
}

double programOnce() { return startOnce(programFolder() + "quillory", programFolder()) - kSplashSeconds; }
double bareOnce() { return startOnce(bareProgram(), programFolder()); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_BareLoginDialog(benchmark::State& state) {
    bareOnce(); // the first start fills the file cache for both sides
    for (auto _ : state) state.SetIterationTime(bareOnce());
}
BENCHMARK(BM_BareLoginDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// Beyond the splash's second.
void BM_ProgramLoginWindow(benchmark::State& state) {
    programOnce();
    for (auto _ : state) state.SetIterationTime(programOnce());
}
BENCHMARK(BM_ProgramLoginWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// The two in turn; the time is the program's, the counters the medians of
// both (milliseconds) and their ratio, and where the program's time goes:
// until its splash shows, and from the splash going to the login window.
void BM_StartupPair(benchmark::State& state) {
    bareOnce();
    programOnce();
    std::vector<double> bare, program, toSplash, splashToLogin;
    for (auto _ : state) {
        bare.push_back(bareOnce());
        program.push_back(programOnce());
        toSplash.push_back(toFirstWindow);
        splashToLogin.push_back(afterSplash);
        state.SetIterationTime(program.back());
    }
    const double b = median(bare), p = median(program);
    state.counters["bare_ms"] = b * 1000;
    state.counters["program_ms"] = p * 1000;
    state.counters["ratio"] = p / b;
    state.counters["to_splash_ms"] = median(toSplash) * 1000;
    state.counters["splash_to_login_ms"] = median(splashToLogin) * 1000;
}
BENCHMARK(BM_StartupPair)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

} // namespace

BENCHMARK_MAIN();
