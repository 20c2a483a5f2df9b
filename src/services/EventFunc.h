#pragma once
// A bus handler: one operation of one receiver, called with the emission's
// argument map (nullptr when the event carries none). Handlers compare equal
// when they name the same member function of the same receiver, so the value
// passed to Off may be made afresh.
#include <any>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/async/Error.h"
#include "platform/core/Object.h"

namespace gemfall {

using EventArgs = std::map<std::string, std::any>;

class EventFunc {
public:
    // `receiver->*method`. A receiver that is an engine object is held weakly:
    // once it is destroyed (or its memory is gone) the handler is skipped.
    template <class R, class C>
        requires std::is_base_of_v<C, R>
    static EventFunc Of(R* receiver, void (C::*method)(EventArgs*)) {
        return Make<C>(receiver, method);
    }
    template <class R, class C>
        requires std::is_base_of_v<C, R>
    static EventFunc Of(const R* receiver, void (C::*method)(EventArgs*) const) {
        return Make<const C>(receiver, method);
    }
    // Any callable, identified by `key` alone (two handlers with the same key
    // are equal whatever they call).
    static EventFunc Keyed(const void* key, std::function<void(EventArgs*)> fn);

    void operator()(EventArgs* args) const { call_(args); }

    friend bool operator==(const EventFunc& a, const EventFunc& b) noexcept {
        return a.receiver_ == b.receiver_ && a.methodType_ == b.methodType_ && a.methodBytes_ == b.methodBytes_;
    }

private:
    // Member-function pointers are two words on the Itanium ABI; room for more.
    static constexpr size_t kMethodBytes = 4 * sizeof(void*);
    struct KeyedTag {};

    EventFunc(const void* receiver, std::type_index methodType, std::function<void(EventArgs*)> call)
        : receiver_(receiver), methodType_(methodType), call_(std::move(call)) {}

    // C is the method's class, const-qualified for const methods.
    template <class C, class R, class M>
    static EventFunc Make(R* receiver, M method) {
        static_assert(sizeof(M) <= kMethodBytes);
        if (!receiver) throw engine::MissingArgumentError("receiver");
        // The address of the subobject that owns the method, so the identity
        // does not depend on which derived pointer the caller happened to hold.
        C* self = receiver;
        std::function<void(EventArgs*)> call;
        if constexpr (std::is_base_of_v<engine::Object, std::remove_const_t<R>>) {
            auto weak = receiver->weak_from_this();
            if (!weak.expired()) {
                call = [weak = std::move(weak), self, method](EventArgs* args) {
                    const auto alive = weak.lock();
                    if (alive && alive->IsAlive()) (self->*method)(args);
                };
            }
        }
        // Not shared-owned: the receiver must unsubscribe before it goes away.
        if (!call) call = [self, method](EventArgs* args) { (self->*method)(args); };
        EventFunc f(static_cast<const void*>(self), std::type_index(typeid(M)), std::move(call));
        std::memcpy(f.methodBytes_.data(), &method, sizeof(M));
        return f;
    }
    const void* receiver_;  // identity only, for equality; the call reaches the receiver (weakly if an object)
    std::type_index methodType_;
    std::array<std::byte, kMethodBytes> methodBytes_{};
    std::function<void(EventArgs*)> call_;
};

}  // namespace gemfall
