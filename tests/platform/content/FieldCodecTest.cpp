/*
 * Loads JSON values into component fields by way of a prefab and checks either what was stored or
 * what the error says. CodecProbe has a field for each kind of value; its Reflect ties JSON names
 * to those fields, and registration lets the loader find the type by name. The tables of good and
 * bad cases go through LoadProbe, which wraps one field and its value in a minimal prefab.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"

using namespace engine;

namespace {
// The values are fixed because prefabs store the number, not the name: 2 in JSON means Stop.
enum class ProbeMode : std::uint8_t { Idle = 0, Run = 1, Stop = 2 };

class CodecProbe : public Component {
    GEMFALL_COMPONENT(CodecProbe, Component)
public:
    bool flag = false;
    int count = 0;
    std::uint8_t small = 0;
    std::int64_t big = 0;
    unsigned wide = 0;
    float ratio = 0;
    double precise = 0;
    std::string label;
    ProbeMode mode = ProbeMode::Idle;
    Vec2 offset;
    // Starts away from zero to tell a field that was set from one left alone: loading [1, 2] must
    // give z = 0, not keep the 9.
    Vec3 point{9, 9, 9};
    // Alpha starts at 0, so a colour given without alpha visibly receives its 1 from the loader.
    Color tint{0, 0, 0, 0};
    std::vector<int> numbers;
    // std::vector<bool> hands out proxy objects instead of bool references, so its elements cannot
    // be filled in place like those of other lists.
    std::vector<bool> switches;
    std::vector<Vec3> points;
    // A list of lists, which takes the list codec through itself.
    std::vector<std::vector<int>> grid;
};

// These strings are the keys used in JSON and the names quoted in error messages, so they must
// match the ones in the case tables.
void CodecProbe::Reflect(TypeBuilder<CodecProbe>& t) {
    t.Field("flag", &CodecProbe::flag)
        .Field("count", &CodecProbe::count)
        .Field("small", &CodecProbe::small)
        .Field("big", &CodecProbe::big)
        .Field("wide", &CodecProbe::wide)
        .Field("ratio", &CodecProbe::ratio)
        .Field("precise", &CodecProbe::precise)
        .Field("label", &CodecProbe::label)
        .Field("mode", &CodecProbe::mode)
        .Field("offset", &CodecProbe::offset)
        .Field("point", &CodecProbe::point)
        .Field("tint", &CodecProbe::tint)
        .Field("numbers", &CodecProbe::numbers)
        .Field("switches", &CodecProbe::switches)
        .Field("points", &CodecProbe::points)
        .Field("grid", &CodecProbe::grid);
}
GEMFALL_REGISTER_COMPONENT(CodecProbe)

// A prefab whose root carries one CodecProbe with `field` set to `value` (JSON text).
std::shared_ptr<Prefab> LoadProbe(const std::string& field, const std::string& value) {
    // `value` is pasted in as it stands, so a JSON string must bring its own quotes: 5 makes a
    // number and "5" in quotes a string. Field count with value 7 gives {"type": "CodecProbe",
    // "count": 7}.
    const std::string text =
        R"({"name": "Root", "components": [{"type": "CodecProbe", ")" + field + "\": " + value + "}]}";
    return Prefab::FromText(text, "probe.json");
}

// `check` gets the loaded component and makes its own expectations on the field concerned.
struct GoodCase {
    std::string field;
    std::string value;
    std::function<void(const CodecProbe&)> check;
};

// `reason` is a fragment that must occur in the message, not the whole text.
struct BadCase {
    std::string field;
    std::string value;
    std::string reason;
};
}  // namespace

TEST(FieldCodec, ValidValuesAreStoredInTheirFields) {
    // The integer cases lie where a narrower type would fail: 255 is the top of uint8_t,
    // 4000000000 fits 32 bits only when unsigned, and -9000000000 needs 64 bits.
    const std::vector<GoodCase> cases = {
        {"flag", "true", [](const CodecProbe& p) { EXPECT_TRUE(p.flag); }},
        {"count", "-42", [](const CodecProbe& p) { EXPECT_EQ(p.count, -42); }},
        {"small", "255", [](const CodecProbe& p) { EXPECT_EQ(p.small, 255); }},
        {"big", "-9000000000", [](const CodecProbe& p) { EXPECT_EQ(p.big, -9000000000LL); }},
        {"wide", "4000000000", [](const CodecProbe& p) { EXPECT_EQ(p.wide, 4000000000U); }},
        {"ratio", "0.25", [](const CodecProbe& p) { EXPECT_FLOAT_EQ(p.ratio, 0.25f); }},
        {"ratio", "3", [](const CodecProbe& p) { EXPECT_FLOAT_EQ(p.ratio, 3.0f); }},
        {"precise", "1e-12", [](const CodecProbe& p) { EXPECT_DOUBLE_EQ(p.precise, 1e-12); }},
        {"label", R"("héllo")", [](const CodecProbe& p) { EXPECT_EQ(p.label, "héllo"); }},
        {"mode", "2", [](const CodecProbe& p) { EXPECT_EQ(p.mode, ProbeMode::Stop); }},
        {"offset", "[1.5, -2]", [](const CodecProbe& p) { EXPECT_EQ(p.offset, Vec2(1.5f, -2)); }},
        {"point", "[1, 2]", [](const CodecProbe& p) { EXPECT_EQ(p.point, Vec3(1, 2, 0)); }},
        {"point", "[1, 2, 3]", [](const CodecProbe& p) { EXPECT_EQ(p.point, Vec3(1, 2, 3)); }},
        {"tint", "[1, 0.5, 0]",
         [](const CodecProbe& p) {
             // Three numbers leave out alpha, which becomes 1.
             EXPECT_EQ(p.tint, (Color{1, 0.5f, 0, 1}));
         }},
        {"tint", "[0, 0, 1, 0.25]",
         [](const CodecProbe& p) {
             EXPECT_EQ(p.tint, (Color{0, 0, 1, 0.25f}));
         }},
        {"tint", R"("#FF8000")",
         [](const CodecProbe& p) {
             // Each pair of hex digits is divided by 255: FF gives 1, 80 gives 128 / 255. Six
             // digits leave alpha at 1.
             EXPECT_EQ(p.tint, (Color{1, 128 / 255.0f, 0, 1}));
         }},
        {"tint", R"("#00ff0080")",
         [](const CodecProbe& p) {
             // Eight digits carry alpha in the last pair, and lower-case digits are accepted too.
             EXPECT_EQ(p.tint, (Color{0, 1, 0, 128 / 255.0f}));
         }},
        {"numbers", "[3, 1, 2]",
         [](const CodecProbe& p) {
             EXPECT_EQ(p.numbers, (std::vector<int>{3, 1, 2}));
         }},
        {"numbers", "[]", [](const CodecProbe& p) { EXPECT_TRUE(p.numbers.empty()); }},
        {"switches", "[true, false, true]",
         [](const CodecProbe& p) {
             EXPECT_EQ(p.switches, (std::vector<bool>{true, false, true}));
         }},
        {"points", "[[1, 2], [3, 4, 5]]",
         [](const CodecProbe& p) {
             // Elements follow the same rules as a single field, so the two-number point gets z =
             // 0.
             EXPECT_EQ(p.points, (std::vector<Vec3>{{1, 2, 0}, {3, 4, 5}}));
         }},
        {"grid", "[[1], [], [2, 3]]",
         [](const CodecProbe& p) {
             EXPECT_EQ(p.grid, (std::vector<std::vector<int>>{{1}, {}, {2, 3}}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + " = " + c.value);
        const auto prefab = LoadProbe(c.field, c.value);
        const auto probe = prefab->Root()->GetComponent<CodecProbe>();
        ASSERT_TRUE(probe);
        c.check(*probe);
    }
}

TEST(FieldCodec, WrongValuesAreRejectedWithAReason) {
    // JSON kinds are not converted into each other, so 1 is no boolean and a quoted 5 no integer.
    // Ranges are those of the field's own type: 256 fails for uint8_t, 1e300 for float. Each list
    // level puts its own zero-based index in front, so [[1], [2, true]] reports element 1 twice,
    // the outer one first.
    const std::vector<BadCase> cases = {
        {"flag", "1", "expected a boolean, got number 1"},
        {"count", R"("5")", "expected an integer, got string"},
        {"count", "2.5", "expected an integer, got number 2.5"},
        {"count", "3000000000", "out of range"},
        {"small", "256", "256 is out of range (0 to 255)"},
        {"small", "-1", "-1 is out of range (0 to 255)"},
        {"wide", "-1", "out of range"},
        {"ratio", R"("fast")", "expected a number, got string"},
        {"ratio", "1e300", "out of range"},
        {"label", "null", "expected a string, got null"},
        {"mode", R"("Run")", "expected an integer (enumeration value), got string"},
        {"mode", "1.5", "expected an integer (enumeration value), got number"},
        {"offset", "[1, 2, 3]", "expected an array [x, y], got array"},
        {"point", "[1]", "expected an array [x, y] or [x, y, z]"},
        {"point", R"({"x": 1, "y": 2})", "got object"},
        {"point", R"([1, "2"])", "element 1: expected a number, got string"},
        {"tint", "[1, 2, 0]", "element 1: 2 is outside 0..1"},
        {"tint", "[1, 1]", "expected a colour"},
        {"tint", R"("#12345")", "is not a colour"},
        {"tint", R"("#GG0000")", "is not a colour"},
        {"tint", R"("red")", "is not a colour"},
        {"numbers", "5", "expected an array, got number"},
        {"numbers", R"([1, 2, "x"])", "element 2: expected an integer, got string"},
        {"switches", "[true, 0]", "element 1: expected a boolean"},
        {"grid", R"([[1], [2, true]])", "element 1: element 1: expected an integer, got boolean"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + " = " + c.value);
        try {
            LoadProbe(c.field, c.value);
            // Reached only when the load did not throw; without it a wrongly accepted value would
            // pass unnoticed. It does not end the test, so the remaining cases still run.
            ADD_FAILURE() << "loaded without an error";
        } catch (const PrefabError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
            // The message must also name the field and the component type, since the reason alone
            // does not say where in a prefab the value stands.
            EXPECT_NE(what.find("field '" + c.field + "'"), std::string::npos) << what;
            EXPECT_NE(what.find("CodecProbe"), std::string::npos) << what;
        }
    }
}

TEST(FieldCodec, FieldsAbsentFromTheFileKeepTheirDefaults) {
    const auto prefab = LoadProbe("count", "7");
    const auto probe = prefab->Root()->GetComponent<CodecProbe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->count, 7);
    // Neither field is in the JSON, so both must still hold their member initialisers, not zeros
    // or the loader's default alpha.
    EXPECT_EQ(probe->point, Vec3(9, 9, 9));
    EXPECT_EQ(probe->tint, (Color{0, 0, 0, 0}));
    EXPECT_TRUE(probe->label.empty());
}
