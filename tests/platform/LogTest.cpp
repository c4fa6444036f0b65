// The log sink can be swapped so tests read the lines the game writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"

TEST(Log, SinkReceivesLinesAndRestores) {
    std::vector<std::string> lines;
    auto previous = platform::setLogSink([&](const std::string& l) { lines.push_back(l); });
    platform::log("one");
    platform::log("two");
    platform::setLogSink(previous);
    platform::log("to standard output");
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}
