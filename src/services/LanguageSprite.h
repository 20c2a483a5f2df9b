#pragma once
// Shows a picture node in the current language: swaps the node's picture (a
// canvas image's, else a sprite renderer's) for its variant at
// "Image/<language code>/<picture name>", and shows or hides the node per
// language. Follows eventLanguageChange from creation to destruction.
#include <string>

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "services/EventFunc.h"

namespace gemfall {

class LanguageSprite : public engine::Component {
    GEMFALL_COMPONENT(LanguageSprite, engine::Component)
public:
    // Whether the node is shown in each language.
    bool cnActive = true;
    bool enActive = true;
    bool ftActive = true;

    // Shows the variant of the authored picture for `lan` (an image shows it
    // as its override, the authored picture staying underneath), then runs
    // CheckActive. A picture without a name or a variant is left as it is.
    void ChangeLanguage(const std::string& lan);
    // Shows or hides the node by the flag of `lan`; other codes change nothing.
    void CheckActive(const std::string& lan);
    // Handler of eventLanguageChange: {"language" -> code}.
    void OnLanguageChange(EventArgs* args);
    // The variant of `spr` in the current language, named as `spr`; none
    // when `spr` has no name or no variant exists.
    engine::SpritePtr GetLanguageSpr(const engine::SpritePtr& spr) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static engine::SpritePtr LoadVariant(const engine::SpritePtr& spr, const std::string& lan);
};

}  // namespace gemfall
