#include "app/FpsOverlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/input/Keys.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gemfall::app {

void FpsOverlay::Reflect(engine::TypeBuilder<FpsOverlay>&) {}
GEMFALL_REGISTER_COMPONENT(FpsOverlay)

engine::Ref<FpsOverlay> FpsOverlay::Create(engine::Node& root, bool shown) {
    const auto node = engine::Node::Create("FpsOverlay", engine::SelfRef(&root));
    node->AddComponent<engine::RectTransform>();
    node->AddComponent<engine::Canvas>()->sortingOrder = 100000;
    auto overlay = node->AddComponent<FpsOverlay>();
    const auto labelNode = engine::Node::Create("Label", node);
    const auto rect = labelNode->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({360, 30});
    rect->SetAnchoredPosition({6, -4});
    overlay->label = labelNode->AddComponent<engine::Text>();
    overlay->label->fontSize = 18;
    overlay->label->alignment = engine::TextAnchor::UpperLeft;
    overlay->label->outline = true;
    overlay->label->outlineWidth = 2;
    overlay->label->SetText("frame: measuring");
    labelNode->SetActive(shown);
    return overlay;
}

void FpsOverlay::Record(double workSeconds) {
    work += workSeconds;
    worst = std::max(worst, workSeconds);
    ++frames;
}

bool FpsOverlay::Shown() const {
    return label && label->GetNode()->ActiveSelf();
}

std::string FpsOverlay::Line() const {
    return label ? label->text : "";
}

void FpsOverlay::Update() {
    if (!label) return;
    if (engine::Keys::WasPressed(engine::Key::FrameTimes)) label->GetNode()->SetActive(!Shown());
    since += static_cast<double>(engine::Time::UnscaledDeltaTime());
    if (since < REPORT_EVERY) return;
    if (frames > 0) {
        char line[96];
        std::snprintf(line, sizeof line, "frame %.2f ms (worst %.2f)  %.0f fps", 1000 * work / frames, 1000 * worst,
                      frames / since);
        label->SetText(line);
    }
    work = worst = 0;
    frames = 0;
    since = 0;
}

}  // namespace gemfall::app
