#include "engine/scene/PerWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace {

using engine::PerWorld;
using engine::World;

PerWorld<std::vector<std::string>> names;
PerWorld<int> level{[] { return 3; }};

// A value whose destructor reaches other per-World state, as a pool returning objects to a table.
struct Toucher {
    ~Toucher() { names->push_back("touched while going"); }
};
PerWorld<Toucher> toucher;

TEST(PerWorld, EachWorldStartsFromTheFirstValue) {
    {
        World first;
        names->push_back("first");
        *level = 9;
        EXPECT_EQ(*level, 9);
    }
    EXPECT_FALSE(names.has());  // gone with its World, not kept until the next
    World second;
    EXPECT_TRUE(names->empty());
    EXPECT_EQ(*level, 3);
}

TEST(PerWorld, StateBroughtBackByADestructorIsDroppedToo) {
    {
        World w;
        toucher.get();
        names.get();
    }
    EXPECT_FALSE(toucher.has());
    EXPECT_FALSE(names.has());
}

TEST(PerWorld, AHookIsAssignedAndCalledLikeAStatic) {
    static PerWorld<std::function<int(int)>> hook{
        [] { return std::function<int(int)>([](int v) { return v; }); }};
    World w;
    EXPECT_EQ(hook(4), 4);
    hook = [](int v) { return v * 2; };
    EXPECT_EQ(hook(4), 8);
}

}  // namespace
