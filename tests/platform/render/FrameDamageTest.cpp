// Where two recorded frames differ: the rectangles must hold every quad that
// moved, changed, came or went (where it was and where it is), and nothing
// is said to differ where the frames are alike.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/FrameDamage.h"

namespace engine {
namespace {

// Builds short lists of recorded draw commands by hand, hands pairs of them to CompareFrames and
// checks the damage that comes back. The small helpers make one command each, BoardFrame strings
// them into a board, and each test edits a copy of that list by index, so the order of commands
// matters. Textures are never drawn here: they serve as distinct addresses. Results are judged
// through AreasCover for places that must be redrawn and Overlaps for places that must stay out.
class DamageTexture final : public Texture {
public:
    SizeI Size() const override { return {8, 8}; }
};

constexpr SizeI kDamageOutput{400, 800};

DrawCommand ClearTo(Color c) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Clear;
    cmd.color = c;
    return cmd;
}

// The map scales the unit square to size and moves it to (x, y), so with the default size a quad
// at (10, 100) fills x 10 to 30 and y 100 to 120.
DrawCommand QuadAt(const Texture* t, float x, float y, float size = 20, Color tint = {}) {
    DrawCommand cmd;
    cmd.texture = t;
    cmd.map = {size, 0, 0, size, x, y};
    cmd.color = tint;
    return cmd;
}

// An empty clip is recorded as a command too; it ends the clip before it.
DrawCommand ClipTo(std::optional<Rect> clip) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Clip;
    cmd.clip = clip;
    return cmd;
}

// One rectangle must hold r by itself; r split between two neighbouring areas counts as not
// covered. Shared edges are accepted.
bool AreasCover(const std::vector<Rect>& areas, const Rect& r) {
    for (const Rect& a : areas)
        if (a.x <= r.x && a.y <= r.y && a.x + a.w >= r.x + r.w && a.y + a.h >= r.y + r.h) return true;
    return false;
}

// A column of pieces over a background, as a board draws.
std::vector<DrawCommand> BoardFrame(const Texture* bg, const Texture* piece, int pieces) {
    // Index 0 is the clear and 1 the background, so piece i sits at index i + 2 and at y = 10 + 30
    // * i. The tests below rely on this.
    std::vector<DrawCommand> f{ClearTo({0, 0, 0, 1}), QuadAt(bg, 0, 0, 400)};
    for (int i = 0; i < pieces; ++i) f.push_back(QuadAt(piece, 10, 10 + 30.0f * static_cast<float>(i)));
    return f;
}

class FrameDamageTest : public ::testing::Test {
protected:
    DamageTexture bg, piece, other;
};

TEST_F(FrameDamageTest, EachKindOfChangeIsDamageWhereTheQuadWasAndWhereItIs) {
    const auto before = BoardFrame(&bg, &piece, 10);
    struct Case {
        const char* what;
        std::vector<DrawCommand> after;
        // Places carry a one-pixel margin: the 20-wide quad at (10, 100) is expected as {9, 99,
        // 22, 22}.
        std::vector<Rect> mustCover;
        std::vector<Rect> mustMiss;  // unchanged places the damage keeps off
    };
    auto moved = before;
    // Index 5 is piece 3, at y = 100. The piece at y = 160 lies between its old and new places, so
    // one rectangle spanning both would fail.
    moved[5] = QuadAt(&piece, 10, 330);  // the fourth piece falls far down
    // Erasing index 6 removes the piece at y = 130 and shifts later ones by an index; the piece at
    // y = 280 must still count as unchanged.
    auto gone = before;
    gone.erase(gone.begin() + 6);  // the fifth piece bursts
    auto came = before;
    came.insert(came.begin() + 4, QuadAt(&other, 200, 500));
    auto tinted = before;
    tinted[11].color = {1, 1, 1, 0.5f};  // the last piece fades
    const Case cases[] = {
        {"a move", moved, {{9, 99, 22, 22}, {9, 329, 22, 22}}, {{10, 160, 20, 20}}},
        {"a quad gone", gone, {{9, 129, 22, 22}}, {{10, 10, 20, 20}, {10, 280, 20, 20}}},
        {"a quad come", came, {{199, 499, 22, 22}}, {{10, 10, 20, 20}}},
        {"a tint", tinted, {{9, 279, 22, 22}}, {{10, 10, 20, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameDamage d = CompareFrames(before, c.after, kDamageOutput);
        ASSERT_FALSE(d.whole);
        for (const Rect& r : c.mustCover) EXPECT_TRUE(AreasCover(d.areas, r)) << r.x << "," << r.y;
        for (const Rect& r : c.mustMiss)
            for (const Rect& a : d.areas) EXPECT_FALSE(a.Overlaps(r)) << r.x << "," << r.y;
    }
    const FrameDamage same = CompareFrames(before, before, kDamageOutput);
    EXPECT_FALSE(same.whole);
    EXPECT_TRUE(same.areas.empty());
}

TEST_F(FrameDamageTest, AnotherBackgroundOrTooMuchChangeIsTheWholeFrame) {
    const auto before = BoardFrame(&bg, &piece, 10);
    auto dark = before;
    dark[0] = ClearTo({0.1f, 0, 0, 1});
    EXPECT_TRUE(CompareFrames(before, dark, kDamageOutput).whole) << "another clear colour";
    auto newBackground = before;
    newBackground[1].texture = &other;  // 400 x 400 of a 400 x 800 output, and more with its margin
    // Together the two quads change the full 400 x 800 output.
    newBackground.push_back(QuadAt(&other, 0, 400, 400));
    EXPECT_TRUE(CompareFrames(before, newBackground, kDamageOutput).whole) << "over half the output";
    EXPECT_TRUE(CompareFrames({}, before, kDamageOutput).whole) << "nothing shown yet";
    auto clearedAgain = before;
    clearedAgain.push_back(ClearTo({0, 0, 0, 1}));
    EXPECT_TRUE(CompareFrames(before, clearedAgain, kDamageOutput).whole);
}

TEST_F(FrameDamageTest, AQuadUnderAClipIsDamageOnlyInsideIt) {
    // The quad spans 90 to 290 both ways, so it fills the clip completely.
    std::vector<DrawCommand> before{ClearTo({0, 0, 0, 1}), ClipTo(Rect{100, 100, 50, 50}), QuadAt(&piece, 90, 90, 200),
                                    ClipTo(std::nullopt)};
    auto after = before;
    after[2].color = {1, 0, 0, 1};
    const FrameDamage d = CompareFrames(before, after, kDamageOutput);
    ASSERT_FALSE(d.whole);
    ASSERT_EQ(d.areas.size(), 1u);
    EXPECT_TRUE(AreasCover(d.areas, {100, 100, 50, 50}));
    // 50 for the clip plus a pixel on each side.
    EXPECT_LE(d.areas[0].w, 52);
    EXPECT_LE(d.areas[0].h, 52);

    // The same quad under another clip looks otherwise: both clips' areas.
    auto reclipped = before;
    reclipped[1] = ClipTo(Rect{200, 200, 40, 40});
    const FrameDamage moved = CompareFrames(before, reclipped, kDamageOutput);
    EXPECT_TRUE(AreasCover(moved.areas, {100, 100, 50, 50}));
    EXPECT_TRUE(AreasCover(moved.areas, {200, 200, 40, 40}));
}

TEST_F(FrameDamageTest, AQuadOfATextureMadeSinceCountsAsChanged) {
    const auto frame = BoardFrame(&bg, &piece, 3);
    // Both frames are the same list, so this list of fresh textures is the sole source of damage.
    const Texture* fresh[] = {&piece};
    const FrameDamage d = CompareFrames(frame, frame, kDamageOutput, fresh);
    ASSERT_FALSE(d.whole);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(AreasCover(d.areas, {10, 10 + 30.0f * static_cast<float>(i), 20, 20})) << i;
}

TEST_F(FrameDamageTest, ScatteredChangesMergeIntoFewRectanglesThatCoverThemAll) {
    std::vector<DrawCommand> before{ClearTo({0, 0, 0, 1})};
    for (int i = 0; i < 20; ++i)
        before.push_back(QuadAt(&piece, static_cast<float>((i * 97) % 380), static_cast<float>((i * 181) % 780), 10));
    auto after = before;
    std::vector<Rect> changed;
    // Starts past the clear and takes every second quad: indices 1, 3 and so on to 19, ten
    // changes.
    for (std::size_t i = 1; i < after.size(); i += 2) {
        after[i].color = {0.5f, 0.5f, 0.5f, 1};
        changed.push_back({after[i].map.tx, after[i].map.ty, 10, 10});
    }
    const FrameDamage d = CompareFrames(before, after, kDamageOutput);
    ASSERT_FALSE(d.whole);
    EXPECT_LE(d.areas.size(), FrameDamage::MAX_AREAS);
    for (const Rect& r : changed) EXPECT_TRUE(AreasCover(d.areas, r.Intersect({0, 0, 400, 800}))) << r.x << "," << r.y;
    // Starting j at i + 1 tests each pair once and never an area against itself.
    for (std::size_t i = 0; i < d.areas.size(); ++i)
        for (std::size_t j = i + 1; j < d.areas.size(); ++j) EXPECT_FALSE(d.areas[i].Overlaps(d.areas[j]));
}

}  // namespace
}  // namespace engine
