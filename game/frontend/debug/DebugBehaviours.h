#pragma once
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"

// Components for trying things out in a scene or page layout: nothing in the game creates or calls
// them; they act only through the engine's hooks and key presses.

namespace KV {

// A class for script patches to replace, one method at a time.
class Calc {
    SKIRMISH_PATCHABLE_CLASS_NAMED(Calc, "KV.Calc");

public:
    int Add(int a, int b);
    // "TestMsg" with "Hello"; logs the one-text event's type.
    void BroadcastMessage();
    // "TestMsg2" with ("Hello", 20); logs the text-and-number event's type.
    void BroadcastMessage2();
};

}  // namespace KV

// Listens to the test events; P adds, F reloads the script layer, M broadcasts both.
class KV_TestHotfix : public engine::Behaviour {
    SK_COMPONENT(KV_TestHotfix, engine::Behaviour)
public:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnMsg(std::string msg);
    void OnMsg2(std::string msg, int iMsg);

    KV::Calc calc;
};

// A debug overlay of points as coloured quads and base triangles.
class MeshTest : public engine::Behaviour {
    SK_COMPONENT(MeshTest, engine::Behaviour)
public:
    static constexpr float POINT_WIDTH = 1;
    static constexpr engine::Color teamAcolor{0, 1, 0, 1};
    static constexpr engine::Color teamBcolor{1, 0, 0, 1};
    static const std::vector<engine::Color>& campColors();  // red, yellow, green: y of -1, 0, 1

    struct Mesh {
        std::vector<engine::Vector3> vertices;
        std::vector<int> triangles;
        std::vector<engine::Color> colors;
    };
    static MeshTest* instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DrawPoints(const std::vector<engine::Vector2>& teamAPoints,
                    const std::vector<engine::Vector2>& teamBPoints,
                    const std::vector<engine::Vector2>& teamAPoints2,
                    const std::vector<engine::Vector2>& teamBPoints2,
                    const std::vector<engine::Vector2>& basePoints);
    // The geometry of the five point lists (squares, rectangles three times as wide, base triangles).
    static Mesh Build(const std::vector<engine::Vector2>& a, const std::vector<engine::Vector2>& b,
                      const std::vector<engine::Vector2>& a2, const std::vector<engine::Vector2>& b2,
                      const std::vector<engine::Vector2>& base, int baseY);

    const Mesh& mesh() const { return mesh_; }
    std::vector<engine::Vector2> pointsA, pointsB, points2A, points2B, pointsBase;
    int baseY = 0;

private:
    Mesh mesh_;
};

// A colour whose alpha breathes with game time; nothing draws it.
class Box : public engine::Behaviour {
    SK_COMPONENT(Box, engine::Behaviour)
public:
    static constexpr engine::Color yellowCol{1, 0.84313726f, 0.2f, 1};
    void Awake() override;
    void Update() override;
    void StopInTime(float time, engine::Color color);
    void SetYellow() { currentColor = yellowCol; }
    void SetWhite() { currentColor = engine::Color(1, 1, 1, 1); }

    engine::Color currentColor{1, 1, 1, 1};
    bool ifGradient = false;
};

// Makes one E1 at the origin when it starts.
class BuildTest : public engine::Behaviour {
    SK_COMPONENT(BuildTest, engine::Behaviour)
public:
    void Start() override;
};

// Lays out its body, gun and muzzle, then moves along its own x axis at 100 units a second.
class JustMove : public engine::Behaviour {
    SK_COMPONENT(JustMove, engine::Behaviour)
public:
    void Start() override;
    void Update() override;
    int direction_ = -1;
};

// Moves along its own +x axis at 200 units a second.
class Mov : public engine::Behaviour {
    SK_COMPONENT(Mov, engine::Behaviour)
public:
    void Update() override;
};

// Tween tries on keys J, N, T and A.
class MyTest : public engine::Behaviour {
    SK_COMPONENT(MyTest, engine::Behaviour)
public:
    void Update() override;
    void TooglePlaying();

private:
    void Jump();
    void TweenValue();
    void RunSequence();
};

// Two tasks, the second started five seconds into the first.
class NewUITest : public engine::Behaviour {
    SK_COMPONENT(NewUITest, engine::Behaviour)
public:
    void Start() override;

private:
    engine::Task First();
    engine::Task Second();
};

// Space turns it round about y (x scale -1, then 1, ...).
class TestAround : public engine::Behaviour {
    SK_COMPONENT(TestAround, engine::Behaviour)
public:
    void Start() override;
    void Update() override;

private:
    bool flipped_ = false;
};

// Z hands its two numbers to the animator.
class TestControlAnim : public engine::Behaviour {
    SK_COMPONENT(TestControlAnim, engine::Behaviour)
public:
    void Start() override;
    void Update() override;
    int subIdx = 0;
    int animIdx = 0;
};

// K shakes it for 10 s.
class TestMove : public engine::Behaviour {
    SK_COMPONENT(TestMove, engine::Behaviour)
public:
    void Update() override;
};

// Looks for leaks every 5 s, 4 s after it starts; the look itself is empty.
class DetectLeak : public engine::Behaviour {
    SK_COMPONENT(DetectLeak, engine::Behaviour)
public:
    void Start() override;
    void MaterialDetect() {}
};

class ItemsInfoControl : public engine::Behaviour {
    SK_COMPONENT(ItemsInfoControl, engine::Behaviour)
public:
    static ItemsInfoControl* instance();
    void Awake() override;
    void OnDestroy() override;
    void InitInfo();
    void RefreshItemsInfo() {}
    void RefreshGold() {}
    void Buy() {}

    engine::Ref<engine::SceneObject> requiredObj;
    std::string curSkillName = "I1_1";
};

// Orders nothing: every pair compares equal.
struct ItemNamesSorter {
    int Compare(const std::string&, const std::string&) const { return 0; }
};

// Components without behaviour, kept so layouts that name them load.
#define SK_EMPTY_DEBUG_COMPONENT(Name)        \
    class Name : public engine::Behaviour {   \
        SK_COMPONENT(Name, engine::Behaviour) \
    };
SK_EMPTY_DEBUG_COMPONENT(QualityManager)
SK_EMPTY_DEBUG_COMPONENT(ItemsBtnsControl)
SK_EMPTY_DEBUG_COMPONENT(SomeText)
SK_EMPTY_DEBUG_COMPONENT(DebugHotKey)
SK_EMPTY_DEBUG_COMPONENT(DrawAxis)
SK_EMPTY_DEBUG_COMPONENT(E3Test)
SK_EMPTY_DEBUG_COMPONENT(TestGUI)
#undef SK_EMPTY_DEBUG_COMPONENT

class DrawPos : public engine::Behaviour {
    SK_COMPONENT(DrawPos, engine::Behaviour)
public:
    float nameLabelDis = 120;
};

class EditInIsolation : public engine::Behaviour {
    SK_COMPONENT(EditInIsolation, engine::Behaviour)
public:
    std::vector<bool> _wasEnabled;
};
