#pragma once
// Whole-file reads and atomic writes (the key-value store, the desktop
// stand-ins' files). Failures throw StorageError naming the path and the
// system's reason.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The file's bytes; nullopt when it does not exist.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Replaces the file with `text` so that a crash leaves the old file or the
// new one, never a torn one (temporary file, fsync, rename); creates the
// directory when needed.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view text);

}  // namespace engine
