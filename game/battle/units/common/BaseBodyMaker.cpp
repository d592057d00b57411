/*
 * Builds battle units from their codes. CreateFortUnit finds a place on the terrain and passes it
 * to CreateUnit, which instantiates the template, initialises its BaseBody and announces the unit.
 * Paths and offsets come from one table, copied into maps when inst() first makes the maker;
 * loaded templates are cached until Clear.
 */
#include "game/battle/units/common/BaseBodyMaker.h"

#include "engine/base/Quaternion.h"
#include "engine/base/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"

// Fills the tables before handing the maker over, so inst() does not return one with empty maps.
struct BaseBodyMakerSlot {
    static std::unique_ptr<BaseBodyMaker> Make() {
        std::unique_ptr<BaseBodyMaker> m(new BaseBodyMaker());
        m->InitData();
        return m;
    }
};

namespace {
engine::PerWorld<std::unique_ptr<BaseBodyMaker>> instance;

// A row without offsets supplies a path only. Looking up its offsets then gives the defaults: the
// standard bar height and a zero born offset.
struct CodeRow {
    const char* code;
    const char* path;
    bool hasOffsets;
    engine::Vector3 hpBar;
    engine::Vector3 born;
};

// In the order the entries are added.
const CodeRow kCodes[] = {
    {"E1", "Prefab/Units/E1", true, {0, 100, 0}, {0, 65, 0}},
    {"E2", "Prefab/Units/E2", true, {0, 100, 0}, {0, 65, 0}},
    {"E3", "Prefab/Units/E3", true, {0, 100, 0}, {0, 65, 0}},
    {"J1", "Prefab/Units/J1", true, {0, 100, 0}, {0, 65, 0}},
    {"J2", "Prefab/Units/J2", true, {0, 100, 0}, {0, 65, 0}},
    {"J3", "Prefab/Units/J3", true, {0, 100, 0}, {0, 65, 0}},
    {"J4", "Prefab/Units/J4", true, {0, 100, 0}, {0, 100, 0}},
    {"T1", "Prefab/Units/T1", true, {0, 100, 0}, {0, 90, 0}},
    {"T2", "Prefab/Units/T2", true, {0, 100, 0}, {0, 85, 0}},
    {"T3", "Prefab/Units/T3", true, {0, 100, 0}, {0, 90, 0}},
    {"T4", "Prefab/Units/T4", true, {0, 100, 0}, {0, 100, 0}},
    {"T5", "Prefab/Units/T5", true, {0, 100, 0}, {0, 85, 0}},
    {"T6", "Prefab/Units/T6", true, {0, 100, 0}, {0, 70, 0}},
    {"F1", "Prefab/Units/F1", true, {0, 100, 0}, {0, 100, 0}},
    {"F2", "Prefab/Units/F2", true, {0, 100, 0}, {0, 100, 0}},
    {"F3", "Prefab/Units/F3", true, {0, 100, 0}, {0, 100, 0}},
    {"F4", "Prefab/Units/S1", false, {}, {}},
    {"F5", "Prefab/Units/S2", false, {}, {}},
    {"S1", "Prefab/Units/S1", true, {0, 200, 0}, {0, 100, 0}},
    {"S2", "Prefab/Units/S2", true, {0, 200, 0}, {0, 100, 0}},
    {"C0", "Prefab/Units/C0", true, {0, 150, 0}, {0, 240, 4.85f}},
    {"C02", "Prefab/Units/C02", false, {}, {}},
    {"C1", "Prefab/Units/C1", true, {0, 150, 0}, {0, 0, 4.85f}},
    {"C2", "Prefab/Units/C2", true, {0, 110, 0}, {0, 50, 4.85f}},
    {"C3", "Prefab/Units/C3", true, {0, 120, 0}, {0, 40, 4.85f}},
    {"C4", "Prefab/Units/C4", true, {0, 90, 0}, {0, 200, 4.85f}},
};

// Used for a code with no entry in HP_OFFSET, such as C02 or F4.
const engine::Vector3 kDefaultHpBarOffset{0, 100, 0};

bool StartsWith(const std::string& s, char c) {
    return !s.empty() && s[0] == c;
}
}  // namespace

BaseBodyMaker& BaseBodyMaker::inst() {
    auto& slot = instance.get();
    if (!slot) slot = BaseBodyMakerSlot::Make();
    return *slot;
}

void BaseBodyMaker::InitData() {
    Init_NameToLoadPath();
    Init_HpOffset();
    Init_bornOffset();
}

void BaseBodyMaker::Init_NameToLoadPath() {
    for (const CodeRow& r : kCodes) nameToLoadPath[r.code] = r.path;
}

void BaseBodyMaker::Init_HpOffset() {
    for (const CodeRow& r : kCodes)
        if (r.hasOffsets) HP_OFFSET[r.code] = r.hpBar;
}

void BaseBodyMaker::Init_bornOffset() {
    for (const CodeRow& r : kCodes)
        if (r.hasOffsets) bornOffset[r.code] = r.born;
}

// Returns null, without a broadcast, when the template is missing or carries no unit.
engine::SceneObject* BaseBodyMaker::CreateUnit(const std::string& _name, const std::string& _initTag,
                                               int _level, int _direction, engine::Vector3 _initPos) {
    SKIRMISH_PATCHABLE(BaseBodyMaker, CreateUnit, _name, _initTag, _level, _direction, _initPos);
    // The enemy's main tower has a template of its own. Only the template changes: CreateFortUnit
    // has already placed the tower by the offset of C0, whereas C02 has none and would lose the
    // 240 units of height.
    const std::string templateCode = (_name == "C0" && _direction == -1) ? "C02" : _name;
    engine::SceneObject* obj = InstantiateUnit(templateCode, _initPos);
    if (!obj) return nullptr;
    BaseBody* body = obj->GetComponent<BaseBody>();
    if (!body) {
        MyDebug::Debug::LogError("BaseBodyMaker: the template of " + templateCode + " carries no unit");
        // The instance is already in the scene and would stay there without this.
        engine::World::Destroy(obj);
        return nullptr;
    }
    body->Init(_level, _direction, _initTag);
    // Sent after Init, so listeners receive an initialised unit.
    Messenger<BaseBody*>::Broadcast(BattleEvents::CreateUnit, body);
    return obj;
}

engine::SceneObject* BaseBodyMaker::CreateFortUnit(const std::string& _name, const std::string& _initTag,
                                                   int _level, int _direction, float positionX) {
    SKIRMISH_PATCHABLE(BaseBodyMaker, CreateFortUnit, _name, _initTag, _level, _direction, positionX);
    return CreateUnit(_name, _initTag, _level, _direction, GetBornPosition(_name, positionX, _direction));
}

engine::SceneObject* BaseBodyMaker::InstantiateUnit(const std::string& unitCode, engine::Vector3 initPos) {
    SKIRMISH_PATCHABLE(BaseBodyMaker, InstantiateUnit, unitCode, initPos);
    std::shared_ptr<const engine::Template> prefab = GetTemplate(unitCode);
    if (!prefab) return nullptr;
    // Replaces the caller's z for units other than forts. The range ends at 4.8, below the 4.85
    // that forts get from their born offset, so these units keep a smaller z than the forts.
    if (!StartsWith(unitCode, 'C')) initPos.z = engine::Random::Range(-5.0f, 4.8f);
    // Codes in E and J come from the pool, so their Init may meet an object that has been used
    // before and must reset what it relies on; the rest are new instances.
    if (StartsWith(unitCode, 'E') || StartsWith(unitCode, 'J'))
        return ObjectPoolManager::createPooled(prefab, initPos, engine::Quaternion::Identity());
    return engine::Instantiate(*prefab, initPos, engine::Quaternion::Identity());
}

std::shared_ptr<const engine::Template> BaseBodyMaker::GetTemplate(const std::string& unitCode) {
    // No patch slot: templates have no script form.
    auto path = nameToLoadPath.find(unitCode);
    if (path == nameToLoadPath.end()) {
        MyDebug::Debug::LogError("BaseBodyMaker: no template path for unit code \"" + unitCode + "\"");
        return nullptr;
    }
    // Keyed by path, not code, so F4 and S1 share one loaded template.
    auto cached = templateCacheDic.find(path->second);
    if (cached == templateCacheDic.end())
        cached =
            templateCacheDic.emplace(path->second, engine::Resources::Load<engine::Template>(path->second))
                .first;
    // A failed load stays in the cache as null: it is not tried again before Clear, but each
    // request logs the error.
    if (!cached->second) MyDebug::Debug::LogError("BaseBodyMaker: no unit template at " + path->second);
    return cached->second;
}

// Adds the configured offset to the ground point. C4 over ground at (500, 20) is born at (500,
// 220, 4.85).
engine::Vector3 BaseBodyMaker::GetBornPosition(const std::string& unitCode, float posX, int dir) {
    SKIRMISH_PATCHABLE(BaseBodyMaker, GetBornPosition, unitCode, posX, dir);
    const engine::Vector3 ground = GetTerrainSurface(posX);
    const engine::Vector3 offset = GetCfgBornOffset(unitCode);
    return {ground.x + offset.x, ground.y + offset.y, ground.z + offset.z};
}

engine::Vector3 BaseBodyMaker::GetCfgBornOffset(const std::string& unitCode) const {
    SKIRMISH_PATCHABLE(BaseBodyMaker, GetCfgBornOffset, unitCode);
    auto it = bornOffset.find(unitCode);
    // A code without an entry is born right on the ground point.
    return it == bornOffset.end() ? engine::Vector3{} : it->second;
}

engine::Vector3 BaseBodyMaker::GetUnitBornOffset(const std::string& unitCode, int dir) const {
    SKIRMISH_PATCHABLE(BaseBodyMaker, GetUnitBornOffset, unitCode, dir);
    engine::Vector3 offset = GetCfgBornOffset(unitCode);
    // A dir of -1 mirrors the offset to the other side. The table's rows all have x 0, so this
    // shows only once a row gets a sideways offset.
    offset.x *= static_cast<float>(dir);
    return offset;
}

engine::Vector3 BaseBodyMaker::GetHpBarOffset(const std::string& unitCode) const {
    SKIRMISH_PATCHABLE(BaseBodyMaker, GetHpBarOffset, unitCode);
    auto it = HP_OFFSET.find(unitCode);
    return it == HP_OFFSET.end() ? kDefaultHpBarOffset : it->second;
}

// Casts a ray straight down that meets only the terrain layer. Where there is no ground it returns
// the ray's start height and reports nothing, so a unit placed there begins high up. The z is 0 in
// both cases, leaving depth to the born offset.
engine::Vector3 BaseBodyMaker::GetTerrainSurface(float posX) {
    SKIRMISH_PATCHABLE(BaseBodyMaker, GetTerrainSurface, posX);
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(
        {posX, TerrainRayStartY}, {0, -1}, TerrainRayLength, LayerMgr::Inst().LayerMaks_Terrain());
    if (hit.collider) return {hit.point.x, hit.point.y, 0};
    return {posX, TerrainRayStartY, 0};
}

void BaseBodyMaker::Clear() {
    SKIRMISH_PATCHABLE(BaseBodyMaker, Clear);
    // Only the templates are dropped and load again on demand. The path and offset maps must stay,
    // since InitData runs just once per maker.
    templateCacheDic.clear();
}
