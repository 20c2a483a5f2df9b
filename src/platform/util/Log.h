#pragma once
// The engine's log sinks. Debug lines are discarded unless a sink is routed
// (GEMFALL_LOG=1 or the --log flag send them to standard error); errors and
// warnings always reach standard error unless a test captures them.
#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Warning, Error };
using Sink = std::function<void(Level, std::string_view)>;

void Debug(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

// Debug lines go to standard error when on.
void SetDebugToStderr(bool on);
bool DebugToStderr();
// Replaces every destination (tests); an empty sink restores the defaults.
// Returns the previous sink.
Sink SetSink(Sink sink);
// Reads GEMFALL_LOG from the environment.
void ConfigureFromEnvironment();

}  // namespace engine::log
