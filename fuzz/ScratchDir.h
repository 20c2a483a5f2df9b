#pragma once
// A directory of this process's own, for parsers that only read a file by
// path: each input is written to a file in it, and the directory is emptied
// after each run so that files moved aside do not pile up.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace gemfall::fuzz {

class ScratchDir {
public:
    // Under $TMPDIR when set (scripts/fuzz.sh points it into the build tree).
    ScratchDir() : path_(std::filesystem::temp_directory_path() / ("gemfall-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    const std::filesystem::path& Path() const noexcept { return path_; }

    // Writes `bytes` to `name` in the directory, after removing whatever the
    // last run left. A failed write is the harness's fault, not the parser's:
    // it stops the run rather than feed the parser a missing file.
    std::filesystem::path Write(std::string_view name, std::string_view bytes) const {
        Clear();
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "fuzz harness: cannot write %s\n", file.c_str());
            std::abort();
        }
        return file;
    }

    void Clear() const {
        for (const auto& entry : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(entry.path());
    }

private:
    std::filesystem::path path_;
};

// The one directory of this process's file inputs, made on first use.
inline const ScratchDir& InputDir() {
    static const ScratchDir dir;
    return dir;
}

}  // namespace gemfall::fuzz
