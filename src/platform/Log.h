// Process-wide log: one line per call, to standard output by default, where the game's one trace log
// goes. Tests replace the sink to read lines.
#pragma once

#include <functional>
#include <string>

namespace platform {

using LogSink = std::function<void(const std::string& line)>;

// Writes one line (thread-safe).
void log(const std::string& line);

// Replaces where lines go; an empty sink restores standard output. Returns the previous sink.
LogSink setLogSink(LogSink sink);

} // namespace platform
