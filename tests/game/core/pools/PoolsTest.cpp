/*
 * Takes objects from the game's pools, gives them back and steps frames to see when they are
 * reused, reset or dropped. The fixtures write templates and resources as content first, and the
 * pools then load them by path. The pools differ in what they hand out next: the battle pool gives
 * the instance that has been idle longest, the widget pool the last entry of its list, and the
 * recycler one of a fixed number of slots. Most are reached through static calls that depend on a
 * manager in the current scene, so several tests also cover the time before a manager exists or
 * after it is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/core/pools/BattleEffectObjPool.h"
#include "game/core/pools/ObbManager.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/pools/ObjectRecycler.h"
#include "game/core/pools/ResourcePool.h"
#include "game/core/pools/UIPoolManager.h"
#include "game/core/pools/ZPoolManager.h"
#include "game/core/time/TimeEx.h"
#include "tests/game/core/support/ContentFixture.h"

using engine::LogKind;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Records its lifecycle; `configured` stands for what the taker sets after the take.
class PoolProbe : public engine::Behaviour {
    SK_COMPONENT(PoolProbe, engine::Behaviour)
public:
    std::vector<std::string> events;
    int configured = 0;
    // Stays -1 until Start runs, so a Start that saw 0 can be told from no Start at all.
    int seenAtStart = -1;
    void OnEnable() override { events.push_back("OnEnable"); }
    void OnDisable() override { events.push_back("OnDisable"); }
    void Start() override {
        events.push_back("Start");
        // Kept as a copy, so a later change to configured doesn't hide what Start saw.
        seenAtStart = configured;
    }
};

}  // namespace

SK_REGISTER(PoolProbe) {}

namespace {

class Pools : public ContentFixture {
protected:
    // The template has to be written before the load. Tests keep the returned pointer because the
    // pool is looked up by the template's address.
    std::shared_ptr<const engine::Template> Probe(const std::string& path = "Prefab/Probe") {
        WriteTemplate(path, "probe", {"PoolProbe"});
        return engine::Resources::Load<engine::Template>(path);
    }
    static PoolProbe* P(SceneObject* o) { return o->GetComponent<PoolProbe>(); }
    SceneObject* Take(const std::shared_ptr<const engine::Template>& t, Vector3 at = {}) {
        return ObjectPoolManager::createPooled(t, at, Quaternion::Identity());
    }
};

TEST_F(Pools, BattlePoolHandsOutTheOldestIdleInstanceFirst) {
    auto t = Probe();
    SceneObject* a = Take(t);
    SceneObject* b = Take(t);
    SceneObject* c = Take(t);
    // Returned as b, a, c although made as a, b, c, so the takes below show that the order of
    // return decides. Handing out the latest first would give c, a, b.
    ObjectPoolManager::destroyPooled(b);
    ObjectPoolManager::destroyPooled(a);
    ObjectPoolManager::destroyPooled(c);
    ObjectPoolManager* m = ObjectPoolManager::registered();
    ASSERT_NE(m, nullptr);
    for (SceneObject* o : {a, b, c}) {
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->transform()->parent(), m->transform());
    }
    // Count covers idle instances only: three now, none once all are taken again.
    EXPECT_EQ(m->poolOf(t.get())->Count(), 3);
    EXPECT_EQ(Take(t), b);
    EXPECT_EQ(Take(t), a);
    EXPECT_EQ(Take(t), c);
    // With nobody idle, the pool makes a new instance instead of failing.
    SceneObject* fresh = Take(t);
    EXPECT_TRUE(fresh != a && fresh != b && fresh != c);
    EXPECT_EQ(m->poolOf(t.get())->Count(), 0);
}

TEST_F(Pools, AReusedInstanceRunsItsFirstFrameStepInsideTheTake) {
    auto t = Probe();
    SceneObject* o = Take(t, {10, 0, 0});
    P(o)->configured = 1;  // a new instance is configured before its first frame
    // Start is still due: a new instance gets it in its first frame, after the taker has set it
    // up.
    EXPECT_EQ(P(o)->events, std::vector<std::string>{"OnEnable"});
    Frame();
    EXPECT_EQ(P(o)->seenAtStart, 1);

    ObjectPoolManager::destroyPooled(o);
    const Quaternion turned = Quaternion::Euler({0, 0, 90});
    SceneObject* again = ObjectPoolManager::createPooled(t, {300, 20, 0}, turned);
    ASSERT_EQ(again, o);
    // Activation first, then the first-frame step, both before the take returned and before the
    // caller's configuration below.
    EXPECT_EQ(P(o)->events,
              (std::vector<std::string>{"OnEnable", "Start", "OnDisable", "OnEnable", "Start"}));
    // Start ran inside the take and saw the 1 left from the first use. The pool doesn't reset a
    // component's fields, so on reuse Start can't see what the taker sets afterwards.
    EXPECT_EQ(P(o)->seenAtStart, 1);
    P(o)->configured = 2;
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(o->transform()->parent(), nullptr);
    EXPECT_NEAR(o->transform()->position().x, 300, 1e-3);
    EXPECT_NEAR(o->transform()->position().y, 20, 1e-3);
    EXPECT_NEAR(o->transform()->eulerAngles().z, 90, 1e-3);
    Frame(2);
    // One Start for each take; the two frames after the reuse must not add a third.
    EXPECT_EQ(std::count(P(o)->events.begin(), P(o)->events.end(), "Start"), 2);
}

TEST_F(Pools, ADelayedReturnWaitsForGameTimeAndIsLostWithItsScene) {
    auto t = Probe();
    SceneObject* o = Take(t);
    ObjectPoolManager::destroyPooled(o, 1.0f);
    TimeEx::PauseTime();
    // Far more frames than the delay needs, but none of them count while the time is paused.
    Frame(60);
    EXPECT_TRUE(o->activeSelf());
    TimeEx::ResumeTime();
    Frame(31);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_TRUE(ObjectPoolManager::registered()->IsIdle(o));

    // An instance that outlives its scene is never returned by the old scene's manager.
    world->RegisterScene("Other", [](engine::World&) {});
    SceneObject* kept = Take(t);
    // Only the instance is carried over. The manager goes with its scene, and the pending return
    // goes with it.
    engine::World::DontDestroyOnLoad(kept);
    ObjectPoolManager::destroyPooled(kept, 0.5f);
    world->LoadScene("Other");
    // 31 frames were enough for a whole second above, so 30 are well past this half second.
    Frame(30);
    EXPECT_EQ(ObjectPoolManager::registered(), nullptr);
    ASSERT_TRUE(kept->alive());
    EXPECT_TRUE(kept->activeSelf());
    EXPECT_EQ(kept->transform()->parent(), nullptr);
}

// Queuing an idle instance twice would hand it to two users at once.
TEST_F(Pools, ReturningAnIdleInstanceAgainDoesNotQueueItTwice) {
    auto t = Probe();
    SceneObject* o = Take(t);
    ObjectPoolManager::destroyPooled(o);
    ObjectPoolManager::destroyPooled(o);
    ObjectPoolManager::destroyPooled(o, 0.0f);
    // Gives the return with a delay argument a chance to act before the idle instances are
    // counted.
    Frame();
    EXPECT_EQ(ObjectPoolManager::registered()->poolOf(t.get())->Count(), 1);
    SceneObject* first = Take(t);
    SceneObject* second = Take(t);
    EXPECT_EQ(first, o);
    // Had o been queued twice, this take would have handed it out again.
    EXPECT_NE(second, o);
}

TEST_F(Pools, FaultsAreReportedAndLeaveThingsAlone) {
    // No manager yet: returning does nothing at all.
    SceneObject* loose = world->CreateObject("loose");
    ObjectPoolManager::destroyPooled(loose);
    EXPECT_TRUE(loose->alive());
    EXPECT_EQ(log.Count(LogKind::Warning, "Destroying non-pooled object loose"), 0);

    // A template that failed to load.
    EXPECT_EQ(Take(nullptr), nullptr);
    EXPECT_EQ(log.Count(LogKind::Error, "ObjectPoolManager.createPooled: no template (it failed to load)"),
              1);

    // An object no pool made is destroyed with a warning.
    Take(Probe());
    // The same object was left alone at the start of the test. The take just before has brought up
    // the manager, and now an object unknown to it is destroyed at once.
    ObjectPoolManager::destroyPooled(loose);
    EXPECT_FALSE(loose->alive());
    EXPECT_EQ(log.Count(LogKind::Warning, "Destroying non-pooled object loose"), 1);
}

TEST_F(Pools, OnePoolPerTemplateAndTheManagerStandsAside) {
    auto a = Probe("Prefab/A");
    auto b = Probe("Prefab/B");
    SceneObject* fromA = Take(a);
    SceneObject* fromB = Take(b);
    ObjectPoolManager* m = ObjectPoolManager::registered();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "ObjectPoolManager");
    EXPECT_NE(m->poolOf(a.get()), m->poolOf(b.get()));
    // An instance leads back to its pool, which is why destroyPooled needs no template.
    EXPECT_EQ(m->poolOfInstance(fromA), m->poolOf(a.get()));
    EXPECT_EQ(m->poolOfInstance(fromB), m->poolOf(b.get()));
    // Asking for the instance gives the manager that the takes brought up, not a second one.
    EXPECT_EQ(ObjectPoolManager::instance(), m);
    Frame();
    // The position is checked only after a frame has run.
    EXPECT_EQ(m->transform()->position().z, 5000.0f);
}

TEST_F(Pools, EffectTemplatesAreLoadedOnceIncludingMisses) {
    auto& effects = BattleEffectObjPool::inst();
    // Asked for before the content exists, so the miss is remembered under this path and the file
    // written next changes nothing.
    EXPECT_EQ(effects.GetTemplate("Prefab/Effect/Late"), nullptr);
    WriteTemplate("Prefab/Effect/Late", "late", {"PoolProbe"});
    EXPECT_EQ(effects.GetTemplate("Prefab/Effect/Late"), nullptr);  // the miss is kept

    WriteTemplate("Prefab/Effect/Burst", "burst", {"PoolProbe"});
    SceneObject* burst = effects.GetGOFromPool("Prefab/Effect/Burst", {5, 6, 0});
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(effects.GetTemplate("Prefab/Effect/Burst").get(),
              effects.templateDic().at("Prefab/Effect/Burst").get());
    effects.DestroyGOFromPool(burst, 0.1f);
    Frame(4);
    EXPECT_FALSE(burst->activeSelf());
    // The effect went back to the pool of its template, so the same path yields the same instance.
    EXPECT_EQ(effects.GetGOFromPool("Prefab/Effect/Burst"), burst);
    EXPECT_EQ(effects.GetGOFromPool("Prefab/Effect/Late"), nullptr);
}

class Widgets : public ContentFixture {
protected:
    void SetUp() override {
        // Has to come first: the lines below use the world and the content folder of the base
        // fixture.
        ContentFixture::SetUp();
        WriteTemplate("Widgets/Row", "row", {});
        SceneObject* o = world->CreateObject("ZPool");
        holder = world->CreateObject("holder", o->transform())->transform();
        manager = o->AddComponent<ZPoolManager>();
        // Set by hand after the component is added, and before any test asks for a widget; new and
        // returned widgets are placed under it.
        manager->pool = holder;
    }
    engine::Transform* holder = nullptr;
    ZPoolManager* manager = nullptr;
};

// Has no scene object; value shows whether an object comes back as it was left.
struct Plain {
    int value = 0;
};
// No test calls GetNormal for this type, so the pool has no list to give it back to.
struct NeverAsked {};

TEST_F(Widgets, GetWidgetTopsTheListUpAndHandsOutTheLastMade) {
    SceneObject* first = ZPoolManager::GetWidget("Widgets/Row");
    // An empty list is filled to three, the last one made is handed out, and two stay waiting.
    ASSERT_EQ(holder->childCount(), 3);
    EXPECT_EQ(first, holder->GetChild(2)->gameObject());
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(ZPoolManager::WidgetCount("Widgets/Row"), 2u);

    SceneObject* second = ZPoolManager::GetWidget("Widgets/Row");
    // The two waiting are topped up to three again. That makes a fourth child, which is the one
    // handed out, so two are waiting once more.
    EXPECT_EQ(holder->childCount(), 4);
    EXPECT_EQ(second, holder->GetChild(3)->gameObject());
    EXPECT_EQ(ZPoolManager::WidgetCount("Widgets/Row"), 2u);

    second->transform()->SetParent(nullptr);
    // Moved and scaled away from the defaults so that the reset done by GiveBack can be seen.
    second->transform()->localPosition({40, 50, 0});
    second->transform()->localScale({2, 2, 2});
    ZPoolManager::GiveBack("Widgets/Row", second);
    ZPoolManager::GiveBack("Widgets/Row", second);  // already waiting: not twice
    EXPECT_EQ(ZPoolManager::WidgetCount("Widgets/Row"), 3u);
    EXPECT_EQ(second->transform()->parent(), holder);
    EXPECT_EQ(second->transform()->localPosition().x, 0.0f);
    EXPECT_EQ(second->transform()->localScale().x, 1.0f);
    // Three are waiting, so nothing new is made, and the last entry is the widget just given back.
    EXPECT_EQ(ZPoolManager::GetWidget("Widgets/Row"), second);
}

TEST_F(Widgets, AMissingTemplateIsLoggedAndGivesNothing) {
    EXPECT_EQ(ZPoolManager::GetWidget("Widgets/Nope"), nullptr);
    EXPECT_EQ(log.Count(LogKind::Error, "Widgets/Nope指定的预制体不存在"), 1);
    // One failed request logs two errors: first that the prefab doesn't exist, then that the pool
    // is empty.
    EXPECT_EQ(log.Count(LogKind::Error, "发生了异常, 池里面空了!!!"), 1);
}

TEST_F(Widgets, PlainObjectsByType) {
    auto p = ZPoolManager::GetNormal<Plain>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ZPoolManager::NormalCount<Plain>(), 2u);
    p->value = 9;
    ZPoolManager::GiveBack(p);
    EXPECT_EQ(ZPoolManager::NormalCount<Plain>(), 3u);
    // The object given back last comes out first, with its 9 intact: plain objects are not reset.
    EXPECT_EQ(ZPoolManager::GetNormal<Plain>()->value, 9);

    // Neither a null pointer nor an unknown type throws; each leaves one warning.
    ZPoolManager::GiveBack(std::shared_ptr<Plain>());
    ZPoolManager::GiveBack(std::make_shared<NeverAsked>());
    EXPECT_EQ(log.Count(LogKind::Warning, "不能归还一个null对象"), 1);
    EXPECT_EQ(log.Count(LogKind::Warning, "NeverAsked类型没有注册对象池"), 1);
}

TEST_F(Widgets, TrimKeepsTheNewestEntryOfLongerLists) {
    // The duration is in minutes: 0.0125 * 60 = 0.75.
    manager->RecycleDuration = 0.0125f;                           // 0.75 s
    SceneObject* taken = ZPoolManager::GetWidget("Widgets/Row");  // leaves two waiting
    // Of the children 0, 1 and 2 the last was taken, so child 1 is the newest still waiting.
    SceneObject* newest = holder->GetChild(1)->gameObject();
    // Giving a widget back under a key never asked for opens a list for it, unlike a plain object
    // of an unknown type.
    ZPoolManager::GiveBack("Widgets/Other", taken);  // a list of one
    ZPoolManager::GetNormal<Plain>();                // leaves two
    Frame(23);
    EXPECT_EQ(ZPoolManager::WidgetCount("Widgets/Row"), 2u);
    Frame();  // widgets first...
    EXPECT_EQ(ZPoolManager::WidgetCount("Widgets/Row"), 1u);
    // A list that holds a single entry is left as it is.
    EXPECT_EQ(ZPoolManager::WidgetCount("Widgets/Other"), 1u);
    EXPECT_EQ(ZPoolManager::NormalCount<Plain>(), 2u);
    Frame();  // ...plain objects one frame later
    EXPECT_EQ(ZPoolManager::NormalCount<Plain>(), 1u);
    EXPECT_EQ(holder->childCount(), 3);  // what a trim drops stays under the holder
    // With one waiting and a target of one, the take makes nothing new and must hand out the
    // survivor of the trim.
    manager->InitCount = 1;
    EXPECT_EQ(ZPoolManager::GetWidget("Widgets/Row"), newest);
}

TEST_F(Widgets, OnlyTheFirstManagerCountsAndItsEndClearsTheWidgets) {
    ZPoolManager::GetWidget("Widgets/Row");
    SceneObject* second = world->CreateObject("second");
    second->AddComponent<ZPoolManager>();
    // Carries out the pending removal of the second component, whose object itself remains.
    world->FlushDestroys();
    EXPECT_EQ(second->GetComponent<ZPoolManager>(), nullptr);
    EXPECT_EQ(ZPoolManager::instance(), manager);
    EXPECT_EQ(ZPoolManager::WidgetCount("Widgets/Row"), 2u);

    ZPoolManager::GetNormal<Plain>();
    // Compared with the count after the manager's end: widget lists are cleared then, plain lists
    // keep their entries.
    const size_t plain = ZPoolManager::NormalCount<Plain>();
    engine::World::Destroy(manager->gameObject());
    Frame();
    EXPECT_EQ(ZPoolManager::instance(), nullptr);
    EXPECT_EQ(ZPoolManager::WidgetCount("Widgets/Row"), 0u);
    EXPECT_EQ(ZPoolManager::NormalCount<Plain>(), plain);
}

TEST_F(ContentFixture, ResourcePoolKeepsHitsAndRetriesMisses) {
    WriteResource("Texts/A.txt", "a");
    WriteResource("Texts/B.txt", "b");
    ResourcePool* pool = ResourcePool::inst();
    auto a = pool->LoadResource("Texts/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pool->LoadResource("Texts/A"), a);
    pool->LoadResource("Texts/B");
    EXPECT_EQ(pool->LoadResource("Texts/Missing"), nullptr);
    EXPECT_EQ(pool->CreateResource("Texts/Missing"), nullptr);
    // Both calls try the path and report it. A miss isn't kept here, unlike in the effect pool.
    EXPECT_EQ(log.Count(LogKind::Error, "Error path:Texts/Missing"), 2);
    pool->DebugResourcePool();
    // Lists the paths held; the missing one is not among them.
    EXPECT_EQ(log.Count(LogKind::Info, "[\"Texts/A\",\"Texts/B\"]"), 1);
    pool->RemoveResource("Texts/A");
    auto again = pool->LoadResource("Texts/A");
    // Removal drops the pool's entry, so the next load builds a new object.
    EXPECT_NE(again, a);
    // The expansion-file wait of its first frame ends once the flag is up.
    ObbManager::ObbLoaded(false);
    Frame(2);
    // The flag is down, so the pool's waiting task is still running after two frames.
    EXPECT_EQ(pool->RunningTaskCount(), 1u);
    pool->StartTask(ObbManager::DownloadOBB());
    // Starting the download doesn't raise the flag at once; that happens within the next two
    // frames, and then both tasks end.
    EXPECT_FALSE(ObbManager::ObbLoaded());
    Frame(2);
    EXPECT_TRUE(ObbManager::ObbLoaded());
    EXPECT_EQ(pool->RunningTaskCount(), 0u);
}

TEST_F(ContentFixture, UIPoolKeepsOneIdleInstancePerKey) {
    WriteTemplate("UIs/Toast", "toast", {});
    SceneObject* host = world->CreateObject("UIPool");
    host->AddComponent<UIPoolManager>();
    // The key is short: the pool puts UIs/ in front of it to find the template, and logs that
    // path.
    SceneObject* toast = UIPoolManager::Get("Toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->transform()->parent(), host->transform());
    EXPECT_EQ(log.Count(LogKind::Info, "UIs/Toast"), 1);

    SceneObject* page = world->CreateObject("page");
    // Moved under another parent so that the return to the host can be seen.
    toast->transform()->SetParent(page->transform());
    UIPoolManager::GiveBack("Toast", toast);
    EXPECT_FALSE(toast->activeSelf());  // its parent was active
    EXPECT_EQ(toast->transform()->parent(), host->transform());
    EXPECT_EQ(UIPoolManager::Get("Toast"), toast);

    EXPECT_EQ(UIPoolManager::Get("Nope"), nullptr);
    EXPECT_EQ(log.Count(LogKind::Error, "加载Nope对应的UI失败"), 1);
}

TEST_F(ContentFixture, ObjectRecyclerHandsOutFreeSlots) {
    WriteTemplate("Prefab/Slot", "slot", {});
    ObjectRecycler recycler(engine::Resources::Load<engine::Template>("Prefab/Slot"), 2);
    SceneObject* first = recycler.nextFree();
    SceneObject* second = recycler.nextFree();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Slots come out inactive; the taker has to switch them on.
    EXPECT_FALSE(first->activeSelf());
    // The recycler never grows past its two slots and answers null when both are out.
    EXPECT_EQ(recycler.nextFree(), nullptr);
    recycler.freeObject(world->CreateObject("stranger"));  // ignored
    EXPECT_EQ(recycler.nextFree(), nullptr);
    first->SetActive(true);
    recycler.freeObject(first);
    EXPECT_FALSE(first->activeSelf());
    // The second slot is still out, so the freed one is the only possible answer.
    EXPECT_EQ(recycler.nextFree(), first);
}

}  // namespace
