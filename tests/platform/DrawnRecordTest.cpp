// The record of what a frame drew: pixel boxes rounded out from areas and merged, and the boxes
// where one frame's pieces differ from the last frame's.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DrawnRecord.h"
#include "platform/PixelBox.h"

using namespace platform;

// Boxes are left, top, right, bottom, with right and bottom just past the last pixel. Edges round
// outwards, grow by one and are then cut to the frame: x from 10.5 to 11.5 gives 10 - 1 = 9 and 12
// + 1 = 13.
TEST(PixelBox, AnAreaBecomesTheWholePixelsItCanTouchWithinTheFrame) {
    struct Case {
        const char* name;
        Rectangle area;
        PixelBox box;
    };
    // An area without width gives the default box, while one outside the frame collapses onto its
    // edge: 299 and 306 are both cut to 200. An area that is not a number falls back to the whole
    // frame, where drawing too much is the harmless choice.
    const Case cases[] = {
        {"whole pixels get one more on each side", {10, 10, 10, 10}, {9, 9, 21, 21}},
        {"parts of pixels round out", {10.5, 3.2, 1, 1}, {9, 2, 13, 6}},
        {"cut at the frame's edges", {-5, 95, 20, 20}, {0, 94, 16, 100}},
        {"nothing drawn", {10, 10, 0, 5}, {}},
        {"wholly outside", {300, 10, 5, 5}, {200, 9, 200, 16}},
        {"not a number is the whole frame", {NAN, 0, 1, 1}, {0, 0, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PixelBox::around(c.area, 200, 100), c.box);
    }
    // The matrix is applied before rounding: x from 1 to 2 becomes 15 to 25, then 14 to 26.
    EXPECT_EQ(PixelBox::around(Rectangle(1, 1, 1, 1), Matrix(10, 0, 0, 10, 5, 0), 200, 100),
              (PixelBox{14, 9, 26, 21}));
    // An empty box need not equal the default one; having left equal to right is enough.
    EXPECT_TRUE(PixelBox::around(Rectangle(300, 10, 5, 5), 200, 100).empty());
}

TEST(PixelBox, MergingKeepsEveryPixelInFewerBoxes) {
    struct Case {
        const char* name;
        std::vector<PixelBox> boxes;
        std::vector<PixelBox> merged;
    };
    // What counts is how many extra pixels the joined box covers. The neighbours hold 100 + 90
    // pixels and their union 200, only 10 more; the distant pair holds 200 against 6600 for a
    // union.
    const Case cases[] = {
        {"overlapping boxes join", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
        {"neighbours that cost little more join", {{0, 0, 10, 10}, {11, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {"far apart stay apart", {{0, 0, 10, 10}, {100, 50, 110, 60}}, {{0, 0, 10, 10}, {100, 50, 110, 60}}},
        {"empty boxes go", {{0, 0, 10, 10}, {5, 5, 5, 9}}, {{0, 0, 10, 10}}},
        {"a box joined to one inside it", {{0, 0, 10, 10}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PixelBox::merge(c.boxes), c.merged);
    }
    // Twenty boxes too far apart to join exceed the limit of 16, so they collapse into one box
    // around them all, ending at 1900 + 2.
    std::vector<PixelBox> many;
    for (int i = 0; i < 20; ++i)
        many.push_back({i * 100, 0, i * 100 + 2, 2});
    EXPECT_EQ(PixelBox::merge(many, 16), (std::vector<PixelBox>{{0, 0, 1902, 2}}));
}

namespace {

const PixelBox A{0, 0, 10, 10}, B{20, 0, 30, 10}, C{40, 0, 50, 10}, A2{0, 20, 10, 30};
// Only the addresses matter, as identities of pieces; the values are not read.
int a, b, c; // keys

} // namespace

// A frame is recorded as begin(), one add() for each piece in drawing order, then finish(), which
// compares it with the frame before. A piece whose look changed reports its old box and its new
// one, even when they are equal, because the list is not merged here.
TEST(DrawnRecord, TellsTheBoxesOfPiecesThatChangedCameOrWent) {
    struct Piece {
        const void* key;
        std::uint64_t look;
        PixelBox box;
    };
    struct Case {
        const char* name;
        std::vector<Piece> next;
        // An empty list means that nothing changed; nullopt means that boxes cannot tell the
        // difference.
        std::optional<std::vector<PixelBox>> changed;
    };
    const std::vector<Piece> last = {{&a, 1, A}, {&b, 1, B}, {&c, 1, C}};
    const Case cases[] = {
        {"the same", last, std::vector<PixelBox>{}},
        {"a new look", {{&a, 1, A}, {&b, 2, B}, {&c, 1, C}}, std::vector<PixelBox>{B, B}},
        {"moved", {{&a, 2, A2}, {&b, 1, B}, {&c, 1, C}}, std::vector<PixelBox>{A, A2}},
        {"gone", {{&a, 1, A}, {&c, 1, C}}, std::vector<PixelBox>{B}},
        {"come", {{&a, 1, A}, {&b, 1, B}, {&c, 1, C}, {&a + 1, 1, A2}}, std::vector<PixelBox>{A2}},
        {"a changed piece drawn at another place in the order",
         {{&b, 2, B}, {&a, 1, A}, {&c, 1, C}},
         std::vector<PixelBox>{B, B}},
        // Where two that stayed the same overlap, the other one is now on top.
        {"two that stayed the same swap", {{&b, 1, B}, {&a, 1, A}, {&c, 1, C}}, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DrawnRecord record;
        record.begin();
        for (const Piece& p : last)
            record.add(p.key, p.look, [&] { return p.box; });
        // This tests whether the optional holds a value. An empty list would count as true, so
        // "unknown" and "unchanged" stay distinct.
        EXPECT_FALSE(record.finish()) << "the first frame knows no last one";
        record.begin();
        int asked = 0;
        for (const Piece& p : k.next)
            record.add(p.key, p.look, [&] {
                ++asked;
                return p.box;
            });
        EXPECT_EQ(record.finish(), k.changed);
        // Converted to a string because comparing two char pointers would compare addresses, not
        // text.
        if (k.name == std::string("the same")) {
            EXPECT_EQ(asked, 0) << "a piece that looks the same keeps its box";
        }
    }
}

TEST(DrawnRecord, CoversEveryPieceAndForgetsWhenTold) {
    DrawnRecord record;
    // Wraps a fixed box in the callable that add() expects, holding its own copy.
    auto box = [](PixelBox b) { return [b] { return b; }; };
    record.begin();
    record.add(&a, 1, box(A));
    record.add(&c, 1, box(C));
    record.finish();
    // One box around all pieces, so it includes the gap between A and C.
    EXPECT_EQ(record.covers(), (PixelBox{0, 0, 50, 10}));
    record.forget();
    record.begin();
    record.add(&a, 1, box(A));
    EXPECT_FALSE(record.finish()) << "a forgotten record tells nothing";
    record.begin();
    record.add(&a, 1, box(A));
    // One full frame after forgetting is enough to compare again: the result is now an empty list,
    // not nullopt.
    EXPECT_EQ(record.finish(), std::vector<PixelBox>{});
}
