/*
 * Checks Evaluate in two ways: against fixed reference points, and through properties that hold
 * for whole groups of curves, such as exact ends, clamping, mirroring and symmetry. The endpoint,
 * clamping and range tests walk kAll, so a curve left out of that list goes unchecked there
 * without a failure. The mirror and symmetry tests keep their own lists of eases, because not
 * every curve has a partner or a midpoint symmetry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Ease.h"

using namespace engine;

namespace {

// The name does more than label failures: the range test looks for "Back", "Elastic" and "Bounce"
// in it to decide which checks apply.
struct Named {
    Ease ease;
    const char* name;
};

const std::vector<Named> kAll = {
    {Ease::Linear, "Linear"},         {Ease::InSine, "InSine"},       {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},   {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"},     {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},     {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"}, {Ease::InCirc, "InCirc"},       {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},   {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},   {Ease::OutBounce, "OutBounce"}, {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
};

// One sample of a curve: at progress t the ease should give expected. InOutQuad at 0.25, for
// example, is 2 * 0.25 * 0.25 = 0.125.
struct Point {
    Ease ease;
    float t;
    float expected;
};

// Reference values of the standard curves, worked out by hand or separately.
const std::vector<Point> kPoints = {
    {Ease::Linear, 0.3f, 0.3f},          {Ease::InSine, 0.5f, 0.292893f},      {Ease::InSine, 0.25f, 0.076120f},
    {Ease::OutSine, 0.5f, 0.707107f},    {Ease::InOutSine, 0.25f, 0.146447f},  {Ease::InOutSine, 0.75f, 0.853553f},
    {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},         {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InOutCubic, 0.75f, 0.9375f},   {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InOutQuart, 0.25f, 0.03125f},  {Ease::InCirc, 0.5f, 0.133975f},
    {Ease::OutCirc, 0.5f, 0.866025f},    {Ease::InOutCirc, 0.25f, 0.066987f},  {Ease::InOutCirc, 0.9f, 0.989898f},
    {Ease::InBack, 0.5f, -0.087698f},    {Ease::InBack, 0.9f, 0.591172f},      {Ease::OutBack, 0.5f, 1.087697f},
    {Ease::OutBack, 0.25f, 0.817410f},   {Ease::InOutBack, 0.25f, -0.099682f}, {Ease::InOutBack, 0.5f, 0.5f},
    {Ease::InOutBack, 0.75f, 1.099682f}, {Ease::OutBounce, 0.25f, 0.472656f},  {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.75f, 0.972656f}, {Ease::OutBounce, 0.9f, 0.988125f},   {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::InElastic, 0.9f, -0.25f},     {Ease::OutElastic, 0.5f, 1.015625f},  {Ease::OutElastic, 0.25f, 0.911612f},
};

// Linear search through kAll. An ease missing there yields "?", which only makes a failure message
// vaguer.
const char* NameOf(Ease e) {
    for (const auto& n : kAll)
        if (n.ease == e) return n.name;
    return "?";
}

}  // namespace

// Compared with EXPECT_EQ rather than a tolerance, so rounding inside a sine, elastic or back
// formula may not leave a finished curve slightly off 0 or 1.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (const auto& [ease, name] : kAll) {
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << name;
    }
}

// Holds for the overshooting curves too: Back and Elastic may leave the unit range only for
// progress inside it, not by extrapolating beyond the ends.
TEST(Ease, ProgressOutsideTheUnitRangeIsClamped) {
    for (const auto& [ease, name] : kAll) {
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << name;
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f) << name;
    }
}

TEST(Ease, CurvesMatchReferenceValues) {
    for (const auto& p : kPoints)
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 2e-5f) << NameOf(p.ease) << " at " << p.t;
}

TEST(Ease, OutCurvesMirrorTheirInCurves) {
    const std::vector<std::pair<Ease, Ease>> pairs = {
        {Ease::InSine, Ease::OutSine},       {Ease::InQuad, Ease::OutQuad}, {Ease::InCubic, Ease::OutCubic},
        {Ease::InQuart, Ease::OutQuart},     {Ease::InCirc, Ease::OutCirc}, {Ease::InBack, Ease::OutBack},
        {Ease::InElastic, Ease::OutElastic},
    };
    for (const auto& [in, out] : pairs)
        for (const float t : {0.1f, 0.3f, 0.5f, 0.8f})
            EXPECT_NEAR(Evaluate(in, t), 1 - Evaluate(out, 1 - t), 1e-5f) << NameOf(in) << " at " << t;
}

// The two halves must add up to 1: InOutQuad gives 0.08 at 0.2 and 0.92 at 0.8.
TEST(Ease, InOutCurvesArePointSymmetricAboutTheMiddle) {
    for (const Ease e :
         {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutCirc, Ease::InOutBack}) {
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-6f) << NameOf(e);
        for (const float t : {0.1f, 0.2f, 0.4f, 0.45f})
            EXPECT_NEAR(Evaluate(e, t) + Evaluate(e, 1 - t), 1.0f, 1e-5f) << NameOf(e) << " at " << t;
    }
}

TEST(Ease, CurvesWithoutOvershootStayWithinTheUnitRange) {
    for (const auto& [ease, name] : kAll) {
        const std::string n = name;
        if (n.find("Back") != std::string::npos || n.find("Elastic") != std::string::npos) continue;
        // A bounce stays within 0 and 1 but falls back between its hits, so it is excused only
        // from the rising check.
        const bool bounces = n.find("Bounce") != std::string::npos;
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            const float v = Evaluate(ease, static_cast<float>(i) / 100);
            EXPECT_GE(v, 0.0f) << name << " at " << i;
            EXPECT_LE(v, 1.0f) << name << " at " << i;
            if (!bounces) {
                // The slack of 1e-6 absorbs float rounding where a curve is almost flat.
                EXPECT_GE(v, last - 1e-6f) << name << " falls at " << i;
            }
            last = v;
        }
    }
}
