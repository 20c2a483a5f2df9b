// How argument values travel to the Java side: the slot each fills, and texts
// in the modified UTF-8 that JNI reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "common/Types.h"
#include "native/NativeArg.h"

using namespace gemfall;
using engine::log::Level;

namespace {
// Checks the conversions behind a call to Java, mostly with tables of cases. ToNativeArg and
// PlanNativeArguments turn C++ values into typed slots, ParameterSlots reads the slots from a
// method signature, and ToModifiedUtf8 rewrites text. This enum stands for a type that has no
// slot, and its missing namespace shows in the type name expected in the log.
enum class Colour { RED = 4 };
}

TEST(NativeArgConversion, EachSupportedTypeFillsItsOwnSlotAndEverythingElseStaysZeroWithADebugLine) {
    struct Case {
        NativeArg arg;
        NativeSlot slot;
        NativeSlotValue value;  // the expected members; the rest must stay zero
        std::string unsupportedType;
    };
    // Unsupported rows expect an empty value with slot None, plus the type name that the log line
    // must carry.
    const std::vector<Case> cases = {
        {ToNativeArg(true), NativeSlot::Boolean, {.slot = NativeSlot::Boolean, .z = true}, ""},
        {ToNativeArg(std::int32_t{-42}), NativeSlot::Int, {.slot = NativeSlot::Int, .i = -42}, ""},
        {ToNativeArg(1.5f), NativeSlot::Float, {.slot = NativeSlot::Float, .f = 1.5f}, ""},
        {ToNativeArg(2.25), NativeSlot::Double, {.slot = NativeSlot::Double, .d = 2.25}, ""},
        {ToNativeArg(std::string("key")), NativeSlot::Object, {.slot = NativeSlot::Object, .text = "key"}, ""},
        {ToNativeArg("literal"), NativeSlot::Object, {.slot = NativeSlot::Object, .text = "literal"}, ""},
        {ToNativeArg(std::int64_t{7}), NativeSlot::None, {}, "long"},
        {ToNativeArg(Colour::RED), NativeSlot::None, {}, "Colour"},
        {ToNativeArg(BubbleType::RED), NativeSlot::None, {}, "gemfall::BubbleType"},
    };
    for (const auto& c : cases) {
        // The arguments were built with the table, before this capture exists, so the line counted
        // below comes from planning this one argument.
        native_test::LogLines log;
        const std::vector<NativeSlotValue> planned = PlanNativeArguments({c.arg});
        ASSERT_EQ(planned.size(), 1u);
        const NativeSlotValue& v = planned[0];
        // Text and unsupported rows get a label; for booleans and numbers it is empty because
        // their text member is.
        const std::string label = c.unsupportedType.empty() ? v.text : c.unsupportedType;
        EXPECT_EQ(v.slot, c.slot) << label;
        EXPECT_EQ(v.z, c.value.z) << label;
        EXPECT_EQ(v.i, c.value.i) << label;
        EXPECT_EQ(v.f, c.value.f) << label;
        EXPECT_EQ(v.d, c.value.d) << label;
        EXPECT_EQ(v.text, c.value.text) << label;
        // The Chinese text means "unhandled argument type".
        const int lines = log.Count(Level::Debug, "[NativeCtrl AndroidTransArguments] 未处理的参数类型:");
        EXPECT_EQ(lines, c.unsupportedType.empty() ? 0 : 1) << label;
        if (!c.unsupportedType.empty()) {
            EXPECT_EQ(log.Count(Level::Debug, c.unsupportedType), 1) << label;
        }
    }
}

TEST(NativeArgConversion, ArgumentsKeepTheirOrderAndAnUnsupportedOneDoesNotShiftTheOthers) {
    // The std::int64_t keeps its place as None at index 1, so 300 is still found at index 2.
    const std::vector<NativeSlotValue> planned =
        PlanNativeArguments({std::string("board"), ToNativeArg(std::int64_t{1}), 300, false});
    ASSERT_EQ(planned.size(), 4u);
    EXPECT_EQ(planned[0].slot, NativeSlot::Object);
    EXPECT_EQ(planned[0].text, "board");
    EXPECT_EQ(planned[1].slot, NativeSlot::None);
    EXPECT_EQ(planned[2].slot, NativeSlot::Int);
    EXPECT_EQ(planned[2].i, 300);
    EXPECT_EQ(planned[3].slot, NativeSlot::Boolean);
    EXPECT_TRUE(PlanNativeArguments({}).empty());
}

TEST(NativeArgConversion, SignaturesGiveTheSlotsOfTheirParameters) {
    using S = NativeSlot;
    struct Case {
        std::string signature;
        std::vector<NativeSlot> slots;
    };
    // An array counts as one Object whatever it holds. In the last row F, D, [I,
    // [[Ljava/lang/String; and J give five slots, J being None, and the return type Z adds
    // nothing.
    const std::vector<Case> cases = {
        {"()V", {}},
        {"(Z)V", {S::Boolean}},
        {"(Ljava/lang/String;I)V", {S::Object, S::Int}},
        {"()Ljava/lang/String;", {}},
        {"(FD[I[[Ljava/lang/String;J)Z", {S::Float, S::Double, S::Object, S::Object, S::None}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParameterSlots(c.signature), c.slots) << c.signature;
    // The first two have no opening parenthesis and the next two are never closed. Then come a
    // class name without its semicolon, an unknown type letter and an array without an element
    // type.
    for (const char* bad : {"", "V", "(", "(I", "(Ljava/lang/String)V", "(Q)V", "([)V"})
        EXPECT_THROW((void)ParameterSlots(bad), std::invalid_argument) << bad;
}

TEST(NativeArgConversion, TextsBecomeModifiedUtf8) {
    struct Case {
        std::string label;
        std::string in;
        std::string out;
    };
    // A NUL becomes C0 80, so the result holds no zero byte; its literal is split because \x80b
    // would read as one longer escape. U+1F600 becomes the surrogates D83D and DE00, three bytes
    // each. Each byte of a malformed sequence is replaced by EF BF BD, so the two bytes of "cut
    // short" give two replacements.
    const std::vector<Case> cases = {
        {"ascii", "advert_event_show_banner", "advert_event_show_banner"},
        {"empty", "", ""},
        {"nul", std::string("a\0b", 3),
         "a\xC0\x80"
         "b"},
        {"two bytes", "\xC3\xA9", "\xC3\xA9"},
        {"three bytes", "\xE4\xB8\xAD", "\xE4\xB8\xAD"},
        {"beyond the plane", "\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},  // U+1F600 as two surrogates
        {"stray continuation", "a\x80z", "a\xEF\xBF\xBDz"},
        {"cut short", "\xE4\xB8", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToModifiedUtf8(c.in), c.out) << c.label;
}
