/*
 * Turns a group size into a picture, sound and clip, then gives the badge away through EndBadge.
 * Sizes without a picture leave the badge untouched.
 */
#include "ui/widgets/Combo.h"

#include "anim/AniComponent.h"
#include "platform/content/Registry.h"
#include "platform/render/SpriteCodec.h"
#include "services/GameUtils.h"
#include "services/Language.h"
#include "services/LanguageSprite.h"
#include "services/SoundManager.h"

namespace gemfall {

void Combo::Reflect(engine::TypeBuilder<Combo>& t) {
    t.Field("comboSpr", &Combo::comboSpr)
        .Field("spriteRes", &Combo::spriteRes)
        .Method("ShowComboSpr", &Combo::ShowComboSpr)
        .Method("AniSpeedUp", &Combo::AniSpeedUp);
}
GEMFALL_REGISTER_COMPONENT(Combo)

std::optional<size_t> Combo::SpriteIndex(int count) noexcept {
    if (count < MIN_COUNT) return std::nullopt;
    if (count <= 7) return 0;
    if (count <= 9) return 1;
    if (count <= 12) return 2;
    if (count <= 15) return 3;
    return 4;
}

void Combo::ShowComboSpr(int count) {
    const auto index = SpriteIndex(count);
    if (!index) return;
    // With too few pictures loaded the badge keeps its old one, but still appears, cheers and
    // ends.
    if (comboSpr && *index < spriteRes.size()) {
        comboSpr->SetSprite(spriteRes[*index]);
        // An override is drawn in place of the sprite, so one left over would hide the picture
        // just set.
        comboSpr->SetOverrideSprite(nullptr);
        // The pictures are words: show the new one in the current language at once.
        if (const auto words = comboSpr->GetComponent<LanguageSprite>())
            words->ChangeLanguage(Language::Instance().GetCurrentLanguage());
    }
    GetNode()->SetActive(true);
    if (const auto sound = SoundManager::Instance()) {
        sound->PlaySoundEffect(EffectName::CHEERS);
        sound->PlaySoundEffect(EffectName::HUAN_HU);
    }
    const engine::WeakRef<engine::Node> weak(GetNode());
    const auto ani = GetComponent<AniComponent>();
    // No clip means no end callback, so the badge is ended here or it would stay on screen.
    if (!ani) {
        EndBadge(weak, endHandler);
        return;
    }
    // The callback holds a weak node and a copy of the handler, not this. It ignores the error, so
    // a failed clip ends the badge too.
    ani->Play("Combo", [weak, handler = endHandler](const engine::Error&, int) { EndBadge(weak, handler); });
}

void Combo::AniSpeedUp() {
    if (const auto ani = GetComponent<AniComponent>()) ani->SetSpeed(4.0f);
}

}  // namespace gemfall
