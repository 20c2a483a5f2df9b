/*
 * Loads a JSON object of strings into a sorted map and answers reads from that map alone. Changes
 * go through Persist, which rewrites the complete file. Opening clears leftover temporaries first
 * and then loads; a file that does not parse or has the wrong shape is renamed away. The
 * process-wide store is a shared pointer under its own mutex, which guards the pointer and not the
 * store's contents.
 */
#include "platform/storage/KeyValueStore.h"

#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/storage/DataDir.h"
#include "platform/storage/WholeFile.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

// Dumping the text is the check: the JSON serializer throws type_error on invalid UTF-8. Bad text
// let into the map would make later writes of the whole store fail too.
void RequireUtf8(std::string_view text, std::string_view what) {
    try {
        (void)Json(std::string(text)).dump();
    } catch (const Json::type_error&) {
        throw std::invalid_argument("key-value store: " + std::string(what) + " is not valid UTF-8");
    }
}

std::mutex g_defaultMutex;
std::shared_ptr<KeyValueStore> g_default;
}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    // A write the process was killed in leaves its temporary behind; the file itself is whole.
    if (const int stale = RemoveStaleTemporaries(file_); stale > 0)
        log::Debug("[KeyValueStore] removed " + std::to_string(stale) + " temporary files of an interrupted write");
    Load();
}

std::shared_ptr<KeyValueStore> KeyValueStore::Default() {
    const std::lock_guard lock(g_defaultMutex);
    // When the constructor throws, g_default stays null and the next call tries again.
    if (!g_default) g_default = std::make_shared<KeyValueStore>(DataDir() / kDefaultFileName);
    return g_default;
}

void KeyValueStore::SetDefault(std::shared_ptr<KeyValueStore> store) {
    const std::lock_guard lock(g_defaultMutex);
    g_default = std::move(store);
}

std::optional<std::string> KeyValueStore::GetString(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string KeyValueStore::GetString(std::string_view key, std::string fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    return it->second;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    RequireUtf8(key, "a key");
    RequireUtf8(value, "the value of \"" + std::string(key) + "\"");
    const auto it = values_.find(key);
    // An equal value costs no write, unless an earlier write failed and is still owed.
    if (it != values_.end() && it->second == value) return Persist(false);
    values_.insert_or_assign(std::string(key), std::string(value));
    Persist(true);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return Persist(false);
    values_.erase(it);
    Persist(true);
}

void KeyValueStore::DeleteAll() {
    const bool changed = !values_.empty();
    values_.clear();
    Persist(changed);
}

void KeyValueStore::Load() {
    const std::optional<std::string> text = ReadWholeFile(file_);
    if (!text) return;
    Json document;
    try {
        document = ParseJson(*text, file_.string());
    } catch (const JsonError& e) {
        return MoveAside(e.what());
    }
    if (!document.is_object())
        return MoveAside(file_.string() + ": expected a JSON object, got " + document.type_name());
    // Filled apart and moved into values_ once every entry has passed, so a damaged file
    // contributes no entries at all.
    std::map<std::string, std::string, std::less<>> values;
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string())
            return MoveAside(file_.string() + ": the value of \"" + key + "\" is " + value.type_name() +
                             ", not a string");
        values.emplace(key, value.get<std::string>());
    }
    values_ = std::move(values);
}

void KeyValueStore::MoveAside(std::string_view reason) {
    const fs::path aside = DamagedCopyPath(file_);
    std::error_code ec;
    // A failed rename must throw: with an empty store in use, the next write would replace the
    // damaged file.
    fs::rename(file_, aside, ec);
    if (ec)
        throw StorageError(std::string(reason) + "; cannot move it aside to " + aside.string() + ": " + ec.message());
    log::Warning(std::string(reason) + "; moved it to " + aside.string() + " and started an empty store in " +
                 file_.string());
}

void KeyValueStore::Persist(bool changed) {
    if (!changed && !unsaved_) return;
    // Set before the write, so it stays true when Write throws. If SetString("a", "1") fails, the
    // same call again arrives here with changed false, finds unsaved_ and writes.
    unsaved_ = true;
    Write();
    unsaved_ = false;
}

void KeyValueStore::Write() const {
    WriteFileAtomically(file_, Json(values_).dump(2) + "\n");
}

}  // namespace engine
