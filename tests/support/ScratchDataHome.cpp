// Every test process keeps its saves out of the player's data directory:
// XDG_DATA_HOME points at a scratch folder for the whole run, so a test that
// runs the real scene and saves (or forgets to set a data directory) writes
// there, and the folder goes with the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ScratchDataHome final : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("gemfall-test-home-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

// gtest owns registered environments.
[[maybe_unused]] ::testing::Environment* const kScratchHome =
    ::testing::AddGlobalTestEnvironment(new ScratchDataHome);

}  // namespace
