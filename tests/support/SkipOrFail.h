// A test that cannot run on this machine (no display, no window, a window system that copies no
// part of a back buffer, no GL context, no xdotool, no sound device, no font, no virtual game
// controllers) leaves with SKIP_OR_FAIL() << "why", as it would with GTEST_SKIP(): on a developer's
// machine without a display it is skipped. ./test.sh brings every one of these itself (Xvfb, Mesa,
// xdotool, OpenAL Soft's null device, the fonts) and sets TARNWICK_NO_SKIP=1: there a skip is no
// longer legitimate, and the same message fails the test, where a skip would pass unseen. Tests
// skip only through this.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

// Whether this run wants every test to run (TARNWICK_NO_SKIP set, and not to 0).
inline bool noSkip() {
    const char* value = std::getenv("TARNWICK_NO_SKIP");
    return value && *value && std::string(value) != "0";
}

inline ::testing::TestPartResult::Type skipOrFailure() {
    return noSkip() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

} // namespace testsupport

// Leaves the test (or its SetUp) as GTEST_SKIP() does, with the message streamed after it; a fatal
// failure with that message when TARNWICK_NO_SKIP is set.
#define SKIP_OR_FAIL() return GTEST_MESSAGE_AT_(__FILE__, __LINE__, "", ::testsupport::skipOrFailure())
