// A pupil who keeps typing through the end of a timed-out run: keys on the drill just before the
// limit, on its end-of-run cover, and on the result screen before and after its buttons show.
#pragma once
#include "tests/support/program.h"

#include <cstdint>
#include <functional>

namespace tsupport {

struct RunClock {
    std::function<std::int64_t()> startedAt;   // the tick the run clock started at
    std::function<void()> tick;                // one tick of the drill's run clock
};

// Expects the result screen to stay up through all of it, and a Space after a pause to take the
// pupil to the board. The drill's run must be running.
void expectTypingThroughTheEndKeepsTheResultScreen(Program& prog, const RunClock& clock);

}  // namespace tsupport
