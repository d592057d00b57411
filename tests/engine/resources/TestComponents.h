#pragma once
#include <string>
#include <vector>

#include "engine/resources/Fields.h"
#include "engine/scene/Component.h"

namespace restest {

enum class Team { A, B, Neutral = 7 };

// Lifecycle calls of the test components, in the order they happened.
std::vector<std::string>& Journal();

class Marker : public engine::Component {
    SK_COMPONENT(Marker, engine::Component)
public:
    int id = 0;
};

// One field of every kind; Awake writes down what the fields held by then.
class Gun : public engine::Behaviour {
    SK_COMPONENT(Gun, engine::Behaviour)
public:
    float speed = 1.5f;
    int ammo = 10;
    bool automatic = false;
    std::string label = "gun";
    engine::Vector2 offset{};
    engine::Vector3 aim{};
    engine::Quaternion turn = engine::Quaternion::Identity();
    engine::Color tint = engine::Color::White();
    Team team = Team::A;
    std::vector<int> bursts;
    engine::AnimationCurve recoil;
    engine::Ref<engine::SceneObject> barrel;
    engine::Ref<engine::Transform> firePos;
    engine::Ref<Marker> marker;
    engine::TemplateRef bullet;
    std::vector<engine::Ref<engine::Transform>> points;

    void Awake() override;
    void OnEnable() override;
};

}  // namespace restest

template <>
struct engine::EnumNames<restest::Team> {
    static constexpr std::pair<restest::Team, const char*> values[] = {
        {restest::Team::A, "A"}, {restest::Team::B, "B"}, {restest::Team::Neutral, "Neutral"}};
};
