// Real key presses that move the player, each followed by a bounded wait for the move to end: the
// game writes the room into the saved progress each time the player comes to rest in it, with the
// moment of the save, so a new stamp in the file says the move is over.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameProcess.h"
#include "TempHome.h"

namespace e2e {

// The moment of the last save as the progress file (read without white space) stamps it; 0 before
// the first save.
inline long long savedStamp(const std::string& progress) {
    const std::string key = R"("timestamp":)";
    const auto at = progress.find(key);
    if (at == std::string::npos) return 0;
    try {
        return std::stoll(progress.substr(at + key.size()));
    } catch (...) {
        return 0;
    }
}

// Sends `keys` (xdotool's words, e.g. "key Left") and waits until the progress read by `progress`
// has a new stamp, at most `seconds`.
inline ::testing::AssertionResult keysThenRest(const std::function<std::string()>& progress,
                                               const std::string& keys, double seconds = 30) {
    const long long before = savedStamp(progress());
    run("xdotool " + keys);
    if (waitFor([&] { return savedStamp(progress()) != before; }, seconds))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no save within " << seconds << " s after \"" << keys << "\": " << progress();
}

} // namespace e2e
