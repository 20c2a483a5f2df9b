// Every member coroutine in src/ has an owner for its waits: it joins its
// component's flows first (`co_await Flows();`, abandoned when the component
// is destroyed), or holds a strong reference to itself before its first wait
// (`SelfRef(this)`, so it runs on over a dead but whole object), or says on
// the line before it why neither is needed (`// Unowned: ...`). A coroutine
// that does none of these resumes into freed memory once its object goes
// while it waits. This names each such definition by file and line. And
// every flow let go with `engine::Detach` says why on the line above it
// (`// Detached: ...`): whose flow it is, or what it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceTree = fs::path(GEMFALL_SOURCE_DIR) / "src";

struct Definition {
    std::string where;  // file:line
    std::string before;  // the line above the definition
    std::vector<std::string> body;
};

// Member function definitions returning a task: the signature's first line at the file's left edge, the body
// up to the closing brace there.
std::vector<Definition> MemberTaskDefinitions(const fs::path& file) {
    static const std::regex head(R"(^(engine::)?Task<[^;]*>\s+\w+::\w+\()");
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<Definition> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!std::regex_search(lines[i], head)) continue;
        Definition d{fs::relative(file, kSourceTree).string() + ":" + std::to_string(i + 1), i ? lines[i - 1] : "", {}};
        const bool oneLine = lines[i].ends_with("}");
        for (size_t j = i; j < lines.size() && lines[j] != "}" && (j == i || !oneLine); ++j) d.body.push_back(lines[j]);
        out.push_back(std::move(d));
    }
    return out;
}

bool Has(const std::string& line, const char* what) { return line.find(what) != std::string::npos; }

// Why this definition may wait, or empty when it has no owner for its waits.
std::string OwnerOf(const Definition& d) {
    if (Has(d.before, "// Unowned:")) return "unowned, with a reason";
    for (const auto& line : d.body) {
        if (Has(line, "co_await Flows();")) return "its component's flows";
        if (Has(line, "SelfRef(this)")) return "a strong self-reference";
        if (Has(line, "co_await") || Has(line, "co_yield")) return {};
    }
    return "no wait";
}

TEST(FlowOwners, EveryMemberCoroutineJoinsItsComponentsFlowsOrHoldsItself) {
    std::vector<std::string> ownerless;
    int coroutines = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceTree)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        for (const Definition& d : MemberTaskDefinitions(entry.path())) {
            bool coroutine = false;
            for (const auto& line : d.body) coroutine = coroutine || Has(line, "co_await") || Has(line, "co_return");
            if (!coroutine) continue;
            ++coroutines;
            if (OwnerOf(d).empty()) ownerless.push_back(d.where + ": " + d.body.front());
        }
    }
    // The scan reads the tree's coroutines at all (a changed signature style would find none).
    EXPECT_GT(coroutines, 20);
    std::string report;
    for (const auto& line : ownerless) report += "\n  " + line;
    EXPECT_TRUE(ownerless.empty()) << "member coroutines that wait with no owner for their object:" << report;
}

// The scan itself, on definitions written here: each way of owning passes, a wait before any of them fails.
TEST(FlowOwners, TheRuleReadsTheFirstWait) {
    struct Case {
        const char* name;
        Definition d;
        bool owned;
    };
    const std::vector<Case> cases = {
        {"joins first", {"a:1", "", {"Task<> A::F() {", "    co_await Flows();", "    co_await x;"}}, true},
        {"holds itself", {"a:1", "", {"Task<> A::F() {", "    const auto self = SelfRef(this);", "    co_await x;"}},
         true},
        {"says why", {"a:1", "// Unowned: a service", {"Task<> A::F() {", "    co_await x;"}}, true},
        {"waits first", {"a:1", "", {"Task<> A::F() {", "    co_await x;", "    const auto self = SelfRef(this);"}},
         false},
        {"returns only", {"a:1", "", {"Task<int> A::F() {", "    co_return 1;"}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(!OwnerOf(c.d).empty(), c.owned) << c.name;
}

// The first line of the reason a Detach needs, just above the call.
constexpr const char* kDetachReason = "// Detached:";

// file:line of each Detach call (not a mention in a comment) in these lines with no reason above it.
std::vector<std::string> UnexplainedDetaches(const std::string& file, const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto at = lines[i].find("engine::Detach(");
        if (at == std::string::npos) continue;
        const auto comment = lines[i].find("//");
        if (comment != std::string::npos && comment < at) continue;
        const bool explained = i > 0 && lines[i - 1].find(kDetachReason) != std::string::npos;
        if (!explained) out.push_back(file + ":" + std::to_string(i + 1) + ": " + lines[i]);
    }
    return out;
}

TEST(FlowOwners, EveryDetachedFlowSaysWhyNothingItTouchesGoesFirst) {
    std::vector<std::string> unexplained;
    int detaches = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceTree)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        const auto relative = fs::relative(entry.path(), kSourceTree).string();
        // The facility itself, which defines and describes Detach.
        if ((ext != ".cpp" && ext != ".h") || relative.starts_with("platform/async/")) continue;
        std::vector<std::string> lines;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line.find("engine::Detach(") != std::string::npos) ++detaches;
            lines.push_back(line);
        }
        for (auto& line : UnexplainedDetaches(relative, lines)) unexplained.push_back(std::move(line));
    }
    EXPECT_GT(detaches, 10);
    std::string report;
    for (const auto& line : unexplained) report += "\n  " + line;
    EXPECT_TRUE(unexplained.empty()) << "flows detached with no reason on the line above:" << report;
}

TEST(FlowOwners, TheDetachRuleWantsTheReasonJustAbove) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        size_t unexplained;
    };
    const std::vector<Case> cases = {
        {"reason above", {"    // Detached: holds itself", "    engine::Detach(Run());"}, 0},
        {"no reason", {"    Prepare();", "    engine::Detach(Run());"}, 1},
        {"reason two lines up", {"    // Detached: holds itself", "", "    engine::Detach(Run());"}, 1},
        {"first line", {"    engine::Detach(Run());"}, 1},
        {"a mention in a comment", {"    // engine::Detach(Run()) would leak here"}, 0},
        {"behind a condition", {"    // Detached: its own", "    if (ok) engine::Detach(Run());"}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(UnexplainedDetaches("a.cpp", c.lines).size(), c.unexplained) << c.name;
}

}  // namespace
