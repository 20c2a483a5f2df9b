#pragma once
// The completion-callback convention of every long-running operation:
// (err, res), err empty on success. An operation calls its callback exactly
// once on every path, through GameUtils::InvokeStdCallback, and reports a
// failure it caught as (error, SYSTEM_ERROR).
#include <functional>

#include "platform/async/Error.h"

namespace gemfall {

template <class T>
using StdCallbackOf = std::function<void(const engine::Error& err, T res)>;
using StdCallback = StdCallbackOf<int>;

// The result that goes with an error.
inline constexpr int SYSTEM_ERROR = -10000;

}  // namespace gemfall
