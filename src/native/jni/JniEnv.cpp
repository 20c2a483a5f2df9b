/*
 * Bridges JNI and C++ for the native code: finds the calling thread's environment, turns UTF-16
 * Java strings into real UTF-8, and clears Java exceptions so that further JNI calls can be made.
 */
#include "native/jni/JniEnv.h"

#include <stdexcept>
#include <vector>

#include "platform/util/Log.h"

namespace gemfall::jni {

namespace {

// Writes one code point in one to four bytes: U+20AC becomes E2 82 AC. It checks nothing, so
// callers must keep surrogates and values above 0x10FFFF out.
void AppendUtf8(std::string& out, char32_t cp) {
    const auto put = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

JNIEnv& CurrentThreadEnv(JavaVM& vm) {
    void* env = nullptr;
    jint status = vm.GetEnv(&env, JNI_VERSION_1_6);
    // Only a detached thread is attached; any other failure ends in the throw below.
    if (status == JNI_EDETACHED) status = vm.AttachCurrentThread(&env, nullptr);
    if (status != JNI_OK || env == nullptr)
        throw std::runtime_error("JNI: no JNIEnv for this thread (status " + std::to_string(status) + ")");
    return *static_cast<JNIEnv*>(env);
}

std::string ToUtf8(JNIEnv& env, jstring text) {
    if (text == nullptr) return {};
    // UTF-16 rather than GetStringUTFChars: its modified UTF-8 is not UTF-8.
    const jsize length = env.GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    // Copies the units, so there is no buffer to release afterwards.
    env.GetStringRegion(text, 0, length, units.data());
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i consumes the low half,
            // which would otherwise be taken for a lone surrogate in the next round.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, 0xFFFD);  // a lone surrogate has no UTF-8 form
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

bool ClearPendingException(JNIEnv& env, std::string_view what) {
    if (!env.ExceptionCheck()) return false;
    // Printed while still pending; once cleared there is nothing left to print.
    env.ExceptionDescribe();
    env.ExceptionClear();
    engine::log::Warning("JNI: a Java exception was thrown by " + std::string(what) + "; it was cleared");
    return true;
}

}  // namespace gemfall::jni
