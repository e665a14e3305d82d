// A small stand-in for libFuzzer's driver, so the fuzz targets build with
// the tree's own compiler and run as tests: every seed file is tried, then
// a bounded number of inputs made from the seeds by byte mutations. The
// mutations come from a fixed seed, so a run tries the same inputs on every
// machine; a run stops early only at its time limit. A fault ends the
// process (a sanitizer report, an escaped exception, a crash) with the
// input that caused it written beside the build as crash-<target>, as is
// the input of any undefined-behaviour report.
//
//   target [-runs=N] [-max_total_time=S] [-seed=N] seed-file-or-folder...
//
// fuzz/build.sh builds the same targets against libFuzzer itself for long
// runs by hand; this driver is for the bounded run in the tests.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Present only in a sanitizer build: its report ends the process without
// the exit handlers.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));
// What the undefined-behaviour sanitizer calls before each report.
extern "C" void __ubsan_on_report();

namespace {

constexpr size_t kMaxInput = 64 * 1024;

struct Rng {
    uint64_t s;
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    size_t below(size_t n) { return n ? size_t(next() % n) : 0; }
};

std::string g_current;
std::string g_crashFile;

// Keeps the input that is being tried, so a crash leaves it behind.
void remember(const std::string& input) { g_current = input; }

void saveCrash() {
    if (g_crashFile.empty()) return;
    std::ofstream(g_crashFile, std::ios::binary | std::ios::trunc) << g_current;
}

void run(const std::string& input) {
    remember(input);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Numbers that sizes, counts and references go wrong at.
const char* const kNumbers[] = {"0",          "-1",         "1",        "255",        "65535",     "65536",
                                "2147483647", "2147483648", "4294967295", "4294967296", "1048576", "1048577",
                                "16384",      "16385",      "99999999999999999999", "400000000"};
const uint32_t kWords[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu,
                           185000000};

void mutate(std::string& b, Rng& rng, const std::vector<std::string>& seeds) {
    switch (rng.below(9)) {
    case 0: // flip a bit
        if (!b.empty()) b[rng.below(b.size())] ^= char(1u << rng.below(8));
        break;
    case 1: // a byte that parsers care about
        if (!b.empty()) {
            static const char special[] = {0, char(0xFF), '<', '>', '"', '/', '=', ':', '9', 'Z', ' '};
            b[rng.below(b.size())] = special[rng.below(sizeof special)];
        }
        break;
    case 2: { // insert a few bytes
        std::string ins(1 + rng.below(8), '\0');
        for (char& c : ins) c = char(rng.next());
        b.insert(rng.below(b.size() + 1), ins);
        break;
    }
    case 3: // erase a stretch
        if (!b.empty()) {
            const size_t at = rng.below(b.size());
            b.erase(at, 1 + rng.below(std::min<size_t>(64, b.size() - at)));
        }
        break;
    case 4: // copy a stretch elsewhere
        if (!b.empty()) {
            const size_t from = rng.below(b.size());
            const std::string piece = b.substr(from, 1 + rng.below(std::min<size_t>(128, b.size() - from)));
            b.insert(rng.below(b.size() + 1), piece);
        }
        break;
    case 5: { // a run of digits becomes a number that sizes go wrong at
        if (b.empty()) break;
        size_t at = rng.below(b.size());
        while (at < b.size() && !(b[at] >= '0' && b[at] <= '9')) ++at;
        if (at == b.size()) break;
        size_t end = at;
        while (end < b.size() && b[end] >= '0' && b[end] <= '9') ++end;
        b.replace(at, end - at, kNumbers[rng.below(std::size(kNumbers))]);
        break;
    }
    case 6: // a little-endian word that sizes go wrong at
        if (b.size() >= 4) {
            const uint32_t w = kWords[rng.below(std::size(kWords))];
            const size_t at = rng.below(b.size() - 3);
            for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(w >> (8 * i));
        }
        break;
    case 7: // cut short
        if (!b.empty()) b.resize(rng.below(b.size()));
        break;
    default: { // splice with another seed
        const std::string& other = seeds[rng.below(seeds.size())];
        if (other.empty()) break;
        const size_t from = rng.below(other.size());
        b.insert(rng.below(b.size() + 1), other.substr(from, 1 + rng.below(other.size() - from)));
        break;
    }
    }
    if (b.size() > kMaxInput) b.resize(kMaxInput);
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

// The undefined-behaviour sanitizer stops the process as it reports,
// without the exit handlers and, beside the address sanitizer, without the
// death callback, whose runtime is another's: the input is kept as the
// report begins.
extern "C" void __ubsan_on_report() { saveCrash(); }

int main(int argc, char** argv) {
    long runs = 1000, seconds = 60;
    uint64_t seed = 20251212;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-runs=", 0) == 0)
            runs = std::atol(a.c_str() + 6);
        else if (a.rfind("-max_total_time=", 0) == 0)
            seconds = std::atol(a.c_str() + 16);
        else if (a.rfind("-seed=", 0) == 0)
            seed = std::strtoull(a.c_str() + 6, nullptr, 10);
        else if (std::filesystem::is_directory(a)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(a))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) seeds.push_back(readFile(f));
        } else if (std::filesystem::is_regular_file(a)) {
            seeds.push_back(readFile(a));
        }
    }
    if (seeds.empty()) seeds.emplace_back();
    g_crashFile = "crash-" + std::filesystem::path(argv[0]).filename().string();
    std::atexit(saveCrash);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(saveCrash);
    std::set_terminate([] {
        saveCrash();
        std::abort();
    });
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, [](int s) {
            saveCrash();
            std::signal(s, SIG_DFL);
            std::raise(s);
        });

    const auto start = std::chrono::steady_clock::now();
    for (const std::string& s : seeds) run(s);
    Rng rng{seed | 1};
    long done = 0;
    for (; done < runs; ++done) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) break;
        std::string input = seeds[rng.below(seeds.size())];
        const size_t steps = 1 + rng.below(4);
        for (size_t i = 0; i < steps; ++i) mutate(input, rng, seeds);
        run(input);
    }
    g_crashFile.clear();
    std::cout << seeds.size() << " seeds and " << done << " mutated inputs, no fault\n";
    return 0;
}
