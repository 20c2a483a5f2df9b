#include "services/JsonUtil.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "platform/content/Resources.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageError.h"
#include "platform/storage/WholeFile.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"
#include "services/GameUtils.h"
#include "services/UserData.h"

namespace gemfall {

namespace {
namespace fs = std::filesystem;

constexpr std::string_view kLevelResource = "Config/GameLevel";
constexpr std::string_view kGuideResource = "Config/GuideMap";

// The file a shipped resource is read from, for messages that name it; the resource's name when none is found.
std::string FileOf(std::string_view resource) {
    const auto file = engine::Resources::ResolvePath(resource, {".json", ".txt"});
    return file ? file->string() : std::string(resource);
}

// Writes `text` to a new file beside the store; the path written, or the reason it could not be.
struct KeptAside {
    fs::path path;
    std::string failure;
};

KeptAside KeepAside(const engine::KeyValueStore& store, const std::string& text) {
    const fs::path dir = store.Path().has_parent_path() ? store.Path().parent_path() : fs::path(".");
    const fs::path aside = engine::DamagedCopyPath(dir / JsonUtil::USER_DATA_KEY, ".json");

    std::error_code ec;
    fs::create_directories(dir, ec);
    std::ofstream out(aside, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        fs::remove(aside, ec);
        return {aside, "cannot write " + aside.string()};
    }
    return {aside, {}};
}

// A record that cannot be read is replaced by a new one; its text goes to a file so the player's progress can
// still be recovered by hand.
void StartOverFrom(const engine::KeyValueStore& store, const std::string& text, std::string_view reason) {
    const KeptAside kept = KeepAside(store, text);
    std::string warning = "the player record in " + store.Path().string() + " is damaged (" + std::string(reason) +
                          "); started a new record";
    if (kept.failure.empty())
        warning += " and kept the old text in " + kept.path.string();
    else
        // The next save replaces the stored text, so the log is the last place it survives.
        warning += "; " + kept.failure + ", the old text was: " + text;
    engine::log::Warning(warning);
    UserData::SetInstance(std::make_unique<UserData>());
}

void LoadUser() {
    const auto store = engine::KeyValueStore::Default();
    const std::string text = store->GetString(JsonUtil::USER_DATA_KEY, std::string());
    if (text.empty()) return UserData::SetInstance(nullptr);
    try {
        UserData::SetInstance(UserData::FromJson(text));
    } catch (const engine::JsonError& e) {
        StartOverFrom(*store, text, e.what());
    }
}

}  // namespace

JsonUtil& JsonUtil::Instance() {
    static JsonUtil instance;
    return instance;
}

void JsonUtil::Save(DATA dataType) {
    if (dataType != DATA::USER) {
        GameUtils::Log("[JsonUtil.Save] dataType出错" + std::to_string(static_cast<int>(dataType)));
        return;
    }
    if (openSaves > 0) {
        savePending = true;
        return;
    }
    WriteUser();
}

JsonUtil::OneSave::OneSave() noexcept {
    ++Instance().openSaves;
}

JsonUtil::OneSave::~OneSave() {
    JsonUtil& util = Instance();
    if (--util.openSaves > 0 || !util.savePending) return;
    util.savePending = false;
    util.WriteUser();
}

void JsonUtil::WriteUser() {
    ++userSaveCount;
    UserData& record = UserData::Instance();
    record.SaveGameData();
    const std::string text = record.ToJson();
    try {
        engine::KeyValueStore::Default()->SetString(USER_DATA_KEY, text);
        if (userSaveObserver) userSaveObserver(text);
    } catch (const engine::StorageError& e) {
        // A full or read-only disk must not end the game flow that saved; the store retries with its next write.
        engine::log::Warning(std::string("the player record was not saved: ") + e.what());
    }
}

void JsonUtil::Load(DATA dataType) {
    switch (dataType) {
        case DATA::USER:
            return LoadUser();
        case DATA::GAME_LEVEL:
            return LoadConfig(levelReader, kLevelResource);
        case DATA::GAME_GUIDE:
            return LoadConfig(guideReader, kGuideResource);
    }
    GameUtils::Log("[JsonUtil.Load] dataType出错" + std::to_string(static_cast<int>(dataType)));
}

void JsonUtil::SetConfigReader(DATA dataType, ConfigReader reader) {
    if (dataType == DATA::GAME_LEVEL)
        levelReader = std::move(reader);
    else if (dataType == DATA::GAME_GUIDE)
        guideReader = std::move(reader);
}

void JsonUtil::LoadConfig(const ConfigReader& reader, std::string_view resource) {
    const std::string text = engine::Resources::LoadTextOrThrow(resource);
    if (!reader) throw engine::ResourceError("no reader is registered for " + std::string(resource));
    reader(text, FileOf(resource));
}

}  // namespace gemfall
