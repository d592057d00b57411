/*
 * Holds small test components, driven by engine hooks and key presses, and KV::Calc, whose methods
 * scripts can patch. KV_TestHotfix owns a Calc and listens to the events that Calc broadcasts, so
 * one key press exercises both sending and receiving. MeshTest turns point lists into geometry,
 * and the rest try out movement, tweens, tasks and repeated calls. MeshTest and ItemsInfoControl
 * each publish their latest instance in a slot per World, filled in Awake and emptied in
 * OnDestroy.
 */
#include "game/frontend/debug/DebugBehaviours.h"

#include "engine/base/Mathf.h"
#include "engine/gui/UIControls.h"
#include "engine/input/Input.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/core/base/Callback.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/layers/LayerMgr.h"
#include "game/data/script/LuaScriptMgr.h"

namespace {
constexpr EventName<std::string> TestMsg{"TestMsg"};
constexpr EventName<std::string, int> TestMsg2{"TestMsg2"};

engine::PerWorld<engine::Ref<MeshTest>> meshTest;
engine::PerWorld<engine::Ref<ItemsInfoControl>> itemsInfo;
}  // namespace

SK_REGISTER(KV_TestHotfix) {}
SK_REGISTER(MeshTest) {
    t.Field("baseY", &MeshTest::baseY);
}
SK_REGISTER(Box) {
    t.Field("currentColor", &Box::currentColor).Field("ifGradient", &Box::ifGradient);
}
SK_REGISTER(BuildTest) {}
SK_REGISTER(JustMove) {
    // The field is registered as "__direction", not under the member's name, so data that sets it
    // must use that spelling.
    t.Field("__direction", &JustMove::direction_);
}
SK_REGISTER(Mov) {}
SK_REGISTER(MyTest) {}
SK_REGISTER(NewUITest) {}
SK_REGISTER(TestAround) {}
SK_REGISTER(TestControlAnim) {
    t.Field("subIdx", &TestControlAnim::subIdx).Field("animIdx", &TestControlAnim::animIdx);
}
SK_REGISTER(TestMove) {}
SK_REGISTER(DetectLeak) {
    // InvokeRepeating in Start asks for this method by the same text, so the two strings must
    // change together.
    t.Message("MaterialDetect", &DetectLeak::MaterialDetect);
}
SK_REGISTER(ItemsInfoControl) {
    t.Field("curSkillName", &ItemsInfoControl::curSkillName);
}
SK_REGISTER(QualityManager) {}
SK_REGISTER(ItemsBtnsControl) {}
SK_REGISTER(SomeText) {}
SK_REGISTER(DebugHotKey) {}
SK_REGISTER(DrawAxis) {}
SK_REGISTER(E3Test) {}
SK_REGISTER(TestGUI) {}
SK_REGISTER(DrawPos) {
    t.Field("nameLabelDis", &DrawPos::nameLabelDis);
}
SK_REGISTER(EditInIsolation) {}

// ---- KV.Calc, KV_TestHotfix ----

namespace KV {

int Calc::Add(int a, int b) {
    // Stands ahead of the body so that a script patch can take the call over; each patchable
    // method needs its own line with its own arguments.
    SKIRMISH_PATCHABLE(Calc, Add, a, b);
    return a + b;
}

void Calc::BroadcastMessage() {
    SKIRMISH_PATCHABLE(Calc, BroadcastMessage);
    Messenger<std::string>::Broadcast(TestMsg, "Hello");
    MyDebug::Debug::Log("Messenger<string>");
}

void Calc::BroadcastMessage2() {
    SKIRMISH_PATCHABLE(Calc, BroadcastMessage2);
    Messenger<std::string, int>::Broadcast(TestMsg2, "Hello", 20);
    MyDebug::Debug::Log("Messenger<string, int>");
}

}  // namespace KV

void KV_TestHotfix::Awake() {
    Messenger<std::string>::AddListener(TestMsg, Callback<std::string>(this, &KV_TestHotfix::OnMsg));
    Messenger<std::string, int>::AddListener(TestMsg2,
                                             Callback<std::string, int>(this, &KV_TestHotfix::OnMsg2));
}

void KV_TestHotfix::OnDestroy() {
    // The callback is built anew here, so it must name the same object and method as in Awake to
    // match the listener added there.
    Messenger<std::string>::RemoveListener(TestMsg, Callback<std::string>(this, &KV_TestHotfix::OnMsg));
    Messenger<std::string, int>::RemoveListener(TestMsg2,
                                                Callback<std::string, int>(this, &KV_TestHotfix::OnMsg2));
}

void KV_TestHotfix::OnMsg(std::string msg) {
    MyDebug::Debug::Log("new Msg :" + msg);
}

void KV_TestHotfix::OnMsg2(std::string msg, int iMsg) {
    MyDebug::Debug::Log("msg:" + msg + "  iMsg:" + std::to_string(iMsg));
}

void KV_TestHotfix::Update() {
    using engine::Input;
    using engine::KeyCode;
    // Logs 11 while Add runs its own body, so another number shows that a patch is in force.
    if (Input::GetKeyDown(KeyCode::P)) MyDebug::Debug::Log(std::to_string(calc.Add(5, 6)));
    if (Input::GetKeyDown(KeyCode::F)) {
        MyDebug::Debug::Log("执行热更新.");
        LuaScriptMgr::ManualReload();
    }
    if (Input::GetKeyDown(KeyCode::M)) {
        calc.BroadcastMessage();
        calc.BroadcastMessage2();
    }
}

// ---- MeshTest ----

const std::vector<engine::Color>& MeshTest::campColors() {
    static const std::vector<engine::Color> colors = {{1, 0, 0, 1}, {1, 0.92f, 0.016f, 1}, {0, 1, 0, 1}};
    return colors;
}

MeshTest* MeshTest::instance() {
    return meshTest->get();
}

void MeshTest::Awake() {
    // The newest instance wins: an earlier one is destroyed as a component, and the slot is then
    // overwritten.
    if (MeshTest* earlier = meshTest->get(); earlier && earlier != this) engine::World::Destroy(earlier);
    *meshTest = this;
}

void MeshTest::Start() {
    // The engine draws no free meshes: the geometry is kept on the GUI layer for a renderer to come.
    gameObject()->layer(LayerMgr::Inst().Layer_GUI());
}

void MeshTest::OnDestroy() {
    // A replaced instance may be destroyed after its successor has taken the slot, so it clears
    // the slot only if it still holds it.
    if (meshTest->get() == this) *meshTest = nullptr;
}

void MeshTest::DrawPoints(const std::vector<engine::Vector2>& a, const std::vector<engine::Vector2>& b,
                          const std::vector<engine::Vector2>& a2, const std::vector<engine::Vector2>& b2,
                          const std::vector<engine::Vector2>& base) {
    // The lists are kept as copies beside the mesh built from them. A later change to baseY or to
    // a list shows in the mesh only after another DrawPoints.
    pointsA = a, pointsB = b, points2A = a2, points2B = b2, pointsBase = base;
    mesh_ = Build(a, b, a2, b2, base, baseY);
}

// Works from its arguments alone and appends every shape to one shared mesh. Colours run parallel
// to vertices, one each, while triangles hold vertex indices in threes. Empty lists give an empty
// mesh.
MeshTest::Mesh MeshTest::Build(const std::vector<engine::Vector2>& a, const std::vector<engine::Vector2>& b,
                               const std::vector<engine::Vector2>& a2, const std::vector<engine::Vector2>& b2,
                               const std::vector<engine::Vector2>& base, int baseY) {
    Mesh m;
    auto quad = [&m](engine::Vector2 p, float halfWidth, float halfHeight, engine::Color c) {
        // Taken before the insert, this is the index of the shape's first corner. The second quad
        // starts at 4, so its triangles are 4, 5, 6 and 4, 6, 7.
        const int first = static_cast<int>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {{p.x - halfWidth, p.y - halfHeight, 0},
                                             {p.x - halfWidth, p.y + halfHeight, 0},
                                             {p.x + halfWidth, p.y + halfHeight, 0},
                                             {p.x + halfWidth, p.y - halfHeight, 0}});
        m.triangles.insert(m.triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        m.colors.insert(m.colors.end(), 4, c);
    };
    for (const auto& p : a) quad(p, POINT_WIDTH, POINT_WIDTH, teamAcolor);
    for (const auto& p : b) quad(p, POINT_WIDTH, POINT_WIDTH, teamBcolor);
    // The sizes are half extents, so these rectangles measure 6 by 2 and the squares above 2 by 2.
    for (const auto& p : a2) quad(p, 3 * POINT_WIDTH, POINT_WIDTH, teamAcolor);
    for (const auto& p : b2) quad(p, 3 * POINT_WIDTH, POINT_WIDTH, teamBcolor);
    for (const auto& p : base) {
        const float y = static_cast<float>(baseY);
        const int first = static_cast<int>(m.vertices.size());
        // The tip sits at baseY and the foot 5 below it: x = 10 with baseY = 0 gives (10, 0), (15,
        // -5), (5, -5). The corners run clockwise, as in the quads.
        m.vertices.insert(m.vertices.end(), {{p.x, y, 0}, {p.x + 5, y - 5, 0}, {p.x - 5, y - 5, 0}});
        m.triangles.insert(m.triangles.end(), {first, first + 1, first + 2});
        // For a base, y carries the camp and not a height. A y of -1 gives index 0, red, and 1
        // gives index 2, green; an index outside the table falls back to white.
        const int camp = static_cast<int>(p.y) + 1;
        const engine::Color c = camp >= 0 && camp < 3 ? campColors()[camp] : engine::Color(1, 1, 1, 1);
        m.colors.insert(m.colors.end(), 3, c);
    }
    return m;
}

// ---- small movers and tries ----

void Box::Awake() {
    SetWhite();
}

void Box::Update() {
    // The alpha swings between 0.1 and 1.5. Doubled time covers the 1.4 up and 1.4 down in 1.4
    // seconds, so the peak comes at 0.7 seconds.
    currentColor.a = 0.1f + engine::Mathf::PingPong(engine::Time::time() * 2, 1.4f);
}

void Box::StopInTime(float time, engine::Color color) {
    // Red, green and blue stay as given, but the next Update replaces the alpha.
    currentColor = color;
    // Destroys the whole object after the delay, not just this component.
    engine::World::Destroy(gameObject(), time);
}

void BuildTest::Start() {
    BaseBodyMaker::inst().CreateUnit("E1", "", 1, -1, engine::Vector3::Zero());
    MyDebug::Debug::Log("111");
}

void JustMove::Start() {
    engine::Transform* t = transform();
    // Used as a sign, it mirrors the gun and muzzle: -1 puts the gun at x = -0.43 and 1 at x =
    // 0.43. Children that aren't found are left out.
    const float d = static_cast<float>(direction_);
    if (engine::Transform* body = t->Find("body")) body->localPosition(engine::Vector3::Zero());
    if (engine::Transform* gun = t->Find("gun")) {
        gun->localPosition({d * 0.4308624f, 7.294647f, 0});
        // The muzzle is a child of the gun, so its offset is counted from the gun and not from the
        // body.
        if (engine::Transform* fire = gun->Find("firePos")) fire->localPosition({d * 7.370132f, 0, 0});
    }
}

void JustMove::Update() {
    engine::Transform* t = transform();
    // The default direction of -1 moves it against its own right axis. Scaling by deltaTime keeps
    // the speed independent of the frame rate.
    t->position(t->position() +
                t->right() * (static_cast<float>(direction_) * 100 * engine::Time::deltaTime()));
}

void Mov::Update() {
    engine::Transform* t = transform();
    t->position(t->position() + t->right() * (200 * engine::Time::deltaTime()));
}

void MyTest::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::J)) Jump();
    if (Input::GetKeyDown(KeyCode::N)) TweenValue();
    if (Input::GetKeyDown(KeyCode::T)) RunSequence();
    if (Input::GetKeyDown(KeyCode::A)) {
        MyDebug::Debug::LogError("Show AAA val = ");
        MyDebug::Debug::LogError("   x = 6");
    }
}

void MyTest::Jump() {
    // Two hops of height 2 on the way to (0, 10, 0) within a second.
    engine::Transform* t = transform();
    const engine::Vector3 from = t->position(), to{0, 10, 0};
    // The tween's function holds a Ref and not the bare pointer, so it can notice that the
    // transform has been destroyed and do nothing.
    engine::Ref<engine::Transform> target(t);
    engine::Tweens::Value(0, 1, 1,
                          [target, from, to](float k) {
                              if (!target) return;
                              // The sine runs through a full turn and its absolute value gives two
                              // arches, with peaks at k = 0.25 and 0.75 and ground at 0, 0.5 and
                              // 1. From the origin, k = 0.25 gives y = 2.5 + 2 = 4.5.
                              const float hop = 2 * std::abs(std::sin(k * 2 * engine::Mathf::PI));
                              target->position(from + (to - from) * k + engine::Vector3{0, hop, 0});
                          })
        .SetEase(engine::Ease::Linear)
        .SetTarget(gameObject());
}

void MyTest::TweenValue() {
    // The getter supplies the starting value, 5, and the tween heads for 10 over 3 seconds. The
    // setter only logs, so no state changes.
    engine::Tweens::To(
        [] {
            MyDebug::Debug::LogError("wana get value");
            return 5.0f;
        },
        [](float v) { MyDebug::Debug::LogError("now set val " + std::to_string(v)); }, 10, 3)
        .SetEase(engine::Ease::OutCubic)
        .OnUpdate([] { MyDebug::Debug::LogWarning("yes on update !"); })
        .SetTarget(gameObject());
}

void MyTest::RunSequence() {
    MyDebug::Debug::LogError("Time :" + std::to_string(engine::Time::time()));
    engine::Sequence se = engine::Tweens::NewSequence();
    // One pass lasts 4 seconds: the first callback comes at 1 second, the other two together at 4.
    // Three passes take 12 seconds before the completion message.
    se.AppendInterval(1)
        .AppendCallback([] { MyDebug::Debug::LogError("yes a = "); })
        .AppendInterval(3)
        .AppendCallback([] { MyDebug::Debug::LogError("yes B = "); })
        .AppendCallback([] { MyDebug::Debug::LogError("yes step compleite"); });
    se.SetLoops(3).OnComplete([] { MyDebug::Debug::LogError("Now completed !"); }).SetTarget(gameObject());
    // Copies the handle, not the steps. The test below compares only whether both are active, and
    // its logs are written at once, ahead of the sequence's callbacks.
    engine::Sequence se2 = se;
    MyDebug::Debug::LogError("sequence = ");
    MyDebug::Debug::LogError("   se2 = ");
    MyDebug::Debug::LogError(se2.IsActive() == se.IsActive() ? "yes same sequence" : "no !");
    MyDebug::Debug::LogError("Time +++++ 4");
}

void MyTest::TooglePlaying() {
    // The component's presence is itself the on/off state: one call removes it, and a later call
    // adds a new one at 20 frames a second.
    if (auto* anim = GetComponent<engine::UISpriteAnimation>()) {
        engine::World::Destroy(anim);
        return;
    }
    gameObject()->AddComponent<engine::UISpriteAnimation>()->framesPerSecond = 20;
}

void NewUITest::Start() {
    StartTask(First(), "NewUITest.First");
}

engine::Task NewUITest::First() {
    MyDebug::Debug::Log("第一个协程");
    co_await engine::WaitSeconds(5.0);
    // Second runs as a task of its own; First doesn't await it and ends here.
    StartTask(Second(), "NewUITest.Second");
}

engine::Task NewUITest::Second() {
    MyDebug::Debug::Log("第二个协程");
    // The co_await also makes this function a coroutine; without it the body would have to return
    // a Task explicitly.
    co_await engine::NextFrame();
}

void TestAround::Start() {
    flipped_ = false;
}

void TestAround::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Space)) return;
    flipped_ = !flipped_;
    // Sets the whole local scale, so any other scale the object had is replaced at the first
    // press.
    transform()->localScale({flipped_ ? -1.0f : 1.0f, 1, 1});
}

void TestControlAnim::Start() {}

void TestControlAnim::Update() {
    // The engine's animator has states, not parameters: the numbers are only reported.
    if (engine::Input::GetKeyDown(engine::KeyCode::Z))
        MyDebug::Debug::Log("yes Change value " + std::to_string(subIdx) + " " + std::to_string(animIdx));
}

void TestMove::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::K))
        engine::Tweens::ShakePosition(transform(), 10, {10, 10, 10}, 10, 90, false, true);
}

void DetectLeak::Start() {
    // The first call comes after 4 seconds and the next ones 5 seconds apart, so at 4, 9, 14 and
    // so on.
    InvokeRepeating("MaterialDetect", 4, 5);
}

ItemsInfoControl* ItemsInfoControl::instance() {
    return itemsInfo->get();
}

void ItemsInfoControl::Awake() {
    *itemsInfo = this;
    // The latest instance takes the slot, but unlike MeshTest it leaves an earlier one alive.
    // Without a child named "Required" the reference stays as it was.
    if (engine::Transform* required = transform()->Find("Required")) requiredObj = required->gameObject();
}

void ItemsInfoControl::OnDestroy() {
    // An older instance must not empty a slot that a newer one has taken.
    if (itemsInfo->get() == this) *itemsInfo = nullptr;
}

void ItemsInfoControl::InitInfo() {
    // Relies on Awake having found the object; when the reference is null nothing happens.
    if (engine::SceneObject* required = requiredObj.get()) required->SetActive(false);
}
