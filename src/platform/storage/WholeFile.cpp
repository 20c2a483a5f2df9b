/*
 * Reads and replaces whole files through POSIX calls and turns their errno into StorageError. New
 * text goes to a temporary in the target's directory, is synced and closed, and is then renamed
 * over the target, so a failure before the rename leaves the old file in place.
 * RemoveStaleTemporaries finds leftovers by the name pattern the write uses, so the two must
 * change together. DamagedCopyPath picks a name and leaves the move to its caller.
 */
#include "platform/storage/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include "platform/storage/StorageError.h"
#include "platform/time/Calendar.h"
#include "platform/time/WallClock.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// In a browser the data directory is IndexedDB behind an in-memory file
// system: a write is kept once it is copied there. The page's script copies,
// one copy at a time, another after it when writes came meanwhile.
EM_JS(void, PersistToIndexedDb, (), {
    if (Module.gemfallPersist) Module.gemfallPersist();
});
#endif

namespace engine {

namespace {
namespace fs = std::filesystem;

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Owns one descriptor and closes it on scope exit, also when an exception passes; a negative value
// means none. Copies are deleted because two owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const noexcept { return fd_; }
    // 0 or errno.
    int Close() noexcept { return ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno; }

private:
    int fd_;
};

// 0 or errno.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may take fewer bytes than asked: of 10 bytes with n = 4, the last 6 go in the next
        // round.
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}
}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        // ENOENT alone counts as missing. A file that exists but cannot be opened throws, so it is
        // not taken for an empty one.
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

void WriteFileAtomically(const fs::path& file, std::string_view text) {
    const auto fail = [&file](const std::string& reason) {
        return StorageError("cannot write " + file.string() + ": " + reason);
    };
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw fail("cannot create " + dir.string() + ": " + ec.message());

    // The temporary shares the target's directory because rename cannot cross file systems.
    // mkstemp fills in the X's in place, so tempName then holds the real name for rename and
    // unlink.
    std::string tempName = (dir / (file.filename().string() + ".tmp-XXXXXX")).string();
    FileDescriptor fd(::mkstemp(tempName.data()));
    if (fd.Get() < 0) throw fail("cannot create a temporary file in " + dir.string() + ": " + Reason(errno));
    // error keeps the first failure and later steps are skipped, except the close, which runs
    // either way.
    int error = WriteAll(fd.Get(), text);
    // The contents must reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
    if (const int closeError = fd.Close(); error == 0) error = closeError;
    if (error == 0 && ::rename(tempName.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(tempName.c_str());
        throw fail(Reason(error));
    }
#ifdef __EMSCRIPTEN__
    PersistToIndexedDb();
#else
    // Makes the rename itself durable where the file system can sync a directory.
    FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is already in place, so a failed sync here does not fail the write.
    if (dirFd.Get() >= 0) (void)::fsync(dirFd.Get());
#endif
}

int RemoveStaleTemporaries(const fs::path& file) {
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = file.filename().string() + ".tmp-";
    constexpr std::size_t kSuffix = 6;  // mkstemp's XXXXXX
    std::error_code ec;
    int removed = 0;
    // A directory that is missing or cannot be listed ends the loop without an exception.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For "prefs.json" the prefix has 15 characters, so a name must have exactly 21 to pass.
        if (name.size() != prefix.size() + kSuffix || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code removeError;
        if (it->is_regular_file(removeError) && fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

std::filesystem::path DamagedCopyPath(const std::filesystem::path& file, std::string_view extension) {
    const CalendarDate d = CalendarFromFileTime(WallClock::NowUtcFileTime());
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    const std::string base = file.string() + ".damaged-" + stamp;
    const std::string ext(extension);
    const auto taken = [](const fs::path& p) {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as taken.
        return fs::exists(fs::symlink_status(p, ec));
    };
    fs::path aside = base + ext;
    // Two damaged loads within one second must not overwrite each other.
    for (int n = 1; taken(aside); ++n) aside = base + "-" + std::to_string(n) + ext;
    return aside;
}

}  // namespace engine
