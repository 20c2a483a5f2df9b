/*
 * On awakening, switches the Image on the same node to sliced drawing; a node without an Image is
 * left unchanged.
 */
#include "ui/SlicedImage.h"

#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"

namespace gemfall {

void SlicedImage::Reflect(engine::TypeBuilder<SlicedImage>&) {}
GEMFALL_REGISTER_COMPONENT(SlicedImage)

void SlicedImage::Awake() {
    if (const auto image = GetComponent<engine::Image>()) image->type = engine::Image::Type::Sliced;
}

}  // namespace gemfall
