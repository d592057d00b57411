// Deferred and immediate destruction: hook order, handles, and destroys requested from hooks.
#include <gtest/gtest.h>

#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;
using sktest::Journal;
using sktest::Probe;

namespace {

using Lines = std::vector<std::string>;
using DestroyTest = sktest::WorldTest;

// root(x, y) / kid(z) / grandkid(w), plus a sibling root "other".
struct Tree {
    SceneObject *root, *kid, *grandkid, *other;
    explicit Tree(World& w) {
        root = w.CreateObject("root");
        kid = w.CreateObject("kid", root->transform());
        grandkid = w.CreateObject("grandkid", kid->transform());
        other = w.CreateObject("other");
        // Two probes share this object, so labels are needed to tell their journal lines apart.
        root->AddComponent<Probe>()->label = "x";
        root->AddComponent<Probe>()->label = "y";
        kid->AddComponent<Probe>()->label = "z";
        grandkid->AddComponent<Probe>()->label = "w";
        other->AddComponent<Probe>()->label = "o";
    }
};

TEST_F(DestroyTest, HandlesReadEmptyAtOnceAndHooksRunAtTheEndOfTheFrameParentFirst) {
    Tree t(world);
    Step(1);
    Journal().clear();
    Ref<SceneObject> root(t.root), grandkid(t.grandkid);
    Ref<Probe> z(t.kid->GetComponent<Probe>());
    Ref<Transform> kidTransform(t.kid->transform());
    // A plain pointer, still usable after the Destroy below because the memory stays until the end
    // of the frame. The test needs it to ask the destroyed component about its calls.
    Probe* y = t.root->GetComponents<Probe>()[1];
    TaskHandle task = y->StartTask(
        []() -> Task {
            for (;;) co_await NextFrame();
        }(),
        "loop");
    bool called = false;
    y->Invoke("later", 0, [&] { called = true; });

    World::Destroy(t.root);
    EXPECT_FALSE(root);
    EXPECT_FALSE(grandkid);
    EXPECT_FALSE(z);
    EXPECT_FALSE(kidTransform);
    EXPECT_TRUE(task->stopped());
    EXPECT_FALSE(y->IsInvoking("later"));
    EXPECT_EQ(world.Find("kid"), nullptr);
    // Searches skip what is marked as destroyed, so the only probe left to find is the one on
    // other.
    EXPECT_EQ(world.FindObjectOfType<Probe>(), t.other->GetComponent<Probe>());
    EXPECT_EQ(t.root->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(Journal().empty());  // nothing runs before the end of the frame

    Step(1);
    EXPECT_FALSE(called);
    // Only "o" is updated, as destroyed behaviours get no further update. Then each component has
    // OnDisable directly followed by OnDestroy, and all components of an object come before those
    // of its child.
    EXPECT_EQ(Journal(), (Lines{"o.Update", "x.OnDisable", "x.OnDestroy", "y.OnDisable", "y.OnDestroy",
                                "z.OnDisable", "z.OnDestroy", "w.OnDisable", "w.OnDestroy", "|"}));
    EXPECT_EQ(world.ObjectCount(), 1u);
    EXPECT_EQ(world.roots(), std::vector<SceneObject*>{t.other});
}

TEST_F(DestroyTest, RemovingOneComponentLeavesTheRest) {
    SceneObject* o = world.CreateObject("o");
    Probe* a = o->AddComponent<Probe>();
    a->label = "a";
    Probe* b = o->AddComponent<Probe>();
    b->label = "b";
    sktest::Marker* m = o->AddComponent<sktest::Marker>();
    Step(1);
    Journal().clear();
    World::Destroy(a);
    World::Destroy(m);
    EXPECT_EQ(o->GetComponent<Probe>(), b);
    EXPECT_EQ(o->GetComponent<sktest::Marker>(), nullptr);
    EXPECT_EQ(o->GetComponents<Probe>().size(), 1u);
    Step(2);
    // "b" is updated before the hooks of "a" because the destroy waits for the end of the frame.
    // The second frame shows that nothing of "a" is left.
    EXPECT_EQ(Journal(), (Lines{"b.Update", "a.OnDisable", "a.OnDestroy", "|", "b.Update", "|"}));
    EXPECT_EQ(o->components().size(), 1u);
}

TEST_F(DestroyTest, DestroyImmediateRunsHooksAndUnlinksNow) {
    Tree t(world);
    Step(1);
    Journal().clear();
    World::DestroyImmediate(t.kid);
    // Compared without running a frame: the hooks of the kid and its grandkid have to run inside
    // the call.
    EXPECT_EQ(Journal(), (Lines{"z.OnDisable", "z.OnDestroy", "w.OnDisable", "w.OnDestroy"}));
    EXPECT_EQ(t.root->transform()->childCount(), 0);
    EXPECT_EQ(world.ObjectCount(), 2u);
    Step(1);
    // The journal was not cleared, so the first four lines are those from above. What counts is
    // that the frame adds no second set of hooks.
    EXPECT_EQ(Journal(), (Lines{"z.OnDisable", "z.OnDestroy", "w.OnDisable", "w.OnDestroy", "x.Update",
                                "y.Update", "o.Update", "|"}));
}

// Destroys requested while other destroys are pending or under way must neither run a hook twice
// nor touch freed memory (the sanitizer build checks the latter).
struct Reentry {
    const char* name;
    std::function<void(World&, Tree&)> act;
    Lines expectedTail;  // journal from the first OnDisable on
};

// GoogleTest finds this overload by argument type and prints the case name on failure. Without it,
// it would fall back to dumping the bytes of the struct.
void PrintTo(const Reentry& r, std::ostream* os) {
    *os << r.name;
}

class DestroyReentry : public sktest::WorldTest, public ::testing::WithParamInterface<Reentry> {};

TEST_P(DestroyReentry, EachHookOnce) {
    Tree t(world);
    Step(1);
    Journal().clear();
    GetParam().act(world, t);
    Step(1);
    std::vector<std::string> got;
    bool seen = false;
    // Keeps everything from the first destroy hook on except update lines. What comes earlier,
    // such as Awake lines of objects made by the case, is dropped, while "|" stays and shows which
    // hooks ran before the frame ended.
    for (auto& l : Journal()) {
        if (l.find("OnDisable") != std::string::npos || l.find("OnDestroy") != std::string::npos) seen = true;
        if (seen && l.find("Update") == std::string::npos) got.push_back(l);
    }
    EXPECT_EQ(got, GetParam().expectedTail);
    EXPECT_EQ(Count(LogKind::Exception), 0u);
}

const Reentry kReentry[] = {
    {"ChildThenImmediateParent",
     [](World&, Tree& t) {
         // The grandkid is still pending when its root is freed. Its hooks run in their place
         // within the tree, and the end of the frame must not run them again.
         World::Destroy(t.grandkid);
         World::DestroyImmediate(t.root);
     },
     {"x.OnDisable", "x.OnDestroy", "y.OnDisable", "y.OnDestroy", "z.OnDisable", "z.OnDestroy", "w.OnDisable",
      "w.OnDestroy", "|"}},
    {"ComponentThenImmediateObject",
     [](World&, Tree& t) {
         World::Destroy(t.kid->GetComponent<Probe>());
         World::DestroyImmediate(t.kid);
     },
     {"z.OnDisable", "z.OnDestroy", "w.OnDisable", "w.OnDestroy", "|"}},
    {"ImmediateOfOtherFromOnDestroy",
     [](World&, Tree& t) {
         // `other` is already destroyed and carried out by then: nothing more happens to it.
         t.grandkid->GetComponent<Probe>()->onDestroy = [o = t.other](Probe&) { World::DestroyImmediate(o); };
         // Destroys are carried out in the order they were asked for, so the hooks of other are
         // through before those of the root tree begin.
         World::Destroy(t.other);
         World::Destroy(t.root);
     },
     {"o.OnDisable", "o.OnDestroy", "x.OnDisable", "x.OnDestroy", "y.OnDisable", "y.OnDestroy", "z.OnDisable",
      "z.OnDestroy", "w.OnDisable", "w.OnDestroy", "|"}},
    {"ImmediateOfLiveObjectFromOnDestroy",
     [](World&, Tree& t) {
         // Here other is alive when the hook of "z" frees it, so its two lines land in the middle
         // of the tree, between "z" and "w".
         t.kid->GetComponent<Probe>()->onDestroy = [o = Ref<SceneObject>(t.other)](Probe&) {
             World::DestroyImmediate(o.get());
         };
         World::Destroy(t.root);
     },
     {"x.OnDisable", "x.OnDestroy", "y.OnDisable", "y.OnDestroy", "z.OnDisable", "z.OnDestroy", "o.OnDisable",
      "o.OnDestroy", "w.OnDisable", "w.OnDestroy", "|"}},
    {"ImmediateOfOwnTreeFromOnDestroy",
     [](World&, Tree& t) {
         // The kid belongs to the tree that is being destroyed already. Asking for it again from
         // the hook of "x" must not pull its hooks forward, so "y" still comes before "z".
         t.root->GetComponent<Probe>()->onDestroy = [k = t.kid](Probe&) { World::DestroyImmediate(k); };
         World::Destroy(t.root);
     },
     {"x.OnDisable", "x.OnDestroy", "y.OnDisable", "y.OnDestroy", "z.OnDisable", "z.OnDestroy", "w.OnDisable",
      "w.OnDestroy", "|"}},
    {"DestroyFromOnDestroyInSameFlush",
     [](World&, Tree& t) {
         // A destroy asked for while the pending ones are carried out joins the same round: the
         // lines of "o" stand before the "|" and not in the next frame.
         t.grandkid->GetComponent<Probe>()->onDestroy = [o = Ref<SceneObject>(t.other)](Probe&) {
             World::Destroy(o.get());
         };
         World::Destroy(t.kid);
     },
     {"z.OnDisable", "z.OnDestroy", "w.OnDisable", "w.OnDestroy", "o.OnDisable", "o.OnDestroy", "|"}},
    {"ImmediateInStartOfAnotherStarting",
     [](World& w, Tree& t) {
         // Both start in the same frame; the first frees the second before its turn.
         Probe* first = w.CreateObject("first")->AddComponent<Probe>();
         SceneObject* second = w.CreateObject("second");
         second->AddComponent<Probe>();
         // first was created earlier and so starts earlier. A "second.Start" line would pass the
         // filter of the test, so its absence from the expected list shows that the freed probe is
         // not started.
         first->onStart = [second](Probe&) { World::DestroyImmediate(second); };
         (void)t;
     },
     {"second.OnDisable", "second.OnDestroy", "|"}},
};

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DestroyReentry, ::testing::ValuesIn(kReentry),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestroyTest, DestroyWithDelayWaitsForGameTime) {
    SceneObject* o = world.CreateObject("o");
    Ref<SceneObject> r(o);
    World::Destroy(o, 0.1f);
    // Two frames make about 0.067 s, short of the delay, so the handle still reads its target.
    Step(2);
    EXPECT_TRUE(r);
    Step(1);  // 3/30 s reaches 0.1 s
    EXPECT_FALSE(r);
}

TEST_F(DestroyTest, DestroyingTwiceOrNullIsHarmless) {
    Probe* p = MakeProbe("a");
    World::Destroy(p->gameObject());
    World::Destroy(p->gameObject());
    // The component went with its object, so this is a third request for the same probe. The
    // pointers are still valid because no frame has run since.
    World::Destroy(p);
    World::Destroy(nullptr);
    World::DestroyImmediate(nullptr);
    Step(1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.OnDestroy"), 1);
}

}  // namespace
