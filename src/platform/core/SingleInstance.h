#pragma once
// Single instances of scene components: `Instance()` is the component from
// the moment it is created (before its Awake) until it is destroyed (after
// its OnDestroy). A destroyed instance reads as none.
//
//   class Game : public engine::SingleInstance<Game> { ... };
//   class UIPanelInGame : public engine::SingleInstance<UIPanelInGame, UIPanel> { ... };
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

template <class T, class Base = Component>
class SingleInstance : public Base {
public:
    static Ref<T> Instance() noexcept { return instance_; }

protected:
    using Base::Base;
    void OnLifecycle(bool created) override {
        Base::OnLifecycle(created);
        if (created)
            instance_ = SelfRef(static_cast<T*>(this));
        else if (instance_.Get() == static_cast<T*>(this))
            instance_.Reset();
    }

private:
    static inline Ref<T> instance_;
};

}  // namespace engine
