/*
 * Keeps one replaceable Language object in a function-local slot and turns system tags into its
 * enumeration value. The first Instance() asks the system unless UseLanguage has already filled
 * the slot. ResetInstance and UseLanguage destroy the old object, so a reference from Instance()
 * must not be kept across them. ChangeLanguage alters the object in place and then tells the
 * listeners through an event.
 */
#include "services/Language.h"

#include <vector>

#include "platform/app/SystemLanguage.h"
#include "services/Events.h"
#include "services/GameUtils.h"
#include "services/SoundManager.h"

namespace gemfall {

namespace {
// The parts are views into `tag`, so the text behind it must outlive them: "zh-Hant-TW" gives
// "zh", "Hant", "TW", an empty tag nothing.
std::vector<std::string_view> TagParts(std::string_view tag) {
    std::vector<std::string_view> parts;
    while (!tag.empty()) {
        const size_t dash = tag.find('-');
        parts.push_back(tag.substr(0, dash));
        tag = dash == std::string_view::npos ? std::string_view{} : tag.substr(dash + 1);
    }
    return parts;
}
}  // namespace

std::unique_ptr<Language>& Language::Slot() {
    static std::unique_ptr<Language> instance;
    return instance;
}

Language& Language::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<Language>(FromSystemTag(engine::SystemLanguage()));
    return *slot;
}

void Language::ResetInstance() {
    Slot().reset();
}

void Language::UseLanguage(LANGUAGE_TYPE type) {
    Slot() = std::make_unique<Language>(type);
}

std::optional<LANGUAGE_TYPE> Language::FromCode(std::string_view code) {
    for (const LANGUAGE_TYPE type : {LANGUAGE_TYPE::CN, LANGUAGE_TYPE::EN, LANGUAGE_TYPE::FT})
        if (Code(type) == code) return type;
    return std::nullopt;
}

LANGUAGE_TYPE Language::FromSystemTag(std::string_view tag) {
    // Held in a local because the parts point into it.
    const std::string normalised = engine::NormaliseLanguageTag(tag);
    const auto parts = TagParts(normalised);
    if (parts.empty() || parts[0] != "zh") return LANGUAGE_TYPE::EN;
    // The first part that decides wins, so a script beats the region after it: "zh-Hans-HK" is CN.
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string_view p = parts[i];
        if (p == "Hans" || p == "CN" || p == "SG") return LANGUAGE_TYPE::CN;
        if (p == "Hant" || p == "TW" || p == "HK" || p == "MO") return LANGUAGE_TYPE::FT;
    }
    return LANGUAGE_TYPE::EN;
}

std::string_view Language::Code(LANGUAGE_TYPE type) {
    switch (type) {
        case LANGUAGE_TYPE::CN:
            return "cn";
        case LANGUAGE_TYPE::EN:
            return "en";
        case LANGUAGE_TYPE::FT:
            return "ft";
    }
    return "";
}

std::string Language::GetCurrentLanguage() const {
    return std::string(Code(languageType));
}

void Language::ChangeLanguage(LANGUAGE_TYPE lan) {
    if (lan == languageType) return;
    // An empty code marks a value cast from outside the enumeration; the language stays as it was.
    if (Code(lan).empty()) {
        GameUtils::Log("错误的语言类型 " + std::to_string(static_cast<int>(lan)));
        return;
    }
    // Set before the event, so a handler that asks Instance() already gets the new code.
    languageType = lan;
    EventArgs args{{"language", std::string(Code(lan))}};
    Events::Emit(Events::EVENT_LANGUAGE_CHANGE, &args);
}

void Language::OnClickChangeLanguage() {
    if (const auto sound = SoundManager::Instance()) sound->ClickSoundEffect();
    // Relies on the values running 0 to 2 without a gap: FT gives (2 + 1) % 3 = 0, CN.
    ChangeLanguage(static_cast<LANGUAGE_TYPE>((static_cast<int>(languageType) + 1) % 3));
}

}  // namespace gemfall
