// Templates and scenes: any bytes are read, checked and, when sound, instanced and cloned in a world
// that runs a frame; problems are reported, never crashes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Document.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/World.h"

namespace fuzz {

enum class Side { Left, Right };

// A component type of this target's own for Turret::target to refer to, beside the engine's
// SceneObject and Transform.
class Target : public engine::Component {
    SK_COMPONENT(Target, engine::Component)
public:
    int id = 0;
};

// One field of every kind.
class Turret : public engine::Behaviour {
    SK_COMPONENT(Turret, engine::Behaviour)
public:
    float speed = 1;
    int ammo = 0;
    bool automatic = false;
    std::string label;
    engine::Vector2 offset{};
    engine::Vector3 aim{};
    engine::Quaternion turn = engine::Quaternion::Identity();
    engine::Color tint = engine::Color::White();
    Side side = Side::Left;
    std::vector<int> bursts;
    std::vector<std::vector<float>> table;
    engine::AnimationCurve recoil;
    engine::Ref<engine::SceneObject> barrel;
    engine::Ref<engine::Transform> firePos;
    engine::Ref<Target> target;
    engine::TemplateRef bullet;
    std::vector<engine::Ref<engine::Transform>> points;

    // Both the curve and speed are registered fields, so the input can choose the keys and the
    // point at which they are evaluated.
    void Update() override { recoil.Evaluate(speed); }
};

SK_REGISTER(Target) {
    t.Field("id", &Target::id);
}

// Ties each member to the name the input uses for it. A field added to Turret is not reached by
// the fuzzer until it is listed here too.
SK_REGISTER(Turret) {
    t.Field("speed", &Turret::speed)
        .Field("ammo", &Turret::ammo)
        .Field("automatic", &Turret::automatic)
        .Field("label", &Turret::label)
        .Field("offset", &Turret::offset)
        .Field("aim", &Turret::aim)
        .Field("turn", &Turret::turn)
        .Field("tint", &Turret::tint)
        .Field("side", &Turret::side)
        .Field("bursts", &Turret::bursts)
        .Field("table", &Turret::table)
        .Field("recoil", &Turret::recoil)
        .Field("barrel", &Turret::barrel)
        .Field("firePos", &Turret::firePos)
        .Field("target", &Turret::target)
        .Field("bullet", &Turret::bullet)
        .Field("points", &Turret::points);
}

}  // namespace fuzz

// Pairs each Side value with its text. It stands outside namespace fuzz because a template of
// engine can't be specialized from inside an unrelated namespace.
template <>
struct engine::EnumNames<fuzz::Side> {
    static constexpr std::pair<fuzz::Side, const char*> values[] = {{fuzz::Side::Left, "Left"},
                                                                    {fuzz::Side::Right, "Right"}};
};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsole(false);
    // Template references resolve against a folder that holds nothing.
    engine::Resources::SetContentDir("/nonexistent-fuzz-content");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ContentProblem> problems;
    auto doc = Resources::ParseJson("input.json", text, problems);
    if (!doc) return 0;
    // Neither Instantiate nor Build is handed a world, so this one is made before both. It is
    // local, so the next input gets a fresh one.
    World world;
    // As a template...
    if (auto t = Template::Make("Input", "input.json", doc, problems)) {
        SceneObject* made = Instantiate(*t);
        // The second copy is taken from the live object, not from the template, and is handed that
        // same object's transform, so source and destination overlap.
        if (made) Instantiate(*made, made->transform());
    }
    // ...and as a scene.
    problems.clear();
    detail::Document scene;
    if (detail::SceneDocument("scene.json", *doc, scene, problems)) {
        detail::Check(scene, problems);
        // The list was cleared after the template pass, so complaints about the input as a
        // template do not block it here. One problem from reading or checking the scene is enough
        // to skip the build.
        if (problems.empty()) {
            World::CreationScope creation;
            detail::Build(scene, nullptr);
        }
    }
    // Steps whatever the two passes made, Turret::Update included. It also runs when both were
    // refused, on a world they added nothing to.
    world.Frame(1.0 / 30.0);
    return 0;
}
