#pragma once
// A component field holding a timeline: its path under the assets root
// ("Timelines/PanelEnter"), loaded through the timeline cache; "" or null is none.
#include <memory>

#include "platform/content/Registry.h"
#include "platform/timeline/TimelineAsset.h"

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<const TimelineAsset>> {
    static void Load(const nlohmann::json& j, std::shared_ptr<const TimelineAsset>& out, LoadContext& ctx);
};

}  // namespace engine
