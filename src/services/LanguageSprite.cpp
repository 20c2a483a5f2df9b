/*
 * Replaces a node's picture when the node starts and again on each language event. Both ways lead
 * through ChangeLanguage, which finds the component holding the picture, and LoadVariant, which
 * builds the path from the picture's name and returns a copy under that same name. The kept name
 * is what lets one switch follow another. Visibility is a separate step, so it also works for
 * nodes without a variant.
 */
#include "services/LanguageSprite.h"

#include <any>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "services/Events.h"
#include "services/GameUtils.h"
#include "services/Language.h"

namespace gemfall {

namespace {
// std::any_cast matches the exact type only, so each form of text is tried in turn. Language emits
// a std::string; a null character pointer or another type gives none.
std::optional<std::string> TextOf(const std::any& value) {
    if (const auto* s = std::any_cast<std::string>(&value)) return *s;
    if (const auto* v = std::any_cast<std::string_view>(&value)) return std::string(*v);
    if (const auto* c = std::any_cast<const char*>(&value); c && *c) return std::string(*c);
    return std::nullopt;
}
}  // namespace

void LanguageSprite::Awake() {
    Events::On(Events::EVENT_LANGUAGE_CHANGE, EventFunc::Of(this, &LanguageSprite::OnLanguageChange));
}

void LanguageSprite::Start() {
    const std::string lan = Language::Instance().GetCurrentLanguage();
    ChangeLanguage(lan);
    // Needed although ChangeLanguage ends with the same call: it returns early when there is no
    // picture or no variant, and the flags must still apply.
    CheckActive(lan);
}

void LanguageSprite::OnDestroy() {
    // Names the same object and method as Awake did, so that the event keeps no handler for a
    // destroyed component.
    Events::Off(Events::EVENT_LANGUAGE_CHANGE, EventFunc::Of(this, &LanguageSprite::OnLanguageChange));
}

engine::SpritePtr LanguageSprite::LoadVariant(const engine::SpritePtr& spr, const std::string& lan) {
    if (!spr || spr->name.empty()) return nullptr;
    engine::SpritePtr loaded;
    try {
        loaded = engine::SpriteLibrary::LoadOrThrow("Image/" + lan + "/" + spr->name);
    } catch (const std::exception& e) {
        // Pictures without a variant are normal: they keep what they show.
        GameUtils::Log(std::string("[LanguageSprite] ") + e.what());
        // None tells ChangeLanguage to leave the picture alone; the exception must not stop the
        // switch for this node.
        return nullptr;
    }
    if (!loaded) return nullptr;
    // A copy, so the shared cached sprite is not renamed; the texture is shared.
    auto variant = std::make_shared<engine::Sprite>(*loaded);
    // The next switch builds its path from this name, so "Image/cn/title" can be followed by
    // "Image/en/title".
    variant->name = spr->name;
    return variant;
}

engine::SpritePtr LanguageSprite::GetLanguageSpr(const engine::SpritePtr& spr) const {
    return LoadVariant(spr, Language::Instance().GetCurrentLanguage());
}

void LanguageSprite::ChangeLanguage(const std::string& lan) {
    const auto image = GetComponent<engine::Image>();
    const auto renderer = GetComponent<engine::SpriteRenderer>();
    engine::SpritePtr authored;
    if (image && image->sprite)
        authored = image->sprite;
    else if (renderer && renderer->sprite)
        authored = renderer->sprite;
    else
        return;
    const auto variant = LoadVariant(authored, lan);
    if (!variant) return;
    // An image's `sprite` stays as authored and is read again next time. A renderer has no second
    // slot: its sprite is overwritten, and only the kept name leads to the other variants.
    if (image)
        image->overrideSprite = variant;
    else
        renderer->sprite = variant;
    CheckActive(lan);
}

void LanguageSprite::CheckActive(const std::string& lan) {
    const auto node = GetNode();
    if (!node) return;
    if (lan == "cn")
        node->SetActive(cnActive);
    else if (lan == "en")
        node->SetActive(enActive);
    else if (lan == "ft")
        node->SetActive(ftActive);
}

void LanguageSprite::OnLanguageChange(EventArgs* args) {
    // An event without arguments, without "language" or with a value that is not text changes
    // nothing.
    if (!args) return;
    const auto it = args->find("language");
    if (it == args->end()) return;
    const auto lan = TextOf(it->second);
    if (!lan) return;
    ChangeLanguage(*lan);
    CheckActive(*lan);
}

// The strings are the registered names and do not follow a rename of the C++ members.
void LanguageSprite::Reflect(engine::TypeBuilder<LanguageSprite>& t) {
    t.Field("cnActive", &LanguageSprite::cnActive)
        .Field("enActive", &LanguageSprite::enActive)
        .Field("ftActive", &LanguageSprite::ftActive)
        .Method("ChangeLanguage", &LanguageSprite::ChangeLanguage)
        .Method("CheckActive", &LanguageSprite::CheckActive);
}
GEMFALL_REGISTER_COMPONENT(LanguageSprite)

}  // namespace gemfall
