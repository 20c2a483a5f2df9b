#include "board/GameLevelInfo.h"

#include <string>

#include "common/Types.h"
#include "services/GameUtils.h"

namespace gemfall {

namespace {

bool IsLevelName(std::string_view name) {
    if (name.empty() || name.size() > 9 || name.front() == '0') return false;
    for (const char c : name)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string Where(std::string_view sourceName, std::string_view member) {
    return std::string(sourceName) + ": level \"" + std::string(member) + "\"";
}

engine::Json ParseLevelObject(std::string_view text, std::string_view sourceName) {
    engine::Json doc = engine::ParseJson(text, sourceName);
    if (!doc.is_object())
        throw engine::JsonError(std::string(sourceName) + ": expected an object of levels, got " + doc.type_name());
    for (const auto& [name, value] : doc.items())
        if (!IsLevelName(name))
            throw engine::JsonError(Where(sourceName, name) + ": a member name must be a level number (1, 2, ...)");
    return doc;
}

void CheckBoard(const engine::Json& board, const std::string& where) {
    if (!board.is_array() || board.empty())
        throw engine::JsonError(where + ": expected a non-empty array of rows, got " + board.type_name());
    for (size_t y = 0; y < board.size(); ++y) {
        const std::string rowWhere = where + " row " + std::to_string(y);
        const engine::Json& row = board[y];
        if (!row.is_array()) throw engine::JsonError(rowWhere + ": expected an array, got " + row.type_name());
        if (row.size() != board[0].size())
            throw engine::JsonError(rowWhere + ": has " + std::to_string(row.size()) + " entries, row 0 has " +
                                    std::to_string(board[0].size()));
        for (size_t x = 0; x < row.size(); ++x) {
            const int v = engine::AsInt(row[x], rowWhere + " column " + std::to_string(x));
            if (v < -1 || v >= ToInt(BubbleType::SIZE))
                throw engine::JsonError(rowWhere + " column " + std::to_string(x) + ": " + std::to_string(v) +
                                        " is neither a colour index (0 to 4) nor -1");
        }
    }
}

}  // namespace

GameLevelInfo& GameLevelInfo::Instance() {
    static GameLevelInfo instance;
    return instance;
}

void GameLevelInfo::LoadLevelInfo(std::string_view text, std::string_view sourceName) {
    engine::Json doc = ParseLevelObject(text, sourceName);
    for (const auto& [name, value] : doc.items()) {
        const int target = engine::AsInt(value, Where(sourceName, name));
        if (target < 0)
            throw engine::JsonError(Where(sourceName, name) + ": target " + std::to_string(target) + " is negative");
    }
    levelInfo = std::move(doc);
}

void GameLevelInfo::LoadGuideMap(std::string_view text, std::string_view sourceName) {
    engine::Json doc = ParseLevelObject(text, sourceName);
    for (const auto& [name, value] : doc.items()) CheckBoard(value, Where(sourceName, name));
    guideMap = std::move(doc);
}

int GameLevelInfo::GetGameLevelInfo(int level) const {
    if (levelInfo) {
        if (const auto it = levelInfo->find(std::to_string(level)); it != levelInfo->end()) return it->get<int>();
    }
    GameUtils::Log("[GameLevel.getGameLevelInfo] 未找到level:" + std::to_string(level) + "的关卡信息");
    return 0;
}

const engine::Json* GameLevelInfo::GetGuideMap(int guideStep, int level) const {
    if (!guideMap) return nullptr;
    const auto n = static_cast<long long>(guideMap->size());
    if (guideStep >= level || n < level) return nullptr;
    const auto it = guideMap->find(std::to_string(level));
    return it == guideMap->end() ? nullptr : &*it;
}

void GameLevelInfo::Clear() noexcept {
    levelInfo.reset();
    guideMap.reset();
}

}  // namespace gemfall
