// Sprite views and their animators: draw-order keys, covered cells, tint, and which frame of the
// sheet is shown as animations play.
#include <gtest/gtest.h>

#include "AssetRig.h"
#include "model/EntityType.h"
#include "model/SignalThing.h"
#include "platform/Clock.h"
#include "platform/Ease.h"
#include "platform/Error.h"
#include "platform/Tween.h"
#include "render/AnimatorQueue.h"
#include "render/Frames.h"
#include "render/SpritesheetAnimation.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"

namespace {

// Checks what a sprite view derives from its type, position, colour and sheet, and how its
// animator chooses the visible frame. Moving a view or changing its type updates its draw-order
// key, and moving it also shifts the cells it covers. Playback needs an update signal: requests
// wait until one is set, and each dispatch then advances the frame according to the counters in
// Frames. This helper finds a frame by its position in an animation, while the sheet's own list
// follows file order. Size entries, frame counters and tweens are static, so tests reset them.
std::shared_ptr<SpritesheetFrame> frameOf(const std::shared_ptr<Spritesheet>& sheet, const std::string& name,
                                          int i) {
    return sheet->animations.at(name)->frames.at(static_cast<std::size_t>(i));
}

// An asset-size entry for one sheet name while it lives.
struct SizeEntry {
    // Must be created before the view it is meant for, because the view already holds the entry
    // when its constructor returns. The reset first removes entries left by others.
    SizeEntry(const std::string& name, std::shared_ptr<const Bounds> entry) {
        EntityType::reset();
        EntityType::bounds[name] = std::move(entry);
    }
    ~SizeEntry() { EntityType::reset(); }
};

} // namespace

TEST(SpritesheetView, DrawOrderFollowsTypeAndRow) {
    struct Case {
        const char* what;
        // Types with the top bit set are above the largest int32 as literals, hence the casts in
        // the table.
        std::int32_t type;
        int zType;
    } cases[] = {
        {"no type", 0, 100},
        {"player path", 0x00000006, -100},
        {"sludge", static_cast<std::int32_t>(0x80000008), 0},
        {"snow", static_cast<std::int32_t>(0x80000002), 101},
        {"large", 0x08000003, 102},
        {"dizedur", 0x48000003, 102},
        {"small", 0x08000001, 106},
        {"player", 0x00100001, 108},
        {"hedge", 0x40000001, 109},
        {"a topiary missing from the table", 0x40040007, 109},
        {"dizedur head", 0x48080001, 111},
        {"butterfly", 0x00080009, 112},
        {"grass", static_cast<std::int32_t>(0x80000001), 202},
        {"path", static_cast<std::int32_t>(0x80000004), 202},
        {"dirt", static_cast<std::int32_t>(0x80000003), 303},
        {"ice", static_cast<std::int32_t>(0x80000005), 100},
    };
    for (const Case& c : cases) {
        SpritesheetView view(nullptr, c.type);
        EXPECT_EQ(view.zType, c.zType) << c.what;
        // At row 0 the row part of the key is zero, so z equals zType.
        EXPECT_EQ(view.z, c.zType) << c.what;
    }
    SpritesheetView grass(nullptr, static_cast<std::int32_t>(0x80000001));
    grass.set_y(3);
    // The key is 100 times the row plus zType: 3 * 100 + 202 = 502.
    EXPECT_EQ(grass.z, 502);
    grass.set_y(-1);
    EXPECT_EQ(grass.zY, -100);
    grass.set_x(40); // columns only break ties
    EXPECT_EQ(grass.z, 102);
    grass.set_type(0x00100001);
    // A new type keeps the row part: -100 + 108 = 8.
    EXPECT_EQ(grass.z, 8);
    grass.set_y(30000000); // 100 times the row is past 32 bits
    // The row part alone is 3000000000, above the 32-bit limit of 2147483647, so it must be
    // computed in a wider type.
    EXPECT_EQ(grass.z, 3000000108);
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int.
    grass.set_y(-2147483647 - 1);
    EXPECT_EQ(grass.z, -214748364800 + 108);
}

TEST(SpritesheetView, CoveredCellsFollowThePosition) {
    AssetRig rig;
    auto sheet = makeSheet(rig, "Tree", {{"still", 1}});
    {
        SpritesheetView plain(sheet);
        EXPECT_FALSE(plain.bounds.has_value());
        // "Tree" has no size entry yet, so the view falls back to the shared default, which covers
        // just the cell it stands on.
        EXPECT_EQ(plain.boundsReference, SpritesheetView::DEFAULT_BOUNDS);
        plain.set_x(2);
        plain.set_y(3);
        EXPECT_TRUE(plain.intersects(Bounds(2, 3, 1, 1)));
        EXPECT_FALSE(plain.intersects(Bounds(0, 0, 2, 3))); // half-open
    }
    auto entry = std::make_shared<const Bounds>(-1, -2, 3, 4);
    SizeEntry size("Tree", entry);
    SpritesheetView view(sheet);
    EXPECT_EQ(view.boundsReference, entry);
    view.set_x(5);
    view.set_y(7);
    // The entry is relative to the position: 5 - 1 = 4 and 7 - 2 = 5, with the size unchanged.
    // Columns 4 to 6 and rows 5 to 8 are covered, so column 7 misses and cell (6, 8) is the last
    // one to hit.
    EXPECT_EQ(*view.bounds, Bounds(4, 5, 3, 4));
    EXPECT_FALSE(view.intersects(Bounds(7, 8, 1, 1)));
    EXPECT_TRUE(view.intersects(Bounds(6, 8, 1, 1)));
    view.offsetX = 10; // offsets take no part
    EXPECT_TRUE(view.intersects(Bounds(6, 8, 1, 1)));
    // The entry is shared, so moving a view must not shift it.
    EXPECT_EQ(*entry, Bounds(-1, -2, 3, 4));
}

TEST(SpritesheetView, ColourAndTypeMatch) {
    SpritesheetView view(nullptr, 0x08000002);
    // The second value has a top byte of 0x12, which must be ignored and not taken as alpha.
    for (std::uint32_t c : {0xFF8000u, 0x12FF8000u}) {
        view.color(c);
        EXPECT_DOUBLE_EQ(view.red, 1.0);
        EXPECT_DOUBLE_EQ(view.green, 128.0 / 255);
        EXPECT_DOUBLE_EQ(view.blue, 0.0);
        EXPECT_DOUBLE_EQ(view.alpha, 1.0);
    }
    // -1 matches any type. Otherwise sharing a bit is not enough: 0x08000001 has the high bit in
    // common with the type but differs in the low ones, while 0x08000000 lies wholly within it.
    EXPECT_TRUE(view.is(-1));
    EXPECT_TRUE(view.is(0x08000002));
    EXPECT_FALSE(view.is(0x08000001));
    EXPECT_TRUE(view.is(0x08000000));
    EXPECT_FALSE(view.is(0x40000000));
}

TEST(SpritesheetView, ShowsTheFramesOfWhatItPlays) {
    AssetRig rig;
    Frames::reset();
    auto sheet = makeSheet(rig, "Player", {{"walk", 4}, {"stand", 3}});
    SignalThing signal; // outlives the view, as a world's signal outlives its entities
    SpritesheetView view(sheet);
    // Before anything plays: the first frame in file order (walk's record of index 3).
    EXPECT_EQ(view.frame, sheet->frames[0]);
    EXPECT_EQ(view.frame, frameOf(sheet, "walk", 3));

    view.still("stand", 2); // waits: the animator has no update signal yet
    EXPECT_EQ(view.frame, frameOf(sheet, "walk", 3));
    view.animator->set_update(&signal);
    // Setting the signal starts the waiting request at once, without a dispatch.
    EXPECT_EQ(view.frame, frameOf(sheet, "stand", 2));

    view.animator->set_update(nullptr);
    auto queue = view.reverse("walk");
    EXPECT_EQ(view.queue(), queue);
    EXPECT_EQ(queue->action, nullptr); // no update signal yet
    view.animator->set_update(&signal);
    // Reverse play already shows its start frame, index 3, before the first dispatch.
    std::vector<std::shared_ptr<SpritesheetFrame>> shown{view.frame};
    for (int i = 0; i < 4; ++i) {
        // The counters are moved by hand so that each dispatch stands for one elapsed frame.
        Frames::set_count(Frames::count + 1);
        Frames::framesAt60 = 1;
        signal.dispatch();
        shown.push_back(view.frame);
    }
    // Five entries, the start and four steps: the indices run 3, 2, 1, 0 and then wrap round to 3.
    EXPECT_EQ(shown, (std::vector<std::shared_ptr<SpritesheetFrame>>{
                         frameOf(sheet, "walk", 3), frameOf(sheet, "walk", 2), frameOf(sheet, "walk", 1),
                         frameOf(sheet, "walk", 0), frameOf(sheet, "walk", 3)}));
    view.stop();
    Frames::set_count(Frames::count + 1);
    signal.dispatch();
    // Still playing, the view would have moved on to index 2.
    EXPECT_EQ(view.frame, frameOf(sheet, "walk", 3));
    EXPECT_EQ(view.animator->lastQueuedAnimation, "walk");
}

TEST(SpritesheetView, SheetsWithoutFramesOrWithoutASheet) {
    AssetRig rig;
    auto empty = makeSheet(rig, "Empty", {{"none", 0}});
    SignalThing signal;
    SpritesheetView view(empty);
    EXPECT_EQ(view.frame, nullptr);
    // A file may hold an animation of no frames; playing it is an error naming the file.
    view.animator->set_update(&signal);
    // With the signal already set, the request starts inside the call and the error reaches the
    // caller. Without it the request would only have been queued.
    for (auto start : std::vector<std::function<void()>>{
             [&] { view.play("none"); }, [&] { view.reverse("none"); }, [&] { view.still("none", -1); }}) {
        try {
            start();
            ADD_FAILURE();
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), "Animation has no frames: none in Empty");
        }
    }
    SpritesheetView none(nullptr);
    EXPECT_EQ(none.frame, nullptr);
    try {
        // A missing sheet is reported at once, even though this animator has no update signal.
        none.play("walk");
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_EQ(std::string(e.what()), "No animations: walk");
    }
}

TEST(SpritesheetView, AnAnimatorThatOutlivesItsViewNoLongerTouchesIt) {
    AssetRig rig;
    auto sheet = makeSheet(rig, "S", {{"a", 2}});
    SignalThing signal;
    std::shared_ptr<SpritesheetAnimator> animator;
    {
        SpritesheetView view(sheet);
        // This copy keeps the animator alive after the view is gone, so the view has to clear the
        // animator's pointer to it on destruction.
        animator = view.animator;
    }
    EXPECT_EQ(animator->view, nullptr);
    animator->set_update(&signal);
    animator->play("a");
    EXPECT_EQ(animator->frameIndex, 0);
}

TEST(SpritesheetView, AlphaAndOffsetsAreTweenedByName) {
    auto view = std::make_shared<SpritesheetView>(nullptr);
    view->offsetX = 0.5;
    platform::Tween::reset();
    platform::Tween::tween(view, 1.0, view->tweenProperties({{"offsetX", 0}, {"alpha", 0.25}}))
        ->ease(platform::ease::linear);
    // Two seconds are past the one-second duration, so both properties must rest exactly on their
    // end values.
    platform::Tween::update(platform::Clock::now() + 2.0);
    EXPECT_DOUBLE_EQ(view->offsetX, 0);
    EXPECT_DOUBLE_EQ(view->alpha, 0.25);
    // Only certain names can be tweened, and asking for another one throws.
    EXPECT_THROW(view->tweenProperties({{"x", 1}}), platform::Error);
    platform::Tween::reset();
}
