// Scene objects: ids, tags and layers, activity, component queries, messages, finding, scenes.
#include <gtest/gtest.h>

#include <set>

#include "engine/scene/TypeRegistry.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;
using sktest::Journal;
using sktest::Marker;
using sktest::Probe;
using sktest::Quiet;

namespace {

using Lines = std::vector<std::string>;
using ObjectsTest = sktest::WorldTest;

TEST_F(ObjectsTest, InstanceIdsAreUniqueAndStable) {
    SceneObject* a = world.CreateObject("a");
    Probe* p = a->AddComponent<Probe>();
    SceneObject* b = world.CreateObject("b");
    // A set drops duplicates, so three entries mean that objects and components draw their ids
    // from one shared space.
    std::set<int> ids{a->GetInstanceID(), p->GetInstanceID(), b->GetInstanceID()};
    EXPECT_EQ(ids.size(), 3u);
    int before = a->GetInstanceID();
    // Reparenting, deactivation and a stepped frame are the changes that might tempt an
    // implementation to renumber an object.
    a->transform()->SetParent(b->transform());
    a->SetActive(false);
    Step(1);
    EXPECT_EQ(a->GetInstanceID(), before);
}

TEST_F(ObjectsTest, TagsAndLayers) {
    SceneObject* o = world.CreateObject("o");
    EXPECT_EQ(o->tag(), "Untagged");
    o->tag("Enemy");
    EXPECT_TRUE(o->CompareTag("Enemy"));
    // Tag comparison is case sensitive.
    EXPECT_FALSE(o->CompareTag("enemy"));
    o->layer(31);
    EXPECT_EQ(o->layer(), 31);
    // Layers run from 0 to 31. A refused value throws and leaves the earlier layer in place, as
    // the last check confirms.
    EXPECT_THROW(o->layer(32), std::out_of_range);
    EXPECT_THROW(o->layer(-1), std::out_of_range);
    EXPECT_EQ(o->layer(), 31);
}

TEST_F(ObjectsTest, ActiveInHierarchyFollowsEveryAncestor) {
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b", a->transform());
    SceneObject* c = world.CreateObject("c", b->transform());
    // The first three flags are written to the objects and the last three are expected back. In
    // the second row only a is off, yet all three are inactive in the hierarchy.
    struct Row {
        bool a, b, c;     // own flags
        bool ha, hb, hc;  // in hierarchy
    };
    const Row rows[] = {
        {true, true, true, true, true, true},       {false, true, true, false, false, false},
        {true, false, true, true, false, false},    {true, true, false, true, true, false},
        {false, false, false, false, false, false}, {true, true, true, true, true, true},
    };
    // The rows share the same objects, so each starts from what the row before left behind. The
    // last one goes from all off to all on and so checks that reactivation travels back down.
    for (const Row& r : rows) {
        a->SetActive(r.a);
        b->SetActive(r.b);
        c->SetActive(r.c);
        EXPECT_EQ(a->activeSelf(), r.a);
        EXPECT_EQ(a->activeInHierarchy(), r.ha);
        EXPECT_EQ(b->activeInHierarchy(), r.hb);
        EXPECT_EQ(c->activeInHierarchy(), r.hc);
    }
    // A new child of an inactive object starts inactive in the hierarchy, and moving it out fixes that.
    b->SetActive(false);
    // The object's own flag is true, but the inactive parent holds back Awake of anything added to
    // it.
    SceneObject* d = world.CreateObject("d", b->transform());
    Probe* p = d->AddComponent<Probe>();
    EXPECT_TRUE(d->activeSelf());
    EXPECT_FALSE(d->activeInHierarchy());
    EXPECT_EQ(p->awakes, 0);
    // Becoming a root makes the object active at once: Awake and OnEnable run inside SetParent,
    // with no frame stepped.
    d->transform()->SetParent(nullptr);
    EXPECT_TRUE(d->activeInHierarchy());
    EXPECT_EQ(p->awakes, 1);
    EXPECT_EQ(p->enables, 1);
}

// a(Probe "a1", Marker) / b inactive (Probe "b1") / c (Probe "c1"); a / d (Probe "d1", Quiet)
struct QueryTree {
    SceneObject *a, *b, *c, *d;
    explicit QueryTree(World& w) {
        a = w.CreateObject("a");
        b = w.CreateObject("b", a->transform());
        c = w.CreateObject("c", b->transform());
        d = w.CreateObject("d", a->transform());
        a->AddComponent<Probe>()->label = "a1";
        a->AddComponent<Marker>();
        b->AddComponent<Probe>()->label = "b1";
        c->AddComponent<Probe>()->label = "c1";
        d->AddComponent<Probe>()->label = "d1";
        d->AddComponent<Quiet>();
        // Deactivated last, after every component has been added, so the queries differ only by
        // the activity of the objects and not by how they were built.
        b->SetActive(false);
    }
};

// Each label is followed by a space, including the last, which is why the expected strings end in
// one.
std::string Labels(const std::vector<Probe*>& v) {
    std::string s;
    for (Probe* p : v) s += p->label + " ";
    return s;
}

TEST_F(ObjectsTest, ComponentQueries) {
    QueryTree t(world);
    EXPECT_EQ(t.a->GetComponent<Probe>()->label, "a1");
    // Asking for a base type returns the first component derived from it, and GetType reports the
    // real type, not the one asked for.
    EXPECT_EQ(t.a->GetComponent<Behaviour>()->GetType().name, "Probe");
    EXPECT_NE(t.a->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(t.a->GetComponent<Quiet>(), nullptr);
    EXPECT_EQ(t.a->GetComponent("Marker"), t.a->GetComponent<Marker>());
    EXPECT_EQ(t.a->GetComponent("Behaviour"), t.a->GetComponent<Probe>());  // by base type name too
    EXPECT_EQ(t.a->GetComponent("NoSuchType"), nullptr);

    // Depth first, own object first; inactive subtrees only when asked.
    EXPECT_EQ(Labels(t.a->GetComponentsInChildren<Probe>()), "a1 d1 ");
    EXPECT_EQ(Labels(t.a->GetComponentsInChildren<Probe>(true)), "a1 b1 c1 d1 ");
    // The search passes over the inactive b and its subtree and goes on to d.
    EXPECT_EQ(t.a->GetComponentInChildren<Quiet>(), t.d->GetComponent<Quiet>());
    // The starting object gets no exception: b is inactive itself, so its own probe is not found
    // unless inactive objects are asked for.
    EXPECT_EQ(t.b->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(t.b->GetComponentInChildren<Probe>(true)->label, "b1");

    // In parents: own object first, then up.
    EXPECT_EQ(t.c->GetComponentInParent<Probe>()->label, "c1");
    // The walk upward passes through the inactive b, so an inactive ancestor does not stop it.
    EXPECT_EQ(t.c->GetComponentInParent<Marker>(), t.a->GetComponent<Marker>());
    // The same query can start from a component, and it then searches from that component's
    // object.
    EXPECT_EQ(t.d->GetComponent<Quiet>()->GetComponentInParent<Marker>(), t.a->GetComponent<Marker>());
    EXPECT_EQ(t.a->GetComponentInParent<Quiet>(), nullptr);

    // Among loaded objects.
    EXPECT_EQ(world.FindObjectOfType<Quiet>(), t.d->GetComponent<Quiet>());
    // Only a1 and d1 are active in the hierarchy. The second query adds b1, which is switched off
    // itself, and c1, which is inactive through its parent.
    EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 2u);
    EXPECT_EQ(world.FindObjectsOfType<Probe>(true).size(), 4u);
}

TEST_F(ObjectsTest, AddComponentByTypeName) {
    SceneObject* o = world.CreateObject("o");
    Component* c = o->AddComponent("Probe");
    ASSERT_NE(c, nullptr);
    // Creation by name goes through the same lifecycle as the typed call: Awake has already run by
    // the time the pointer is returned.
    EXPECT_EQ(static_cast<Probe*>(c)->awakes, 1);
    Step(1);
    EXPECT_EQ(static_cast<Probe*>(c)->updates, 1);
    EXPECT_EQ(o->AddComponent("Nope"), nullptr);
    EXPECT_EQ(o->AddComponent("Behaviour"), nullptr);  // abstract
    // Each refused name logs one error and returns null, and neither leaves anything behind on the
    // object.
    EXPECT_EQ(Count(LogKind::Error), 2u);
    EXPECT_EQ(o->components().size(), 1u);
}

TEST_F(ObjectsTest, ComponentsAddedAtRunTimeJoinTheNextFrame) {
    Probe* a = MakeProbe("a");
    a->onUpdate = [](Probe& p) {
        // Without this guard every later Update would add another probe.
        if (p.updates != 1) return;
        World::CreationScope scope;  // to name it before its Awake
        p.gameObject()->AddComponent<Probe>()->label = "late";
    };
    Step(2);
    EXPECT_EQ(Journal(), (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "late.Awake", "late.OnEnable",
                                "|", "late.Start", "a.Update", "late.Update", "|"}));
}

TEST_F(ObjectsTest, MessagesReachEveryComponentThatHasThem) {
    SceneObject* o = world.CreateObject("o");
    SceneObject* kid = world.CreateObject("kid", o->transform());
    o->AddComponent<Probe>()->label = "p1";
    Quiet* q = o->AddComponent<Quiet>();
    o->AddComponent<Marker>();  // has no such message: not an error
    o->AddComponent<Probe>()->label = "p2";
    kid->AddComponent<Probe>()->label = "k";
    // Creation has already written Awake and OnEnable lines, which would get in the way of the
    // message checks.
    Journal().clear();

    o->SendMessage("Ping", 7);
    EXPECT_EQ(Journal(), (Lines{"p1.Ping7", "p2.Ping7"}));
    EXPECT_EQ(q->pings, 7);
    o->SendMessage("Ping", 2.9);  // numbers convert to the declared parameter type
    // The argument 2.9 is cut to 2 for an int parameter, and Quiet adds up what it receives: 7 + 2
    // = 9.
    EXPECT_EQ(q->pings, 9);
    o->SendMessage("Ping");  // missing argument: a default value
    o->SendMessage("NoSuchMessage");
    Journal().clear();
    // SendMessage stays on the object, while a broadcast also goes down to its children, after the
    // object's own components.
    o->BroadcastMessage("Tick");
    EXPECT_EQ(Journal(), (Lines{"p1.Tick", "p2.Tick", "k.Tick"}));
    EXPECT_EQ(Count(LogKind::Error) + Count(LogKind::Exception), 0u);

    // A wrongly typed argument is the caller's fault: logged, the others still called.
    Journal().clear();
    o->SendMessage("Ping", std::string("x"));
    // One exception for each receiver of Ping: p1, the Quiet component and p2. Marker has no such
    // message, and the child is not reached by SendMessage.
    EXPECT_EQ(Count(LogKind::Exception), 3u);
}

TEST_F(ObjectsTest, FindByNameAndPath) {
    SceneObject* a = world.CreateObject("a");
    SceneObject* gun = world.CreateObject("gun", a->transform());
    SceneObject* fire = world.CreateObject("firePos", gun->transform());
    SceneObject* hidden = world.CreateObject("hidden", a->transform(), false);
    struct Case {
        const char* query;
        SceneObject* expected;
    };
    // A bare name is looked up at any depth, but a query with a slash is a path from a root, with
    // or without a leading slash. That is why "gun/firePos" fails here. Inactive objects are not
    // found either way.
    const Case cases[] = {
        {"a", a},
        {"firePos", fire},
        {"a/gun/firePos", fire},
        {"/a/gun", gun},
        {"gun/firePos", nullptr},
        {"hidden", nullptr},
        {"a/hidden", nullptr},
        {"nobody", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(world.Find(c.query), c.expected) << c.query;
    // On a transform the path starts at its children, so the query that fails on the world works
    // here.
    EXPECT_EQ(a->transform()->Find("gun/firePos"), fire->transform());
    EXPECT_EQ(a->transform()->Find("hidden"),
              hidden->transform());  // transform lookup sees inactive children
    EXPECT_EQ(a->transform()->Find("gun/none"), nullptr);
}

TEST_F(ObjectsTest, SceneSwitchKeepsPersistentObjectsAndEmptiesTheRest) {
    int built = 0;
    world.RegisterScene("one", [&](World& w) {
        ++built;
        w.CreateObject("fromOne")->AddComponent<Probe>();
    });
    world.RegisterScene("two", [&](World& w) {
        ++built;
        w.CreateObject("fromTwo")->AddComponent<Probe>();
    });
    world.LoadScene("one");
    Step(1);
    EXPECT_EQ(world.activeScene(), "one");
    SceneObject* keeper = world.CreateObject("keeper");
    SceneObject* keeperKid = world.CreateObject("keeperKid", keeper->transform());
    World::DontDestroyOnLoad(keeper);
    World::DontDestroyOnLoad(keeperKid);  // refused: not a root
    EXPECT_TRUE(Logged(LogKind::Warning, "root"));
    // A Ref turns false when its object is destroyed. A raw pointer could not be tested after the
    // scene switch.
    Ref<SceneObject> one(world.Find("fromOne"));
    Probe* oneProbe = one->GetComponent<Probe>();
    // The task never ends by itself, so the stopped state checked below can come only from the
    // destruction of its object.
    TaskHandle task = oneProbe->StartTask([]() -> Task {
        for (;;) co_await NextFrame();
    }());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->scene(), "one");

    auto load = world.LoadSceneAsync("two");
    EXPECT_FALSE(load->isDone);
    EXPECT_TRUE(one);  // applied at the start of the next frame
    Step(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_FALSE(one);
    EXPECT_TRUE(task->stopped());
    EXPECT_NE(world.Find("keeper"), nullptr);
    // The child was refused as a persistent object, yet it survives because its root is kept.
    EXPECT_NE(world.Find("keeperKid"), nullptr);
    ASSERT_NE(world.Find("fromTwo"), nullptr);
    EXPECT_EQ(world.Find("fromTwo")->scene(), "two");
    // The switch happens at the start of the frame, so objects of the new scene already get Start
    // and Update in that same frame.
    EXPECT_EQ(world.Find("fromTwo")->GetComponent<Probe>()->updates, 1);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(world.activeScene(), "two");
}

TEST_F(ObjectsTest, UnknownSceneLeavesTheCurrentOneInPlace) {
    world.RegisterScene("one", [](World& w) { w.CreateObject("fromOne"); });
    world.LoadScene("one");
    Step(1);
    world.LoadScene("missing");
    Step(1);
    EXPECT_TRUE(Logged(LogKind::Error, "missing"));
    EXPECT_NE(world.Find("fromOne"), nullptr);
    EXPECT_EQ(world.activeScene(), "one");
    auto load = world.LoadSceneAsync("missing too");  // nothing to wait for
    // The handle comes back already done, so a task waiting on isDone would not wait forever for a
    // scene that cannot load.
    EXPECT_TRUE(load->isDone);
    Step(1);
    EXPECT_NE(world.Find("fromOne"), nullptr);
}

TEST_F(ObjectsTest, SceneLoaderServesUnregisteredNames) {
    std::vector<std::string> asked;
    world.SetSceneLoader([&](World& w, const std::string& name) {
        asked.push_back(name);
        // Returning false tells the world that the loader does not know the name. With no builder
        // registered either, the load ends as a logged error.
        if (name != "file") return false;
        w.CreateObject("fromFile")->AddComponent<Probe>();
        return true;
    });
    world.RegisterScene("code", [](World& w) { w.CreateObject("fromCode"); });
    world.LoadScene("code");
    Step(1);
    world.LoadScene("file");
    Step(1);
    // "code" is missing from the list because a registered builder is used without asking the
    // loader.
    EXPECT_EQ(asked, Lines{"file"});
    ASSERT_NE(world.Find("fromFile"), nullptr);
    EXPECT_EQ(world.Find("fromCode"), nullptr);
    // Hooks of a loaded scene run as for any creation: Awake/OnEnable at load, Start before Update.
    EXPECT_EQ(world.Find("fromFile")->GetComponent<Probe>()->updates, 1);
    world.LoadScene("neither");
    Step(1);
    EXPECT_TRUE(Logged(LogKind::Error, "neither"));
}

TEST_F(ObjectsTest, LoaderThatKnowsItsScenesRefusesMisspelledNamesUpFront) {
    world.SetSceneLoader(
        [](World& w, const std::string&) {
            w.CreateObject("fromFile");
            return true;
        },
        [](const std::string& name) { return name == "file"; });
    ASSERT_TRUE(world.LoadScene("file"));
    Step(1);
    // The loader itself would accept any name, so this refusal can come only from the second
    // callback. LoadScene returns false at once and the current scene stays.
    EXPECT_FALSE(world.LoadScene("fiel"));
    Step(1);
    EXPECT_NE(world.Find("fromFile"), nullptr);
    EXPECT_EQ(world.activeScene(), "file");
}

TEST_F(ObjectsTest, AsyncLoadHeldBackWaitsAtNinetyPercent) {
    world.RegisterScene("one", [](World& w) { w.CreateObject("fromOne"); });
    world.RegisterScene("two", [](World& w) { w.CreateObject("fromTwo"); });
    world.LoadScene("one");
    Step(1);
    auto load = world.LoadSceneAsync("two");
    // This must be set before the next frame, which would otherwise apply the load.
    load->allowSceneActivation = false;
    Step(3);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_NE(world.Find("fromOne"), nullptr);
    load->allowSceneActivation = true;
    Step(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(world.Find("fromOne"), nullptr);
    EXPECT_NE(world.Find("fromTwo"), nullptr);
}

TEST_F(ObjectsTest, TransformHandleFollowsItsObject) {
    SceneObject* o = world.CreateObject("o");
    Ref<Transform> t(o->transform());
    EXPECT_EQ(t.get(), o->transform());
    EXPECT_EQ(t->gameObject(), o);
    Ref<Transform> empty;
    EXPECT_FALSE(empty);
    World::Destroy(o);
    // The handle is empty as soon as Destroy returns, without waiting for the frame in which the
    // hooks run.
    EXPECT_FALSE(t);
    EXPECT_EQ(t, nullptr);
}

TEST_F(ObjectsTest, RegisteredTypesDescribeFieldsAndMessages) {
    const TypeInfo* marker = TypeRegistry::Find("Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->IsA(Component::StaticType()));
    EXPECT_FALSE(marker->IsA(Behaviour::StaticType()));
    const FieldInfo* f = marker->FindField("value");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, "int");
    Marker* m = world.CreateObject("o")->AddComponent<Marker>();
    f->set(*m, Json(5), nullptr);
    EXPECT_EQ(m->value, 5);
    EXPECT_EQ(f->get(*m), Json(5));
    // Numbers are converted, but a value of the wrong kind is refused with an exception.
    EXPECT_THROW(f->set(*m, Json("five"), nullptr), std::invalid_argument);
    // Messages are found along the base chain: every behaviour answers "Start".
    EXPECT_NE(TypeRegistry::Find("Quiet")->FindMessage("Start"), nullptr);
    EXPECT_NE(TypeRegistry::Find("Quiet")->FindMessage("Ping"), nullptr);
}

}  // namespace

namespace engine {
namespace {
// Out-of-range numbers from templates and messages clamp instead of wrapping.
TEST(FieldNumbers, IntegerFieldsAndMessageArgumentsSaturate) {
    struct Case {
        Json in;
        int expect;
    };
    // The value 2^40 does not fit in 32 bits and must not be cut down to its low bits. 2^63 does
    // not even fit in int64_t: read as signed it would turn negative and clamp to the wrong end.
    for (const Case& c : std::vector<Case>{{Json(1e300), INT32_MAX},
                                           {Json(-1e300), INT32_MIN},
                                           {Json(2.9), 2},
                                           {Json(int64_t{1} << 40), INT32_MAX},
                                           {Json(-(int64_t{1} << 40)), INT32_MIN},
                                           {Json(uint64_t{1} << 63), INT32_MAX},
                                           {Json(-7), -7}}) {
        int v = 0;
        FieldTraits<int>::FromJson(v, c.in, nullptr);
        EXPECT_EQ(v, c.expect) << c.in.dump();
    }
    // NaN is neither below nor above any limit, so plain clamping comparisons cannot place it. It
    // is defined to give 0.
    EXPECT_EQ(detail::SaturatingCast<int>(std::nan("")), 0);
    EXPECT_EQ(detail::SaturatingCast<uint8_t>(-5), 0);
    EXPECT_EQ(detail::SaturatingCast<uint8_t>(300), 255);
}
}  // namespace
}  // namespace engine
