/*
 * Checks that malformed documents and wrongly typed members are reported as JsonError with exact,
 * readable messages, and that good members come back with their values. Two helpers turn an
 * exception into its text, so failures can be compared as plain strings. The parsing tests feed
 * raw text through the first helper; the reader tests parse one document, then query it through
 * the typed getters. The context string given to a getter becomes the start of its error message,
 * and the table cases fix that wording.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/util/Json.h"

using namespace engine;

namespace {
// Returns a marker instead of throwing when the text parses, so a case that wrongly succeeds shows
// "(parsed)" in the failed comparison. Only JsonError is caught; any other exception type escapes
// and fails the test.
std::string ParseMessage(std::string_view text) {
    try {
        (void)ParseJson(text, "Config/GameLevel.json");
    } catch (const JsonError& e) {
        return e.what();
    }
    return "(parsed)";
}

std::string Message(const std::function<void()>& read) {
    try {
        read();
    } catch (const JsonError& e) {
        return e.what();
    }
    return "(no error)";
}
}  // namespace

TEST(Json, SyntaxErrorsNameTheSourceLineAndColumn) {
    struct Case {
        const char* name;
        std::string_view text;
        // Lines and columns count from 1. "[1, 2,]" fails on its seventh byte, the bracket, so it
        // reports column 7.
        const char* position;  // the byte where the parser gave up
        const char* reason;
    };
    // When input ends early the column is one past the last byte: the cut-short text has 11 bytes
    // and reports column 12. In the two-byte character case the x is the seventh character but the
    // eighth byte, so column 8 is expected.
    const std::vector<Case> cases = {
        {"empty text", "", "line 1, column 1", "unexpected end of input"},
        {"trailing comma", "[1, 2,]", "line 1, column 7", "unexpected ']'"},
        {"cut short", "{\"a\": [1, 2", "line 1, column 12", "unexpected end of input; expected ']'"},
        {"missing colon on line 2", "{\n  \"a\" 1\n}", "line 2, column 7", "expected ':'"},
        {"bad literal, the newline ends it", "{\n  \"a\": 1,\n  \"b\": tru\n}", "line 3, column 11", "invalid literal"},
        {"newline inside a string", "{\"a\":\n\n\"b\n\"}", "line 3, column 3", "control character"},
        {"columns count bytes", "[\"\xc3\xa9\", x]", "line 1, column 8", "invalid literal"},
        {"CRLF line ends", "{\r\n\"a\": 1,\r\n}", "line 3, column 1", "expected string literal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ParseMessage(c.text);
        // rfind with a start of 0 can match only at index 0, so this tests that the message begins
        // with the source and position.
        EXPECT_EQ(message.rfind(std::string("Config/GameLevel.json: ") + c.position + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // The JSON library's own exception prefix must not leak into the message.
        EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
    }
}

TEST(Json, ErrorsWithoutPositionStillNameTheSource) {
    // 1e400 is valid syntax but exceeds the largest double, about 1.8e308, so the message has the
    // source name and the offending number but no line or column.
    EXPECT_EQ(ParseMessage("[1e400]"), "Config/GameLevel.json: number overflow parsing '1e400'");
}

TEST(Json, OrderedDocumentsKeepFileOrder) {
    const OrderedJson doc = ParseOrderedJson(R"({"zeta": 1, "alpha": 2, "mid": 3})", "order.json");
    // Sorted keys would come out as alpha, mid, zeta, so this order tells an ordered document from
    // a sorted one.
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(GetInt(doc, "alpha", "order.json"), 2);
    EXPECT_THROW((void)ParseOrderedJson("{", "order.json"), JsonError);
}

TEST(Json, ReadersReturnMembersOfTheRightType) {
    const Json doc = ParseJson(R"({"level": -7, "time": 133536836967890000, "speed": 2, "ratio": 0.25,
                                   "on": true, "name": "Gem", "rows": [[1, 2]], "map": {}})",
                               "t.json");
    EXPECT_EQ(GetInt(doc, "level", "t.json"), -7);
    // This value is far beyond the 32-bit range, so it would be cut if the reader went through
    // int.
    EXPECT_EQ(GetInt64(doc, "time", "t.json"), 133536836967890000);
    // The document holds the integer 2, which a float read must accept as well as a fraction.
    EXPECT_FLOAT_EQ(GetFloat(doc, "speed", "t.json"), 2.0f);
    EXPECT_FLOAT_EQ(GetFloat(doc, "ratio", "t.json"), 0.25f);
    EXPECT_TRUE(GetBool(doc, "on", "t.json"));
    EXPECT_EQ(GetString(doc, "name", "t.json"), "Gem");
    // AsInt reads a bare value with no key, so the caller spells out the element's path in the
    // context.
    EXPECT_EQ(AsInt(GetArray(doc, "rows", "t.json").at(0).at(1), "t.json: rows[0][1]"), 2);
    EXPECT_TRUE(GetObject(doc, "map", "t.json").empty());
}

TEST(Json, FallbacksStandInForMissingMembersOnly) {
    const Json doc = ParseJson(R"({"count": "three", "flag": false})", "t.json");
    EXPECT_EQ(GetInt(doc, "absent", "t.json", 5), 5);
    EXPECT_EQ(GetInt64(doc, "absent", "t.json", -1), -1);
    EXPECT_FLOAT_EQ(GetFloat(doc, "absent", "t.json", 1.5f), 1.5f);
    EXPECT_TRUE(GetBool(doc, "absent", "t.json", true));
    // The fallback is the opposite of the stored value, so returning it for a member that is
    // present and false would show.
    EXPECT_FALSE(GetBool(doc, "flag", "t.json", true));
    EXPECT_EQ(GetString(doc, "absent", "t.json", "none"), "none");
    EXPECT_EQ(GetString(doc, "count", "t.json", "none"), "three");
    // A member of the wrong type is an error even with a fallback, so bad data is not hidden
    // behind a default.
    EXPECT_THROW((void)GetInt(doc, "count", "t.json", 5), JsonError);
}

TEST(Json, ReaderErrorsNameTheKeyAndContext) {
    const Json doc = ParseJson(R"({"text": "x", "half": 3.5, "big": 3000000000, "small": -3000000000,
                                   "huge": 18446744073709551615, "one": 1, "none": null, "vast": 1e300,
                                   "list": [], "obj": {}})",
                               "t.json");
    // A getter given something other than an object must say so, rather than report the key as
    // missing.
    const Json array = Json::array({1});
    const char* ctx = "Config/GameLevel.json: level 4";
    struct Case {
        std::function<void()> read;
        std::string message;
    };
    // The lambdas capture by reference, so the document, the array and the context must outlive
    // the loop below. The range cases each pass a limit: 3000000000 is above the int maximum of
    // 2147483647, 18446744073709551615 is above the signed 64-bit maximum, and 1e300 is above the
    // largest float, about 3.4e38.
    const std::vector<Case> cases = {
        {[&] { GetInt(doc, "score", ctx); }, "Config/GameLevel.json: level 4: \"score\" is missing"},
        {[&] { GetInt(doc, "text", ctx); }, "Config/GameLevel.json: level 4: \"text\" must be an integer, got string"},
        {[&] { GetInt(doc, "half", ctx); }, "Config/GameLevel.json: level 4: \"half\" must be an integer, got number"},
        {[&] { GetInt(doc, "big", ctx); }, "Config/GameLevel.json: level 4: \"big\" = 3000000000 is out of range"},
        {[&] { GetInt(doc, "small", ctx); }, "Config/GameLevel.json: level 4: \"small\" = -3000000000 is out of range"},
        {[&] { GetInt64(doc, "huge", ctx); },
         "Config/GameLevel.json: level 4: \"huge\" = 18446744073709551615 is out of range"},
        {[&] { GetBool(doc, "one", ctx); }, "Config/GameLevel.json: level 4: \"one\" must be a boolean, got number"},
        {[&] { GetString(doc, "none", ctx); }, "Config/GameLevel.json: level 4: \"none\" must be a string, got null"},
        {[&] { GetFloat(doc, "text", ctx); }, "Config/GameLevel.json: level 4: \"text\" must be a number, got string"},
        {[&] { GetFloat(doc, "vast", ctx); }, "Config/GameLevel.json: level 4: \"vast\" = 1e+300 is out of range"},
        {[&] { GetArray(doc, "obj", ctx); }, "Config/GameLevel.json: level 4: \"obj\" must be an array, got object"},
        {[&] { GetObject(doc, "list", ctx); }, "Config/GameLevel.json: level 4: \"list\" must be an object, got array"},
        {[&] { GetInt(array, "score", ctx); },
         "Config/GameLevel.json: level 4: expected an object holding \"score\", got array"},
        {[&] { AsInt(doc.at("text"), ctx); }, "Config/GameLevel.json: level 4: value must be an integer, got string"},
    };
    // The whole message is compared, so rewording a reader's error means changing this table.
    for (const Case& c : cases) EXPECT_EQ(Message(c.read), c.message);
}
