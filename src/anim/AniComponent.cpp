#include "anim/AniComponent.h"

#include <algorithm>
#include <utility>

#include "platform/content/Registry.h"
#include "services/GameUtils.h"

namespace gemfall {

void AniComponent::Reflect(engine::TypeBuilder<AniComponent>& t) {
    t.Field("director", &AniComponent::director)
        .Field("assets", &AniComponent::assets)
        .Method("Play", &AniComponent::Play)
        .Method("PlayWithSpeed", &AniComponent::PlayWithSpeed)
        .Method("Stop", &AniComponent::Stop)
        .Method("OnFinish", &AniComponent::OnFinish);
}
GEMFALL_REGISTER_COMPONENT(AniComponent)

void AniComponent::Awake() {
    if (!director) director = GetComponent<engine::Director>();
}

std::shared_ptr<const engine::TimelineAsset> AniComponent::GetAsset(std::string_view assetName) const {
    const auto it = std::find_if(assets.begin(), assets.end(),
                                 [&](const auto& asset) { return asset && asset->Name() == assetName; });
    return it != assets.end() ? *it : nullptr;
}

float AniComponent::GetDuration(std::string_view name) const {
    const auto asset = GetAsset(name);
    return asset ? static_cast<float>(asset->Duration()) : 0.0f;
}

void AniComponent::Play(const std::string& assetName, StdCallback callback) {
    PlayAsset(assetName, engine::WrapMode::None, std::move(callback), std::nullopt);
}

engine::Task<> AniComponent::PlayAsync(const std::string& assetName, float speed) {
    auto pending = engine::MakePending<void>();
    StdCallback done = [completer = std::move(pending.completer)](const engine::Error&, int) {
        // A local copy: the resumed flow may destroy this callback.
        auto c = completer;
        c.SetResult();
    };
    if (speed == 1.0f)
        Play(assetName, std::move(done));
    else
        PlayWithSpeed(assetName, speed, std::move(done));
    return std::move(pending.task);
}

engine::Task<> AniComponent::PlayAsync(const engine::Ref<engine::Node>& node, const std::string& assetName,
                                       float speed) {
    const auto player = node ? node->GetComponent<AniComponent>() : nullptr;
    if (!player) return engine::CompletedTask();
    return player->PlayAsync(assetName, speed);
}

void AniComponent::PlayWithSpeed(const std::string& assetName, float speed, StdCallback callback) {
    PlayAsset(assetName, engine::WrapMode::None, std::move(callback), speed);
}

void AniComponent::PlayWithWrapMode(const std::string& assetName, engine::WrapMode mode, StdCallback callback) {
    PlayAsset(assetName, mode, std::move(callback), std::nullopt);
}

void AniComponent::PlayAsset(const std::string& assetName, engine::WrapMode mode, StdCallback callback,
                             std::optional<float> speed) {
    auto asset = GetAsset(assetName);
    if (!asset) {
        GameUtils::InvokeStdCallback<int>(std::move(callback), {}, ANI_NOT_FOUND);
        return;
    }
    // The replaced callback is released only after the map holds the new one,
    // so an abandoned flow unwinding its frame sees a consistent component.
    StdCallback replaced;
    if (callback) replaced = std::exchange(finishCallbackMap[assetName], std::move(callback));
    if (!director) {
        GameUtils::Log("[AniComponent Play] no director for " + assetName);
        return;
    }
    // Hold a reference: a callback completed inside Play may resume a flow that destroys this node.
    const auto player = director;
    if (player->HasValidRun() && player->Asset() == asset) ++restarts_;
    player->SetWrapMode(mode);
    player->Play(std::move(asset));
    player->Evaluate();
    if (speed) player->SetSpeed(static_cast<double>(*speed));
}

void AniComponent::Stop(bool runcallback) {
    // A flow resumed by the end signal may already have started another run; that one ends too.
    constexpr int kMaxRestartsDuringStop = 4;
    for (int i = 0; director && director->HasValidRun() && i < kMaxRestartsDuringStop; ++i) director->Stop();
    // Taken out first: a resumed flow may play again and store a callback that must survive.
    auto pending = std::exchange(finishCallbackMap, {});
    if (!runcallback) return;
    for (auto& [name, callback] : pending) GameUtils::InvokeStdCallback<int>(std::exchange(callback, {}), {}, ANI_STOP);
}

void AniComponent::SetSpeed(float speed) {
    if (director && director->HasValidRun()) director->SetSpeed(static_cast<double>(speed));
}

void AniComponent::OnFinish() {
    if (!director || !director->Asset()) return;
    const auto it = finishCallbackMap.find(director->Asset()->Name());
    if (it == finishCallbackMap.end()) return;
    auto callback = std::move(it->second);
    finishCallbackMap.erase(it);
    GameUtils::InvokeStdCallback<int>(std::move(callback), {}, ANI_OK);
}

}  // namespace gemfall
