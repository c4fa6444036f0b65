// Marks of the game's state for the tests that drive the real game from outside (keys sent through
// the display, files and pictures read back), off unless TARNWICK_STATE_MARKS is set to a non-empty
// value. Each mark writes one line "state-mark <name> <seconds>" to stderr, the seconds read from the
// monotonic clock (as std::chrono::steady_clock reads them, like the frame and start-up marks), so a
// test can wait for the state it needs (the world taking input, the player at rest) before it acts.
#pragma once

namespace platform::StateMarks {

// Writes the line when enabled (thread-safe; costs one flag test when not).
void mark(const char* name);

} // namespace platform::StateMarks
