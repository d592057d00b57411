#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/resources/Template.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/core/script/ScriptValues.h"
#include "game/core/singletons/ComponentSingleton.h"

// The capture flags of both sides and the two frontiers they give: the player may deploy up to
// the x of the right-most player flag, the enemy from the x of the left-most enemy flag. Flags are
// only ever added; hidden ones still count.
class BattlefieldFlagMgr : public ComponentSingleton<BattlefieldFlagMgr> {
    SK_COMPONENT(BattlefieldFlagMgr, ComponentSingleton<BattlefieldFlagMgr>)
    SKIRMISH_PATCHABLE_CLASS(BattlefieldFlagMgr);

public:
    static inline const std::string FlagTall_W = "Prefab/Etc/FlagTall_W";
    static inline const std::string FlagTall_D = "Prefab/Etc/FlagTall_D";
    static inline const std::string FlagShort_W = "Prefab/Etc/FlagShort_W";
    static inline const std::string FlagShort_D = "Prefab/Etc/FlagShort_D";

    static BattlefieldFlagMgr* Inst() { return inst(); }

    float playerFlagPosX = 0;
    float enemyFlagPosX = 0;
    std::vector<engine::Ref<engine::SceneObject>> playerFlags;
    std::vector<engine::Ref<engine::SceneObject>> enemyFlags;

    // The opening flags two cells either side of the middle between the teams.
    void CreateTeamFlag();
    // A short flag of the other side where a secondary tower fell.
    void RefreshFlagOnC4Destroy(engine::Vector3 position, bool ifA);
    bool IsValidFlagArea(engine::Vector3 position, bool isPlayerFlag, float& warnBoundaryX);
    float GetFlagPosX(bool ifA);
    // Null (logged) when the template is missing or carries no flag.
    engine::SceneObject* CreateFlag(const std::string& templatePath, float x, bool isPlayer);
    void RefreshFlagPosX();
    void SwitchFlagState();

    void Release() override {}

private:
    std::shared_ptr<const engine::Template> GetTemplate(const std::string& path);
    std::map<std::string, std::shared_ptr<const engine::Template>> templateCache;
};

// The component on each flag's root: places the flag on the ground and keeps its grid cells in
// step with its visibility once placed.
class BattlefieldFlag : public engine::Behaviour {
    SK_COMPONENT(BattlefieldFlag, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(BattlefieldFlag);

public:
    engine::Vector3 offset{0, 0, 0};
    bool isInited = false;
    bool isPlayer = false;

    void InitFlag(bool player, float x);
    engine::Vector3 GetTerrainPos(float x);
    void AddToGrid();
    void RemoveFromGrid();

    void OnEnable() override;
    void OnDisable() override;
};

template <>
struct engine::ScriptValue<BattlefieldFlagMgr*> : engine::ComponentScriptValue<BattlefieldFlagMgr> {};
template <>
struct engine::ScriptValue<BattlefieldFlag*> : engine::ComponentScriptValue<BattlefieldFlag> {};
