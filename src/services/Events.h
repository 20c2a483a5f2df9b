#pragma once
// The process-wide publish/subscribe bus. Emission is synchronous: every
// handler has run when Emit returns. Main thread only; there is no lock.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "services/EventFunc.h"

namespace gemfall {

class Events {
public:
    // "language" -> "cn" | "en" | "ft"
    static constexpr std::string_view EVENT_LANGUAGE_CHANGE = "eventLanguageChange";
    // "error" -> engine::Error
    static constexpr std::string_view EVENT_ERROR_ALERT = "eventErrorAlert";
    // No argument map.
    static constexpr std::string_view EVENT_ADVERT_LOCK = "eventAdvertLock";
    static constexpr std::string_view EVENT_ADVERT_UNLOCK = "eventAdvertUnlock";
    static constexpr std::string_view EVENT_UI_OPEN_RATING = "eventUIOpenRating";
    // An empty map; listeners read the count from the player record.
    static constexpr std::string_view EVENT_REFRESH_STAR_NUM = "eventRefreshStarNum";
    // "type" -> ITEM_TYPE, "num" -> the item's new count (int)
    static constexpr std::string_view EVENT_REFRESH_ITEM_NUM = "eventRefreshItemNum";

    // Makes the single bus if it does not exist yet; every operation calls it.
    static void Init();

    // Appends `func` to `name`'s handlers; a handler added twice runs twice.
    static void On(std::string_view name, EventFunc func);
    // Removes the first registration equal to `func`; silent when there is none.
    static void Off(std::string_view name, const EventFunc& func);
    // Calls `name`'s handlers in registration order, all with the same `args`
    // (nullptr when the event carries none). An exception from a handler
    // stops the walk and leaves Emit. Subscribing to or unsubscribing from
    // `name` while it is being emitted throws engine::InvalidOperationError
    // at the walk's next step; other names' lists may change freely.
    static void Emit(std::string_view name, EventArgs* args = nullptr);

private:
    struct HandlerList {
        std::vector<EventFunc> entries;
        std::uint64_t version = 0;  // bumped by every change, so a walk can tell
    };

    Events() = default;
    static Events& Bus();

    // std::map: a list's address stays valid while other names are added
    // during an emission. Lists are never removed.
    std::map<std::string, HandlerList, std::less<>> table_;
};

}  // namespace gemfall
