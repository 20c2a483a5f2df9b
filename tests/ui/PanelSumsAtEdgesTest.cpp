// The fail and end panels' sums at the int limit, on their shipped prefabs: a
// revive's price for a huge revive count, and the end panel's stars for a huge
// level or star count, stop at the limit instead of wrapping negative.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "FailEndTestSupport.h"
#include "services/NumberText.h"
#include "ui/UIPanelEnd.h"
#include "ui/UIPanelFail.h"

namespace gemfall::test {
namespace {

constexpr int kMost = std::numeric_limits<int>::max();

class FailPriceAtEdgesTest : public FailEndFixture {
protected:
    // A level lost after `revives` revives with `stars` in the balance; the fail panel has run its first frame.
    engine::Ref<UIPanelFail> LoseALevel(int revives, int stars) {
        scene.RunFrame();
        ui->Close(PanelName::MAIN);
        logic->NewGame(false);
        scene.RunFor(kLong);
        UserData::Instance().SetReviveCount(revives);
        UserData::Instance().SetStarNum(stars);
        score->SetTargetScore(1'000'000);
        logic->GameOver();
        scene.RunFrame();
        return PanelComponent<UIPanelFail>(PanelName::FAIL);
    }
};

TEST_F(FailPriceAtEdgesTest, ThePriceOfAReviveStopsAtTheIntLimit) {
    struct Case {
        int revives;
        int price;
    };
    // 10 stars for the first paid revive, two more for each one after it.
    const std::vector<Case> cases = {{1073741819, kMost - 1}, {1073741820, kMost}, {1073741824, kMost}, {kMost, kMost}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.revives);
        const auto fail = LoseALevel(c.revives, kMost);
        ASSERT_TRUE(fail);
        EXPECT_EQ(fail->NeedGold(), c.price);
        EXPECT_EQ(fail->goldNum->GetText(), NumberText(c.price));
        EXPECT_TRUE(fail->reviveBtn->Interactable()) << "the whole balance pays it";
        ui->Close(PanelName::FAIL);
        logic->ExitGame();
        scene.RunFor(kLong);
    }
}

class EndStarsAtEdgesTest : public FailEndFixture {
protected:
    void SetUp() override {
        FailEndFixture::SetUp();
        // Leaving the end panel plays the real HUD's lose overlay.
        for (auto& entry : ui->templates)
            if (entry.name == PanelName::IN_GAME)
                entry.templateNode = engine::Instantiate(engine::Prefab::Load("Prefabs/Panels/PanelInGame"),
                                                         ui->GetNode()->Find("Templates"));
    }

    // A game given up on `level` with `stars` in the balance; the end panel has run its first frame.
    engine::Ref<engine::Node> EndAGame(int level, int stars) {
        scene.RunFrame();
        ui->Close(PanelName::MAIN);
        ui->Open(PanelName::IN_GAME);
        scene.RunFor(kLong);
        score->SetGameLevel(level);
        UserData::Instance().SetStarNum(stars);
        UserData::Instance().SetState(UserState::NONE);
        ui->Open(PanelName::END);
        scene.RunFrame();
        return Panel(PanelName::END);
    }
};

TEST_F(EndStarsAtEdgesTest, TheLevelsStarsAndTheirDoubleStopAtTheIntLimit) {
    struct Case {
        int level;
        int stars;
        int granted;        // the balance after the first frame
        std::string shown;  // the reward list's row after the double video
    };
    const std::vector<Case> cases = {
        {7, kMost - 3, kMost, "x14"},
        {kMost, 5, kMost, "x2,147,483,647"},
        {1073741824, 0, 1073741824, "x2,147,483,647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const auto end = EndAGame(c.level, c.stars);
        EXPECT_EQ(UserData::Instance().StarNum(), c.granted);
        ASSERT_TRUE(Stored());
        EXPECT_EQ(Stored()->at("starNum").get<int>(), c.granted);
        Press(end, "OnClickDouble");
        scene.RunFrame();
        scene.RunFor(0.5);
        EXPECT_FALSE(Panel(PanelName::END));
        EXPECT_EQ(UserData::Instance().StarNum(), kMost) << "the second helping stops at the limit";
        EXPECT_EQ(RewardRows(), std::vector<std::string>{c.shown});
        scene.RunFor(kLong);
        ui->Close(PanelName::MAIN);
        ui->Close(PanelName::IN_GAME);
    }
}

}  // namespace
}  // namespace gemfall::test
