// Group fades and the forced redraw of cached bitmaps: which children are refreshed (depth first,
// visible cached ones only), fades at once and over time, and the fade a newer one replaces.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/Shape.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"
#include "render/DisplayObjectTools.h"
#include "support/FreshStart.h"

using platform::DisplayObject;
using platform::Sprite;

namespace {

// root
//   cachedShape      (cached, visible)
//   hiddenCached     (cached, invisible)
//   plainShape       (not cached)
//   group            (cached container)
//     innerCached    (cached, visible)
//     innerPlain     (not cached)
struct Tree {
    std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> group = std::make_shared<Sprite>();
    std::map<std::string, std::shared_ptr<DisplayObject>> named;

    Tree() {
        auto add = [&](const std::shared_ptr<Sprite>& parent, const std::string& name, bool cached,
                       bool visible, std::shared_ptr<DisplayObject> object = nullptr) {
            if (!object) object = std::make_shared<platform::Shape>();
            object->setCacheAsBitmap(cached);
            object->setVisible(visible);
            parent->addChild(object);
            named[name] = object;
        };
        add(root, "cachedShape", true, true);
        add(root, "hiddenCached", true, false);
        add(root, "plainShape", false, true);
        add(root, "group", true, true, group);
        add(group, "innerCached", true, true);
        add(group, "innerPlain", false, true);
    }
    std::map<std::string, std::uint64_t> versions() const {
        std::map<std::string, std::uint64_t> v;
        for (const auto& [name, object] : named)
            v[name] = object->cacheVersion();
        return v;
    }
    // Which objects asked for a redraw since `before`; visibility is checked unchanged on the way.
    std::map<std::string, bool> refreshedSince(const std::map<std::string, std::uint64_t>& before) const {
        std::map<std::string, bool> r;
        for (const auto& [name, object] : named) {
            r[name] = object->cacheVersion() != before.at(name);
            EXPECT_EQ(object->visible(), name != "hiddenCached") << name;
        }
        return r;
    }
};

const std::map<std::string, bool> refreshedAll = {{"cachedShape", true}, {"hiddenCached", false},
                                                  {"plainShape", false}, {"group", true},
                                                  {"innerCached", true}, {"innerPlain", false}};

} // namespace

TEST(DisplayObjectTools, RefreshRedrawsVisibleCachedChildrenAtEveryDepth) {
    testsupport::FreshStart fresh;
    Tree tree;
    auto before = tree.versions();
    DisplayObjectTools::forceBitmapCacheRefresh(tree.root.get());
    EXPECT_EQ(tree.refreshedSince(before), refreshedAll);

    // From a container below, only that subtree.
    before = tree.versions();
    DisplayObjectTools::forceBitmapCacheRefresh(tree.group.get());
    auto onlyInner = tree.refreshedSince(before);
    EXPECT_TRUE(onlyInner["innerCached"]);
    EXPECT_FALSE(onlyInner["cachedShape"]);
    EXPECT_FALSE(onlyInner["group"]); // the container itself is not its own child
    DisplayObjectTools::forceBitmapCacheRefresh(nullptr);
}

TEST(DisplayObjectTools, FadeAtOnceSetsAlphaAndRefreshesBelow) {
    testsupport::FreshStart fresh;
    Tree tree;
    auto before = tree.versions();
    DisplayObjectTools::fadeAlphaTo(tree.root, 0.5, 0);
    EXPECT_DOUBLE_EQ(tree.root->alpha(), 0.5);
    EXPECT_EQ(platform::Tween::count(), 0u);
    EXPECT_EQ(tree.refreshedSince(before), refreshedAll);
    DisplayObjectTools::fadeAlphaTo(nullptr, 0.5, 0);
    DisplayObjectTools::fadeAlphaTo(nullptr, 0.5, 1);
}

TEST(DisplayObjectTools, FadeOverTimeRefreshesOnEveryStepAndANewerFadeTakesOver) {
    testsupport::FreshStart fresh;
    Tree tree;
    DisplayObjectTools::fadeAlphaTo(tree.root, 0, 1);
    EXPECT_DOUBLE_EQ(tree.root->alpha(), 1); // nothing moves inside the call
    for (double t : {0.25, 0.5}) {
        auto before = tree.versions();
        fresh.clock.set(t);
        platform::Tween::update(t);
        EXPECT_EQ(tree.refreshedSince(before), refreshedAll) << "at " << t;
    }
    const double halfway = tree.root->alpha();
    EXPECT_LT(halfway, 0.5);
    EXPECT_GT(halfway, 0);

    // A fade back in replaces the fade out, which stops where it is.
    DisplayObjectTools::fadeAlphaTo(tree.root, 1, 1);
    EXPECT_EQ(platform::Tween::count(), 1u);
    fresh.clock.set(1.5);
    platform::Tween::update(1.5);
    EXPECT_DOUBLE_EQ(tree.root->alpha(), 1);
    EXPECT_TRUE(tree.root->visible());
    fresh.clock.set(3);
    platform::Tween::update(3);
    EXPECT_DOUBLE_EQ(tree.root->alpha(), 1);
}
