/*
 * Both classes change state outside the test object in its lifetime and undo it in the destructor,
 * so a test that leaves early through a failed ASSERT still cleans up.
 */
#pragma once
// Test helpers: an environment variable changed for one scope, and a fresh
// directory removed with everything in it at the end of the scope.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

class ScopedEnvVar {
public:
    explicit ScopedEnvVar(std::string name) : name_(std::move(name)) {
        // Copies the text, as a later setenv may invalidate the pointer. An unset variable leaves
        // old_ empty, which the destructor answers with unsetenv, not an empty value.
        if (const char* v = std::getenv(name_.c_str())) old_ = v;
    }
    ScopedEnvVar(const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;
    ~ScopedEnvVar() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    void Set(const std::string& value) { ::setenv(name_.c_str(), value.c_str(), 1); }
    void Unset() { ::unsetenv(name_.c_str()); }

private:
    std::string name_;
    std::optional<std::string> old_;
};

class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> count{0};
        // The process id keeps parallel test processes apart and the counter keeps directories
        // within one process apart.
        path_ = std::filesystem::temp_directory_path() /
                ("gemfall-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        // An earlier process with the same id may have left this name behind.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
