#pragma once
// Test helpers for the player record: a scratch key-value store as the default
// store with a new record, warnings and debug lines captured, and a journal of
// the record's two events.
#include <any>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScratchEnvironment.h"
#include "common/Types.h"
#include "support/LogCapture.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/util/Log.h"
#include "services/Events.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"

namespace gemfall::test {

class ScratchRecord {
public:
    ScratchRecord() {
        engine::KeyValueStore::SetDefault(store);
        UserData::SetInstance(nullptr);
    }
    ~ScratchRecord() {
        UserData::SetInstance(nullptr);
        engine::KeyValueStore::SetDefault(nullptr);
    }
    ScratchRecord(const ScratchRecord&) = delete;
    ScratchRecord& operator=(const ScratchRecord&) = delete;

    std::optional<std::string> Stored() const { return store->GetString(JsonUtil::USER_DATA_KEY); }
    void Store(std::string_view text) const { store->SetString(JsonUtil::USER_DATA_KEY, text); }
    static std::uint64_t Saves() { return JsonUtil::Instance().UserSaveCount(); }
    // The record as a new one would save it.
    static std::string NewRecordJson() { return UserData().ToJson(); }

    int DebugCount(std::string_view needle) const { return log.Count(needle); }
    // Warnings and errors, in order: what the record reports to the player's log.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const auto& [level, text] : log.all)
            if (level != engine::log::Level::Debug) out.push_back(text);
        return out;
    }

    testing_support::ScratchDir dir;
    std::shared_ptr<engine::KeyValueStore> store =
        std::make_shared<engine::KeyValueStore>(dir.Path() / engine::KeyValueStore::kDefaultFileName);
    testing_support::LogCapture log;
};

// Writes "item <type> <num> @<saves>" and "star @<saves>" for the two events, <saves> being the save count
// when the event arrived, so a test sees both the order of events and of saves.
class EventJournal {
public:
    EventJournal() {
        Events::On(Events::EVENT_REFRESH_ITEM_NUM, EventFunc::Keyed(this, [this](EventArgs* args) {
                       const auto type = std::any_cast<ITEM_TYPE>(args->at("type"));
                       const auto num = std::any_cast<std::int32_t>(args->at("num"));
                       lines.push_back("item " + std::to_string(ToInt(type)) + " " + std::to_string(num) + " @" +
                                       std::to_string(ScratchRecord::Saves() - savesAtStart));
                   }));
        Events::On(Events::EVENT_REFRESH_STAR_NUM, EventFunc::Keyed(this, [this](EventArgs* args) {
                       lines.push_back(std::string(args && args->empty() ? "star" : "star with arguments") + " @" +
                                       std::to_string(ScratchRecord::Saves() - savesAtStart));
                   }));
    }
    ~EventJournal() {
        // Keyed handlers compare by key alone.
        const auto same = EventFunc::Keyed(this, [](EventArgs*) {});
        Events::Off(Events::EVENT_REFRESH_ITEM_NUM, same);
        Events::Off(Events::EVENT_REFRESH_STAR_NUM, same);
    }
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    // Saves since the journal was made.
    std::uint64_t Saves() const { return ScratchRecord::Saves() - savesAtStart; }

    std::vector<std::string> lines;

private:
    std::uint64_t savesAtStart = ScratchRecord::Saves();
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace gemfall::test
