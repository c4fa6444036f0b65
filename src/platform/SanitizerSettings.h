// Code that starts SDL's video system calls keepSanitizerSettings() once, so the leak-checker
// settings beside it are linked into the program.
#pragma once

extern "C" const char* __lsan_default_suppressions();

namespace platform::detail {

void keepSanitizerSettings();
// Called once a GL context exists; also calls skipLeakCheckAtExit().
void keepGraphicsDriverMapped();
// In AddressSanitizer builds, the process leaves without the leak checker's final pass (see the
// source for why); does nothing in other builds.
void skipLeakCheckAtExit();

} // namespace platform::detail
