#pragma once
// Runs of the real main scene over the shipped assets, with a scratch folder
// for the files a run writes (scripts, dumps, pictures).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScratchEnvironment.h"
#include "platform/app/Screen.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/util/Json.h"

namespace gemfall::testing {

class MainSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefab::ClearCache();
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
    }
    void TearDown() override {
        engine::Prefab::ClearCache();
        engine::Screen::Reset();
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const auto p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }
    static engine::Json Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        return engine::Json::parse(in);
    }

    testing_support::ScratchDir scratch_;
    const std::filesystem::path& dir_ = scratch_.Path();
};

}  // namespace gemfall::testing
