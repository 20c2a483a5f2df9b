/*
 * Decides when to open the rating prompt from a small state that is loaded once and saved after
 * changes. OnOpenRating counts an automatic request, then asks ShouldShow; the wait between
 * prompts starts only when OnPromptShown reports that one opened, and OnRatingResult can end the
 * automatic ones. Storage errors are logged rather than passed on to the caller.
 */
#include "native/desktop/RatingPolicy.h"

#include <limits>
#include <string>
#include <utility>

#include "common/RecordLimits.h"
#include "common/Saturating.h"
#include "platform/storage/StorageError.h"
#include "platform/storage/WholeFile.h"
#include "platform/time/Calendar.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"
#include "services/RangedRead.h"

namespace gemfall {

namespace {

constexpr std::int64_t kTicksPerDay = 24 * engine::kFileTimeTicksPerHour;
constexpr IntRange kRequests{0, std::numeric_limits<int>::max()};
constexpr IntRange kFileTimes{RecordLimits::kFirstFileTime, RecordLimits::kLastFileTime};

RatingPolicy::State Read(const std::filesystem::path& file) {
    RatingPolicy::State state;
    try {
        const std::optional<std::string> text = engine::ReadWholeFile(file);
        if (!text) return state;
        const engine::Json document = engine::ParseJson(*text, file.string());
        const std::string where = file.string();
        // A count out of range is brought into it; a moment out of the calendar means no prompt was shown.
        state.autoRequests = static_cast<int>(ReadClamped(document, "autoRequests", where, kRequests, 0));
        state.lastShown = ReadIfInRange(document, "lastShown", where, kFileTimes, "none (no prompt shown yet)");
        state.rated = engine::GetBool(document, "rated", where, false);
    } catch (const engine::StorageError& e) {
        engine::log::Warning(std::string(e.what()) + "; the rating prompt starts afresh");
        return {};
    } catch (const engine::JsonError& e) {
        engine::log::Warning(std::string(e.what()) + "; the rating prompt starts afresh");
        // A new state, not `state`: members read before the error are dropped as well.
        return {};
    }
    return state;
}

}  // namespace

bool RatingPolicy::ShouldShow(const State& state, bool isAuto, std::int64_t nowUtc, const Rules& rules) noexcept {
    if (!isAuto) return true;
    // The count includes this request: with a threshold of 3, the first two are refused and the
    // third goes on.
    if (state.rated || state.autoRequests < rules.autoRequestsBeforeAsking) return false;
    if (!state.lastShown) return true;
    // Saturating arithmetic keeps extreme times or rules from overflowing. With 3 days between
    // prompts, 71 hours is too early and 72 is enough; a clock set back makes `since` negative,
    // which is below the wait.
    const std::int64_t since = SaturatingSub(nowUtc, *state.lastShown);
    return since >= SaturatingMul(static_cast<std::int64_t>(rules.daysBetweenAutoPrompts), kTicksPerDay);
}

// state_ is read through file_, as `file` has been moved from by then, so file_ must stay declared
// before state_.
RatingPolicy::RatingPolicy(std::filesystem::path file, Rules rules)
    : file_(std::move(file)), rules_(rules), state_(Read(file_)) {}

bool RatingPolicy::OnOpenRating(bool isAuto, std::int64_t nowUtc) {
    if (isAuto) state_.autoRequests = SaturatingAdd(state_.autoRequests, 1);
    const bool show = ShouldShow(state_, isAuto, nowUtc, rules_);
    // Saved even when the answer is no, or the new count would be lost at exit.
    Save();
    return show;
}

void RatingPolicy::OnPromptShown(std::int64_t nowUtc) {
    state_.lastShown = nowUtc;
    Save();
}

void RatingPolicy::OnRatingResult(int stars) {
    if (stars != 5 || state_.rated) return;
    state_.rated = true;
    Save();
}

void RatingPolicy::Save() const {
    engine::Json document = {{"autoRequests", state_.autoRequests}, {"rated", state_.rated}};
    if (state_.lastShown) document["lastShown"] = *state_.lastShown;
    try {
        engine::WriteFileAtomically(file_, document.dump(2) + "\n");
    } catch (const engine::StorageError& e) {
        engine::log::Warning(std::string(e.what()) + "; the rating prompt will forget this request");
    }
}

}  // namespace gemfall
