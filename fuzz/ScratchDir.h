#pragma once
// A directory of this process's own, for parsers that only read a file by
// path: each input is written to a file in it, and the directory is emptied
// before each run so that files moved aside do not pile up.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "support/ScratchEnvironment.h"

namespace gemfall::fuzz {

class InputFiles {
public:
    // Under $TMPDIR when set (scripts/fuzz.sh points it into the build tree).
    const std::filesystem::path& Path() const noexcept { return dir_.Path(); }

    // Writes `bytes` to `name` in the directory, after removing whatever the
    // last run left. A failed write is the harness's fault, not the parser's:
    // it stops the run rather than feed the parser a missing file.
    std::filesystem::path Write(std::string_view name, std::string_view bytes) const {
        for (const auto& entry : std::filesystem::directory_iterator(Path()))
            std::filesystem::remove_all(entry.path());
        const std::filesystem::path file = Path() / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "fuzz harness: cannot write %s\n", file.c_str());
            std::abort();
        }
        return file;
    }

private:
    testing_support::ScratchDir dir_;
};

// The one directory of this process's file inputs, made on first use.
inline const InputFiles& InputDir() {
    static const InputFiles files;
    return files;
}

}  // namespace gemfall::fuzz
