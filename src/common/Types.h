#pragma once
// The shared enumerations, constants and records of the game. Integer values
// are fixed: they are saved, sent to the native side and used as indices.
#include <cstdint>
#include <string_view>

namespace gemfall {

enum class BubbleType : int { NONE = -1, BLUE = 0, GREEN = 1, ORANGE = 2, PURPLE = 3, RED = 4, SIZE = 5 };

enum class BubbleState : int {
    NONE = -1,
    NORMAL = 0,
    ELIMINATE = 1,
    HANG = 2,
    DROP = 3,
    MERGE = 4,
    HINT = 5,
    REPLACE = 6,
    WAIT_ITEM_BRUSH = 7,
    INPUT_FAIL_ANI = 8,
    END_ANI = 9,
};

// Direction of the board's enter and exit sweeps.
enum class Dir : int {
    NONE = -1,
    UP = 0,
    DOWN = 1,
    LEFT = 2,
    RIGHT = 3,
    UP_LEFT = 4,
    UP_RIGHT = 5,
    DOWN_LEFT = 6,
    DOWN_RIGHT = 7,
    CENTER = 8,
};

enum class ITEM_TYPE : int { STAR = 0, BRUSH = 1, HAMMER = 2, REFRESH = 3, SIZE = 4 };

// What a tap on the board means.
enum class InputMode : int {
    NORMAL = 0,
    GUIDE_ELIMINATE = 1,
    GUIDE_ITEM = 2,
    GUIDE_COLOR_SELECT = 3,
    GAME_END_ANI = 4,
    WAIT_CLICK = 5,
};

// Tutorial steps (the "TOW" steps belong to the second tutorial level).
enum class GuidePrompt : int {
    NONE = 0,
    ONE_INPUT_ELIMINATE1 = 1,
    ONE_INPUT_ELIMINATE2 = 2,
    ONE_END = 3,
    TOW_SHOW_HINT = 4,
    TOW_ITEM1_CHOOSE = 5,
    TOW_INPUT_ITEM1 = 6,
    TOW_INPUT_ELIMINATE1 = 7,
    TOW_ITEM2_CHOOSE = 8,
    TOW_INPUT_ITEM2 = 9,
    TOW_INPUT_ELIMINATE2 = 10,
    TOW_INPUT_ITEM3 = 11,
    TOW_END = 12,
};

enum class PanelName : int {
    NONE = 0,
    MAIN = 1,
    IN_GAME = 2,
    PAUSE = 3,
    FAIL = 4,
    PRAISE = 5,
    SIGN_IN = 6,
    COLOR_SELECT = 7,
    AWARD = 8,
    END = 9,
    ADV_TIPS = 10,
    AWARD_AD = 11,
    LEADERBOARD = 12,  // the desktop's own leaderboard view; the phone shows the platform's screen
};

enum class TipsName : int { NONE = 0, ADV = 1, REWARD = 2 };

// Notices of the advert popup.
enum class Tips : int { ZAN_SHI_WU = 0, STAR_BU_ZU = 1, MEI_KAN_WAN = 2, FUHUO_MEI_KAN_WAN = 3 };

// What the saved game was doing.
enum class UserState : int { NONE = 0, IN_GAME = 1, AWARD = 2, REVIVE = 3, GUIDE = 4 };

struct Define {
    static constexpr int ITEM_COST = 8;  // stars per item
    static constexpr int RENDER_ORDER_BUBBLE_ELIMINATE_DISPLAY = 2000;
    static constexpr int RENDER_ORDER_BUBBLE_ELIMINATE_FRAG = 2001;
    static constexpr int RENDER_ORDER_BUBBLE_ELIMINATE_EXPLODE = 2002;
};

// A reward: what and how many.
struct AwardInfo {
    ITEM_TYPE type = ITEM_TYPE::STAR;
    int num = 0;
    bool operator==(const AwardInfo&) const = default;
};

// A slot coordinate: x the column from the left, y the row from the bottom.
struct SlotCoord {
    int x = 0;
    int y = 0;
    bool operator==(const SlotCoord&) const = default;
};

// Names of enumeration values as the game writes them in dumps and logs.
std::string_view ToString(PanelName v);
std::string_view ToString(UserState v);
std::string_view ToString(InputMode v);
std::string_view ToString(BubbleType v);
std::string_view ToString(BubbleState v);
std::string_view ToString(Tips v);
std::string_view ToString(GuidePrompt v);

template <class E>
constexpr int ToInt(E e) {
    return static_cast<int>(e);
}

}  // namespace gemfall
