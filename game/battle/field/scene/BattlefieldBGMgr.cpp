/*
 * Scrolls the layered battlefield background as the camera moves. BattlefieldBGFeed gets a
 * background set from AttachToCamera in Start, then passes the camera's x step and the frame time
 * to SetWorldOffset in each LateUpdate. Init must run before the first shift, since it fetches the
 * materials that the shift writes to. The FieldTraits functions at the end save, load and copy a
 * layer's settings.
 */
#include "game/battle/field/scene/BattlefieldBGMgr.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/core/base/MyDebug.h"
#include "game/data/records/LocalUserProfile.h"

SK_REGISTER(BattlefieldBGMgr) {
    t.Field("backgrounds", &BattlefieldBGMgr::backgrounds);
}
SK_REGISTER(BattlefieldBGFeed) {}

const std::map<std::string, BattlefieldBGType>& BattlefieldBGMgr::SceneBGDic() {
    static const std::map<std::string, BattlefieldBGType> dic = [] {
        std::map<std::string, BattlefieldBGType> d;
        // Scene names "1" to "10" map to the enum values 0 to 9, so "3" gives value 2.
        for (int i = 0; i < 10; ++i) d[std::to_string(i + 1)] = static_cast<BattlefieldBGType>(i);
        return d;
    }();
    return dic;
}

BattlefieldBGType BattlefieldBGMgr::GetBattlefieldBG(const std::string& scene) {
    SKIRMISH_PATCHABLE_STATIC(BattlefieldBGMgr, GetBattlefieldBG, scene);
    const auto& dic = SceneBGDic();
    auto it = dic.find(scene);
    return it == dic.end() ? BattlefieldBGType::BG_1 : it->second;
}

// The file name is the enum's JSON text, so a change to those texts also changes which template is
// loaded.
std::string BattlefieldBGMgr::TemplatePath(BattlefieldBGType type) {
    return TemplateRoot + engine::FieldTraits<BattlefieldBGType>::ToJson(type).get<std::string>();
}

void BattlefieldBGMgr::Init() {
    SKIRMISH_PATCHABLE(BattlefieldBGMgr, Init);
    for (BattlefieldBGCfg& layer : backgrounds) {
        layer.textureOffsetCache = {0, 0};
        engine::Renderer* r = layer.bgObj ? layer.bgObj->GetComponent<engine::Renderer>() : nullptr;
        // The material is borrowed from the renderer. A layer without an object or renderer gets
        // null, and SetWorldOffset then only adds up its offset.
        layer.material = r ? &r->material() : nullptr;
    }
}

void BattlefieldBGMgr::SetWorldOffset(float delateMove, float deltaTime) {
    SKIRMISH_PATCHABLE(BattlefieldBGMgr, SetWorldOffset, delateMove, deltaTime);
    for (BattlefieldBGCfg& layer : backgrounds) {
        const float w = layer.realSizeInWorld.x;
        // Offsets count in layer widths, so realSizeInWorld.x must not be zero. A camera step of
        // 96 on a layer 1920 wide with relativeSpeed 0.5 adds 0.025.
        layer.textureOffsetCache.x += layer.relativeSpeed * (delateMove / w);
        // This part depends on time alone, so the layer drifts even while the camera rests.
        if (layer.autoMoveSpeed != 0) layer.textureOffsetCache.x += layer.autoMoveSpeed * deltaTime / w;
        if (layer.material)
            layer.material->SetTextureOffset(engine::Material::kMainTex, layer.textureOffsetCache);
    }
}

// Reuses a background set found directly under the camera, else creates the scene's template
// there. Returns null without a camera or a template, or when the template has no
// BattlefieldBGMgr.
BattlefieldBGMgr* BattlefieldBGMgr::AttachToCamera(engine::Transform* camera, engine::Transform* root,
                                                   const std::string& scene) {
    if (!camera) return nullptr;
    BattlefieldBGMgr* mgr = nullptr;
    for (engine::Transform* child : camera->children())
        if ((mgr = child->gameObject()->GetComponent<BattlefieldBGMgr>())) break;
    if (!mgr) {
        const std::string path = TemplatePath(GetBattlefieldBG(scene));
        auto prefab = engine::Resources::Load<engine::Template>(path);
        if (!prefab) {
            MyDebug::Debug::LogError("BattlefieldBGMgr: no background template at " + path);
            return nullptr;
        }
        engine::SceneObject* obj = engine::Instantiate(*prefab, camera);
        obj->transform()->localPosition({0, 0, 0});
        mgr = obj->GetComponent<BattlefieldBGMgr>();
        if (!mgr) {
            MyDebug::Debug::LogError("BattlefieldBGMgr: the template " + path + " carries no background set");
            // The object is already in the scene by now and would otherwise stay under the camera
            // with nothing to drive it.
            engine::World::Destroy(obj);
            return nullptr;
        }
    }
    // Follows the placing above, where local position zero has to mean the camera's own origin.
    if (root) mgr->transform()->SetParent(root, true);
    mgr->Init();
    return mgr;
}

void BattlefieldBGFeed::Start() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Transform* camera = cam->transform();
    bgMgr = BattlefieldBGMgr::AttachToCamera(camera, camera->root(), LocalUserProfile::inst()->BattleScene);
    if (!bgMgr) return;
    // The layers span 1920 to the left of the set's origin: this puts their left edge at the view's.
    if (LocalUserProfile::inst()->GameMode != GameMode::Train) {
        engine::Transform* t = bgMgr->transform();
        engine::Vector3 p = t->position();
        // With a view 1280 wide the set moves right by 1280; from a camera at x 0 its left edge is
        // then 1280 - 1920 = -640, the view's left edge.
        p.x -= cam->viewWidth() * 0.5f - 1920;
        t->position(p);
    }
    // Makes the first step count only movement after Start, not the camera's whole distance from
    // zero.
    lastCameraX = camera->position().x;
}

void BattlefieldBGFeed::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    // A frame without a camera leaves lastCameraX alone, so the next step covers the whole gap.
    if (!bgMgr || !cam) return;
    const float x = cam->transform()->position().x;
    bgMgr->SetWorldOffset(x - lastCameraX, engine::Time::deltaTime());
    lastCameraX = x;
}

namespace engine {

// The offset cache and the material are left out, as Init sets both again.
Json FieldTraits<BattlefieldBGCfg>::ToJson(const BattlefieldBGCfg& v) {
    return Json{{"bgObj", FieldTraits<Ref<SceneObject>>::ToJson(v.bgObj)},
                {"relativeSpeed", v.relativeSpeed},
                {"realSizeInWorld", FieldTraits<Vector2>::ToJson(v.realSizeInWorld)},
                {"autoMoveSpeed", v.autoMoveSpeed}};
}

void FieldTraits<BattlefieldBGCfg>::FromJson(BattlefieldBGCfg& v, const Json& j, FieldContext* ctx) {
    if (!j.is_object()) throw FieldError("expected an object");
    // Works on a copy, so a bad key or value leaves v unchanged. Settings missing from the JSON
    // keep their present values.
    BattlefieldBGCfg out = v;
    for (const auto& [key, value] : j.items()) {
        try {
            if (key == "bgObj")
                FieldTraits<Ref<SceneObject>>::FromJson(out.bgObj, value, ctx);
            else if (key == "relativeSpeed")
                FieldTraits<float>::FromJson(out.relativeSpeed, value, ctx);
            else if (key == "realSizeInWorld")
                FieldTraits<Vector2>::FromJson(out.realSizeInWorld, value, ctx);
            else if (key == "autoMoveSpeed")
                FieldTraits<float>::FromJson(out.autoMoveSpeed, value, ctx);
            else
                throw FieldError("no field \"" + key + "\"");
        } catch (const std::exception& ex) {
            // Adds the key to the error, so the message can tell which setting failed; the
            // unknown-key error passes through here too.
            throw FieldError::Below("/" + key, ex);
        }
    }
    v = std::move(out);
}

void FieldTraits<BattlefieldBGCfg>::Copy(BattlefieldBGCfg& to, const BattlefieldBGCfg& from,
                                         FieldContext* ctx) {
    to = from;
    // The assignment also copied the source's material pointer, which belongs to another layer's
    // renderer; Init looks up the right one.
    to.material = nullptr;
    // Copied again because the plain assignment can't pass ctx along.
    FieldTraits<Ref<SceneObject>>::Copy(to.bgObj, from.bgObj, ctx);
}

}  // namespace engine
