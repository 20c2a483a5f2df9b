// The fragment burst: counts, the random draw order, closed-form motion, spin
// per frame, alpha, clearing, and errors reported through the alert.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/Types.h"
#include "piece/EffectFrag.h"
#include "piece/FragSpr.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/util/Random.h"
#include "services/EventFunc.h"
#include "services/Events.h"

using namespace engine;
using namespace gemfall;

namespace {

// This order becomes the order of the sprite lists, and a fragment finds its sprite there by
// colour. Red comes last, which the error test uses.
const char* const kColours[] = {"blue", "green", "orange", "purple", "red"};

// Builds the emitter by hand instead of from the prefab: a piece node, the emitter below it, and
// the template below that. No frames are run; the tests pass the clip time to UpdateWithTime
// themselves.
class EffectFragTest : public ::testing::Test {
protected:
    void SetUp() override {
        piece_ = Node::Create("Piece", scene_.Root());
        auto emitterNode = Node::Create("EffectFrag", piece_);
        auto tmpl = Node::Create("FragSpr", emitterNode);
        tmpl->AddComponent<SpriteRenderer>();
        auto fragSpr = tmpl->AddComponent<FragSpr>();
        for (const char* c : kColours)
            fragSpr->spriteRes.push_back(SpriteLibrary::Load(std::string("Sprites/Bubble/frag_") + c + "_0"));
        // One extra shape set. Together with spriteRes it gives the two shapes that fragments
        // alternate between.
        fragSpr->altSpriteRes.resize(1);
        for (const char* c : kColours)
            fragSpr->altSpriteRes[0].push_back(SpriteLibrary::Load(std::string("Sprites/Bubble/frag_") + c + "_1"));
        emitter_ = emitterNode->AddComponent<EffectFrag>();
        emitter_->fragTemplate = tmpl;
        template_ = tmpl;
    }
    // The random service is global, so a seed set by one test would otherwise fix the draws of the
    // next.
    void TearDown() override { RandomService::UseClock(); }

    // The emitter's children other than the template.
    std::vector<Ref<Node>> Copies() const {
        std::vector<Ref<Node>> out;
        for (const auto& c : emitter_->GetNode()->Children())
            if (!(c == template_)) out.push_back(c);
        return out;
    }

    Scene scene_{std::make_unique<ManualClock>(0.1)};
    Ref<Node> piece_;
    Ref<Node> template_;
    Ref<EffectFrag> emitter_;
};

TEST_F(EffectFragTest, SpawnsAnInclusiveRangeOfFragments) {
    struct Case {
        int min, max;
        int lo, hi;  // accepted counts
    };
    // For -2..-1 FragCount returns the negative number as drawn, while the list and the tree both
    // stay empty.
    const std::vector<Case> cases = {
        {4, 4, 4, 4},
        {3, 6, 3, 6},
        {0, 0, 0, 0},
        {-2, -1, -2, -1},  // a negative draw spawns nothing
    };
    for (const auto& c : cases) {
        emitter_->fragMinCount = c.min;
        emitter_->fragMaxCount = c.max;
        // One slot for each accepted count. For 3..6 there are four, and a draw of 5 marks slot 2.
        std::vector<bool> seen(static_cast<size_t>(c.hi - c.lo + 1));
        // Enough plays that, with at most four equally likely counts, missing one is practically
        // impossible. Each Play replaces the burst before it, so the sizes below belong to this
        // draw alone.
        for (int i = 0; i < 200; ++i) {
            emitter_->Play(BubbleType::RED);
            const int n = emitter_->FragCount();
            ASSERT_GE(n, c.lo) << c.min << ".." << c.max;
            ASSERT_LE(n, c.hi) << c.min << ".." << c.max;
            seen[static_cast<size_t>(n - c.lo)] = true;
            EXPECT_EQ(emitter_->Frags().size(), static_cast<size_t>(std::max(n, 0)));
            EXPECT_EQ(Copies().size(), static_cast<size_t>(std::max(n, 0)));
        }
        for (size_t k = 0; k < seen.size(); ++k) EXPECT_TRUE(seen[k]) << "count " << c.lo + int(k) << " never drawn";
    }
}

TEST_F(EffectFragTest, DrawsR1SignR2R3PerFragmentFromOneGenerator) {
    emitter_->fragMinCount = 3;
    emitter_->fragMaxCount = 6;
    emitter_->xVelocityMin = 0.2f;
    emitter_->xVelocityMax = 0.9f;
    emitter_->yVelocityMin = 1.0f;
    emitter_->yVeclocityMax = 3.0f;
    emitter_->rotationMin = 2;
    emitter_->rotationMax = 10;
    for (std::uint64_t seed : {1u, 7u, 12345u}) {
        // Seeding must come right before Play, because the emitter's generator is made from the
        // next value of the master.
        RandomService::Seed(seed);
        emitter_->Play(BubbleType::BLUE);

        // The same generator the emitter got, drawn in the documented order.
        std::mt19937_64 master(seed);
        // Seeded with the master's first output, not with the seed itself.
        Random rng(master());
        // A 24-bit integer fits a float exactly, so this gives values from 0 up to but not
        // including 1, with no rounding.
        const auto unit = [&] { return static_cast<float>(rng.Below(1u << 24)) / static_cast<float>(1u << 24); };
        // The count is drawn first, and the upper bound is exclusive: 7 stands for a maximum of 6.
        const int count = rng.Range(3, 7);
        ASSERT_EQ(emitter_->FragCount(), count) << seed;
        for (int i = 0; i < count; ++i) {
            const float r1 = unit();
            // The sign is drawn between r1 and r2. Moving, adding or dropping a draw shifts all
            // values after it, for later fragments too.
            const bool negate = rng.Below(2) == 1;
            const float r2 = unit();
            const float r3 = unit();
            // With r1 = 0.5 the speed is 0.2 + 0.35 = 0.55, or -0.55 when negated.
            const float vx = (0.2f + 0.7f * r1) * (negate ? -1.f : 1.f);
            // The spin runs against the horizontal direction: r3 = 0.5 gives 2 + 4 = 6, so -6 for
            // a fragment flying right and 6 for one flying left.
            const float spin = (2 + 8 * r3) * (vx > 0 ? -1.f : 1.f);
            const auto& f = emitter_->Frags()[static_cast<size_t>(i)];
            EXPECT_FLOAT_EQ(f->XVelocity(), vx) << seed << " #" << i;
            EXPECT_FLOAT_EQ(f->YVelocity(), 1.0f + 2.0f * r2) << seed << " #" << i;
            EXPECT_FLOAT_EQ(f->Rotation(), spin) << seed << " #" << i;
            EXPECT_EQ(f->FragType(), BubbleType::BLUE);
        }
    }
}

TEST_F(EffectFragTest, MovesInClosedFormAtFourTimesTheClipTime) {
    emitter_->fragMinCount = emitter_->fragMaxCount = 5;
    emitter_->gravity = 3;
    emitter_->Play(BubbleType::GREEN);
    for (const double t : {0.0, 0.05, 0.2, 0.5, 0.1}) {  // out of order: no state but the spin
        emitter_->UpdateWithTime(static_cast<float>(t));
        for (const auto& f : emitter_->Frags()) {
            const Vec3 p = f->GetNode()->LocalPosition();
            EXPECT_NEAR(p.x, 4 * static_cast<double>(f->XVelocity()) * t, 1e-5) << "t=" << t;
            EXPECT_NEAR(p.y, 4 * static_cast<double>(f->YVelocity()) * t - 8 * 3 * t * t, 1e-5) << "t=" << t;
            EXPECT_EQ(p.z, 0);
        }
    }
}

TEST_F(EffectFragTest, WithoutHorizontalSpeedEveryFragmentRisesStraightAndTurnsPositive) {
    emitter_->fragMinCount = emitter_->fragMaxCount = 6;
    // A speed of 0 is not greater than 0, so no fragment gets the negative spin, whatever sign was
    // drawn.
    emitter_->xVelocityMin = emitter_->xVelocityMax = 0;
    emitter_->yVelocityMin = 1;
    emitter_->yVeclocityMax = 2;
    emitter_->gravity = 1;
    emitter_->Play(BubbleType::ORANGE);
    emitter_->UpdateWithTime(0.1f);
    for (const auto& f : emitter_->Frags()) {
        EXPECT_EQ(f->GetNode()->LocalPosition().x, 0);
        // Even the slowest fragment is still above the start: 4 * 1 * 0.1 - 8 * 1 * 0.01 = 0.32.
        EXPECT_GT(f->GetNode()->LocalPosition().y, 0);
        EXPECT_GT(f->GetNode()->LocalRotation(), 0);
    }
}

TEST_F(EffectFragTest, SpinAdvancesOncePerProcessedFrameNotPerSecond) {
    emitter_->fragMinCount = emitter_->fragMaxCount = 3;
    emitter_->Play(BubbleType::PURPLE);
    // Time stands still here, so a spin worked out from the clip time would give the same angle on
    // all four calls.
    for (int i = 0; i < 4; ++i) emitter_->UpdateWithTime(0.25f);  // the same time, four frames
    for (const auto& f : emitter_->Frags()) EXPECT_NEAR(f->GetNode()->LocalRotation(), 4 * f->Rotation(), 1e-4);
}

TEST_F(EffectFragTest, FragmentsTakeTheirColourShapeAndTheBurstLayerOnTheirFirstFrame) {
    emitter_->fragMinCount = emitter_->fragMaxCount = 4;
    emitter_->Play(BubbleType::RED);
    // The template stays hidden, while its copies are switched on by their first update.
    EXPECT_FALSE(template_->ActiveSelf());
    emitter_->UpdateWithTime(0);
    const auto& frags = emitter_->Frags();
    for (size_t i = 0; i < frags.size(); ++i) {
        EXPECT_TRUE(frags[i]->GetNode()->ActiveSelf());
        const auto r = frags[i]->GetComponent<SpriteRenderer>();
        ASSERT_TRUE(r->sprite);
        // Shapes alternate over the template's two sets.
        EXPECT_EQ(r->sprite->name, i % 2 == 0 ? "frag_red_0" : "frag_red_1") << i;
        EXPECT_EQ(r->sortingOrder, Define::RENDER_ORDER_BUBBLE_ELIMINATE_FRAG);
        // An exact comparison works because both motion terms are zero at time 0.
        EXPECT_EQ(frags[i]->GetNode()->LocalPosition(), Vec3{});  // time 0: at the emitter
    }
}

TEST_F(EffectFragTest, ReplayRemovesTheEarlierFragmentsFirst) {
    emitter_->fragMinCount = emitter_->fragMaxCount = 4;
    emitter_->Play(BubbleType::RED);
    // A copy of the list, not a reference: the next Play refills the emitter's own list, and the
    // old refs are needed to see their nodes go.
    const auto first = emitter_->Frags();
    emitter_->Play(BubbleType::BLUE);
    for (const auto& f : first) EXPECT_FALSE(f);
    EXPECT_EQ(Copies().size(), 4u);
    for (const auto& f : emitter_->Frags()) EXPECT_EQ(f->FragType(), BubbleType::BLUE);

    // Clears the list and the nodes but must spare the template, which the next Play copies from.
    emitter_->OnFinish();
    EXPECT_TRUE(emitter_->Frags().empty());
    EXPECT_TRUE(Copies().empty());
    EXPECT_TRUE(template_);  // the template stays
}

TEST_F(EffectFragTest, AlphaZeroHidesEveryFragmentWithoutRemovingIt) {
    emitter_->fragMinCount = emitter_->fragMaxCount = 5;
    emitter_->Play(BubbleType::GREEN);
    emitter_->UpdateWithTime(0.1f);
    const auto before = emitter_->Frags();
    const Color rgb = before[0]->GetComponent<SpriteRenderer>()->color;
    emitter_->SetFragAlpha(0);
    ASSERT_EQ(emitter_->Frags().size(), 5u);
    for (const auto& f : emitter_->Frags()) {
        ASSERT_TRUE(f);
        const Color c = f->GetComponent<SpriteRenderer>()->color;
        EXPECT_EQ(c.a, 0);
        // Puts the old alpha back into the new colour, so one comparison covers red, green and
        // blue.
        EXPECT_EQ((Color{c.r, c.g, c.b, rgb.a}), rgb);  // only alpha changes
    }
    // Coming back from 0 shows that the alpha is set, not multiplied into the current one, which
    // would stay at 0.
    emitter_->SetFragAlpha(0.5f);
    for (const auto& f : emitter_->Frags()) EXPECT_EQ(f->GetComponent<SpriteRenderer>()->color.a, 0.5f);
}

TEST_F(EffectFragTest, SetUpErrorsRaiseTheErrorAlertAndDoNotThrow) {
    std::vector<std::string> alerts;
    int key = 0;
    const auto handler = EventFunc::Keyed(&key, [&](EventArgs* args) {
        alerts.push_back(std::any_cast<Error>(args->at("error")).Message());
    });
    Events::On(Events::EVENT_ERROR_ALERT, handler);

    // A fragment without a sprite for its colour.
    template_->GetComponent<FragSpr>()->spriteRes.resize(2);
    // A single fragment, so this half of the test can raise only one alert.
    emitter_->fragMinCount = emitter_->fragMaxCount = 1;
    EXPECT_NO_THROW(emitter_->Play(BubbleType::RED));
    EXPECT_NO_THROW(emitter_->UpdateWithTime(0.1f));
    EXPECT_NO_THROW(emitter_->UpdateWithTime(0.2f));  // reported once, not every frame

    // An emitter without a template.
    auto bare = Node::Create("EffectFrag", scene_.Root())->AddComponent<EffectFrag>();
    EXPECT_NO_THROW(bare->Play(BubbleType::RED));
    EXPECT_TRUE(bare->Frags().empty());

    // The handler refers to locals of this test, so it must be removed before they go. The checks
    // since On are all EXPECT, which do not return early and skip this line.
    Events::Off(Events::EVENT_ERROR_ALERT, handler);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_NE(alerts[0].find("RED"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[1].find("template"), std::string::npos) << alerts[1];
}

}  // namespace
