#pragma once
// The one registered implementation of an interface that a lower layer
// declares and a higher one implements (the HUD for the board, the panel host
// for the game flow, ...). The implementation registers while it is live and
// unregisters, at the latest, when it is destroyed; the lower layer asks
// Current() each time and carries on without one.
//
//   class PanelHost : public engine::Registered<PanelHost> { public: virtual void Open(...) = 0; };
//   class UIRoot : ..., public PanelHost { ... Register(); ... Unregister(); };
namespace engine {

template <class Interface>
class Registered {
public:
    // The registered implementation, or none.
    static Interface* Current() noexcept { return current_; }

protected:
    Registered() = default;
    ~Registered() { Unregister(); }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

    void Register() noexcept { current_ = static_cast<Interface*>(this); }
    // Only the registered one unregisters: a second implementation closing leaves the first in place.
    void Unregister() noexcept {
        if (current_ == static_cast<Interface*>(this)) current_ = nullptr;
    }

private:
    static inline Interface* current_ = nullptr;
};

}  // namespace engine
