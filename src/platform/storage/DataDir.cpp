/*
 * Resolves the directory for the player's data. An override kept behind a mutex wins; without one
 * the environment is read on each call, so nothing computed is cached.
 */
#include "platform/storage/DataDir.h"

#include <cstdlib>
#include <mutex>

#include "platform/storage/StorageError.h"

namespace engine {

namespace {
constexpr const char* kAppDirName = "gemfall";

std::mutex g_mutex;
std::filesystem::path g_dataDir;

// An unset variable and an empty one both give an empty path, which is also not absolute, so
// callers need no separate test.
std::filesystem::path EnvPath(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}
}  // namespace

std::filesystem::path DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const auto xdg = EnvPath("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / kAppDirName;
    const auto home = EnvPath("HOME");
    if (home.empty())
        throw StorageError(
            "cannot find a data directory: HOME is not set and XDG_DATA_HOME is not an absolute path; "
            "pass --data-dir DIR");
    return home / ".local" / "share" / kAppDirName;
}

std::filesystem::path DataDir() {
    {
        const std::lock_guard lock(g_mutex);
        // The copy is made while the lock is held.
        if (!g_dataDir.empty()) return g_dataDir;
    }
    return DefaultDataDir();
}

void SetDataDir(std::filesystem::path dir) {
    const std::lock_guard lock(g_mutex);
    g_dataDir = std::move(dir);
}

}  // namespace engine
