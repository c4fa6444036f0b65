// Random draws: fixed seeded results, and unseeded draws that stay inside their range at the extremes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/Random.h"

namespace {
// Pins exact results for seeded draws and for unseeded draws fed a chosen fraction. Unseeded draws
// take that fraction from a generator held statically in Random; this guard installs a constant
// one and clears it on leaving scope, so the last test runs on the built-in one. Two guards must
// not overlap, since the end of either clears the generator for both.
struct FixedGenerator {
    explicit FixedGenerator(double r) {
        Random::setGenerator([r] { return r; });
    }
    ~FixedGenerator() { Random::setGenerator(nullptr); }
};
} // namespace

TEST(Random, SeededDrawsAreFixed) {
    struct Case {
        int32_t max, min, seed, expected;
    };
    // The extreme and negative seeds pin the wide sum and the single correction of a negative step.
    for (const auto& c : {Case{10, 0, 0, 9}, Case{6, 0, 0, 3}, Case{6, 0, 1, 4}, Case{10, 5, -567, 5},
                          Case{100, 0, 2147483647, 69}, Case{100, 0, -2147483647 - 1, 62},
                          Case{10, 0, -568, 0}, Case{7, 0, -1000, 1}, Case{1000, -1000, 123456789, 290}}) {
        const int32_t got = Random::int_(c.max, c.min, c.seed);
        EXPECT_EQ(got, c.expected) << c.seed;
        EXPECT_EQ(Random::int_(c.max, c.min, c.seed), got);
    }
}

TEST(Random, SeededReorderUsesOneValue) {
    const std::vector<std::string> in{"A", "B", "C", "D"};
    EXPECT_EQ(Random::reorder(in, 0), (std::vector<std::string>{"B", "A", "D", "C"}));
    EXPECT_EQ(in, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_TRUE(Random::reorder(std::vector<int>{}).empty());
    EXPECT_EQ(Random::reorder(std::vector<int>{4}), std::vector<int>{4});
    EXPECT_EQ(Random::choice(std::vector<int>{}), std::nullopt);
    // Seed 0 over six items draws index 3, as int_(6, 0, 0) does above, and that index holds 13.
    EXPECT_EQ(Random::choice(std::vector<int>{10, 11, 12, 13, 14, 15}, 0), 13);
}

TEST(Random, UnseededDrawsStayInRangeAtBothEnds) {
    // The largest double below 1, where rounding can reach max: 1024 plus 2 times this value
    // rounds to 1026 in double arithmetic, yet the draw must give 1025.
    const double justBelowOne = std::nextafter(1.0, 0.0);
    struct Case {
        double r;
        int32_t max, min, expected;
    };
    // A fraction that lands on a whole number above min gives the one below it: 0.5 of 0 to 4 is 2
    // and gives 1, and 0.75 of the way from 1 to 5 is 4 and gives 3.
    for (const auto& c : {Case{0.0, 10, 0, 0}, Case{0.0, 3, -5, -5}, Case{justBelowOne, 10, 0, 9},
                          Case{justBelowOne, 3, -5, 2}, Case{0.5, 4, 0, 1}, Case{0.25, 8, 0, 1},
                          Case{0.75, 5, 1, 3}, Case{1.0, 10, 0, 9}, Case{justBelowOne, 2, 1, 1},
                          Case{1.0, 2, 1, 1}, Case{justBelowOne, 1026, 1024, 1025}}) {
        FixedGenerator fixed(c.r);
        EXPECT_EQ(Random::int_(c.max, c.min), c.expected) << c.r;
        EXPECT_LT(Random::float_(c.max, c.min), c.max);
    }
    FixedGenerator zero(0.0);
    EXPECT_EQ(Random::choice(std::vector<int>{7, 8}), 7);
    EXPECT_EQ(Random::reorder(std::vector<int>{1, 2, 3}), (std::vector<int>{1, 2, 3}));
}

TEST(Random, BuiltInGeneratorNeverReachesMax) {
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = Random::int_(3, 1);
        EXPECT_TRUE(v == 1 || v == 2);
        const double f = Random::float_(2.0, 1.0);
        EXPECT_TRUE(f >= 1.0 && f < 2.0);
    }
}
