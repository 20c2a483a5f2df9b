#pragma once
// Whole-file reads and atomic writes (the key-value store, the desktop
// stand-ins' files), and where to keep a damaged file's copy. Failures throw
// StorageError naming the path and the system's reason.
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

// Removes the temporaries WriteFileAtomically leaves beside `file` when the
// process is killed mid-write ("<file>.tmp-XXXXXX"); anything else stays.
// Returns how many were removed. Call before the first write of a run.
int RemoveStaleTemporaries(const std::filesystem::path& file);

// A free path to keep a damaged copy of `file` under:
// "<file>.damaged-YYYYMMDD-HHMMSS<extension>" (UTC), with "-1", "-2" ...
// before the extension when copies from the same second exist.
std::filesystem::path DamagedCopyPath(const std::filesystem::path& file, std::string_view extension = {});

}  // namespace engine
