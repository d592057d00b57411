// Handles: slots reused by later objects, handles that outlive their World, objects freed while the
// frame walks them, and the check on reading through a dead handle.
#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;
using sktest::Journal;
using sktest::Probe;

namespace {

using Lines = std::vector<std::string>;
using HandlesTest = sktest::WorldTest;

TEST_F(HandlesTest, AFreedSlotsNextOccupantIsNotReachedThroughOldHandles) {
    Probe* p = MakeProbe("old");
    SceneObject* old = p->gameObject();
    Ref<SceneObject> toObject(old);
    Ref<Transform> toTransform(old->transform());
    Ref<Probe> toProbe(p);
    Ref<Component> asComponent(toProbe);  // converted handles follow the same target
    const uint32_t slot = old->handle().slot;

    World::DestroyImmediate(old);
    SceneObject* next = world.CreateObject("next");
    ASSERT_EQ(next->handle().slot, slot);  // the freed slot is taken again at once
    EXPECT_FALSE(toObject);
    EXPECT_FALSE(toTransform);
    EXPECT_FALSE(toProbe);
    EXPECT_FALSE(asComponent);
    EXPECT_FALSE(toObject.SameAs(Ref<SceneObject>(next)));
    Ref<SceneObject> toNext(next);
    EXPECT_EQ(toNext.get(), next);
    EXPECT_EQ(Ref<Transform>(next->transform()).get(), next->transform());

    // A deferred destroy empties the handle at once but keeps the slot until the memory goes.
    World::Destroy(next);
    EXPECT_FALSE(toNext);
    EXPECT_NE(world.CreateObject("third")->handle().slot, slot);
    Step(1);
    EXPECT_EQ(world.CreateObject("fourth")->handle().slot, slot);
    EXPECT_FALSE(toNext);
}

TEST(Handles, HandlesFromAnEndedWorldReadEmptyInTheNextOne) {
    Log::SetConsole(false);
    Ref<SceneObject> object;
    Ref<Transform> transform;
    Ref<Probe> probe;
    uint32_t slot;
    {
        World first;
        Probe* p = first.CreateObject("first")->AddComponent<Probe>();
        object = p->gameObject();
        transform = p->transform();
        probe = p;
        slot = p->gameObject()->handle().slot;
    }
    // No World: nothing to read through, and nothing freed is touched (the sanitizer build checks).
    EXPECT_FALSE(object);
    EXPECT_FALSE(transform);
    EXPECT_FALSE(probe);
    World second;
    SceneObject* o = second.CreateObject("second");
    o->AddComponent<Probe>();
    ASSERT_EQ(o->handle().slot, slot);  // same slot, another World
    EXPECT_FALSE(object);
    EXPECT_FALSE(transform);
    EXPECT_FALSE(probe);
    EXPECT_EQ(Ref<SceneObject>(o).get(), o);
    Log::Reset();
}

TEST_F(HandlesTest, ObjectsFreedAndMadeWhileTheFrameWalksThem) {
    Probe* a = MakeProbe("a");
    Probe* b = MakeProbe("b");
    MakeProbe("c");
    Step(1);
    Journal().clear();
    Ref<Probe> toB(b);
    bool readEmpty = false;
    a->onUpdate = [&](Probe& self) {
        World::DestroyImmediate(toB->gameObject());
        // Takes b's slot while the update list is being walked; starts next frame.
        world.CreateObject("d")->AddComponent<Probe>();
        readEmpty = !toB;
        self.onUpdate = nullptr;
    };
    Step(2);
    EXPECT_TRUE(readEmpty);
    EXPECT_EQ(Journal(), (Lines{"a.Update", "b.OnDisable", "b.OnDestroy", "d.Awake", "d.OnEnable", "c.Update",
                                "|", "d.Start", "a.Update", "c.Update", "d.Update", "|"}));
}

TEST_F(HandlesTest, ReadingThroughADeadOrEmptyHandleStops) {
    Probe* p = MakeProbe("p");
    Ref<Probe> r(p);
    Ref<Transform> t(p->transform());
    World::Destroy(p->gameObject());
    EXPECT_DEATH((void)r->label, "handle used after its target was destroyed");
    EXPECT_DEATH((void)(*t).childCount(), "handle used after its target was destroyed");
    EXPECT_DEATH((void)Ref<SceneObject>()->name(), "assertion failed");
}

}  // namespace
