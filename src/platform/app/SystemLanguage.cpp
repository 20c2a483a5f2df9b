/*
 * Derives a language tag from the environment's locale variables. SystemLanguage tries them in
 * turn and passes each value to NormaliseLanguageTag, where an empty result means that no language
 * was named and the search goes on. Parts are judged by length and character class, not against a
 * list of known languages.
 */
#include "platform/app/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

bool AllLetters(std::string_view s) {
    // The character is taken as unsigned because std::isalpha is undefined for negative values
    // other than EOF.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string Cased(std::string_view s, bool upperFirst, bool upperRest) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        out[i] = static_cast<char>((i == 0 ? upperFirst : upperRest) ? std::toupper(c) : std::tolower(c));
    }
    return out;
}

std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t begin = 0;
    // Running one step past the end adds the last part. Empty input gives one empty part, so the
    // caller's parts.front() is valid.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '_' || s[i] == '-') {
            parts.push_back(s.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

}  // namespace

std::string NormaliseLanguageTag(std::string_view locale) {
    // find returns npos, the largest size_t, for a missing mark, so the minimum is the earlier
    // mark or the whole string: "de_DE@euro" becomes "de_DE".
    locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
    if (locale == "C" || locale == "POSIX") return "";
    const auto parts = Split(locale);
    const std::string_view language = parts.front();
    if (language.size() < 2 || language.size() > 3 || !AllLetters(language)) return "";
    std::string tag = Cased(language, false, false);
    bool haveScript = false;
    bool haveRegion = false;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string_view p = parts[i];
        // A script counts only before the region, and parts that fit neither are dropped:
        // "zh_hant_tw" gives "zh-Hant-TW", "ca-ES-valencia" gives "ca-ES".
        if (!haveScript && !haveRegion && p.size() == 4 && AllLetters(p)) {
            tag += "-" + Cased(p, true, false);
            haveScript = true;
        } else if (!haveRegion && ((p.size() == 2 && AllLetters(p)) || (p.size() == 3 && AllDigits(p)))) {
            tag += "-" + Cased(p, true, true);
            haveRegion = true;
        }
    }
    return tag;
}

std::string SystemLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value) continue;
        std::string_view v(value);
        // The string_view makes this compare text, not pointers. "de:en" is cut to "de"; if the
        // first entry names no language, the next variable is tried, not the next entry.
        if (name == std::string_view("LANGUAGE")) v = v.substr(0, v.find(':'));
        if (std::string tag = NormaliseLanguageTag(v); !tag.empty()) return tag;
    }
    return "";
}

}  // namespace engine
