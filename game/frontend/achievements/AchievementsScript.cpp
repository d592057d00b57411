/*
 * Gives the Lua host one function, achievements.State, which returns a JSON snapshot. The badge
 * count and received map come from the manager. The "page" and "pop" keys are added when those
 * pages are active, so a script can tell a closed page from one with no rows.
 */
#include "game/frontend/achievements/AchievementsScript.h"

#include "engine/scene/SceneObject.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/Json.h"
#include "game/data/seams/AchievementManager.h"
#include "game/frontend/achievements/AchievementPages.h"
#include "game/ui/pages/PageController.h"

namespace {
template <typename Page>
Page* Shown(const char* name) {
    // Exist is asked first, so a call made before there is a controller yields null instead of
    // going through inst().
    if (!Pages::PageController::Exist()) return nullptr;
    engine::SceneObject* o = Pages::PageController::inst()->GetActivePage(name);
    // Null also covers an active page object that carries no component of the asked type.
    return o ? o->GetComponent<Page>() : nullptr;
}
}  // namespace

void AchievementsScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("achievements.State", [] {
        const AchievementManager& m = AchievementManager::inst();
        Json received = Json::object();
        for (const auto& [id, r] : m.Achievements()) received[id] = r;
        Json state{{"badge", m.AchievementBadge()}, {"received", received}};
        if (AchievePage* page = Shown<AchievePage>(AchievePage::Name)) {
            Json rows = Json::array();
            for (int i = 0; i < page->model.Table().Count(); ++i) {
                const AchievementModelItem& r = *page->model.Table().GetItem(i);
                // Rows keep the table's order, so a script can find a kind by position as well as
                // by id.
                rows.push_back({{"id", r.AchievementId},
                                {"stars", r.StartNum()},
                                {"text", r.ProgressText()},
                                {"canReceive", r.CanReceiveReward()}});
            }
            state["page"] = rows;
        }
        if (AchievementPopPage* pop = Shown<AchievementPopPage>(AchievementPopPage::Name))
            state["pop"] = {{"id", pop->currentId}, {"stars", pop->index}, {"name", pop->AchievementName()}};
        return state;
    });
}
