// Start-up timing marks, off unless TARNWICK_STARTUP_TIMES is set to a non-empty value. Each mark
// writes one line "startup-time <name> <seconds>" to stderr, the seconds read from the monotonic
// clock (CLOCK_MONOTONIC, as std::chrono::steady_clock reads it), so a launcher that noted the
// same clock when it started the process can split the start-up into its phases.
#pragma once

namespace platform::StartUpTimes {

// Writes the line when enabled (thread-safe; costs one flag test when not).
void mark(const char* name);

} // namespace platform::StartUpTimes
