// The designer opens maximised, and the steps of these tests press on the
// page where a screen of the X lane's size (1280 x 1024) shows it; Qt's
// offscreen platform would give an 800 x 600 screen, on which much of the
// page lies out of sight. Before the application starts, an offscreen run
// is given a screen of that size.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string configFile;

const bool screenSet = [] {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool offscreen = platform ? std::string(platform) == "offscreen" : !std::getenv("DISPLAY");
    if (!offscreen) return false;
    const std::string& file = configFile =
        "/tmp/report-designer-screen-" + std::to_string(::getpid()) + ".json";
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    std::fputs("{\"screens\": [{\"name\": \"offscreen\", \"x\": 0, \"y\": 0, \"width\": 1280, \"height\": 1024, "
               "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
               f);
    std::fclose(f);
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).c_str(), 1);
    std::atexit([] { std::remove(configFile.c_str()); });
    return true;
}();

} // namespace
