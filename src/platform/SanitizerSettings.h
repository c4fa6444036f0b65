// Code that starts SDL's video system calls keepSanitizerSettings() once, so the leak-checker
// settings beside it are linked into the program.
#pragma once

extern "C" const char* __lsan_default_suppressions();

namespace platform::detail {

void keepSanitizerSettings();
// Called once a GL context exists.
void keepGraphicsDriverMapped();

} // namespace platform::detail
