// The keys the garden takes: arrows and W, A, S, D walk, Z undoes, R resets; the window keys and
// everything else are not the garden's.
#include <gtest/gtest.h>

#include "shell/GameHooks.h"

TEST(GameKeys, MapEachKeyToItsInput) {
    const struct {
        int key;
        int code;
    } cases[] = {{37, 37}, {65, 37}, {38, 38}, {87, 38}, {39, 39}, {68, 39}, {40, 40}, {83, 40},
                 {90, 90}, {82, 82}, {70, 0},  {122, 0}, {13, 0},  {32, 0},  {27, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GameHooks::inputCode(c.key), c.code) << "key " << c.key;
}
