/*
 * Hands each line to one routed sink or, when there is none, writes it to standard error with a
 * prefix for its level.
 */
#include "platform/util/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::log {

namespace {
bool g_debugToStderr = false;
Sink g_sink;

void Write(Level level, std::string_view text) {
    // The sink is asked first, so it gets debug lines even while the debug switch is off.
    if (g_sink) {
        g_sink(level, text);
        return;
    }
    if (level == Level::Debug && !g_debugToStderr) return;
    const char* tag = level == Level::Debug ? "" : level == Level::Warning ? "warning: " : "error: ";
    // The view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
}
}  // namespace

void Debug(std::string_view text) { Write(Level::Debug, text); }
void Warning(std::string_view text) { Write(Level::Warning, text); }
void Error(std::string_view text) { Write(Level::Error, text); }

void SetDebugToStderr(bool on) { g_debugToStderr = on; }
bool DebugToStderr() { return g_debugToStderr; }

Sink SetSink(Sink sink) {
    Sink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

void ConfigureFromEnvironment() {
    const char* v = std::getenv("GEMFALL_LOG");
    if (v && *v && std::string(v) != "0") g_debugToStderr = true;
}

}  // namespace engine::log
