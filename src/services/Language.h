#pragma once
// The interface language. The game's words are pictures, so a language is a
// choice of picture variants (see LanguageSprite). Taken from the system
// language on first use and never saved: each run derives it again.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace gemfall {

enum class LANGUAGE_TYPE : int { CN = 0, EN = 1, FT = 2 };

class Language {
public:
    // The single instance, made on first access from engine::SystemLanguage().
    static Language& Instance();
    // Drops the instance: the next access derives the language again.
    static void ResetInstance();
    // Makes the instance speak `type`, whatever the system says (the --lang flag).
    static void UseLanguage(LANGUAGE_TYPE type);
    // "cn", "en" or "ft" as a language; none for anything else.
    static std::optional<LANGUAGE_TYPE> FromCode(std::string_view code);

    explicit Language(LANGUAGE_TYPE type) : languageType(type) {}

    // Simplified Chinese (zh-Hans, zh-CN, zh-SG) is CN, traditional Chinese
    // (zh-Hant, zh-TW, zh-HK, zh-MO) is FT, anything else, a bare "zh" too, EN.
    static LANGUAGE_TYPE FromSystemTag(std::string_view tag);
    // "cn", "en" or "ft"; "" outside the enumeration.
    static std::string_view Code(LANGUAGE_TYPE type);

    // The code of languageType.
    std::string GetCurrentLanguage() const;
    // Switches to `lan` and emits eventLanguageChange {"language" -> code};
    // nothing for the current language, a debug line for an unknown one.
    void ChangeLanguage(LANGUAGE_TYPE lan);
    // Plays the click sound, then changes to the next language: CN, EN, FT, CN...
    void OnClickChangeLanguage();

    LANGUAGE_TYPE languageType;

private:
    static std::unique_ptr<Language>& Slot();
};

}  // namespace gemfall
