#pragma once
#include <memory>
#include <string>

#include "engine/base/Vector3.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/battle/units/aircraft/BaseAircraft.h"

namespace engine {
class Template;
}

// The missile bomber: flies at a fixed height, hovers while it holds a target and launches a curved
// missile at it; a shot that starts and ends off screen lands its splash at once.
class BaseF2 : public BaseAircraft {
    SK_COMPONENT(BaseF2, BaseAircraft)
    SKIRMISH_PATCHABLE_CLASS(BaseF2);

public:
    static inline const std::string UNIT_CODE = "F2";
    static inline const std::string MissleTemplate = "Prefab/Missle/F2Missle";
    static constexpr float initHeight = 300;

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void StartWalk() override;
    void BuildBody() override;
    using BaseBody::StopWalk;
    void StopWalk();
    void Fire();
    static float CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir);

    engine::Ref<engine::Transform> firePosTrans;
    // The missile template, loaded at the first missile shot of any F2; a template that fails to
    // load is reported once and not asked for again.
    struct MissleRef {
        std::shared_ptr<const engine::Template> prefab;
        bool tried = false;
    };
    static inline engine::PerWorld<MissleRef> missleObj;

protected:
    BaseF2() = default;
    void Update() override;
};

// The missile bomber the template carries.
class F2_1 : public BaseF2 {
    SK_COMPONENT(F2_1, BaseF2)
};
