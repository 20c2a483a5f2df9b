/*
 * Turns enumeration values into text by using each integer as an index into a table of names. The
 * overloads all go through Lookup, which answers "?" for an index outside the table. A name's
 * position must therefore match its enumerator's value, shifted by one where the enumeration
 * starts at -1. The returned views point at string literals and stay valid for the whole run.
 */
#include "common/Types.h"

#include <array>

namespace gemfall {

namespace {
// The sign is tested before the cast, since a negative index would become a huge size_t. With five
// names, 4 gives the last one, while 5 and -1 give "?".
template <size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& names, int index) {
    return index >= 0 && static_cast<size_t>(index) < N ? names[static_cast<size_t>(index)] : std::string_view("?");
}
}  // namespace

std::string_view ToString(PanelName v) {
    // The array size is written out, so it must grow with the enumeration; a size raised without a
    // new name leaves an empty view there, not "?".
    static constexpr std::array<std::string_view, 13> k{"NONE",     "MAIN",     "IN_GAME",      "PAUSE", "FAIL",
                                                        "PRAISE",   "SIGN_IN",  "COLOR_SELECT", "AWARD", "END",
                                                        "ADV_TIPS", "AWARD_AD", "LEADERBOARD"};
    return Lookup(k, ToInt(v));
}

std::string_view ToString(UserState v) {
    static constexpr std::array<std::string_view, 5> k{"NONE", "IN_GAME", "AWARD", "REVIVE", "GUIDE"};
    return Lookup(k, ToInt(v));
}

std::string_view ToString(InputMode v) {
    static constexpr std::array<std::string_view, 6> k{
        "NORMAL", "GUIDE_ELIMINATE", "GUIDE_ITEM", "GUIDE_COLOR_SELECT", "GAME_END_ANI", "WAIT_CLICK"};
    return Lookup(k, ToInt(v));
}

std::string_view ToString(BubbleType v) {
    // NONE is -1, hence the + 1 below: NONE reads entry 0, RED (4) entry 5 and SIZE (5) entry 6.
    static constexpr std::array<std::string_view, 7> k{"NONE", "BLUE", "GREEN", "ORANGE", "PURPLE", "RED", "SIZE"};
    return Lookup(k, ToInt(v) + 1);
}

std::string_view ToString(GuidePrompt v) {
    static constexpr std::array<std::string_view, 13> k{"NONE",
                                                        "ONE_INPUT_ELIMINATE1",
                                                        "ONE_INPUT_ELIMINATE2",
                                                        "ONE_END",
                                                        "TOW_SHOW_HINT",
                                                        "TOW_ITEM1_CHOOSE",
                                                        "TOW_INPUT_ITEM1",
                                                        "TOW_INPUT_ELIMINATE1",
                                                        "TOW_ITEM2_CHOOSE",
                                                        "TOW_INPUT_ITEM2",
                                                        "TOW_INPUT_ELIMINATE2",
                                                        "TOW_INPUT_ITEM3",
                                                        "TOW_END"};
    return Lookup(k, ToInt(v));
}

std::string_view ToString(Tips v) {
    static constexpr std::array<std::string_view, 4> k{"ZAN_SHI_WU", "STAR_BU_ZU", "MEI_KAN_WAN", "FUHUO_MEI_KAN_WAN"};
    return Lookup(k, ToInt(v));
}

std::string_view ToString(BubbleState v) {
    // Shifted by one like BubbleType: END_ANI (9) reads entry 10, the last.
    static constexpr std::array<std::string_view, 11> k{
        "NONE", "NORMAL",  "ELIMINATE",       "HANG",           "DROP",   "MERGE",
        "HINT", "REPLACE", "WAIT_ITEM_BRUSH", "INPUT_FAIL_ANI", "END_ANI"};
    return Lookup(k, ToInt(v) + 1);
}

}  // namespace gemfall
