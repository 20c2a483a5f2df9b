#pragma once
// A conversion to a type whose width differs between platforms (std::time_t and
// std::size_t are 32 bits in the browser, 64 on the desktop). Where both types
// are the same, a plain static_cast is a cast to its own type, which the
// warnings flag; in a template it is not.
namespace engine {

template <class To, class From>
constexpr To PlatformCast(From value) noexcept {
    return static_cast<To>(value);
}

}  // namespace engine
