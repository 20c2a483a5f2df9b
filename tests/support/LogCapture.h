#pragma once
// Collects the debug lines written while it exists (tests only).
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Log.h"

namespace testing_support {

class LogCapture {
public:
    LogCapture()
        : previous_(engine::log::SetSink([this](engine::log::Level level, std::string_view text) {
              if (level == engine::log::Level::Debug) lines.emplace_back(text);
          })) {}
    ~LogCapture() { engine::log::SetSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that contain `needle`.
    int Count(std::string_view needle) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(needle) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    engine::log::Sink previous_;
};

}  // namespace testing_support
