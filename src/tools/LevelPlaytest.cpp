#include "tools/LevelPlaytest.h"

#include <algorithm>

#include "tools/BoardSession.h"
#include "board/Game.h"
#include "board/GameScore.h"
#include "platform/util/Random.h"

namespace gemfall::tools {

LevelPlaytest::LevelPlaytest(PlaytestOptions o) : options(std::move(o)) {}

std::string LevelPlaytest::Name(PlayerKind p) { return p == PlayerKind::Largest ? "largest" : "random"; }

namespace {

LevelPlay PlayOneLevel(BoardSession& session, int level, PlayerKind player, engine::Random& rng) {
    session.SetLevel(level);
    // Targets change no points; a target already behind the score skips the banner's wait.
    session.Score().SetTargetScore(0);
    session.Deal(level);
    const int before = session.Score().Score();
    LevelPlay play;
    for (;;) {
        const auto groups = session.ValidGroups();
        if (groups.empty()) break;  // only a board dealt without a single group ends here
        size_t pick = 0;
        if (player == PlayerKind::Largest) {
            for (size_t i = 1; i < groups.size(); ++i)
                if (groups[i].size() > groups[pick].size()) pick = i;
        } else {
            pick = rng.Index(groups.size());
        }
        const auto result = session.Tap(groups[pick].front());
        ++play.taps;
        if (result.gameOver) {
            for (const auto& row : result.board)
                play.leftovers += static_cast<int>(std::count_if(row.begin(), row.end(), [](int c) { return c >= 0; }));
            break;
        }
    }
    play.gain = session.Score().Score() - before;
    return play;
}

}  // namespace

std::vector<GainSample> LevelPlaytest::MeasureGains(PlayerKind player, const std::function<void(int)>& progress) {
    // Seeding per player makes the result independent of which player was measured before. With
    // seed 1 the largest player starts from 1 and the random one from 1000004. NewGenerator has to
    // come after this.
    engine::RandomService::Seed(options.seed + (player == PlayerKind::Largest ? 0 : 1000003));
    engine::Random rng = engine::RandomService::NewGenerator();
    BoardSession session(BoardSession::Settings{});
    std::vector<GainSample> out;
    int done = 0;
    // Samples are stored in level order from 1, so level n sits at index n - 1; PassShares relies
    // on that.
    for (int level = 1; level <= Game::LAST_EARLY_LEVEL + 1; ++level) {
        auto& sample = out.emplace_back();
        sample.level = level;
        for (int i = 0; i < options.samples; ++i) {
            // A fresh reward each play: the level starts as after a level-up.
            session.Score().Clear();
            const auto play = PlayOneLevel(session, level, player, rng);
            sample.gains.push_back(play.gain);
            sample.taps.push_back(play.taps);
            sample.leftovers.push_back(play.leftovers);
            if (progress) progress(++done);
        }
    }
    return out;
}

std::vector<LevelShares> LevelPlaytest::Shares(const std::vector<GainSample>& gains,
                                               const std::vector<int>& targets) const {
    engine::Random rng(options.seed ^ 0x5bd1e995u);
    const int levels = std::min<int>(options.levels, static_cast<int>(targets.size()));
    std::vector<int> passed(static_cast<size_t>(levels), 0);
    std::vector<int> ahead(static_cast<size_t>(levels), 0);
    std::vector<int> reached(static_cast<size_t>(levels), 0);
    for (int g = 0; g < options.games; ++g) {
        long long total = 0;
        for (int n = 1; n <= levels; ++n) {
            const auto at = static_cast<size_t>(n - 1);
            ++reached[at];
            // Checked before the deal: the score the game brings into the level.
            if (total >= targets[at]) ++ahead[at];
            const auto& kind = gains[static_cast<size_t>(std::min<int>(n, static_cast<int>(gains.size())) - 1)];
            total += kind.gains[rng.Index(kind.gains.size())];
            if (total < targets[at]) break;
            ++passed[at];
        }
    }
    std::vector<LevelShares> shares;
    shares.reserve(passed.size());
    for (size_t at = 0; at < passed.size(); ++at) {
        LevelShares s;
        s.passed = static_cast<double>(passed[at]) / options.games;
        s.ahead = reached[at] == 0 ? 0.0 : static_cast<double>(ahead[at]) / reached[at];
        s.reached = reached[at];
        shares.push_back(s);
    }
    return shares;
}

}  // namespace gemfall::tools
