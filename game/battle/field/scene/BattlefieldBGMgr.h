#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/resources/EnumNames.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/core/script/ScriptValues.h"

namespace engine {
class Material;
class Transform;
}  // namespace engine

// The background sets; a value's name ends its template path.
enum class BattlefieldBGType { BG_1 = 0, BG_2, BG_3, BG_4, BG_5, BG_6, BG_7, BG_8, BG_9, BG_10 };

// One parallax layer of a set.
struct BattlefieldBGCfg {
    engine::Ref<engine::SceneObject> bgObj;
    // Layer widths of texture travel per layer width of camera travel: 0 stays on screen, 1 keeps
    // pace with the field.
    float relativeSpeed = 0;
    engine::Vector2 realSizeInWorld{1920, 310};
    // World units a second of drift; 0 for none.
    float autoMoveSpeed = 0;
    // Run-time state, never read from a template.
    engine::Vector2 textureOffsetCache{0, 0};
    engine::Material* material = nullptr;
};

// The root of a background set: its layers, scrolled by the camera's movement and their own drift.
class BattlefieldBGMgr : public engine::Behaviour {
    SK_COMPONENT(BattlefieldBGMgr, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(BattlefieldBGMgr);

public:
    static inline const std::string TemplateRoot = "Prefab/BattlefieldBG/";

    std::vector<BattlefieldBGCfg> backgrounds;

    static const std::map<std::string, BattlefieldBGType>& SceneBGDic();
    // BG_1 for a scene name the map does not know.
    static BattlefieldBGType GetBattlefieldBG(const std::string& scene);
    static std::string TemplatePath(BattlefieldBGType type);

    // Every layer back to offset zero, with its own material.
    void Init();
    // delateMove: the camera's x movement since the last frame; deltaTime: the frame's step.
    void SetWorldOffset(float delateMove, float deltaTime);

    // The camera's side of the set: the one among the camera's children, else the scene's set
    // instanced under the camera; either way moved under `root` (so shakes leave it) and Init.
    // Null, logged, when the template is missing or carries no set.
    static BattlefieldBGMgr* AttachToCamera(engine::Transform* camera, engine::Transform* root,
                                            const std::string& scene);
};

// Until the battle camera's controller is in the scene, the background follows the main camera:
// on the first frame it attaches the set of the chosen battle scene, then feeds it the main
// camera's x movement after every frame's updates. The controller takes this over; a scene whose
// camera carries it leaves this component out.
class BattlefieldBGFeed : public engine::Behaviour {
    SK_COMPONENT(BattlefieldBGFeed, engine::Behaviour)
public:
    engine::Ref<BattlefieldBGMgr> bgMgr;

    void Start() override;
    void LateUpdate() override;

private:
    float lastCameraX = 0;
};

namespace engine {

template <>
struct EnumNames<BattlefieldBGType> {
    using T = BattlefieldBGType;
    static constexpr std::pair<T, const char*> values[] = {
        {T::BG_1, "BG_1"}, {T::BG_2, "BG_2"}, {T::BG_3, "BG_3"}, {T::BG_4, "BG_4"}, {T::BG_5, "BG_5"},
        {T::BG_6, "BG_6"}, {T::BG_7, "BG_7"}, {T::BG_8, "BG_8"}, {T::BG_9, "BG_9"}, {T::BG_10, "BG_10"}};
};

// {"bgObj": ref, "relativeSpeed": .., "realSizeInWorld": [w, h], "autoMoveSpeed": ..}: keys left out
// keep the defaults; the run-time state is not written.
template <>
struct FieldTraits<BattlefieldBGCfg> {
    static const char* Kind() { return "BattlefieldBGCfg"; }
    static Json ToJson(const BattlefieldBGCfg& v);
    static void FromJson(BattlefieldBGCfg& v, const Json& j, FieldContext* ctx);
    static void Copy(BattlefieldBGCfg& to, const BattlefieldBGCfg& from, FieldContext* ctx);
};

template <>
struct ScriptValue<BattlefieldBGMgr*> : ComponentScriptValue<BattlefieldBGMgr> {};

}  // namespace engine
