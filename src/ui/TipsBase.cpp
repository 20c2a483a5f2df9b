/*
 * Registers the shared popup type, which adds no fields and ignores its arguments.
 */
#include "ui/TipsBase.h"

#include "platform/content/Registry.h"

namespace gemfall {

void TipsBase::Reflect(engine::TypeBuilder<TipsBase>&) {}
GEMFALL_REGISTER_COMPONENT(TipsBase)

void TipsBase::OnInit(const std::vector<std::any>&) {}

}  // namespace gemfall
