#pragma once
#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"

namespace engine {
class Camera;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace Hud {

// One of the player's soldiers who stand and talk at the training's opening: scenery, not a battle
// unit (never registered, never fights). The leader closes the last speech bubble, spots danger,
// sends everyone into the fight pose and calls the enemy's air strike on himself; the training
// controller kills them as the strike hits. Patchable.
class TrainSolider : public engine::Behaviour {
    SK_COMPONENT(TrainSolider, engine::Behaviour)
public:
    SKIRMISH_PATCHABLE_CLASS_NAMED(TrainSolider, "TrainSolider");

    static constexpr const char* MSG_EnterFightStatus = "MSG_EnterFightStatus";
    static constexpr const char* LeaderSuffix = "Train_E1_2";
    static constexpr const char* PopupSound = "Train_PopupDialog";

    engine::SpriteRef fightAction;
    engine::Ref<engine::Transform> bubblePos;
    engine::Ref<engine::SpriteRenderer> dangerBubble;
    engine::Ref<engine::SpriteRenderer> selfSprite;

    // Handles, so a soldier or camera of an earlier scene reads as gone.
    static TrainSolider* Leader() { return leader_->get(); }
    static engine::Camera* mainCamera() { return mainCamera_->get(); }

    const std::string& content() const { return content_; }
    void content(const std::string& line) { content_ = line; }

    void Talk(float delay);
    void CloseTalk();
    void FindDanger();
    void Die();
    void OnEnterFightStatus();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Init();

    std::string content_;
    static inline engine::PerWorld<engine::Ref<TrainSolider>> leader_;
    static inline engine::PerWorld<engine::Ref<engine::Camera>> mainCamera_;
};

}  // namespace Hud
