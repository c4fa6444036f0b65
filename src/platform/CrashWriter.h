// Writes a short text report (time, message, backtrace) into a folder when the program dies: an
// uncaught failure reaching std::terminate, or a fatal signal. Reports are named with a prefix, the
// time and the process id, so several crashes never overwrite each other.
#pragma once

#include <string>

namespace platform {

class CrashWriter {
  public:
    CrashWriter() = delete;

    // Installs the terminate handler and the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and
    // SIGABRT. `prefix` starts every report's file name; `folder` is made when a report is written.
    static void install(const std::string& prefix, const std::string& folder);
    // Writes a report for a failure the program caught itself; returns the report's path, or an
    // empty string when it could not be written.
    static std::string write(const std::string& message);
    // Puts the default handlers back (tests).
    static void uninstall();
};

} // namespace platform
