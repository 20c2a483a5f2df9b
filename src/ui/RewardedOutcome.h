#pragma once
// What a panel that offers a video for a reward does with the advert status:
// grant the reward, or show one advert notice and grant nothing. Every such
// panel applies this one rule, so their notices never drift apart.
#include <optional>

#include "common/Types.h"

namespace gemfall {

struct RewardedOutcome {
    // The notice a skipped video shows: the revive offer has its own wording.
    enum class Offer { REWARD, REVIVE };

    bool grant = false;
    std::optional<Tips> notice;  // set exactly when nothing is granted

    // ADVERT_STATUS_OK grants; SKIP gives the not-finished notice of `offer`;
    // every other value, unknown ones included, the no-advert notice.
    static RewardedOutcome Of(int status, Offer offer = Offer::REWARD) noexcept;

    // Opens the notice on TipsRoot when there is one (nothing without a TipsRoot);
    // returns `grant`.
    bool ShowNotice() const;

    bool operator==(const RewardedOutcome&) const = default;
};

}  // namespace gemfall
