// The designer keeps its settings; ctest runs the tests side by side (and
// the whole program again on a real display), so each test of each process
// gets a settings file of its own, empty at its start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "Registry.h"

namespace {

class OwnSettings : public ::testing::EmptyTestEventListener {
    std::string path_;
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::string name = std::string(info.test_suite_name()) + "." + info.name();
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::string(BUILD_DIR) + "/test-output/designer-settings-" + name + "-" +
                std::to_string(::getpid()) + ".ini";
        std::remove(path_.c_str());
        SetRegistryFileForTesting(path_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        SetRegistryFileForTesting("");
        std::remove(path_.c_str());
    }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnSettings);
    return true;
}();

} // namespace
