/*
 * Prepares the data of a JNI call: argument values become typed slots, a method signature becomes
 * the list of slots its parameters take, and UTF-8 becomes the modified UTF-8 that JNI strings
 * use. PlanNativeArguments and ParameterSlots both keep parameter order and speak in NativeSlot,
 * so their results can be matched index by index. The conversions keep no state between calls.
 */
#include "native/NativeArg.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "services/GameUtils.h"

namespace gemfall {

namespace detail {
std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer is released with free; if
    // demangling fails, the mangled name is returned.
    const std::unique_ptr<char, decltype(&std::free)> out(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(type.name());
}
}  // namespace detail

namespace {

// Visitor over one argument: the overload picked by the held type sets the slot tag and the one
// field that goes with it.
struct SlotFiller {
    NativeSlotValue& v;
    void operator()(bool b) const {
        v.slot = NativeSlot::Boolean;
        v.z = b;
    }
    void operator()(std::int32_t n) const {
        v.slot = NativeSlot::Int;
        v.i = n;
    }
    void operator()(float x) const {
        v.slot = NativeSlot::Float;
        v.f = x;
    }
    void operator()(double x) const {
        v.slot = NativeSlot::Double;
        v.d = x;
    }
    void operator()(const std::string& s) const {
        v.slot = NativeSlot::Object;
        v.text = s;
    }
    // Only logs and leaves the value as constructed; its place in the list remains, so later
    // arguments do not shift.
    void operator()(const UnsupportedNativeArg& u) const {
        GameUtils::Log("[NativeCtrl AndroidTransArguments] 未处理的参数类型:" + u.typeName);
    }
};

// Writes at most three bytes, so `cp` must be below 0x10000; surrogate halves are accepted and
// take the three-byte branch. A zero byte is never written, because it would end a JNI string
// early.
void AppendUtf8(std::string& out, char32_t cp) {
    const auto put = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (cp != 0 && cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {  // NUL lands here as C0 80
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

// The code point at `pos` and the bytes it takes; kReplacement for one bad byte.
std::pair<char32_t, std::size_t> DecodeAt(std::string_view s, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned lead = byte(pos);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t cp = 0;
    // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    // Only one byte is consumed on failure, so decoding resumes at the very next one: a text cut
    // off after E2 82 yields two replacements.
    if (pos + length > s.size()) return {kReplacement, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return {kReplacement, 1};
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, encoded surrogates and values past Unicode are not UTF-8.
    if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {kReplacement, 1};
    return {cp, length};
}

}  // namespace

std::vector<NativeSlotValue> PlanNativeArguments(const NativeArgs& args) {
    std::vector<NativeSlotValue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) std::visit(SlotFiller{values[i]}, args[i]);
    return values;
}

// Reads up to the closing parenthesis and ignores the return type: "(ILjava/lang/String;[J)V"
// gives Int, Object, Object. Throws std::invalid_argument when the parameter part is malformed.
std::vector<NativeSlot> ParameterSlots(std::string_view signature) {
    const auto malformed = [signature] {
        return std::invalid_argument("malformed JNI signature \"" + std::string(signature) + "\"");
    };
    if (signature.empty() || signature.front() != '(') throw malformed();
    std::vector<NativeSlot> slots;
    std::size_t pos = 1;
    for (;;) {
        if (pos >= signature.size()) throw malformed();
        const char c = signature[pos];
        if (c == ')') break;
        // Array dimensions lead the element type; the whole is one object.
        bool array = false;
        while (signature[pos] == '[') {
            array = true;
            if (++pos >= signature.size()) throw malformed();
        }
        const char kind = signature[pos];
        if (kind == 'L') {
            // Skips to the semicolon so that letters of the class name are not taken for further
            // parameters; this also covers arrays of objects.
            pos = signature.find(';', pos);
            if (pos == std::string_view::npos) throw malformed();
        } else if (std::string_view("ZBCSIJFD").find(kind) == std::string_view::npos) {
            throw malformed();
        }
        ++pos;
        // `array` is tested first, so "[I" is an Object and not an Int. B, C, S and J end as None,
        // which SlotFiller never assigns, but still hold their position.
        if (array || kind == 'L')
            slots.push_back(NativeSlot::Object);
        else if (kind == 'Z')
            slots.push_back(NativeSlot::Boolean);
        else if (kind == 'I')
            slots.push_back(NativeSlot::Int);
        else if (kind == 'F')
            slots.push_back(NativeSlot::Float);
        else if (kind == 'D')
            slots.push_back(NativeSlot::Double);
        else
            slots.push_back(NativeSlot::None);
    }
    return slots;
}

// Expects plain UTF-8 and must not be applied twice: C0 80 and encoded surrogates from a first
// pass would come back as replacement characters.
std::string ToModifiedUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto [cp, length] = DecodeAt(utf8, pos);
        pos += length;
        if (cp < 0x10000) {
            AppendUtf8(out, cp);
        } else {
            // Splits into a surrogate pair, each half written as three bytes: 0x1F600 leaves v =
            // 0xF600, giving D83D and DE00, six bytes where UTF-8 has four. The output can thus
            // outgrow the reserved size.
            const char32_t v = cp - 0x10000;
            AppendUtf8(out, 0xD800 + (v >> 10));
            AppendUtf8(out, 0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

}  // namespace gemfall
