#pragma once
// One persistent text value per key, kept as one JSON object in a file.
//
// Opening reads the file at once: a missing file is an empty store; a damaged
// one (not JSON, not an object, a value that is not a string) is renamed to
// "<file>.damaged-YYYYMMDD-HHMMSS" (UTC), a warning is logged and the store
// starts empty, so nothing is overwritten silently. Every change is written
// at once and atomically (temporary file, fsync, rename); temporaries that a
// killed write left beside the file are removed on opening. Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/StorageError.h"

namespace engine {

class KeyValueStore {
public:
    static constexpr std::string_view kDefaultFileName = "prefs.json";

    // Throws StorageError when the file exists but cannot be read, or is
    // damaged and cannot be moved aside.
    explicit KeyValueStore(std::filesystem::path file);

    // The process-wide store; opens kDefaultFileName in DataDir() on first use
    // when none was set. Throws StorageError as the constructor does.
    static std::shared_ptr<KeyValueStore> Default();
    // Replaces the process-wide store (the app from --data-dir, tests with a
    // scratch one); nullptr makes the next Default() open the default file.
    static void SetDefault(std::shared_ptr<KeyValueStore> store);

    std::optional<std::string> GetString(std::string_view key) const;
    std::string GetString(std::string_view key, std::string fallback) const;
    bool HasKey(std::string_view key) const;

    // The changers write the whole store before they return. When the write
    // fails they throw StorageError, and the change stays in memory for the
    // next write to carry. Keys and values must be valid UTF-8
    // (std::invalid_argument otherwise, nothing changed).
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::filesystem::path& Path() const noexcept { return file_; }

private:
    void Load();
    void MoveAside(std::string_view reason);
    // Writes when something changed or an earlier write failed.
    void Persist(bool changed);
    void Write() const;

    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> values_;
    bool unsaved_ = false;
};

}  // namespace engine
