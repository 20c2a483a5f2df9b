#pragma once
// The rules on the command line: reads one JSON document describing a board
// and a list of taps, plays each tap with the game's own board components on
// a headless scene, and writes one JSON line per tap (and one for the reward
// run when a tap ends the level). See README.md, "Replaying taps".
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace gemfall::tools {

// Input that cannot be replayed; the message names what is wrong.
class ReplayInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replays `in` to `out`. Throws ReplayInputError before any output for bad input.
void Replay(std::istream& in, std::ostream& out);

// The whole tool: exit status 0, or 2 with one line on `err` for bad input.
int RunReplayTool(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gemfall::tools
