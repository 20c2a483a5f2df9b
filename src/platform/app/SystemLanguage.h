#pragma once
// The user's interface language, as the environment tells it.
#include <string>
#include <string_view>

namespace engine {

// The first of LANGUAGE (its first colon-separated entry), LC_ALL,
// LC_MESSAGES and LANG that is set and names a language ("C" and "POSIX" do
// not), normalised by NormaliseLanguageTag; "" when none does.
std::string SystemLanguage();

// A locale name ("zh_TW.UTF-8", "de_DE@euro") or tag ("zh-Hans-CN") as a tag:
// language in lower case, script in title case, region in upper case, joined
// by '-'; codeset, modifier and variants dropped. "" for "C", "POSIX" or a
// name without a language.
std::string NormaliseLanguageTag(std::string_view locale);

}  // namespace engine
