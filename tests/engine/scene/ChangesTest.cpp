// The change signals a reader of the scene keeps its view by: moved transforms, changed
// components, lifecycle changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "engine/base/Json.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;

namespace {

using ChangesTest = sktest::WorldTest;

// Turns the list into a set of names and fails if a name comes up twice, so watched objects need
// distinct names within a test. It leaves the list as it is; clearing is up to the caller.
std::set<std::string> Moved(const World& w) {
    std::set<std::string> names;
    for (Transform* t : w.movedTransforms()) {
        EXPECT_TRUE(names.insert(t->gameObject()->name()).second) << "twice: " << t->gameObject()->name();
    }
    return names;
}

// root > mid (not watched) > leaf, and other: every one but mid watched, the list cleared.
struct Tree {
    SceneObject *root, *mid, *leaf, *other;
    explicit Tree(World& w) {
        root = w.CreateObject("root");
        mid = w.CreateObject("mid", root->transform());
        leaf = w.CreateObject("leaf", mid->transform());
        other = w.CreateObject("other");
        // Watching comes before the clear, so whatever creating, parenting and watching put on the
        // list is dropped and each test starts from an empty one.
        for (SceneObject* o : {root, leaf, other}) o->transform()->Watch();
        w.ClearMovedTransforms();
    }
};

TEST_F(ChangesTest, MovedTransformsListEveryWatchedPoseThatMayHaveChanged) {
    struct Case {
        const char* name;
        std::function<void(World&, Tree&)> act;
        std::set<std::string> moved;
    };
    const Case cases[] = {
        {"nothing", [](World&, Tree&) {}, {}},
        {"own setter",
         [](World&, Tree& t) {
             t.other->transform()->position({1, 2, 3});
         },
         {"other"}},
        {"a moved parent marks its descendants through an unwatched one",
         [](World&, Tree& t) {
             t.root->transform()->localRotation(Quaternion::Euler({0, 0, 30}));
         },
         {"root", "leaf"}},
        {"the unwatched middle moves its child",
         [](World&, Tree& t) {
             t.mid->transform()->localScale({2, 2, 2});
         },
         {"leaf"}},
        {"each once however often it moves",
         [](World&, Tree& t) {
             // The leaf is reached in two ways, by its own moves and through its root, three times
             // each. Moved() would report a second entry.
             for (int i = 0; i < 3; ++i) {
                 t.leaf->transform()->Translate({1, 0, 0});
                 t.root->transform()->Translate({0, 1, 0});
             }
         },
         {"root", "leaf"}},
        {"re-parenting marks the subtree",
         [](World&, Tree& t) { t.mid->transform()->SetParent(t.other->transform()); },
         {"leaf"}},
        // The parent is marked already when the child comes: the parent's next move must still list it.
        {"a child made under a marked parent",
         [](World& w, Tree& t) {
             t.root->transform()->Translate({1, 0, 0});
             SceneObject* late = w.CreateObject("late", t.leaf->transform());
             late->transform()->Watch();
             t.root->transform()->Translate({1, 0, 0});
         },
         {"root", "leaf", "late"}},
        {"watched after it moved",
         [](World&, Tree& t) {
             // The move happens while nobody watches mid, yet mid must be listed once it is
             // watched, or a new watcher would work from an old pose. The leaf is listed by the
             // move itself.
             t.mid->transform()->Translate({1, 0, 0});
             t.mid->transform()->Watch();
         },
         {"mid", "leaf"}},
        {"unwatched after it moved",
         [](World&, Tree& t) {
             // Unwatching also has to take back an entry that is already on the list.
             t.other->transform()->Translate({1, 0, 0});
             t.other->transform()->Unwatch();
         },
         {}},
        {"freed after it moved",
         [](World&, Tree& t) {
             // The move lists root and leaf. Freeing mid frees the leaf below it, and its entry
             // must go too, because the list holds plain pointers that would dangle.
             t.root->transform()->Translate({1, 0, 0});
             World::DestroyImmediate(t.mid);
         },
         {"root"}},
    };
    // With world poses never read, the moves find dirty transforms; read, clean ones.
    for (const bool read : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (read ? ", poses read" : ""));
            // Each case gets a fresh tree, so no dirty state or parenting carries over from the
            // case before.
            Tree tree(world);
            if (read)
                for (SceneObject* o : {tree.root, tree.mid, tree.leaf, tree.other})
                    (void)o->transform()->position();
            c.act(world, tree);
            EXPECT_EQ(Moved(world), c.moved);
            // Between them these two hold the whole tree, even in the case that moves mid under
            // other. Freeing at once keeps the old objects from sharing the world with the next
            // tree of the same names.
            for (SceneObject* o : {tree.root, tree.other}) World::DestroyImmediate(o);
            world.ClearMovedTransforms();
        }
}

TEST_F(ChangesTest, AClearedListFillsAgainOnTheNextMove) {
    Tree tree(world);
    tree.root->transform()->Translate({1, 0, 0});
    world.ClearMovedTransforms();
    EXPECT_TRUE(Moved(world).empty());
    // Left dirty (nobody read its world pose) yet unmarked by the clear: the next move lists it again.
    tree.root->transform()->Translate({1, 0, 0});
    EXPECT_EQ(Moved(world), (std::set<std::string>{"root", "leaf"}));
}

TEST_F(ChangesTest, NothingIsMissedOverASceneLoad) {
    SceneObject* keeper = world.CreateObject("keeper");
    World::DontDestroyOnLoad(keeper);
    SceneObject* old = world.CreateObject("old");
    for (SceneObject* o : {keeper, old}) o->transform()->Watch();
    // The callback runs later, inside Step, so it holds the keeper pointer by value. That pointer
    // is still good then because the object is exempt from the unloading.
    world.RegisterScene("next", [keeper](World& w) {
        SceneObject* fresh = w.CreateObject("fresh");
        fresh->transform()->Watch();
        fresh->transform()->position({5, 0, 0});
        keeper->transform()->position({1, 0, 0});
    });
    // Drops what the set-up listed, so the names found at the end come from the moves below and
    // from the load alone.
    world.ClearMovedTransforms();
    old->transform()->Translate({1, 0, 0});  // goes with the old scene, and off the list
    world.LoadScene("next");
    Step();
    EXPECT_EQ(Moved(world), (std::set<std::string>{"keeper", "fresh"}));
}

TEST_F(ChangesTest, WatchedComponentsAreListedWhenTheirValuesChange) {
    SceneObject* o = world.CreateObject("o");
    auto* watched = o->AddComponent<sktest::Marker>();
    auto* quiet = o->AddComponent<sktest::Marker>();
    watched->WatchChanges(true);
    // The test writes through the registered field, looked up by its string name, rather than
    // assigning the member. The set call is what has to report the change.
    const FieldInfo* value = sktest::Marker::StaticType().FindField("value");
    ASSERT_NE(value, nullptr);
    // Returns a copy of the list as it stands at the call, so each check sees the current state.
    const auto changed = [&] { return world.changedComponents(); };

    value->set(*quiet, Json(3), nullptr);
    EXPECT_TRUE(changed().empty()) << "an unwatched component is not listed";
    value->set(*watched, Json(4), nullptr);
    value->set(*watched, Json(5), nullptr);
    EXPECT_EQ(changed(), (std::vector<Component*>{watched})) << "a field write, listed once";
    world.ClearChangedComponents();

    o->layer(o->layer());
    EXPECT_TRUE(changed().empty()) << "the same layer is no change";
    o->layer(3);
    // The quiet marker sits on the same object and its layer changed as well, but only the watched
    // one is listed.
    EXPECT_EQ(changed(), (std::vector<Component*>{watched})) << "its object's layer";
    world.ClearChangedComponents();

    // Puts the component on the list without any value change, so that there is an entry for the
    // destroy to remove. A pointer left behind would refer to freed memory.
    watched->MarkChanged();
    World::DestroyImmediate(watched);
    EXPECT_TRUE(changed().empty()) << "a freed component leaves the list";
}

TEST_F(ChangesTest, LifecycleChangesCountEnablesActivationsAndDestroys) {
    SceneObject* o = world.CreateObject("o");
    auto* m = o->AddComponent<sktest::Marker>();
    SceneObject* child = world.CreateObject("child", o->transform());
    struct Case {
        const char* name;
        std::function<void()> act;
        bool counts;
    };
    // The cases share one set of objects and depend on their order: "disable again" needs the
    // disable before it, and the destroys stand last because nothing may use their targets
    // afterwards. No frame runs in between, so each change has to be counted during the call
    // itself.
    const Case cases[] = {
        {"a move",
         [&] {
             o->transform()->Translate({1, 0, 0});
         },
         false},
        {"a field write", [&] { m->value = 2; }, false},
        {"disable", [&] { m->enabled(false); }, true},
        {"disable again", [&] { m->enabled(false); }, false},
        {"enable", [&] { m->enabled(true); }, true},
        {"deactivate", [&] { o->SetActive(false); }, true},
        {"activate", [&] { o->SetActive(true); }, true},
        {"destroy a child (counted at the call)", [&] { World::Destroy(child); }, true},
        {"destroy a component", [&] { World::Destroy(m); }, true},
    };
    for (const Case& c : cases) {
        const uint64_t before = world.lifecycleChanges();
        c.act();
        // Only a difference is checked, not its size, so one action may raise the counter by more
        // than one.
        EXPECT_EQ(world.lifecycleChanges() != before, c.counts) << c.name;
    }
}

}  // namespace
