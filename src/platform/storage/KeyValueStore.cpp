#include "platform/storage/KeyValueStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/storage/DataDir.h"
#include "platform/time/Calendar.h"
#include "platform/time/WallClock.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const noexcept { return fd_; }
    // Closes now so the caller sees the error; 0 or errno.
    int Close() noexcept {
        const int result = ::close(std::exchange(fd_, -1));
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// The file's bytes, nullopt when it does not exist; other failures throw.
std::optional<std::string> ReadFile(const fs::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw StorageError("cannot read " + file.string() + ": " + Reason(errno));
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n == 0) return text;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw StorageError("cannot read " + file.string() + ": " + Reason(errno));
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// 0 or errno.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

std::string TimeStamp() {
    const CalendarDate d = CalendarFromFileTime(WallClock::NowUtcFileTime());
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return text;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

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
    Load();
}

std::shared_ptr<KeyValueStore> KeyValueStore::Default() {
    const std::lock_guard lock(g_defaultMutex);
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
    const std::optional<std::string> text = ReadFile(file_);
    if (!text) return;
    Json document;
    try {
        document = ParseJson(*text, file_.string());
    } catch (const JsonError& e) {
        return MoveAside(e.what());
    }
    if (!document.is_object())
        return MoveAside(file_.string() + ": expected a JSON object, got " + document.type_name());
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
    const std::string base = file_.string() + ".damaged-" + TimeStamp();
    fs::path aside = base;
    for (int n = 1; Exists(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec)
        throw StorageError(std::string(reason) + "; cannot move it aside to " + aside.string() + ": " + ec.message());
    log::Warning(std::string(reason) + "; moved it to " + aside.string() + " and started an empty store in " +
                 file_.string());
}

void KeyValueStore::Persist(bool changed) {
    if (!changed && !unsaved_) return;
    unsaved_ = true;
    Write();
    unsaved_ = false;
}

void KeyValueStore::Write() const {
    const auto fail = [this](const std::string& reason) {
        return StorageError("cannot write " + file_.string() + ": " + reason);
    };
    const fs::path dir = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw fail("cannot create " + dir.string() + ": " + ec.message());

    const std::string text = Json(values_).dump(2) + "\n";
    std::string tempName = (dir / (file_.filename().string() + ".tmp-XXXXXX")).string();
    FileDescriptor fd(::mkstemp(tempName.data()));
    if (fd.Get() < 0) throw fail("cannot create a temporary file in " + dir.string() + ": " + Reason(errno));

    // The rename publishes the new text only once it is on the disk, so a crash
    // leaves either the old file or the new one, never a torn one.
    int error = WriteAll(fd.Get(), text);
    if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
    if (const int closeError = fd.Close(); error == 0) error = closeError;
    if (error == 0 && ::rename(tempName.c_str(), file_.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(tempName.c_str());
        throw fail(Reason(error));
    }
    // Makes the rename itself durable. Some file systems cannot sync a
    // directory; the data is already in place, so a failure here is ignored.
    FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.Get() >= 0) (void)::fsync(dirFd.Get());
}

}  // namespace engine
