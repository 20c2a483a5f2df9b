/*
 * Holds two parsed JSON documents, one of level targets and one of tutorial boards, behind a
 * single shared instance. A static initialiser hands JsonUtil two readers, which pass each table's
 * text to the matching load method. A load parses into a local document, checks every member and
 * moves it into place last, so a throw leaves the earlier document as it was. Lookups turn the
 * level into its decimal text and search for that member, relying on the checks made at load time.
 */
#include "board/GameLevelInfo.h"

#include <algorithm>
#include <string>

#include "common/Types.h"
#include "services/JsonUtil.h"
#include "services/GameUtils.h"

namespace gemfall {

namespace {

// Only the plain decimal spelling passes, so the std::to_string text used by the lookups matches
// the member exactly: "10" passes, while "0", "01" and "-1" fail. The limit of nine digits keeps
// the number at 999999999 or below, which fits a 32-bit int.
bool IsLevelName(std::string_view name) {
    if (name.empty() || name.size() > 9 || name.front() == '0') return false;
    for (const char c : name)
        if (c < '0' || c > '9') return false;
    return true;
}

// The line of the text where the member `name` of the top-level object is written: the first `"name"` followed by
// a colon (a level number is never a value of these documents, so it cannot be met before its member). 0 when
// not found.
std::size_t LineOfMember(std::string_view text, std::string_view name) {
    // The quotes belong to the search text, so looking for level 1 does not stop at "10" or "21".
    const std::string quoted = "\"" + std::string(name) + "\"";
    for (auto at = text.find(quoted); at != std::string_view::npos; at = text.find(quoted, at + 1)) {
        const auto next = text.find_first_not_of(" \t\r\n", at + quoted.size());
        if (next != std::string_view::npos && text[next] == ':')
            return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    }
    // 0 can't be a real line, since counting starts at 1; Where then leaves the line out of its
    // message.
    return 0;
}

// "<source>: line <n>: level "<member>"", the line where the member is written.
std::string Where(std::string_view sourceName, std::string_view text, std::string_view member) {
    const std::size_t line = LineOfMember(text, member);
    return std::string(sourceName) + (line ? ": line " + std::to_string(line) : std::string()) + ": level \"" +
           std::string(member) + "\"";
}

engine::Json ParseLevelObject(std::string_view text, std::string_view sourceName) {
    engine::Json doc = engine::ParseJson(text, sourceName);
    if (!doc.is_object())
        throw engine::JsonError(std::string(sourceName) + ": expected an object of levels, got " + doc.type_name());
    // Names are checked before either loader looks at the values, so a badly named member is
    // reported first, even if its value is wrong too.
    for (const auto& [name, value] : doc.items())
        if (!IsLevelName(name))
            throw engine::JsonError(Where(sourceName, text, name) +
                                    ": a member name must be a level number (1, 2, ...)");
    return doc;
}

// The levels run 1, 2, 3, ... without a gap, and the cumulative targets never fall: a missing level would
// have target 0 and pass at once, so a table that is not such a run is a damaged one.
void CheckLevelRun(const engine::Json& doc, std::string_view text, std::string_view sourceName) {
    if (doc.empty()) throw engine::JsonError(std::string(sourceName) + ": holds no level; level \"1\" is needed");
    int previous = 0;
    // Counting up by number avoids depending on the member order, where text sorting would put
    // "10" before "2". Names are distinct and have one spelling, so finding 1 to N among N members
    // also proves that there are no others. With members 1, 2 and 4 the size is 3, and the search
    // for "3" throws.
    for (std::size_t level = 1; level <= doc.size(); ++level) {
        const std::string name = std::to_string(level);
        const auto it = doc.find(name);
        if (it == doc.end())
            throw engine::JsonError(std::string(sourceName) + ": level \"" + name + "\" is missing; the " +
                                    std::to_string(doc.size()) + " levels must be numbered 1 to " +
                                    std::to_string(doc.size()) + " without a gap");
        // The plain conversion relies on LoadLevelInfo having passed each value through AsInt
        // before this check runs.
        const int target = it->get<int>();
        // Equal neighbours are allowed. Targets 1000, 3000, 2500 throw at level 3, because 2500 is
        // below the 3000 kept in previous.
        if (target < previous)
            throw engine::JsonError(Where(sourceName, text, name) + ": target " + std::to_string(target) +
                                    " is below level " + std::to_string(level - 1) + "'s " + std::to_string(previous) +
                                    "; targets are cumulative and never fall");
        previous = target;
    }
}

void CheckBoard(const engine::Json& board, const std::string& where) {
    if (!board.is_array() || board.empty())
        throw engine::JsonError(where + ": expected a non-empty array of rows, got " + board.type_name());
    for (size_t y = 0; y < board.size(); ++y) {
        const std::string rowWhere = where + " row " + std::to_string(y);
        const engine::Json& row = board[y];
        if (!row.is_array()) throw engine::JsonError(rowWhere + ": expected an array, got " + row.type_name());
        // Row 0 sets the width for the others. It is compared with itself on the first pass, after
        // the test above has shown that it is an array.
        if (row.size() != board[0].size())
            throw engine::JsonError(rowWhere + ": has " + std::to_string(row.size()) + " entries, row 0 has " +
                                    std::to_string(board[0].size()));
        for (size_t x = 0; x < row.size(); ++x) {
            const int v = engine::AsInt(row[x], rowWhere + " column " + std::to_string(x));
            // -1 marks an empty cell; the upper bound comes from the enum, so a change to
            // BubbleType also changes what this check accepts.
            if (v < -1 || v >= ToInt(BubbleType::SIZE))
                throw engine::JsonError(rowWhere + " column " + std::to_string(x) + ": " + std::to_string(v) +
                                        " is neither a colour index (0 to 4) nor -1");
        }
    }
}

// The shipped tables are read through the record's loader, which lives below the board: it is told here who
// reads them, when the program starts.
const bool kReadersRegistered = [] {
    // The reader captures nothing and asks for the instance when it is called, so registering it
    // does not depend on the order in which static objects are constructed.
    JsonUtil::Instance().SetConfigReader(DATA::GAME_LEVEL, [](std::string_view text, std::string_view source) {
        GameLevelInfo::Instance().LoadLevelInfo(text, source);
    });
    JsonUtil::Instance().SetConfigReader(DATA::GAME_GUIDE, [](std::string_view text, std::string_view source) {
        GameLevelInfo::Instance().LoadGuideMap(text, source);
    });
    return true;
}();

}  // namespace

GameLevelInfo& GameLevelInfo::Instance() {
    static GameLevelInfo instance;
    return instance;
}

void GameLevelInfo::LoadLevelInfo(std::string_view text, std::string_view sourceName) {
    engine::Json doc = ParseLevelObject(text, sourceName);
    for (const auto& [name, value] : doc.items()) {
        const int target = engine::AsInt(value, Where(sourceName, text, name));
        if (target < 0)
            throw engine::JsonError(Where(sourceName, text, name) + ": target " + std::to_string(target) +
                                    " is negative");
    }
    CheckLevelRun(doc, text, sourceName);
    // Reached only after both the value checks and the run check have passed.
    levelInfo = std::move(doc);
}

// Unlike the level table, the boards are not checked for gaps in their numbering; GetGuideMap has
// to cope with a missing number.
void GameLevelInfo::LoadGuideMap(std::string_view text, std::string_view sourceName) {
    engine::Json doc = ParseLevelObject(text, sourceName);
    for (const auto& [name, value] : doc.items()) CheckBoard(value, Where(sourceName, text, name));
    // Replacing the document ends the life of pointers handed out earlier by GetGuideMap.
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
    // The level is compared with the number of maps. With 3 maps, guideStep 1 and level 2 give
    // board "2"; guideStep 2 with level 2 gives none, and so does level 4.
    if (guideStep >= level || n < level) return nullptr;
    const auto it = guideMap->find(std::to_string(level));
    return it == guideMap->end() ? nullptr : &*it;
}

void GameLevelInfo::Clear() noexcept {
    levelInfo.reset();
    guideMap.reset();
}

}  // namespace gemfall
