#include "ui/TipsAdv.h"

#include "common/Types.h"
#include "platform/content/Registry.h"
#include "ui/TipsLifetime.h"

namespace gemfall {

void TipsAdv::Reflect(engine::TypeBuilder<TipsAdv>& t) { t.Field("tipsSprArr", &TipsAdv::tipsSprArr); }
GEMFALL_REGISTER_COMPONENT(TipsAdv)

namespace {

int TipsIndex(const std::vector<std::any>& args) {
    if (args.empty()) return -1;
    // The pointer form of any_cast gives null on another type instead of throwing, so both
    // accepted types can be tried in turn.
    if (const auto* tip = std::any_cast<Tips>(&args[0])) return static_cast<int>(*tip);
    if (const auto* value = std::any_cast<int>(&args[0])) return *value;
    return -1;
}

}  // namespace

void TipsAdv::OnInit(const std::vector<std::any>& args) {
    const int index = TipsIndex(args);
    const auto at = static_cast<size_t>(index);
    if (index >= 0 && at < tipsSprArr.size() && tipsSprArr[at]) tipsSprArr[at]->SetActive(true);
    tips_lifetime::PlayThenRemove(GetNode());
}

}  // namespace gemfall
