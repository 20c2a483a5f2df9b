#pragma once
// A drawing resource that cannot be made: a window, a renderer, a texture.
#include <stdexcept>

namespace engine {

class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
