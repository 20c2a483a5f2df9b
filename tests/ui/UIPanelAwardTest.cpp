// The level award panel and the video-award dialog on their shipped prefabs:
// what each advert status leads to, the reward totals, the random extra item,
// the order of the collect steps, and presses while a run waits.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "native/Advert.h"
#include "platform/content/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/util/Random.h"
#include "services/Events.h"
#include "ui/TipsAdv.h"
#include "ui/UIPanelAward.h"
#include "ui/UIPanelAwardAd.h"

namespace gemfall::test {

// Notes the level being played when the panel it sits on is destroyed.
class AwardCloseProbe : public engine::Component {
    GEMFALL_COMPONENT(AwardCloseProbe, engine::Component)
public:
    // Static because the engine builds the component itself, so there is no constructor to hand
    // the targets to. Every probe shares them; the fixture sets both before a test and clears both
    // after it.
    static inline std::vector<std::string>* journal = nullptr;
    static inline engine::Ref<GameScore> score;

protected:
    void OnDestroy() override {
        // The level at the moment of destruction shows whether the next level began before the
        // panel went away. Without a journal nothing is written, and the score, which is cleared
        // along with it, is not touched either.
        if (journal) journal->push_back("closed at level " + std::to_string(score->GameLevel()));
    }
};
void AwardCloseProbe::Reflect(engine::TypeBuilder<AwardCloseProbe>&) {}
GEMFALL_REGISTER_COMPONENT(AwardCloseProbe)

namespace {

using Lines = std::vector<std::string>;

// The defaulted comparison lets a test compare all four counts at once, so a grant to the wrong
// item shows up too.
struct Balance {
    int stars, brush, hammer, refresh;
    bool operator==(const Balance&) const = default;
};

Balance Now() {
    const auto& u = UserData::Instance();
    // Returned by value, so a balance taken before a press keeps the old numbers to compare
    // against.
    return {u.StarNum(), u.BrushNum(), u.HammerNum(), u.RefreshNum()};
}

// Fixes the random sequence for one scope. The destructor puts the generator back on the clock
// even when a failed ASSERT leaves the scope early, so a seed does not leak into later tests.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) { engine::RandomService::Seed(seed); }
    ~SeededRandom() { engine::RandomService::UseClock(); }
};

class AwardPanelsTest : public MenuFixture {
protected:
    void SetUp() override {
        // Runs first, because the lines below use the panel host and the backend that the base
        // fixture provides.
        MenuFixture::SetUp();
        // The two award panels are added to the host's list here, since a panel can be opened by
        // name just when it has a template there.
        const auto templates = ui->GetNode()->Find("Templates");
        ui->templates.push_back(
            {PanelName::AWARD, engine::Instantiate(engine::Prefab::Load("Prefabs/Panels/PanelAward"), templates)});
        ui->templates.push_back(
            {PanelName::AWARD_AD, engine::Instantiate(engine::Prefab::Load("Prefabs/Panels/PanelAwardAd"), templates)});

        // Adverts are answered with `status` on the next frame, or never when it is empty.
        answerAdverts = false;
        // Wraps the handler already installed. The capture takes its copy before the assignment
        // happens, so recordCall is the old handler and not this one, and each call is still
        // recorded before it is answered.
        backend->onCall = [this, recordCall = backend->onCall](const native_test::NativeCall& call) {
            recordCall(call);
            // The status is read when the advert is asked for, so a test may change or empty it
            // between presses.
            if (call.name == "adsShowAdvert" && status)
                NativeCtrl::PostNativeMessage(std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT), std::to_string(*status));
        };
        // The same keyed function object is passed to On here and to Off in TearDown, so the two
        // calls name one listener.
        Events::On(Events::EVENT_REFRESH_STAR_NUM, starsChanged);
        AwardCloseProbe::journal = &journal;
        AwardCloseProbe::score = score;
    }
    void TearDown() override {
        // The listener and the probe's targets are removed before the base fixture takes its
        // objects down, so whatever is destroyed there writes no more lines to the journal.
        Events::Off(Events::EVENT_REFRESH_STAR_NUM, starsChanged);
        AwardCloseProbe::journal = nullptr;
        // A static handle would otherwise live on after this fixture.
        AwardCloseProbe::score = nullptr;
        MenuFixture::TearDown();
    }

    // Level 4 just passed, the game saved in the award state and the award panel open over it.
    engine::Ref<engine::Node> OpenAward() {
        scene.RunFrame();
        ui->Close(PanelName::MAIN);
        logic->NewGame(false);
        scene.RunFor(kLong);
        ui->Open(PanelName::IN_GAME);
        // The reset goes back to level 1, and three level-ups give 1 + 3 = 4. The next level is
        // therefore 5, the number the tests look for.
        score->ResetGameLevel();
        for (int i = 0; i < 3; ++i) score->LevelUp();
        // Saved as AWARD so that a later IN_GAME in the stored state proves that collecting
        // changed it.
        UserData::Instance().SetState(UserState::AWARD);
        return OpenFresh(PanelName::AWARD);
    }
    engine::Ref<engine::Node> OpenFresh(PanelName name) {
        ui->Open(name);
        // The panel gets its first frame before anything is checked or pressed.
        scene.RunFrame();
        Panel(name)->AddComponent<AwardCloseProbe>();
        // Cleared last, after opening, so that lines and sounds from a panel closed earlier or
        // from the opening itself do not count. What the tests read afterwards starts at the
        // press.
        journal.clear();
        audio->ClearRequests();
        return Panel(name);
    }
    engine::Ref<UIPanelAward> Award() const { return PanelComponent<UIPanelAward>(PanelName::AWARD); }

    // The rows of every reward list on screen, "<icon> x<n>" each.
    Lines RewardRows() const {
        Lines rows;
        for (const auto& tip : tipsCanvas->Children()) {
            const auto lay = tip->Find("Box/Rows");
            // Notices have no row list and are passed over, so this can be called whatever kinds
            // of tips are on screen.
            if (!lay) continue;
            for (const auto& row : lay->Children())
                rows.push_back(row->Find("Frame/Icon")->GetComponent<engine::Image>()->Sprite()->name + " " +
                               row->GetComponentInChildren<engine::Text>(true)->GetText());
        }
        return rows;
    }
    // The notices on screen, by Tips value.
    std::vector<Tips> Notices() const {
        // A picture's position in tipsSprArr is its Tips value: the active picture at index 2 is
        // read as MEI_KAN_WAN.
        std::vector<Tips> shown;
        for (const auto& tip : tipsCanvas->Children())
            if (const auto adv = tip->GetComponent<TipsAdv>())
                for (size_t i = 0; i < adv->tipsSprArr.size(); ++i)
                    if (adv->tipsSprArr[i]->ActiveSelf()) shown.push_back(static_cast<Tips>(i));
        return shown;
    }

    // Empty means that the advert is never answered, which holds a run in its waiting state for as
    // long as a test needs.
    std::optional<int> status = Advert::ADVERT_STATUS_OK;
    // The balance, and the tips on screen, at each star grant.
    const EventFunc starsChanged = EventFunc::Keyed(this, [this](EventArgs*) {
        // The count of tips tells the order of two steps: "tips 0" means the stars were granted
        // before the reward list was opened.
        journal.push_back("stars " + std::to_string(UserData::Instance().StarNum()) + ", tips " +
                          std::to_string(tipsCanvas->ChildCount()));
    });
};

std::string IconOf(ITEM_TYPE type) {
    // Indexed by the enum's value, so the names must stay in the order star, brush, hammer,
    // refresh, starting at 0.
    static const char* const names[] = {"icon_star", "icon_brush", "icon_hammer", "icon_refresh"};
    return names[static_cast<int>(type)];
}

TEST_F(AwardPanelsTest, TheAwardShowsTheBaseStarsAndTwoExtrasFromTheFirstFrame) {
    const auto panel = OpenAward();
    const auto award = Award();
    EXPECT_EQ(award->awardInfo, (AwardInfo{ITEM_TYPE::STAR, 3}));
    // An ASSERT, because both entries are indexed below.
    ASSERT_EQ(award->extraInfo.size(), 2u);
    EXPECT_EQ(award->extraInfo[0], (AwardInfo{ITEM_TYPE::STAR, 15}));
    // The type of the second extra is random, so just its count is fixed here; its icon is
    // compared further down with the type that was drawn.
    EXPECT_EQ(award->extraInfo[1].num, 1);
    EXPECT_EQ(award->awardNumText->GetText(), "x3");
    EXPECT_EQ(award->awardSpr->Sprite()->name, "icon_star");
    EXPECT_EQ(award->extra1AwardNumText->GetText(), "x15");
    EXPECT_EQ(award->extra1Spr->Sprite()->name, "icon_star");
    EXPECT_EQ(award->extra2AwardNumText->GetText(), "x1");
    EXPECT_EQ(award->extra2Spr->Sprite()->name, IconOf(award->extraInfo[1].type));
}

// The take button ignores the advert's status: whatever it is, the same steps follow in the same order.
TEST_F(AwardPanelsTest, CollectGrantsThreeStarsThenStartsTheNextLevelBeforeClosing) {
    for (const int answer : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(answer);
        status = answer;
        // A pass starts without an award panel, so OpenAward makes a new one at level 4 again.
        ui->Close(PanelName::AWARD);
        const auto panel = OpenAward();
        const Balance before = Now();

        Press(panel, "OnClickGet");
        EXPECT_EQ(ButtonSounds(), 1);
        // The answer is posted as a message and delivered in the next frame, so the press alone
        // must not change the balance.
        EXPECT_EQ(Now(), before) << "nothing before the advert's answer";
        scene.RunFrame();
        EXPECT_TRUE(Panel(PanelName::AWARD)) << "the exit clip is still playing";
        // The stars and the level they pay for are stored together while the panel still shows.
        EXPECT_EQ(score->GameLevel(), 5);
        EXPECT_EQ(Stored()->at("gameLevel").get<int>(), 5);
        EXPECT_EQ(Stored()->at("state").get<int>(), ToInt(UserState::IN_GAME));
        EXPECT_EQ(Stored()->at("starNum").get<int>(), before.stars + 3);
        scene.RunFor(1.0);

        // The whole journal is compared, so an extra grant or a second close fails as well. The
        // last line says level 5 and not 4 because the next level starts before the panel is
        // destroyed.
        EXPECT_EQ(Steps(), (Lines{"native adsShowAdvert advert_event_mission_end",
                                  "stars " + std::to_string(before.stars + 3) + ", tips 0", "closed at level 5"}));
        EXPECT_EQ(Now(), (Balance{before.stars + 3, before.brush, before.hammer, before.refresh}));
        EXPECT_EQ(RewardRows(), Lines{"icon_star x3"});
        EXPECT_FALSE(Panel(PanelName::AWARD));
        EXPECT_EQ(Stored()->at("starNum").get<int>(), before.stars + 3);
        // Lets the reward list run out, so the next pass begins with an empty tips canvas and its
        // "tips 0" can hold.
        scene.RunFor(kLong);
    }
}

TEST_F(AwardPanelsTest, DoubleFollowsTheAdvertStatus) {
    struct Case {
        int status;
        std::vector<Tips> notices;
        bool granted;
    };
    // A skipped video has a notice of its own; the other refusals share one, and so does 9, a
    // number with no name in this table.
    const std::vector<Case> cases = {
        {Advert::ADVERT_STATUS_OK, {}, true},
        {Advert::ADVERT_STATUS_SKIP, {Tips::MEI_KAN_WAN}, false},
        {Advert::ADVERT_STATUS_NO_AD, {Tips::ZAN_SHI_WU}, false},
        {Advert::ADVERT_STATUS_PLAYING, {Tips::ZAN_SHI_WU}, false},
        {Advert::ADVERT_STATUS_ERROR, {Tips::ZAN_SHI_WU}, false},
        {9, {Tips::ZAN_SHI_WU}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        status = c.status;
        ui->Close(PanelName::AWARD);
        const auto panel = OpenAward();
        // Read before the press, because after a grant the panel and its drawn item are gone.
        const auto item = Award()->extraInfo[1].type;
        const Balance before = Now();

        Press(panel, "OnClickDouble");
        scene.RunFor(1.0);

        EXPECT_EQ(ButtonSounds(), 1);
        EXPECT_EQ(Notices(), c.notices);
        if (c.granted) {
            // 2 x 3 + 15 stars and the item that was shown; the list shows the doubled award.
            Balance expected{before.stars + 21, before.brush, before.hammer, before.refresh};
            // Adds one to the counter of the item that was drawn. Refresh can be the fallback
            // because the second extra is a brush, a hammer or a refresh.
            ++(item == ITEM_TYPE::BRUSH ? expected.brush : item == ITEM_TYPE::HAMMER ? expected.hammer
                                                                                     : expected.refresh);
            EXPECT_EQ(Now(), expected);
            EXPECT_EQ(RewardRows(), (Lines{"icon_star x6", "icon_star x15", IconOf(item) + " x1"}));
            // Just the ends of the journal are compared: the advert is asked for first and the
            // panel closes last, with the star lines in between left open.
            EXPECT_EQ(Steps().front(), "native adsShowAdvert advert_event_mission_end_double");
            EXPECT_EQ(Steps().back(), "closed at level 5");
            EXPECT_FALSE(Panel(PanelName::AWARD));
        } else {
            EXPECT_EQ(Now(), before);
            EXPECT_TRUE(RewardRows().empty());
            // The request is the single step after a refusal: no star grant and no close follow
            // it.
            EXPECT_EQ(Steps(), Lines{"native adsShowAdvert advert_event_mission_end_double"});
            ASSERT_TRUE(Panel(PanelName::AWARD)) << "the panel stays";
            EXPECT_EQ(score->GameLevel(), 4);
        }
        // Clears the notice or the reward list off the screen, so the next case reads its own
        // tips.
        scene.RunFor(kLong);
    }
}

TEST_F(AwardPanelsTest, ARefusedVideoKeepsTheDrawnItemAndTheButtonsWorkAgain) {
    status = Advert::ADVERT_STATUS_SKIP;
    const auto panel = OpenAward();
    // A copy, to compare with the panel's list after the refused video.
    const auto drawn = Award()->extraInfo;
    Press(panel, "OnClickDouble");
    scene.RunFor(1.0);
    // The same panel stays open, and a refusal must not draw again. Otherwise the second press
    // would pay out an item other than the one first shown.
    EXPECT_EQ(Award()->extraInfo, drawn);

    status = Advert::ADVERT_STATUS_OK;
    const Balance before = Now();
    // A second press has to start a new run, which shows that the refusal released the block on
    // the buttons.
    Press(panel, "OnClickDouble");
    scene.RunFor(1.0);
    EXPECT_EQ(Now().stars, before.stars + 21);
    EXPECT_EQ(RewardRows().back(), IconOf(drawn[1].type) + " x1");
    EXPECT_FALSE(Panel(PanelName::AWARD));
}

TEST_F(AwardPanelsTest, TheExtraItemIsDrawnFromTheSeededGeneratorAmongTheThreeItems) {
    OpenAward();
    const auto drawWithSeed = [this](std::uint64_t seed) {
        ui->Close(PanelName::AWARD);
        ui->Open(PanelName::AWARD);
        // The seed is set after Open and before the frame, since the draw happens in the panel's
        // first frame. It stays in force until the item has been read and the function returns.
        const SeededRandom seeded(seed);
        scene.RunFrame();
        return Award()->extraInfo.at(1).type;
    };
    std::set<ITEM_TYPE> seen;
    // Each seed is drawn twice to show that the result repeats, and thirty seeds are enough to
    // meet all three items.
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        const auto first = drawWithSeed(seed);
        EXPECT_EQ(drawWithSeed(seed), first) << "the same seed draws the same item";
        seen.insert(first);
    }
    EXPECT_EQ(seen, (std::set<ITEM_TYPE>{ITEM_TYPE::BRUSH, ITEM_TYPE::HAMMER, ITEM_TYPE::REFRESH}));
}

// One run at a time across both buttons: a second grant would also skip a second level.
TEST_F(AwardPanelsTest, PressesWhileARunWaitsAreIgnored) {
    struct Case {
        const char* first;
        const char* second;
        const char* key;
    };
    // The key belongs to the first button in every pair, so it tells which run was started: Double
    // followed by Get must still ask for the double advert.
    const std::vector<Case> cases = {
        {"OnClickGet", "OnClickGet", "advert_event_mission_end"},
        {"OnClickDouble", "OnClickDouble", "advert_event_mission_end_double"},
        {"OnClickDouble", "OnClickGet", "advert_event_mission_end_double"},
        {"OnClickGet", "OnClickDouble", "advert_event_mission_end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        ui->Close(PanelName::AWARD);
        const auto panel = OpenAward();
        const int stars = Now().stars;

        // Without an answer the first run keeps waiting, so the second press falls inside it.
        status.reset();
        Press(panel, c.first);
        Press(panel, c.second);
        // An ignored press does not even make the button's sound.
        EXPECT_EQ(ButtonSounds(), 1);
        EXPECT_EQ(Steps(), Lines{std::string("native adsShowAdvert ") + c.key});

        // Answered late, the first run finishes alone: one grant, one level.
        NativeCtrl::PostNativeMessage(std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT), "1");
        scene.RunFrame();
        // The run has been answered by now but the panel still shows, and the block must hold
        // through this stretch too.
        Press(panel, c.second);  // during the exit clip
        scene.RunFor(1.0);
        EXPECT_EQ(ButtonSounds(), 1);
        // Get pays 3 and Double 2 x 3 + 15 = 21. If the second press had run as well, Double then
        // Get would pay 24 and the level would go past 5.
        EXPECT_EQ(Now().stars, stars + (std::string(c.first) == "OnClickGet" ? 3 : 21));
        EXPECT_EQ(Steps().back(), "closed at level 5");
        status = Advert::ADVERT_STATUS_OK;
        scene.RunFor(kLong);
    }
}

class AwardAdTest : public AwardPanelsTest {
protected:
    // The dialog open during a game, offering a brush and a refresh; its answers go to `answers`.
    engine::Ref<engine::Node> OpenOffer() {
        scene.RunFrame();
        const auto panel = OpenFresh(PanelName::AWARD_AD);
        // The offer is handed over after the dialog has opened, as it is set on the open instance.
        // An error is noted as -1, so it cannot be mistaken for the answers 0 and 1.
        UIPanelAwardAd::Instance()->setAwardData(
            {{ITEM_TYPE::BRUSH, 1}, {ITEM_TYPE::REFRESH, 1}},
            [this](const engine::Error& err, int res) { answers.push_back(err ? -1 : res); });
        return panel;
    }
    // The dialog leaves the level alone, so the expected line is built from whatever level the
    // game is at.
    std::string Closed() const { return "closed at level " + std::to_string(score->GameLevel()); }
    std::vector<int> answers;
};

TEST_F(AwardAdTest, ShowsTheTwoOfferedItemsAndNeedsTwo) {
    OpenOffer();
    const auto dialog = UIPanelAwardAd::Instance();
    EXPECT_EQ(dialog->itemASpr->Sprite()->name, "icon_brush");
    EXPECT_EQ(dialog->itemBSpr->Sprite()->name, "icon_refresh");
    // An offer of one item is refused with an exception; the callback passed here is empty.
    EXPECT_THROW(dialog->setAwardData({{ITEM_TYPE::HAMMER, 1}}, {}), std::invalid_argument);
}

TEST_F(AwardAdTest, WatchReportsTheOutcomeOnceAndAlwaysCloses) {
    struct Case {
        int status;
        int answer;
        std::vector<Tips> notices;
    };
    // The answer is 1 for a video watched to the end and 0 for every other status in the table.
    // The notices follow the same split as on the award panel.
    const std::vector<Case> cases = {
        {Advert::ADVERT_STATUS_OK, 1, {}},
        {Advert::ADVERT_STATUS_SKIP, 0, {Tips::MEI_KAN_WAN}},
        {Advert::ADVERT_STATUS_NO_AD, 0, {Tips::ZAN_SHI_WU}},
        {Advert::ADVERT_STATUS_PLAYING, 0, {Tips::ZAN_SHI_WU}},
        {Advert::ADVERT_STATUS_ERROR, 0, {Tips::ZAN_SHI_WU}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        status = c.status;
        // Emptied for each case, so the checks below count the answers of this dialog alone.
        answers.clear();
        const auto panel = OpenOffer();
        const Balance before = Now();

        Press(panel, "onClickGetBtn");
        EXPECT_TRUE(answers.empty()) << "not before the advert's answer";
        scene.RunFrame();
        // The opener is answered one frame after the press, while the dialog is still playing its
        // exit clip, so it need not wait for the close.
        EXPECT_EQ(answers, std::vector<int>{c.answer});
        EXPECT_EQ(Notices(), c.notices) << "the notice comes before the answer";
        EXPECT_TRUE(Panel(PanelName::AWARD_AD)) << "the exit clip is still playing";
        scene.RunFor(1.0);

        // No star line stands between the request and the close, and unlike the award panel this
        // dialog closes after a refusal too.
        EXPECT_EQ(Steps(), (Lines{"native adsShowAdvert advert_event_fail_revive", Closed()}));
        // Counted again after the close, to show that closing does not send a second answer.
        EXPECT_EQ(answers.size(), 1u);
        EXPECT_EQ(ButtonSounds(), 1);
        EXPECT_EQ(Now(), before) << "the opener grants, not the dialog";
        EXPECT_FALSE(Panel(PanelName::AWARD_AD));
        scene.RunFor(kLong);
    }
}

TEST_F(AwardAdTest, NoThanksAnswersZeroWithoutAnAdvertAndCloses) {
    const auto panel = OpenOffer();
    Press(panel, "onClickExitBtn");
    // The answer arrives within the press itself, with no frame run, because there is no advert to
    // wait for.
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_EQ(ButtonSounds(), 1);
    scene.RunFor(1.0);
    // The close is the single entry: the missing native line shows that no advert was asked for.
    EXPECT_EQ(Steps(), Lines{Closed()});
    EXPECT_TRUE(Notices().empty());
    EXPECT_FALSE(Panel(PanelName::AWARD_AD));
}

TEST_F(AwardAdTest, TheOpenerHearsOneAnswerWhateverIsPressedMeanwhile) {
    // No automatic answer, so the presses below all fall while the first one is still waiting.
    status.reset();
    const auto panel = OpenOffer();
    Press(panel, "onClickGetBtn");
    // Exit alone would answer 0. Pressed during the wait it is ignored, and so the answer below is
    // the 1 of the watched video.
    Press(panel, "onClickExitBtn");
    Press(panel, "onClickGetBtn");
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(ButtonSounds(), 1);
    NativeCtrl::PostNativeMessage(std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT), "1");
    scene.RunFrame();
    Press(panel, "onClickExitBtn");  // during the exit clip
    scene.RunFor(1.0);
    // One entry after four presses: neither those made during the wait nor the one during the exit
    // clip reached the opener.
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_EQ(Steps(), (Lines{"native adsShowAdvert advert_event_fail_revive", Closed()}));
}

}  // namespace
}  // namespace gemfall::test
