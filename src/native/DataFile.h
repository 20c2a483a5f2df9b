#pragma once
// Whole-file reads and atomic writes for the desktop stand-ins' files in the
// data directory. Failures throw engine::StorageError naming the path and the
// system's reason.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gemfall {

// The file's bytes; nullopt when it does not exist.
std::optional<std::string> ReadDataFile(const std::filesystem::path& file);

// Replaces the file with `text` so that a crash leaves the old file or the
// new one, never a torn one (temporary file, fsync, rename); creates the
// directory when needed.
void WriteDataFileAtomically(const std::filesystem::path& file, std::string_view text);

}  // namespace gemfall
