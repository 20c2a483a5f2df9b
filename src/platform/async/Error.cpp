/*
 * Turns a held exception into text by rethrowing and catching it, since an exception_ptr gives no
 * direct access to its object.
 */
#include "platform/async/Error.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {

namespace {
std::string Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free; on failure the raw name is
    // used.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}
}  // namespace

std::string Error::Message() const {
    if (!p_) return {};
    try {
        std::rethrow_exception(p_);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

std::string Error::FullText() const {
    if (!p_) return {};
    try {
        std::rethrow_exception(p_);
    } catch (const std::exception& e) {
        // typeid of the reference gives the thrown object's dynamic type, not std::exception.
        return Demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace engine
