#pragma once
// The one log sink of the tests: every line written while it exists, with its
// level; `lines` holds the debug lines, which most tests look at.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/util/Log.h"

namespace testing_support {

class LogCapture {
public:
    LogCapture()
        : previous_(engine::log::SetSink([this](engine::log::Level level, std::string_view text) {
              all.emplace_back(level, std::string(text));
              if (level == engine::log::Level::Debug) lines.emplace_back(text);
          })) {}
    ~LogCapture() { engine::log::SetSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Debug lines that contain `needle`.
    int Count(std::string_view needle) const { return Count(engine::log::Level::Debug, needle); }
    // Lines of `level` that contain `needle`.
    int Count(engine::log::Level level, std::string_view needle) const {
        int n = 0;
        for (const auto& [l, text] : all) n += l == level && text.find(needle) != std::string::npos;
        return n;
    }
    int Warnings() const {
        int n = 0;
        for (const auto& [l, text] : all) n += l == engine::log::Level::Warning;
        return n;
    }
    // The texts of the lines of `level`.
    std::vector<std::string> Of(engine::log::Level level) const {
        std::vector<std::string> out;
        for (const auto& [l, text] : all)
            if (l == level) out.push_back(text);
        return out;
    }
    // The text of every line, whatever its level.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& [l, text] : all) out.push_back(text);
        return out;
    }

    std::vector<std::pair<engine::log::Level, std::string>> all;
    std::vector<std::string> lines;

private:
    engine::log::Sink previous_;
};

}  // namespace testing_support
