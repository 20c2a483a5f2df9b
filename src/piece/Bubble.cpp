#include "piece/Bubble.h"

#include <string>

#include "piece/EffectFrag.h"
#include "platform/render/SpriteCodec.h"
#include "platform/render/SpriteRenderer.h"
#include "services/GameUtils.h"

namespace gemfall {

namespace {
// The white overlay rests slightly inside the piece's rounded edge.
constexpr float kWhiteRestScale = 0.9345794f;

void Hide(const engine::Ref<engine::Node>& node) {
    if (node) node->SetActive(false);
}
}  // namespace

void Bubble::Reflect(engine::TypeBuilder<Bubble>& t) {
    t.Field("spriteRes", &Bubble::spriteRes)
        .Field("displaySpr", &Bubble::displaySpr)
        .Field("replaceSpr", &Bubble::replaceSpr)
        .Field("whiteSpr", &Bubble::whiteSpr)
        .Field("effectFrag", &Bubble::effectFrag)
        .Field("effectExplode", &Bubble::effectExplode)
        .Field("fragSpr", &Bubble::fragSpr)
        .Field("flagEliminateSpr", &Bubble::flagEliminateSpr)
        .Field("flagHangingSpr", &Bubble::flagHangingSpr)
        .Field("flagDropSpr", &Bubble::flagDropSpr)
        .Field("flagMergeSpr", &Bubble::flagMergeSpr)
        .Field("blocker", &Bubble::blocker)
        .Field("bubbleType", &Bubble::bubbleType)
        .Method("LoadBubble", &Bubble::LoadBubble)
        .Method("Reset", &Bubble::Reset)
        .Method("OnAddScore", &Bubble::OnAddScore);
}
GEMFALL_REGISTER_COMPONENT(Bubble)

void Bubble::LoadBubble(BubbleType type) {
    bubbleType = type;
    if (type == BubbleType::NONE || !displaySpr) return;
    const auto index = static_cast<size_t>(ToInt(type));
    if (index < spriteRes.size()) displaySpr->sprite = spriteRes[index];
}

void Bubble::Reset() {
    if (auto self = GetNode()) {
        self->SetActive(true);
        self->SetLocalScale({1, 1, 1});
    }
    if (displaySpr) {
        auto node = displaySpr->GetNode();
        node->SetActive(true);
        node->SetLocalScale({1, 1, 1});
        displaySpr->color = engine::Color{};
        displaySpr->material.SetInt("_Enabled", 0);
    }
    if (whiteSpr) {
        whiteSpr->SetActive(false);
        whiteSpr->SetLocalScale({kWhiteRestScale, kWhiteRestScale, 1});
    }
    if (effectFrag) {
        effectFrag->GetNode()->SetActive(false);
        effectFrag->ClearFrags();
    }
    for (const auto* node : {&effectExplode, &fragSpr, &flagEliminateSpr, &flagHangingSpr, &flagDropSpr,
                             &flagMergeSpr, &blocker})
        Hide(*node);
}

void Bubble::OnAddScore() {
    const auto self = GetNode();
    GameUtils::Log("[Bubble] OnAddScore " + std::string(ToString(bubbleType)) + " at " +
                   (self ? self->Path() : std::string("(no node)")));
}

}  // namespace gemfall
