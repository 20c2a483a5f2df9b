#pragma once
// Something on a canvas node that can keep the node's subtree off screen for a
// while without deactivating it: the subtree stays awake, laid out and hit by
// pointers as usual, it is only drawn at no opacity. The canvas pass finds it
// with a dynamic_cast, as it finds canvas groups, and asks it only while its
// component is enabled.
namespace engine {

class DrawGate {
public:
    virtual ~DrawGate() = default;
    virtual bool HoldsBackDrawing() const = 0;
};

}  // namespace engine
