// The heap reserve that start-up fills ahead on a thread of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/HugePages.h"
#include "support/TestInChild.h"

using platform::HugePages;

// Filling runs while the program already allocates from the reserve: what is written meanwhile
// stays. In a child process, since the reserve changes how the whole process allocates.
TEST(HugePages, FillingTheReserveAheadKeepsWhatIsWrittenMeanwhile) {
    constexpr const char* childVariable = "TARNWICK_TEST_HEAP_RESERVE";
    if (std::getenv(childVariable)) {
        constexpr std::size_t MB = std::size_t{1} << 20;
        HugePages::reserveHeap(64 * MB, 64 * MB);
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 48; ++i) {
            auto* block = static_cast<unsigned char*>(std::malloc(MB));
            std::memset(block, i + 1, MB);
            blocks.push_back(block);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int i = 0; i < 48; ++i)
            for (std::size_t at = 0; at < MB; at += 4096)
                ASSERT_EQ(blocks[i][at], i + 1) << "block " << i << " at " << at;
        for (unsigned char* block : blocks)
            std::free(block);
        HugePages::releaseFreed();
        return;
    }
    EXPECT_TRUE(runTestInChild("HugePages.FillingTheReserveAheadKeepsWhatIsWrittenMeanwhile",
                               {std::string(childVariable) + "=1"}))
        << "the child's blocks changed";
}
