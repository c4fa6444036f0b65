// Frame timing marks for the window benchmark, off unless TARNWICK_FRAME_TIMES is set to a non-empty
// value. Each frame of the loop writes one line "frame-time <seconds> <shown>" to stderr when it ends:
// the monotonic clock's seconds (as std::chrono::steady_clock reads them) and 1 when the frame was
// drawn and shown, 0 when the picture on screen was already the frame's.
#pragma once

namespace platform::FrameTimes {

// Writes the line when enabled (costs one flag test when not).
void mark(bool shown);

} // namespace platform::FrameTimes
