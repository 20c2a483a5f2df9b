#include "ui/UIPanelLeaderboard.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "anim/AniComponent.h"
#include "native/NativeCtrl.h"
#include "platform/async/Task.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Registry.h"
#include "platform/input/Keys.h"
#include "platform/storage/DataDir.h"
#include "platform/time/Calendar.h"
#include "platform/ui/RectTransform.h"
#include "platform/util/Log.h"
#include "services/NumberText.h"
#include "ui/PanelSteps.h"
#include "ui/UIRoot.h"
#include "ui/UiNodes.h"

namespace gemfall {

void UIPanelLeaderboard::Reflect(engine::TypeBuilder<UIPanelLeaderboard>& t) {
    t.Field("rowTemplate", &UIPanelLeaderboard::rowTemplate)
        .Field("listNode", &UIPanelLeaderboard::listNode)
        .Field("bestText", &UIPanelLeaderboard::bestText)
        .Method("OnClickClose", &UIPanelLeaderboard::OnClickClose);
}
GEMFALL_REGISTER_COMPONENT(UIPanelLeaderboard)

namespace {

std::string DateOf(std::int64_t fileTime) {
    const engine::CalendarDate d = engine::CalendarFromFileTime(fileTime);
    // Ten characters and the terminator fit a four-digit year; snprintf cuts anything longer
    // instead of overrunning.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

void SetLabel(const engine::Ref<engine::Node>& row, const char* child, const std::string& text) {
    if (const auto node = row->Find(child))
        if (const auto label = node->GetComponent<engine::Text>()) label->SetText(text);
}

// Holds only a weak reference to the node and touches no panel member. The root is looked up after
// the clip, since it may be gone by then.
engine::Task<> Leave(engine::WeakRef<engine::Node> panel) {
    panel_steps::PlayButtonSound();
    co_await AniComponent::PlayAsync(panel.Lock(), "PanelExit");
    if (const auto root = UIRoot::Instance()) root->Close(PanelName::LEADERBOARD);
}

}  // namespace

// Sorts a copy, so the board keeps its own order. With best 900 and scores 500, 900, 900, the rows
// are 900, 900, 500 with ranks 1, 2, 3: equal scores still get separate ranks.
std::vector<UIPanelLeaderboard::Row> UIPanelLeaderboard::RowsOf(const LocalLeaderboard::Board& board) {
    std::vector<LocalLeaderboard::Entry> entries = board.recent;
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.score != b.score ? a.score > b.score : a.time > b.time;
    });
    std::vector<Row> rows;
    bool marked = false;
    for (const auto& e : entries) {
        // Only the first match is marked, which after the sort is the latest one. If the best
        // score is no longer among the recent ones, no row is marked.
        const bool mine = !marked && e.score == board.best;
        marked = marked || mine;
        rows.push_back({static_cast<int>(rows.size()) + 1, e.score, DateOf(e.time), mine});
    }
    return rows;
}

void UIPanelLeaderboard::Start() {
    LocalLeaderboard::Board board;
    try {
        const LocalLeaderboard file(engine::DataDir() / LocalLeaderboard::kFileName);
        const auto native = NativeCtrl::Instance();
        const LocalLeaderboard::Board* found = native ? file.Find(native->LeaderBoardId()) : nullptr;
        if (!found && !file.Boards().empty()) found = &file.Boards().begin()->second;
        if (found) board = *found;
    } catch (const std::exception& e) {
        engine::log::Warning(std::string("the leaderboard view shows no scores: ") + e.what());
    }
    if (bestText) bestText->SetText(NumberText(board.best));
    if (rowTemplate && listNode) {
        float y = 0;
        for (const Row& row : RowsOf(board)) {
            const auto copy = engine::Instantiate(rowTemplate, listNode);
            copy->SetActive(true);
            SetLabel(copy, "Rank", NumberText(row.rank));
            SetLabel(copy, "Score", NumberText(row.score));
            SetLabel(copy, "Date", row.date);
            ui_nodes::SetShown(copy->Find("Mine"), row.mine);
            if (const auto rect = copy->GetComponent<engine::RectTransform>())
                rect->SetAnchoredPosition({rect->AnchoredPosition().x, y - ROW_HEIGHT / 2});
            y -= ROW_HEIGHT;
        }
    }
    if (const auto ani = GetComponent<AniComponent>()) ani->Play("PanelEnter", {});
    OnStartFinish();
}

void UIPanelLeaderboard::Update() {
    if (engine::Keys::WasPressed(engine::Key::Back)) OnClickClose();
}

void UIPanelLeaderboard::OnClickClose() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(
        RunHandler("OnClickClose", [weak = engine::WeakRef<engine::Node>(GetNode())] { return Leave(weak); }));
}

}  // namespace gemfall
