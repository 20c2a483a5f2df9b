#pragma once
// The desktop's leaderboard view over the game: the best score and the latest
// scores of this computer's player, best first, each with its date, the best
// one marked. Closed by its button or the back key. (On a phone the platform's own screen
// shows the leaderboard instead.)
#include <string>
#include <vector>

#include "native/desktop/LocalLeaderboard.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Node.h"
#include "platform/ui/Text.h"
#include "ui/UIPanel.h"

namespace gemfall {

class UIPanelLeaderboard : public UIPanel {
    GEMFALL_COMPONENT(UIPanelLeaderboard, UIPanel)
public:
    static constexpr float ROW_HEIGHT = 84;

    engine::Ref<engine::Node> rowTemplate;  // children "Rank", "Score", "Date" (labels) and "Mine" (the mark)
    engine::Ref<engine::Node> listNode;     // rows go below its top, one ROW_HEIGHT apart
    engine::Ref<engine::Text> bestText;

    // Button sound, the exit clip, then the panel closes.
    void OnClickClose();

    struct Row {
        int rank = 0;
        int score = 0;
        std::string date;   // YYYY-MM-DD, UTC
        bool mine = false;  // the best score
    };
    // The rows of `board`: its scores best first (the later of equal ones first), the best one marked.
    static std::vector<Row> RowsOf(const LocalLeaderboard::Board& board);

protected:
    void Start() override;
    // The back key (Escape) does what the close button does.
    void Update() override;
};

}  // namespace gemfall
