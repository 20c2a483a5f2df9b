// The one rule every video-for-a-reward panel applies to the advert status,
// and the notice it opens.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../ui/MenuTestSupport.h"
#include "native/Advert.h"
#include "ui/RewardedOutcome.h"

using namespace gemfall;
using Offer = RewardedOutcome::Offer;

// Only the OK status grants, and a grant carries no notice. A skipped advert is the one status
// here whose notice depends on the offer; the rest, including the bare numbers 0, 6 and -1, share
// ZAN_SHI_WU.
TEST(AdvertOutcomeTest, EachStatusGrantsOrNamesOneNotice) {
    struct Case {
        int status;
        Offer offer;
        bool grant;
        std::optional<Tips> notice;
    };
    const std::vector<Case> cases = {
        {Advert::ADVERT_STATUS_OK, Offer::REWARD, true, std::nullopt},
        {Advert::ADVERT_STATUS_OK, Offer::REVIVE, true, std::nullopt},
        {Advert::ADVERT_STATUS_SKIP, Offer::REWARD, false, Tips::MEI_KAN_WAN},
        {Advert::ADVERT_STATUS_SKIP, Offer::REVIVE, false, Tips::FUHUO_MEI_KAN_WAN},
        {Advert::ADVERT_STATUS_NO_AD, Offer::REWARD, false, Tips::ZAN_SHI_WU},
        {Advert::ADVERT_STATUS_NO_AD, Offer::REVIVE, false, Tips::ZAN_SHI_WU},
        {Advert::ADVERT_STATUS_PLAYING, Offer::REWARD, false, Tips::ZAN_SHI_WU},
        {Advert::ADVERT_STATUS_ERROR, Offer::REVIVE, false, Tips::ZAN_SHI_WU},
        {0, Offer::REWARD, false, Tips::ZAN_SHI_WU},
        {6, Offer::REWARD, false, Tips::ZAN_SHI_WU},
        {-1, Offer::REVIVE, false, Tips::ZAN_SHI_WU},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status) + (c.offer == Offer::REVIVE ? " revive" : " reward"));
        const RewardedOutcome outcome = RewardedOutcome::Of(c.status, c.offer);
        EXPECT_EQ(outcome.grant, c.grant);
        EXPECT_EQ(outcome.notice, c.notice);
    }
}

namespace gemfall::test {
namespace {

// Needs a suite name of its own, as gtest doesn't allow TEST and TEST_F to share one. The base
// provides the scene and the tipsCanvas used below.
class AdvertOutcomeNoticeTest : public MenuFixture {};

}  // namespace

// Checks the result on the node tree: ShowNotice must return whether the reward is granted, and
// the active pictures under the tips canvas must be exactly the expected one, or none.
TEST_F(AdvertOutcomeNoticeTest, ShowNoticeOpensTheAdvertTipOnlyWhenNothingIsGranted) {
    struct Case {
        int status;
        Offer offer;
        const char* picture;  // the notice shown; none for a grant
    };
    const std::vector<Case> cases = {
        {Advert::ADVERT_STATUS_OK, Offer::REVIVE, nullptr},
        {Advert::ADVERT_STATUS_SKIP, Offer::REWARD, "tips_mei_kan_wan"},
        {Advert::ADVERT_STATUS_SKIP, Offer::REVIVE, "tips_fuhuo_mei_kan_wan"},
        {Advert::ADVERT_STATUS_ERROR, Offer::REWARD, "tips_zan_shi_wu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Called even for a grant, where it has to return true and open nothing.
        const bool granted = RewardedOutcome::Of(c.status, c.offer).ShowNotice();
        EXPECT_EQ(granted, c.picture == nullptr);
        std::vector<std::string> shown;
        // Gathers every active picture in every tip, not just the expected one, so a wrong or
        // second picture also fails. A child without a Box is passed over by the null check.
        for (size_t i = 0; i < tipsCanvas->ChildCount(); ++i) {
            const auto box = tipsCanvas->Child(i)->Find("Box");
            for (size_t j = 0; box && j < box->ChildCount(); ++j)
                if (box->Child(j)->ActiveSelf()) shown.push_back(box->Child(j)->Name());
        }
        EXPECT_EQ(shown, c.picture ? std::vector<std::string>{c.picture} : std::vector<std::string>{});
        // Gives the open notice time to go away; if it were still up, the next case would list its
        // picture as well.
        scene.RunFor(kLong);
    }
}

}  // namespace gemfall::test
