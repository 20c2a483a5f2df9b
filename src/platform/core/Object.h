#pragma once
// Reference-counted scene objects with "fake null": a destroyed object
// compares equal to none everywhere, while its memory lives on for as long
// as anything still holds a strong reference to it.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once the object has been destroyed.
    bool IsAlive() const noexcept { return alive_; }
    // Destructions so far, of any object: a cached "alive" stays true while this is unchanged.
    static std::uint64_t DestroyedCount() noexcept { return destroyedCount_; }

protected:
    Object() = default;
    void MarkDestroyed() noexcept {
        alive_ = false;
        ++destroyedCount_;
    }

private:
    bool alive_ = true;
    static inline std::uint64_t destroyedCount_ = 0;  // main thread only, like the scene
};

// A strong handle. Testing it (`if (ref)`, `ref == nullptr`) sees a destroyed
// object as absent; `->` still reaches the object's memory, which stays valid.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(std::shared_ptr<T> p) noexcept : p_(std::move(p)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) noexcept : p_(other.Shared()) {}

    explicit operator bool() const noexcept { return p_ && p_->IsAlive(); }
    T* operator->() const noexcept { return p_.get(); }
    T& operator*() const noexcept { return *p_; }
    // The raw pointer, dead or alive; never owning.
    T* Get() const noexcept { return p_.get(); }
    const std::shared_ptr<T>& Shared() const noexcept { return p_; }
    void Reset() noexcept { p_.reset(); }

    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return !a; }
    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
        const bool aNone = !a;
        const bool bNone = !b;
        if (aNone || bNone) return aNone && bNone;
        return static_cast<const Object*>(a.Get()) == static_cast<const Object*>(b.Get());
    }

private:
    std::shared_ptr<T> p_;
};

// A handle that does not keep its object alive.
template <class T>
class WeakRef {
public:
    WeakRef() noexcept = default;
    WeakRef(std::nullptr_t) noexcept {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    WeakRef(const Ref<U>& r) noexcept : p_(std::shared_ptr<T>(r.Shared())) {}

    Ref<T> Lock() const noexcept { return Ref<T>(p_.lock()); }
    explicit operator bool() const noexcept { return static_cast<bool>(Lock()); }

private:
    std::weak_ptr<T> p_;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) noexcept {
    return Ref<T>(std::dynamic_pointer_cast<T>(r.Shared()));
}

// A strong handle to an object from inside one of its own members.
template <class T>
Ref<T> SelfRef(T* self) {
    return Ref<T>(std::static_pointer_cast<T>(self->shared_from_this()));
}

}  // namespace engine
