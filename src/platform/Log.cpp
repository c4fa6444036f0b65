// Process-wide log with a replaceable sink.
#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
// Passes each line to the installed sink, or to standard output when there is none, under one
// mutex that also covers replacing the sink.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
} // namespace

void log(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex());
    if (currentSink()) {
        // The mutex is held during this call and is not recursive, so a sink must not log.
        currentSink()(line);
        return;
    }
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace platform
