/*
 * Spawns pooled battle pop-ups. A text or icon request first passes the horizontal camera test,
 * then gets its template by path, takes an object from the pool and starts it through Init; a
 * health bar skips the test and goes back to the caller. Templates are loaded on first use into a
 * per-world cache, which lasts as long as the helper instance stays the same.
 */
#include "game/battle/hud/effects/InGameHelperPops.h"

#include <cmath>
#include <map>

#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/battle/hud/bars/HealthControl.h"
#include "game/battle/hud/effects/PopUps.h"
#include "game/core/events/Messenger.h"
#include "game/core/pools/ObjectPoolManager.h"

namespace Hud {

namespace {

struct Cache {
    engine::Ref<::InGameHelper> owner;
    std::map<std::string, std::shared_ptr<const engine::Template>> templates;
};
engine::PerWorld<Cache> cache;

template <typename T>
T* TakePooled(const std::shared_ptr<const engine::Template>& t, engine::Vector3 pos) {
    // Without an object, or without a T on it, the result is null: the pop-ups then skip Init, and
    // the health bar call passes the null on.
    engine::SceneObject* o = ObjectPoolManager::createPooled(t, pos, {});
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

std::shared_ptr<const engine::Template> InGameHelper::TemplateOf(const std::string& path) {
    Cache& c = *cache;
    ::InGameHelper* helper = ::InGameHelper::Instance();
    // A new helper object (the old one destroyed with its scene) starts with nothing cached.
    if (c.owner.get() != helper) {
        c.templates.clear();
        c.owner = helper;
    }
    // A path is loaded once per helper: what Load returned is stored as it is and handed out
    // again.
    auto it = c.templates.find(path);
    if (it == c.templates.end())
        it = c.templates.emplace(path, engine::Resources::Load<engine::Template>(path)).first;
    return it->second;
}

bool InGameHelper::IsVisiable(engine::Vector3 pos) {
    const engine::Camera* main = engine::Camera::main();
    const float camX = main ? main->transform()->position().x : 0.0f;
    // Only x counts. With the camera at x = 100, positions from -160 to 360 pass; without a main
    // camera the range is centred on 0.
    return std::fabs(pos.x - camX) <= kVisibleHalfWidth;
}

void InGameHelper::PopGoldAddText(engine::Vector3 enemyPos, int _gold) {
    // The offset changes y alone, so it has no effect on the visibility test. The broadcast below
    // goes out even when the text is skipped.
    InternalPopPowerText("$" + std::to_string(_gold), enemyPos + engine::Vector3{0, 30, 0});
    // What the battle UI root's gold relay sends; nobody listens yet.
    Messenger<>::Broadcast("MSG_RefreshGoldInBattlefield");
}

void InGameHelper::InternalPopPowerText(int coin, engine::Vector3 pos) {
    if (!IsVisiable(pos)) return;
    if (PowerText* p = TakePooled<PowerText>(TemplateOf(PowerTextPath), pos)) p->Init(coin, pos);
}

void InGameHelper::InternalPopPowerText(const std::string& text, engine::Vector3 pos) {
    if (!IsVisiable(pos)) return;
    if (PowerText* p = TakePooled<PowerText>(TemplateOf(PowerTextPath), pos)) p->Init(text, pos);
}

void InGameHelper::InternalPopRecoverHealthIcon(engine::Vector3 pos) {
    if (!IsVisiable(pos)) return;
    if (RecoverHealthIcon* p = TakePooled<RecoverHealthIcon>(TemplateOf(RecoverHealthIconPath), pos))
        p->Init(pos);
}

HealthControl* InGameHelper::InternalCreateHealthBar(engine::Vector3 rootPos) {
    return TakePooled<HealthControl>(TemplateOf(HealthBarPath), rootPos);
}

}  // namespace Hud
