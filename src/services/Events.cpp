/*
 * Keeps a handler list per event name in one table, created on first use. On and Off edit a list
 * and raise its version; Emit compares that version before each step, so a walk never continues
 * over a changed list.
 */
#include "services/Events.h"

#include <algorithm>

#include "platform/async/Error.h"

namespace gemfall {

void Events::Init() { Bus(); }

Events& Events::Bus() {
    static Events bus;
    return bus;
}

void Events::On(std::string_view name, EventFunc func) {
    auto& table = Bus().table_;
    auto it = table.find(name);
    if (it == table.end()) it = table.emplace(std::string(name), HandlerList{}).first;
    it->second.entries.push_back(std::move(func));
    ++it->second.version;
}

void Events::Off(std::string_view name, const EventFunc& func) {
    auto& table = Bus().table_;
    const auto it = table.find(name);
    if (it == table.end()) return;
    auto& entries = it->second.entries;
    const auto found = std::find(entries.begin(), entries.end(), func);
    // Returning before the version is raised means that an Off which finds nothing does not
    // disturb an emission under way.
    if (found == entries.end()) return;
    entries.erase(found);
    ++it->second.version;
}

void Events::Emit(std::string_view name, EventArgs* args) {
    auto& table = Bus().table_;
    const auto it = table.find(name);
    if (it == table.end()) return;
    const HandlerList& list = it->second;
    const auto version = list.version;
    for (size_t i = 0;; ++i) {
        // Tested before the end of the list, so a change made by the last handler throws too: a
        // sole handler that removes itself ends the emission with this error.
        if (list.version != version)
            throw engine::InvalidOperationError("the handlers of '" + std::string(name) +
                                                "' changed while it was being emitted");
        if (i >= list.entries.size()) return;
        // A copy: the handler may grow the vector it sits in before the walk
        // notices, and must not be destroyed while it runs.
        const EventFunc handler = list.entries[i];
        handler(args);
    }
}

}  // namespace gemfall
