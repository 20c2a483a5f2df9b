/*
 * Turns an advert status into a grant or a notice, and shows that notice without letting the
 * display affect the result.
 */
#include "ui/RewardedOutcome.h"

#include <any>
#include <exception>
#include <string>

#include "native/Advert.h"
#include "platform/util/Log.h"
#include "ui/TipsRoot.h"

namespace gemfall {

RewardedOutcome RewardedOutcome::Of(int status, Offer offer) noexcept {
    switch (status) {
        case Advert::ADVERT_STATUS_OK:
            return {true, std::nullopt};
        case Advert::ADVERT_STATUS_SKIP:
            // The offer matters only for a skipped video; the other statuses give the same outcome
            // for both offers.
            return {false, offer == Offer::REVIVE ? Tips::FUHUO_MEI_KAN_WAN : Tips::MEI_KAN_WAN};
        default:
            return {false, Tips::ZAN_SHI_WU};
    }
}

bool RewardedOutcome::ShowNotice() const {
    if (!notice) return grant;
    const auto tips = TipsRoot::Instance();
    if (!tips) {
        engine::log::Warning("RewardedOutcome: no TipsRoot to show the advert notice on");
        return grant;
    }
    // A standard exception from opening the tip is logged and goes no further, so the caller still
    // gets its answer.
    try {
        tips->Open(TipsName::ADV, {std::any(*notice)});
    } catch (const std::exception& e) {
        // A missing notice must not cost the player the panel they are on.
        engine::log::Warning(std::string("RewardedOutcome: the advert notice cannot be shown: ") + e.what());
    }
    return grant;
}

}  // namespace gemfall
