/*
 * Parses the configuration text and picks out one whole number, falling back to the default on
 * every other path. Problems worth telling go through one lambda that warns and returns the
 * default, while an empty text or an absent member returns it silently.
 */
#include "play/AwardCount.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/util/Json.h"
#include "platform/util/Log.h"

namespace gemfall {

namespace {
constexpr std::string_view kConfigSource = "the remote configuration";
}  // namespace

int AwardCountOf(const std::string& config) {
    constexpr int fallback = DEFAULT_AWARD_COUNT;
    const auto useDefault = [](const std::string& problem) {
        engine::log::Warning(problem + "; awardCount " + std::to_string(fallback) + " is used");
        return fallback;
    };
    if (config.empty()) return fallback;
    engine::Json doc;
    try {
        doc = engine::ParseJson(config, kConfigSource);
    } catch (const engine::JsonError& e) {
        return useDefault(std::string(kConfigSource) + " is not valid JSON (" + e.what() + ")");
    }
    if (!doc.is_object())
        return useDefault(std::string(kConfigSource) + " is a JSON " + doc.type_name() + ", not an object");
    const auto member = doc.find("awardCount");
    if (member == doc.end()) return fallback;
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    // The parser stores a whole number without a minus sign as unsigned, so -2 and 3.0 fail the
    // first test, 0 the second and 2147483648 the third.
    if (member->is_number_unsigned() && member->get<std::uint64_t>() >= 1 && member->get<std::uint64_t>() <= most)
        return static_cast<int>(member->get<std::uint64_t>());
    return useDefault(std::string(kConfigSource) + "'s awardCount " + member->dump() + " is not a positive integer");
}

}  // namespace gemfall
