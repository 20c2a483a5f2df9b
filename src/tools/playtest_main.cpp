// gemfall-playtest: how hard the levels are for two headless players.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>
#include <string>

#include "tools/LevelPlaytest.h"
#include "platform/content/Resources.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"

namespace {

using gemfall::tools::LevelPlaytest;
using gemfall::tools::PlayerKind;

constexpr const char* kUsage =
    "usage: gemfall-playtest [--samples N] [--games N] [--levels N] [--seed N] [--targets FILE]\n"
    "                        [--gains-out FILE] [--gains-in FILE] [--every N]\n"
    "Plays random boards with two headless players (one always taps the largest group, one taps\n"
    "at random) on the game's own components, then reports for each level the share of games\n"
    "that pass it under the level table (default: the shipped Config/GameLevel.json), and of\n"
    "the games that reach it the share that start it with its target already reached.\n";

// Writes to standard error, so standard output holds nothing but the report, and exits with 2. It
// never returns, which is why callers need no fallback value after it.
[[noreturn]] void Usage(const std::string& error) {
    std::cerr << "gemfall-playtest: " << error << "\n" << kUsage;
    std::exit(2);
}

// Takes the index by reference and moves it onto the value, so the caller's loop continues with
// the next option: with --samples at 1 and 50 at 2, `i` comes back as 2.
int Number(int& i, int argc, char** argv) {
    if (i + 1 >= argc) Usage(std::string(argv[i]) + " needs a value");
    const std::string v = argv[++i];
    try {
        size_t used = 0;
        const int n = std::stoi(v, &used);
        // stoi stops at the first character it cannot use, so "12x" gives 12 with 2 of 3
        // characters used and is refused here. Text without a number and values beyond int throw
        // by themselves and reach the same handler.
        if (used != v.size() || n < 1) throw std::invalid_argument(v);
        return n;
    } catch (const std::exception&) {
        // The index already points at the value, so the option's name is one place back.
        Usage(std::string(argv[i - 1]) + " needs a positive integer, not '" + v + "'");
    }
}

std::vector<int> ReadTargets(const std::string& path) {
    std::string text;
    if (path.empty()) {
        text = engine::Resources::LoadTextOrThrow("Config/GameLevel");
    } else {
        std::ifstream in(path);
        if (!in) Usage("cannot read " + path);
        text = std::string(std::istreambuf_iterator<char>(in), {});
    }
    const auto doc = engine::ParseJson(text, path.empty() ? "Config/GameLevel" : path);
    std::vector<int> targets;
    // Reads keys "1", "2" and so on until one is absent, so a table with 1, 2 and 4 yields two
    // targets. The target of level n ends up at index n - 1.
    for (int n = 1; doc.contains(std::to_string(n)); ++n) targets.push_back(doc[std::to_string(n)].get<int>());
    return targets;
}

// The key names must match those GainsFromJson looks up, or a file written with --gains-out cannot
// be read by --gains-in.
engine::Json GainsToJson(const std::vector<gemfall::tools::GainSample>& samples) {
    engine::Json out = engine::Json::array();
    for (const auto& s : samples)
        out.push_back({{"level", s.level}, {"gains", s.gains}, {"taps", s.taps}, {"leftovers", s.leftovers}});
    return out;
}

std::vector<gemfall::tools::GainSample> GainsFromJson(const engine::Json& j) {
    std::vector<gemfall::tools::GainSample> out;
    // The values are given in the order of GainSample's fields, so reordering that struct means
    // changing this too. A missing key throws.
    for (const auto& s : j)
        out.push_back({s.at("level").get<int>(), s.at("gains").get<std::vector<int>>(),
                       s.at("taps").get<std::vector<int>>(), s.at("leftovers").get<std::vector<int>>()});
    return out;
}

// Takes its own copy because it sorts. The position is cut down to a whole index without
// interpolation: for 200 values and p = 0.1, 0.1 * 199 = 19.9 reads index 19. `p` must lie in 0 to
// 1.
double Percentile(std::vector<int> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}
double Mean(const std::vector<int>& v) {
    // The start value 0.0 makes the sum a double, so many large gains cannot overflow an int.
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
    gemfall::tools::PlaytestOptions options;
    std::string targetsPath, gainsOut, gainsIn;
    int every = 10;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--samples") {
            options.samples = Number(i, argc, argv);
        } else if (a == "--games") {
            options.games = Number(i, argc, argv);
        } else if (a == "--levels") {
            options.levels = Number(i, argc, argv);
        } else if (a == "--seed") {
            options.seed = static_cast<std::uint64_t>(Number(i, argc, argv));
        } else if (a == "--every") {
            every = Number(i, argc, argv);
        } else if (a == "--targets" || a == "--gains-out" || a == "--gains-in") {
            if (i + 1 >= argc) Usage(a + " needs a file");
            (a == "--targets" ? targetsPath : a == "--gains-out" ? gainsOut : gainsIn) = argv[++i];
        } else {
            Usage("unknown argument '" + a + "'");
        }
    }
    engine::log::SetSink([](engine::log::Level level, std::string_view text) {
        if (level >= engine::log::Level::Warning) std::cerr << text << '\n';
    });

    const auto targets = ReadTargets(targetsPath);
    LevelPlaytest playtest(options);
    engine::Json gainsDoc = engine::Json::object();
    if (!gainsIn.empty()) {
        std::ifstream in(gainsIn);
        if (!in) Usage("cannot read " + gainsIn);
        gainsDoc = engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), gainsIn);
    }
    std::vector<std::pair<PlayerKind, std::vector<gemfall::tools::LevelShares>>> shares;
    for (const auto player : options.players) {
        const auto name = LevelPlaytest::Name(player);
        std::vector<gemfall::tools::GainSample> gains;
        if (gainsDoc.contains(name)) {
            gains = GainsFromJson(gainsDoc[name]);
        } else {
            gains = playtest.MeasureGains(player, [&](int done) {
                if (done % 50 == 0) std::cerr << name << ": " << done << " level plays\r" << std::flush;
            });
            std::cerr << '\n';
            gainsDoc[name] = GainsToJson(gains);
        }
        std::printf("%s player, level gains (group points + end-of-level reward):\n", name.c_str());
        for (const auto& s : gains)
            std::printf("  level %d%s: mean %.0f, p10 %.0f, median %.0f, p90 %.0f; taps %.1f; leftover pieces %.1f\n",
                        s.level, s.level == static_cast<int>(gains.size()) ? "+" : "", Mean(s.gains),
                        Percentile(s.gains, 0.1), Percentile(s.gains, 0.5), Percentile(s.gains, 0.9), Mean(s.taps),
                        Mean(s.leftovers));
        shares.emplace_back(player, playtest.Shares(gains, targets));
    }
    if (!gainsOut.empty()) std::ofstream(gainsOut) << gainsDoc.dump() << '\n';

    std::printf("\nof %d games per player, the share that pass each level (passed), and of the games that\n"
                "reach a level the share that start it with its target already reached (ahead; out of reached):\n"
                "%16s",
                options.games, "");
    for (const auto& [player, _] : shares) std::printf(" | %25s", LevelPlaytest::Name(player).c_str());
    std::printf("\n%6s %9s", "level", "target");
    for (size_t p = 0; p < shares.size(); ++p) std::printf(" | %7s %7s %9s", "passed", "ahead", "reached");
    std::printf("\n");
    const size_t levels = shares.empty() ? 0 : shares.front().second.size();
    for (size_t n = 1; n <= levels; ++n) {
        if (n > 5 && n % static_cast<size_t>(every) != 0 && n != levels) continue;
        std::printf("%6zu %9d", n, targets[n - 1]);
        for (const auto& [_, s] : shares)
            std::printf(" | %6.1f%% %6.1f%% %9d", 100.0 * s[n - 1].passed, 100.0 * s[n - 1].ahead, s[n - 1].reached);
        std::printf("\n");
    }
    return 0;
}
