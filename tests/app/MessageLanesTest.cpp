// Each passing message keeps to a lane of its own: on the real main scene,
// headless, at three screen shapes, every moment that shows one (the level
// start ribbon, a combo, the level passed banner, the reward line, every
// notice, the video offer over a whole pass of its path, a combo and the
// banner together) is reached as a player reaches it and watched frame by
// frame. No message (those, and the game over banner) may cover the score,
// its bar, the item buttons, a button the top panel offers, or another
// message, on any sampled frame; a notice shows for 2 to 2.5 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "EndToEndSupport.h"
#include "MainSceneFixture.h"
#include "app/HeadlessRunner.h"
#include "app/SceneProbe.h"
#include "app/Script.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "support/ScratchEnvironment.h"
#include "ui/ItemInGame.h"
#include "ui/TipsBase.h"
#include "ui/TipsRoot.h"
#include "ui/UIPanelInGame.h"
#include "ui/UIRoot.h"
#include "ui/widgets/Combo.h"
#include "ui/widgets/TemplateUFOVideo.h"

namespace gemfall::test {
namespace {

using engine::Json;
using gemfall::testing::kSameDayClock;
using gemfall::testing::kSignedInThatDay;

struct LaneShape {
    int w, h;
};

// A rectangle on the screen (pixels, y down) and what it is. Parts of one message share its family and are
// not compared with each other.
struct Box {
    std::string name;
    std::string family;
    engine::Rect rect;
};

// The saved cells of a board drawn as rows, top row first: a digit is a colour, '.' an empty slot.
Json Board(const std::vector<std::string>& rowsTopFirst) {
    Json cells = Json::array();
    const int height = static_cast<int>(rowsTopFirst.size());
    for (int row = 0; row < height; ++row) {
        const std::string& line = rowsTopFirst[static_cast<size_t>(row)];
        for (int x = 0; x < static_cast<int>(line.size()); ++x) {
            const char c = line[static_cast<size_t>(x)];
            if (c < '0' || c > '4') continue;
            cells.push_back({{"type", c - '0'}, {"slotCoord", {{"x", x}, {"y", height - 1 - row}}}});
        }
    }
    return cells;
}

// A player past the tutorial with today's stars collected, and `changes` on top.
Json Player(const Json& changes = Json::object()) {
    Json record = {{"guideStep", 2}, {"lastSignInTime", kSignedInThatDay}, {"starNum", 20}};
    record.update(changes);
    return record;
}

// Level 1's target, as the level table has it.
int LevelOneTarget() {
    return gemfall::testing::ReadJson(std::filesystem::path(GEMFALL_TEST_ASSETS) / "Config" / "GameLevel.json")
        .at("1")
        .get<int>();
}

// Level 1 under way with `board`, `below` points short of its target.
Json LevelOne(int below, const std::vector<std::string>& board) {
    const int score = std::max(0, LevelOneTarget() - below);
    return Player({{"state", 1}, {"gameLevel", 1}, {"score", score}, {"startScore", 0}, {"slotsInfo", Board(board)}});
}

// A moment: the record and advert mode it starts from, the script from start-up to it, how long it is watched
// (and, where it ends with a level start, for as long again as the level start clip runs), and what it must
// show: each entry a set of messages seen together in one frame.
struct Moment {
    const char* name;
    Json record;
    std::optional<AdvertMode> adverts;
    std::string reach;
    double seconds;
    std::vector<std::set<std::string>> shows;
    bool plusLevelStart = false;
    // Watched long enough for the video offer to cross from one edge of the screen to the other.
    bool wholeOfferPass = false;
};

const std::string kMenu = std::string(kSameDayClock) + "wait 30\n";
const std::string kPlay = kMenu + "tap-button OnClickBtnContinue\nwait 5s\n";
const std::string kDaily = kMenu + "tap-button OnClickSignIn\nwait 1s\n";
const std::string kSkipVideo = "wait 1s\ntap-button OnClickSkipVideo\n";
// Level 5 has the video offer; on level 200 a played level is lost.
const Json kVideoLevel = Player({{"state", 1}, {"gameLevel", 5}});
const Json kFreeRevive = Player({{"state", 3}, {"gameLevel", 200}, {"reviveCount", 0}});
const Json kPaidRevive = Player({{"state", 3}, {"gameLevel", 200}, {"reviveCount", 1}});
const Json kRevivePriceTooHigh = Player({{"state", 3}, {"gameLevel", 200}, {"reviveCount", 1}, {"starNum", 0}});
const Json kCollectable = Player({{"lastSignInTime", 0}});
// Seven blue along the bottom on columns of one colour each: a combo that leaves the level going.
const std::vector<std::string> kSevenOnColumns = {"1234123412", "1234123412", "1234123412", "1234123412", "1234123412",
                                                  "1234123412", "1234123412", "1234123412", "1234123412", "0000000412"};
// Five blue (125 points, no combo) or ten (500, a combo) pass the level, with four pieces left over that pay
// the reward; the shown score passes the target while it counts.
const std::vector<std::string> kFiveToTheTarget = {"1212......", "00000....."};
const std::vector<std::string> kTenToTheTarget = {"1212......", "0000000000"};

// Built when the test runs: it reads the level table.
std::vector<Moment> Moments() {
    // clang-format off
    return {
        {"level start", Player(), {}, kMenu + "tap-button OnClickBtnStart\n", 3, {{"ribbon"}}, true},
        {"a combo", LevelOne(LevelOneTarget(), kSevenOnColumns), {}, kPlay + "tap-slot 0 0\n", 2.5, {{"combo"}}},
        {"level passed, its reward line, the next level's start", LevelOne(100, kFiveToTheTarget), {},
         kPlay + "tap-slot 0 0\n", 8, {{"banner"}, {"reward line"}, {"ribbon"}}, true},
        {"a combo and level passed together", LevelOne(400, kTenToTheTarget), {}, kPlay + "tap-slot 0 0\n", 4,
         {{"combo", "banner"}}},
        // From its start at the left edge, a whole pass to the right one: a canvas unit a frame over at most 1440.
        {"the video offer", kVideoLevel, {}, kMenu + "tap-button OnClickBtnContinue\nwait 0.5s\n", 26, {{"video offer"}},
         false, true},
        {"notice: too few stars, in play", Player({{"state", 1}, {"gameLevel", 5}, {"brushNum", 0}, {"starNum", 0}}), {},
         kPlay + "tap-button OnClickBrush\n", 3, {{"notice", "video offer"}}},
        {"notice: the video offer's rewards", kVideoLevel, AdvertMode::INSTANT,
         kPlay + "tap-button OnClickVideo\nwait 1s\ntap-button onClickGetBtn\n", 3.5, {{"notice"}}},
        {"notice: no video for the offer", kVideoLevel, AdvertMode::NONE,
         kPlay + "tap-button OnClickVideo\nwait 1s\ntap-button onClickGetBtn\n", 3.5, {{"notice", "video offer"}}},
        {"notice: revive video not watched", kFreeRevive, AdvertMode::VIDEO,
         kPlay + "tap-button OnClickRevive\n" + kSkipVideo, 3, {{"notice"}}},
        {"notice: no video for the fail panel's stars", kPaidRevive, AdvertMode::NONE, kPlay + "tap-button OnClickAd\n",
         3, {{"notice"}}},
        {"notice: sign-in video not watched", kCollectable, AdvertMode::VIDEO,
         kDaily + "tap-button OnClickDouble\n" + kSkipVideo, 3, {{"notice"}}},
        {"notice: no video for the sign-in", kCollectable, AdvertMode::NONE, kDaily + "tap-button OnClickDouble\n", 3,
         {{"notice"}}},
        {"notice: the sign-in's stars, then the menu", kCollectable, {}, kDaily + "tap-button OnClickGet\n", 3,
         {{"notice"}}},
        {"notice: the level award, then the next level", Player({{"state", 2}, {"gameLevel", 5}}), {},
         kMenu + "tap-button OnClickBtnContinue\nwait 2s\ntap-button OnClickGet\n", 3, {{"notice", "ribbon"}}, true},
        {"notice: award video not watched", Player({{"state", 2}, {"gameLevel", 5}}), AdvertMode::VIDEO,
         kMenu + "tap-button OnClickBtnContinue\nwait 2s\ntap-button OnClickDouble\n" + kSkipVideo, 3, {{"notice"}}},
        {"notice: the game end's stars, over the lose overlay", kRevivePriceTooHigh, {},
         kPlay + "tap-button OnClickClose\nwait 3s\ntap-button OnClickGet\n", 4, {{"notice", "game over banner"}}},
    };
    // clang-format on
}

// Frames between two looks: often enough to catch a message passing over anything.
constexpr int kSampleFrames = 4;
constexpr double kLaneFrame = 1.0 / 60;

// How long the level start clip runs, as its file says.
double LevelStartSeconds() {
    return gemfall::testing::ReadJson(std::filesystem::path(GEMFALL_TEST_ASSETS) / "Timelines" /
                                      "GameStartTimeline.json")
        .at("duration")
        .get<double>();
}

float EffectiveAlpha(const engine::Node& node) {
    float alpha = 1;
    for (const engine::Node* n = &node; n; n = n->Parent().Get())
        if (const auto group = n->GetComponent<engine::CanvasGroup>()) alpha *= group->GetAlpha();
    return alpha;
}

// On screen: active, drawn at some opacity and with an area.
bool Shown(const engine::Ref<engine::Node>& node) {
    return node && node->ActiveInHierarchy() && EffectiveAlpha(*node) > 0.02f;
}

std::optional<engine::Rect> ScreenRectOf(const engine::Ref<engine::Node>& node) {
    if (!Shown(node)) return std::nullopt;
    const auto rect = node->GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const engine::Rect r = rect->ScreenRect();
    if (r.Empty()) return std::nullopt;
    return r;
}

// The union of the shown parts of `root` (paths below it; "" is root itself).
std::optional<engine::Rect> Footprint(const engine::Ref<engine::Node>& root, std::initializer_list<const char*> parts) {
    std::optional<engine::Rect> all;
    if (!Shown(root)) return all;
    for (const char* path : parts) {
        const auto part = ScreenRectOf(*path ? root->Find(path) : root);
        if (part) all = all ? all->Union(*part) : *part;
    }
    return all;
}

void Add(std::vector<Box>& out, const std::string& name, const std::string& family,
         const std::optional<engine::Rect>& rect) {
    if (rect) out.push_back({name, family, *rect});
}

// The messages on screen now.
std::vector<Box> Messages() {
    std::vector<Box> out;
    if (const auto hud = UIPanelInGame::Instance()) {
        const auto node = hud->GetNode();
        Add(out, "ribbon", "ribbon", Footprint(node->Find("LevelStart"), {"Ribbon", "Target"}));
        Add(out, "banner", "banner", Footprint(node->Find("WinAni"), {"banner_level_passed"}));
        Add(out, "level-end box", "reward", Footprint(node->Find("PassInfo"), {""}));
        Add(out, "game over banner", "game over",
            Footprint(node->Find("LoseBlocker"), {"banner_game_over", "banner_no_more_moves"}));
        Add(out, "reward line", "reward", Footprint(node->Find("PassInfo"), {"RewardScoreLay"}));
        std::vector<engine::Ref<Combo>> combos;
        node->GetComponentsInChildren(combos);
        for (const auto& combo : combos) Add(out, "combo", "combo", Footprint(combo->GetNode(), {"Word"}));
        std::vector<engine::Ref<TemplateUFOVideo>> offers;
        node->GetComponentsInChildren(offers);
        for (const auto& offer : offers)
            Add(out, "video offer", "video offer", Footprint(offer->GetNode(), {"", "Timer"}));
    }
    if (const auto tips = TipsRoot::Instance(); tips && tips->canvasNode) {
        int count = 0;
        for (const auto& tip : tips->canvasNode->Children())
            if (tip && tip->GetComponent<TipsBase>())
                Add(out, "notice", "notice " + std::to_string(++count), Footprint(tip, {"Box"}));
    }
    return out;
}

bool IsTopPanel(PanelName name) {
    const auto root = UIRoot::Instance();
    if (!root) return false;
    const auto open = root->OpenPanels();
    return !open.empty() && open.back() == name;
}

// What a message must leave clear now: the score, its bar and the item buttons while the game is the top panel
// and not over (pressable or not: they are read and reached for), and every button a tap could press.
std::vector<Box> Kept(engine::Scene& scene) {
    std::vector<Box> out;
    const auto hud = UIPanelInGame::Instance();
    const auto loseOverlay = hud ? hud->GetNode()->Find("LoseBlocker") : nullptr;
    const bool playing = hud && IsTopPanel(PanelName::IN_GAME) && !(loseOverlay && loseOverlay->ActiveInHierarchy());
    if (playing) {
        const auto node = hud->GetNode();
        Add(out, "score", "", ScreenRectOf(node->Find("Score")));
        Add(out, "score bar", "", ScreenRectOf(node->Find("ScoreBar")));
        Add(out, "brush button", "", ScreenRectOf(node->Find("ItemBox/ItemBrush")));
        Add(out, "hammer button", "", ScreenRectOf(node->Find("ItemBox/ItemHammer")));
        Add(out, "refresh button", "", ScreenRectOf(node->Find("ItemBox/ItemRefresh")));
    }
    for (const auto& visible : app::SceneProbe(scene).VisibleButtons()) {
        if (visible.covered) continue;
        const auto node = visible.button->GetNode();
        // The offer is a message itself, and the item buttons are kept above.
        if (node->GetComponent<TemplateUFOVideo>() || node->GetComponent<ItemInGame>()) continue;
        const auto labels = visible.button->HandlerLabels();
        Add(out, "button " + (labels.empty() ? node->Name() : labels.front()), "", ScreenRectOf(node));
    }
    return out;
}

std::string Show(const engine::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "[x %.0f..%.0f, y %.0f..%.0f]", static_cast<double>(r.x),
                  static_cast<double>(r.x + r.w), static_cast<double>(r.y), static_cast<double>(r.y + r.h));
    return text;
}

// Overlapping by more than a pixel each way: edges that meet are not a cover.
bool Covers(const engine::Rect& a, const engine::Rect& b) {
    const engine::Rect common = a.Intersect(b);
    return common.w > 1 && common.h > 1;
}

class MessageLanes : public gemfall::testing::MainSceneFixture, public ::testing::WithParamInterface<LaneShape> {
protected:
    // Runs the moment and returns the overlaps seen, one line per pair of rectangles (its first frame, and how
    // many sampled frames showed it); `seen` gets each frame's set of message names.
    std::vector<std::string> Watch(const Moment& moment, std::vector<std::set<std::string>>& seen,
                                   std::pair<float, float>& offerSpan, std::vector<std::uint64_t>& noticeFrames) const {
        testing_support::ScratchDir dir;
        gemfall::testing::WriteSave(dir.Path(), moment.record);
        UserData::SetInstance(nullptr);
        engine::RandomService::Seed(2026);
        app::Options options;
        options.headless = true;
        options.windowWidth = GetParam().w;
        options.windowHeight = GetParam().h;
        options.dataDir = (dir.Path() / "data").string();
        options.adverts = moment.adverts;
        app::HeadlessRunner runner(options);
        for (const auto& line : app::ParseScript(moment.reach, moment.name)) runner.Execute(line.command);

        struct Overlap {
            std::string first;
            int frames = 0;
        };
        std::map<std::string, Overlap> overlaps;
        std::vector<std::string> order;
        const auto note = [&](const std::string& pair, const std::string& first) {
            auto [it, fresh] = overlaps.try_emplace(pair, Overlap{first, 0});
            if (fresh) order.push_back(pair);
            ++it->second.frames;
        };
        const double seconds = moment.seconds + (moment.plusLevelStart ? LevelStartSeconds() : 0.0);
        const int samples = static_cast<int>(seconds / kLaneFrame) / kSampleFrames;
        for (int i = 0; i <= samples; ++i) {
            if (i > 0) runner.Execute(app::WaitFrames{kSampleFrames});
            engine::Scene* scene = UIRoot::Instance() ? UIRoot::Instance()->GetNode()->GetScene() : nullptr;
            if (!scene) continue;
            const std::string at = "frame " + std::to_string(scene->Frame()) + ": ";
            const std::vector<Box> messages = Messages();
            const std::vector<Box> kept = Kept(*scene);
            std::set<std::string> names;
            for (const Box& m : messages) {
                names.insert(m.name);
                if (m.name == "video offer") {
                    offerSpan.first = std::min(offerSpan.first, m.rect.x);
                    offerSpan.second = std::max(offerSpan.second, m.rect.x + m.rect.w);
                }
            }
            seen.push_back(names);
            if (names.count("notice")) noticeFrames.push_back(scene->Frame());
            for (const Box& m : messages)
                for (const Box& k : kept)
                    if (Covers(m.rect, k.rect))
                        note(m.name + " covers " + k.name,
                             at + m.name + " " + Show(m.rect) + ", " + k.name + " " + Show(k.rect));
            for (size_t a = 0; a < messages.size(); ++a)
                for (size_t b = a + 1; b < messages.size(); ++b) {
                    const Box& m = messages[a];
                    const Box& n = messages[b];
                    if (m.family == n.family || !Covers(m.rect, n.rect)) continue;
                    note(m.name + " and " + n.name + " overlap",
                         at + m.name + " " + Show(m.rect) + ", " + n.name + " " + Show(n.rect));
                }
        }
        std::vector<std::string> lines;
        for (const std::string& pair : order) {
            const Overlap& o = overlaps.at(pair);
            lines.push_back(pair + ", first at " + o.first + " (" + std::to_string(o.frames) + " of " +
                            std::to_string(samples + 1) + " sampled frames)");
        }
        return lines;
    }
};

TEST_P(MessageLanes, NoMessageCoversTheScoreTheItemsAButtonInUseOrAnotherMessage) {
    const LaneShape shape = GetParam();
    for (const Moment& moment : Moments()) {
        SCOPED_TRACE(moment.name);
        std::vector<std::set<std::string>> seen;
        std::pair<float, float> offerSpan{1e9f, -1e9f};
        std::vector<std::uint64_t> noticeFrames;
        for (const std::string& overlap : Watch(moment, seen, offerSpan, noticeFrames))
            ADD_FAILURE() << moment.name << ": " << overlap;
        // The moment happened: what it shows was on screen, together where listed so.
        for (const auto& together : moment.shows) {
            const bool met = std::any_of(seen.begin(), seen.end(), [&](const std::set<std::string>& frame) {
                return std::includes(frame.begin(), frame.end(), together.begin(), together.end());
            });
            std::string what;
            for (const auto& name : together) what += (what.empty() ? "" : " + ") + name;
            EXPECT_TRUE(met) << moment.name << ": never showed " << what;
        }
        // Long enough to read a line of eight words, and gone before it is in the way; counted in game frames.
        if (!noticeFrames.empty()) {
            const double shown = static_cast<double>(noticeFrames.back() - noticeFrames.front()) * kLaneFrame;
            EXPECT_GE(shown, 2.0) << moment.name << ": the notice left too soon";
            EXPECT_LE(shown, 2.5) << moment.name << ": the notice stayed too long";
        }
        if (moment.wholeOfferPass) {
            // A whole pass: from one edge of the screen to the other.
            EXPECT_LT(offerSpan.first, 0.05f * static_cast<float>(shape.w)) << "the offer never reached the left edge";
            EXPECT_GT(offerSpan.second, 0.95f * static_cast<float>(shape.w))
                << "the offer never reached the right edge";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MessageLanes, ::testing::Values(LaneShape{540, 960}, LaneShape{1080, 2340}, LaneShape{1536, 2048}),
                         [](const ::testing::TestParamInfo<LaneShape>& paramInfo) {
                             return std::to_string(paramInfo.param.w) + "x" + std::to_string(paramInfo.param.h);
                         });

}  // namespace
}  // namespace gemfall::test
