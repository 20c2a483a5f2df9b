// Every member coroutine in src/ has an owner for its waits: it joins its
// component's flows first (`co_await Flows();`, abandoned when the component
// is destroyed), or holds a strong reference to itself before its first wait
// (`SelfRef(this)`, so it runs on over a dead but whole object), or says on
// the line before it why neither is needed (`// Unowned: ...`). A coroutine
// that does none of these resumes into freed memory once its object goes
// while it waits. This names each such definition by file and line.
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

}  // namespace
