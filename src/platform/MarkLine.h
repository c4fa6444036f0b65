// A kind of timing mark on stderr, on when its environment variable is set to a non-empty value:
// each mark is one line "<kind> <name> <seconds>", the seconds read from the monotonic clock (as
// std::chrono::steady_clock reads them), so a launcher that noted the same clock can place it.
#pragma once

namespace platform {

class MarkLine {
  public:
    MarkLine(const char* kind, const char* variable);

    // Writes the line when on (thread-safe: stdio locks the stream, so lines from several threads
    // never interleave; costs one flag test when off).
    void write(const char* name) const;

  private:
    const char* kind_;
    bool on_;
};

} // namespace platform
