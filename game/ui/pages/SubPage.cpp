/*
 * Switches the parts inside a page at two levels: a page's sub-pages and a sub-page's inner pages
 * both go through SwitchPart, which finds or builds the wanted part, shows it and then hides the
 * one before. Showing a sub-page runs OnCreate the first time and OnBringIn each time, and
 * OnBringIn may go on to open the inner page the bag names. The list page marks its widgets for a
 * rebuild once it has come in or its spring has stopped.
 */
#include "game/ui/pages/SubPage.h"

#include "engine/gui/UIGrid.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIScrollView.h"
#include "engine/gui/UIWidget.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "game/core/base/MyDebug.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(SubPage) {
    t.Field("subPageName", &SubPage::subPageName);
}

SK_REGISTER(SubInnerPage) {
    t.Field("subInnerPageName", &SubInnerPage::subInnerPageName);
}

SK_REGISTER(ItemListPage) {
    t.Field("scrollView", &ItemListPage::scrollView)
        .Field("grid", &ItemListPage::grid)
        .Field("springPanel", &ItemListPage::springPanel)
        .Field("listItemContent", &ItemListPage::listItemContent);
}

namespace {

// A part made from "UIs/" + name under its host, a little off the origin as the hosts expect.
template <typename Part>
Part* CreatePart(const std::string& name, engine::SceneObject* host) {
    engine::SceneObject* o = Pages::PageController::CreateSubObject(name);
    if (!o) return nullptr;
    // Parented first, since the scale, position and rotation set next are relative to the host.
    o->transform()->SetParent(host->transform(), false);
    o->transform()->localScale(engine::Vector3::One());
    o->transform()->localPosition({1, 1, 1});
    o->transform()->localRotation(engine::Quaternion::Identity());
    return o->GetComponent<Part>();
}

// Shows the part of that name (made from its template on first use, then `adopt`ed and kept in the
// map) and hides the one that was current.
template <typename Part, typename Adopt, typename ShowPart, typename HidePart>
void SwitchPart(std::map<std::string, engine::Ref<Part>>& parts, std::string& current,
                const std::string& name, engine::SceneObject* host, Adopt adopt, ShowPart show,
                HidePart hide) {
    Part* part = nullptr;
    if (auto it = parts.find(name); it != parts.end()) part = it->second.get();
    if (!part && (part = CreatePart<Part>(name, host))) {
        // Adopted before it is shown, because the show step reads the names that `adopt` sets.
        adopt(part);
        parts[name] = part;
    }
    // A part that can't be made leaves the current one showing and `current` unchanged.
    if (!part) return;
    BasePage::SetActive(part->gameObject(), true);
    show(part);
    // Going from "A" to "B" shows B first, then switches A off and calls its hide. Asking for "A"
    // again just repeats its show, as the name test keeps it from hiding itself.
    if (!current.empty() && current != name)
        if (auto it = parts.find(current); it != parts.end() && it->second) {
            BasePage::SetActive(it->second->gameObject(), false);
            hide(it->second.get());
        }
    current = name;
}

}  // namespace

void BasePage::ShowSubPage(const std::string& subPageName, const PageDataPtr& bag) {
    SwitchPart<SubPage>(
        subPageMaps, currentSubPageName, subPageName, gameObject(),
        [&](SubPage* sub) {
            // Depth controllers without a parent are tied to this page's `panel` and recomputed;
            // those with one keep it. This runs once, when the part is built.
            for (PanelDepthController* c : sub->gameObject()->GetComponentsInChildren<PanelDepthController>())
                if (!c->parent) {
                    c->parent = panel;
                    c->UpdateDepth();
                }
            sub->basePage = this;
            sub->pageName = pageName;
            sub->subPageName = subPageName;
        },
        [&](SubPage* sub) { sub->ShowSub(bag); }, [&](SubPage* sub) { sub->HideSub(bag); });
}

void SubPage::ShowSub(const PageDataPtr& bag) {
    data = bag;
    // Inner pages already in the template are entered by their own names and switched off before
    // OnBringIn can ask for one; otherwise it would build a second copy. An inner page with no
    // name can't be looked up, so it is reported and left out of the map.
    if (!inited) {
        for (SubInnerPage* inner : gameObject()->GetComponentsInChildren<SubInnerPage>()) {
            inner->subPage = this;
            inner->pageName = pageName;
            if (inner->subInnerPageName.empty()) {
                MyDebug::Debug::LogError("SubInnerPageName 需要设置");
                continue;
            }
            subInnerPageMaps[inner->subInnerPageName] = inner;
            SetActive(inner->gameObject(), false);
        }
        OnCreate(bag);
        inited = true;
    }
    shown = true;
    OnBringIn(bag);
}

void SubPage::HideSub(const PageDataPtr& bag) {
    if (inited && shown) OnDismiss(bag);
}

// For a sub-page named "Rank" the bag's key is "Rank-SubInnerPage", and its text names the inner
// page to open. A whole number there is logged and opens nothing; without a bag or that key, no
// inner page is switched.
void SubPage::OnBringIn(const PageDataPtr& bag) {
    if (!bag) return;
    const std::string key = PageData::SubInnerPageKey(subPageName);
    if (bag->Is<int>(key))
        MyDebug::Debug::LogError("SubInnerPage 使用名称来表示，Id在动态加载的地方不能使用");
    else if (bag->Is<std::string>(key))
        ShowSubInnerPage(bag->Get<std::string>(key), bag);
}

void SubPage::ShowSubInnerPage(const std::string& name, const PageDataPtr& bag) {
    SwitchPart<SubInnerPage>(
        subInnerPageMaps, currentSubInnerPageName, name, gameObject(),
        [&](SubInnerPage* inner) {
            inner->subPage = this;
            inner->pageName = pageName;
            inner->subInnerPageName = name;
        },
        [&](SubInnerPage* inner) { inner->ShowSubInner(bag); },
        [&](SubInnerPage* inner) { inner->HideSubInner(bag); });
}

void SubInnerPage::ShowSubInner(const PageDataPtr& bag) {
    data = bag;
    if (!inited) {
        OnCreate(bag);
        inited = true;
    }
    shown = true;
    OnBringIn(bag);
}

void SubInnerPage::HideSubInner(const PageDataPtr& bag) {
    if (inited && shown) OnDismiss(bag);
}

void ItemListPage::OnEnable() {
    SKIRMISH_PATCHABLE(ItemListPage, OnEnable);
    // The callback holds a bare `this`, so OnDisable must clear it: the spring is a separate
    // component and could otherwise call a page that is disabled or gone.
    if (engine::SpringPanel* s = springPanel.get())
        s->onFinished = [this](engine::UISpringDirection d) { OnSpringPanelFinished(d); };
}

void ItemListPage::OnDisable() {
    SKIRMISH_PATCHABLE(ItemListPage, OnDisable);
    if (engine::SpringPanel* s = springPanel.get()) s->onFinished = nullptr;
}

void ItemListPage::OnFinishBringIn(const PageDataPtr& bag) {
    SubPage::OnFinishBringIn(bag);
    StartRefresh();
}

void ItemListPage::OnSpringPanelFinished(engine::UISpringDirection) {
    StartRefresh();
}

void ItemListPage::StartRefresh() {
    if (gameObject()->activeInHierarchy()) StartTask(RefreshPanel());
}

engine::Task ItemListPage::RefreshPanel() {
    co_await engine::EndOfFrame();
    // Read after the wait, because the view may have gone by the end of the frame.
    engine::UIScrollView* view = scrollView.get();
    if (!view) co_return;
    // The toolkit rebuilds a panel's geometry from its widgets' change marks.
    for (engine::UIWidget* w : view->gameObject()->GetComponentsInChildren<engine::UIWidget>())
        w->MarkAsChanged();
}
