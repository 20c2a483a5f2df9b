#pragma once
// The few C++20 library pieces the web build's standard library (libc++ 13)
// lacks, in one place: coroutine types (only <experimental/coroutine>
// there), floating-point from_chars and make_unique_for_overwrite. With a
// complete library each one is the standard's own.
#include <charconv>
#include <memory>
#include <string_view>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif

namespace engine {

namespace detail {
// from_chars for a float or a double on the C library: the same grammar (no
// leading blank or '+', no hex prefix) and the same errors.
std::from_chars_result FromCharsFallback(const char* first, const char* last, double& value);
std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value);
}  // namespace detail

// std::from_chars for integers, floats and doubles.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        static_assert(std::is_same_v<T, double> || std::is_same_v<T, float>, "float or double");
#if defined(__cpp_lib_to_chars)
        return std::from_chars(first, last, value);
#else
        return detail::FromCharsFallback(first, last, value);
#endif
    } else {
        return std::from_chars(first, last, value);
    }
}

// An array whose elements are left for the caller to write.
template <class T>
    requires std::is_unbounded_array_v<T>
std::unique_ptr<T> MakeUniqueForOverwrite(std::size_t n) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<T>(n);
#else
    return std::unique_ptr<T>(new std::remove_extent_t<T>[n]);
#endif
}

}  // namespace engine
