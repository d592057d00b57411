#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/base/Vector3.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/script/Patch.h"

// The battle's unit factory: instances a code's template (soldiers from the object pool), gives it
// a depth, runs its Init and announces it with "MSG_CreateUnit". Also owns the code tables that
// place units: template paths, health-bar offsets and born offsets. One per run.
class BaseBodyMaker {
    SKIRMISH_PATCHABLE_CLASS(BaseBodyMaker);

public:
    static constexpr float TerrainRayStartY = 540;
    static constexpr float TerrainRayLength = 1080;

    static BaseBodyMaker& inst();

    // Null, with an error logged, for a code without a template path or whose template is missing.
    engine::SceneObject* CreateUnit(const std::string& _name, const std::string& _initTag, int _level,
                                    int _direction, engine::Vector3 _initPos);
    engine::SceneObject* CreateFortUnit(const std::string& _name, const std::string& _initTag, int _level,
                                        int _direction, float positionX);
    // Instances without initialising; null as CreateUnit.
    engine::SceneObject* InstantiateUnit(const std::string& unitCode, engine::Vector3 initPos);
    // Loaded once per path (a failed load is kept as null until Clear).
    std::shared_ptr<const engine::Template> GetTemplate(const std::string& unitCode);
    engine::Vector3 GetBornPosition(const std::string& unitCode, float posX, int dir);
    engine::Vector3 GetCfgBornOffset(const std::string& unitCode) const;
    engine::Vector3 GetUnitBornOffset(const std::string& unitCode, int dir) const;
    engine::Vector3 GetHpBarOffset(const std::string& unitCode) const;
    // The ground point under x, or (x, 540, 0) without terrain there.
    engine::Vector3 GetTerrainSurface(float posX);
    void Clear();

    const std::map<std::string, std::string>& NameToLoadPath() const { return nameToLoadPath; }

private:
    friend struct BaseBodyMakerSlot;
    BaseBodyMaker() = default;
    void InitData();
    void Init_NameToLoadPath();
    void Init_HpOffset();
    void Init_bornOffset();

    std::map<std::string, std::string> nameToLoadPath;
    std::map<std::string, std::shared_ptr<const engine::Template>> templateCacheDic;
    std::map<std::string, engine::Vector3> bornOffset;
    std::map<std::string, engine::Vector3> HP_OFFSET;
};
