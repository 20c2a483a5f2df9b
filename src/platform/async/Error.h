#pragma once
// The error object of completion callbacks and tasks: a shared handle to a
// thrown exception, empty on success. Two copies of one error compare equal.
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

class Error {
public:
    Error() noexcept = default;
    explicit Error(std::exception_ptr p) noexcept : p_(std::move(p)) {}
    template <class E>
        requires std::is_base_of_v<std::exception, std::decay_t<E>>
    static Error From(E&& e) {
        return Error(std::make_exception_ptr(std::forward<E>(e)));
    }
    static Error Current() noexcept { return Error(std::current_exception()); }

    explicit operator bool() const noexcept { return static_cast<bool>(p_); }
    const std::exception_ptr& Ptr() const noexcept { return p_; }
    [[noreturn]] void Rethrow() const { std::rethrow_exception(p_); }

    // what() of the exception ("" when empty).
    std::string Message() const;
    // The error's type name and message, as a debug line shows it.
    std::string FullText() const;
    // The exception as E when it is one.
    template <class E>
    const E* As() const noexcept {
        if (!p_) return nullptr;
        try {
            std::rethrow_exception(p_);
        } catch (const E& e) {
            return &e;  // the exception object lives as long as p_
        } catch (...) {
            return nullptr;
        }
    }

    friend bool operator==(const Error& a, const Error& b) noexcept { return a.p_ == b.p_; }

private:
    std::exception_ptr p_;
};

// A required argument was absent; names the argument.
class MissingArgumentError : public std::invalid_argument {
public:
    explicit MissingArgumentError(std::string paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          param_(std::move(paramName)) {}
    const std::string& ParamName() const noexcept { return param_; }

private:
    std::string param_;
};

// An operation that is not valid in the object's current state.
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace engine
