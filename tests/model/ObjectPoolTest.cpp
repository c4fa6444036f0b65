// The object pool: reuse order, preallocation and the two refusals of `free`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ObjectPool.h"

namespace {
// Checks that a pool makes objects through the function it is given and hands freed ones back last
// in, first out. The pool keeps what it made in objects, and freeObjects lists the free ones by
// their index there. Where the maker counts its calls, n tells whether get reused an object or
// made a new one; toString supplies the text for the error messages of free.
struct Thing {
    int n;
    std::string toString() const { return "Thing " + std::to_string(n); }
};
} // namespace

TEST(ObjectPool, MakesLazilyAndReusesMostRecentlyFreed) {
    int made = 0;
    ObjectPool<Thing> pool([&] { return std::make_shared<Thing>(Thing{++made}); });
    EXPECT_EQ(made, 0);
    auto a = pool.get();
    auto b = pool.get();
    EXPECT_EQ(made, 2);
    pool.free(a);
    pool.free(b);
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), a);
    auto c = pool.get();
    EXPECT_EQ(c->n, 3);
    pool.free(c);
    EXPECT_EQ(pool.get(), c);
}

TEST(ObjectPool, PreallocatedComeBackNewestFirst) {
    int made = 0;
    ObjectPool<Thing> pool([&] { return std::make_shared<Thing>(Thing{++made}); }, 3);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool.get()->n, 3);
    EXPECT_EQ(pool.get()->n, 2);
    EXPECT_EQ(pool.get()->n, 1);
    EXPECT_EQ(pool.get()->n, 4);
}

TEST(ObjectPool, RefusesStrangersAndDoubleFrees) {
    ObjectPool<Thing> pool([] { return std::make_shared<Thing>(Thing{5}); });
    auto a = pool.get();
    pool.free(a);
    try {
        pool.free(a);
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Object already free: Thing 5");
    }
    // The refused free must not list the index a second time, or two later calls to get would hand
    // out the same object.
    EXPECT_EQ(pool.freeObjects.size(), 1u);
    try {
        pool.free(std::make_shared<Thing>(Thing{9}));
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Object not part of this pool: Thing 9");
    }
    EXPECT_EQ(pool.get(), a);
    EXPECT_NE(pool.get(), a); // handed out once only
}

TEST(ObjectPool, ConstructorFailureLeavesNoDanglingFreeSlot) {
    int made = 0;
    ObjectPool<Thing> pool([&] {
        if (++made == 3) throw platform::Error("no more things");
        return std::make_shared<Thing>(Thing{made});
    });
    EXPECT_THROW(pool.init(4), platform::Error);
    // Only the objects actually made may be handed out, newest first, before new ones are made.
    ASSERT_EQ(pool.objects.size(), 2u);
    // The third call throws, so an index may be listed only once its object exists. The failed
    // call still used up 3, which is why the next new Thing is 4.
    ASSERT_EQ(pool.freeObjects, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(pool.get()->n, 2);
    EXPECT_EQ(pool.get()->n, 1);
    EXPECT_EQ(pool.get()->n, 4);
}
