/*
 * Finds or creates pages by name, gives them their depth and answers which ones are up. Two lists
 * serve different ends: pageMap remembers page instances for reuse, while currentPages holds those
 * shown now and feeds the depth, mask and query methods. A base page replaces the one before it,
 * and pop pages stack above it at growing depths. The public calls settle the bag and depth, then
 * go through Show or Hide to GetPage and on to the page's own method.
 */
#include "game/ui/pages/PageController.h"

#include <algorithm>

#include "engine/gui/UIRoot.h"
#include "engine/render/Camera.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "game/core/base/MyDebug.h"
#include "game/core/layers/LayerMgr.h"
#include "game/data/seams/PageController.h"
#include "game/ui/pages/BasePage.h"

SK_REGISTER_NAMED(Pages::PageController, "PageController") {
    t.Field("CurrentBasePage", &Pages::PageController::CurrentBasePage)
        .Field("LastBasePage", &Pages::PageController::LastBasePage);
}

namespace Pages {

namespace {

// A template that cannot be loaded and one that cannot be instantiated end alike: an error is
// logged and null is returned.
engine::SceneObject* Instance(const std::string& templateName) {
    auto t = engine::Resources::Load<engine::Template>("UIs/" + templateName);
    engine::SceneObject* o = t ? engine::Instantiate(*t) : nullptr;
    if (!o) MyDebug::Debug::LogError(templateName + " not exit in project");
    return o;
}

// The camera that draws the pages: the UI camera, else one that draws the layer named "UI".
engine::Transform* UICameraTransform() {
    engine::World* world = engine::World::TryCurrent();
    if (!world) return nullptr;
    // A UI camera draws its widgets itself and culls no layer, so it is looked for first.
    if (auto* ui = world->FindObjectOfType<engine::UICamera>()) return ui->transform();
    const int ui = LayerMgr::Inst().Layer_UI();
    for (engine::Camera* c : world->FindObjectsOfType<engine::Camera>())
        if (c->Sees(ui)) return c->transform();
    return nullptr;
}

// Depth 0 and below belongs to base pages, and TopDepth and above to pages that the mask and the
// dismiss-all call must leave alone.
bool IsPop(int depth) {
    return depth > 0 && depth < PageController::TopDepth;
}

}  // namespace

// A page that is already listed keeps its place, so the list holds no page twice.
void PageController::AddShown(BasePage* page) {
    for (const auto& p : currentPages)
        if (p.get() == page) return;
    currentPages.emplace_back(page);
}

void PageController::RemoveShown(BasePage* page) {
    // Also sweeps out references whose page no longer exists.
    std::erase_if(currentPages, [page](const engine::Ref<BasePage>& p) { return !p || p.get() == page; });
}

BasePage* PageController::ShownPage(const std::string& pageName) const {
    for (const auto& p : currentPages)
        if (p && p->pageName == pageName) return p.get();
    return nullptr;
}

// One interval above the highest shown page below TopDepth. Pages at or over TopDepth are skipped,
// or one of them would lift each new pop page above it. With nothing shown the result is
// depthInterval.
int PageController::NextDepth() const {
    int top = 0;
    for (const auto& p : currentPages)
        if (p && p->depth < TopDepth) top = std::max(top, p->depth);
    return top + depthInterval;
}

engine::SceneObject* PageController::ShowPopPage(const std::string& pageName, PageDataPtr data) {
    if (!data) data = std::make_shared<PageData>();
    int depth = NextDepth();
    // An explicit "depth" wins, then the depth of the page if it is already shown, then the next
    // free one. Setting "keepDepthIfExist" to false brings a shown page to the front instead.
    if (data->GetOr<bool>("keepDepthIfExist", true))
        if (BasePage* shownPage = ShownPage(pageName)) depth = shownPage->depth;
    if (data->ContainsKey("depth")) depth = data->GetInt("depth");
    BasePage* page = Show(pageName, depth, std::move(data));
    return page ? page->gameObject() : nullptr;
}

void PageController::ShowBasePage(const std::string& pageName, PageDataPtr data) {
    // Asking for the current base page does nothing, and the data passed is ignored.
    if (pageName == CurrentBasePage) return;
    HidePage(CurrentBasePage, nullptr);
    if (!data) data = std::make_shared<PageData>();
    const int depth = data->ContainsKey("depth") ? data->GetInt("depth") : 0;
    // Both names change before Show, so code that runs during the showing already sees the new
    // base page.
    LastBasePage = CurrentBasePage;
    CurrentBasePage = pageName;
    Show(pageName, depth, std::move(data));
}

void PageController::HidePage(const std::string& pageName, PageDataPtr data) {
    if (pageName.empty()) return;
    if (!data) data = std::make_shared<PageData>();
    Hide(pageName, std::move(data));
}

// Going back makes the page just left the new LastBasePage, so repeated clicks switch between two
// pages: from A to B, back gives A with B as last, and the next click gives B.
void PageController::ClickBaseBack() {
    SKIRMISH_PATCHABLE(PageController, ClickBaseBack);
    if (LastBasePage.empty()) return;
    const std::string back = LastBasePage;  // ShowBasePage overwrites LastBasePage
    ShowBasePage(back, nullptr);
}

void PageController::ClickMaskPage() {
    SKIRMISH_PATCHABLE(PageController, ClickMaskPage);
    BasePage* top = nullptr;
    // Picks the deepest pop page, so one click removes one layer. At equal depth the page listed
    // first is taken.
    for (const auto& p : currentPages)
        if (p && IsPop(p->depth) && (!top || p->depth > top->depth)) top = p.get();
    if (top) HidePage(top->pageName, nullptr);
}

void PageController::DismissAllPopPage() {
    SKIRMISH_PATCHABLE(PageController, DismissAllPopPage);
    // Loops over a copy, because hiding a page can change currentPages.
    const auto pages = currentPages;
    for (const auto& p : pages)
        if (p && IsPop(p->depth)) HidePage(p->pageName, nullptr);
}

// Wider than IsPop: pages at TopDepth and above count as well, and only "PromptMsgPage" is exempt.
bool PageController::HasPopPage() const {
    for (const auto& p : currentPages)
        if (p && p->pageName != "PromptMsgPage" && p->depth > 0) return true;
    return false;
}

bool PageController::IsMainPageActive() const {
    return !HasPopPage() && CurrentBasePage == "MainPage";
}

bool PageController::IsCloseUpPageActive() const {
    return !HasPopPage() && CurrentBasePage == "CloseUpPage";
}

bool PageController::IsPopPageActive(const std::string& pageName) const {
    return ShownPage(pageName) != nullptr;
}

engine::SceneObject* PageController::GetActivePage(const std::string& pageName) const {
    BasePage* p = ShownPage(pageName);
    return p ? p->gameObject() : nullptr;
}

int PageController::GetPageDepth(const std::string& pageName) const {
    BasePage* p = ShownPage(pageName);
    // -1 stands for a page not shown, which keeps it apart from a base page at depth 0.
    return p ? p->depth : -1;
}

void PageController::SetPageDepth(const std::string& pageName, int depth) {
    SKIRMISH_PATCHABLE(PageController, SetPageDepth, pageName, depth);
    if (BasePage* p = ShownPage(pageName)) p->SetDepth(depth);
}

void PageController::SetPageOptions(const std::string& pageName, const PageDataPtr& uiOptions) {
    // Options for a page that is not shown are dropped, not kept for its next showing.
    if (BasePage* p = ShownPage(pageName)) p->SetUIOption(uiOptions.get());
}

engine::SceneObject* PageController::CreateSubObject(const std::string& name) {
    return Instance(name);
}

BasePage* PageController::Show(const std::string& pageName, int depth, PageDataPtr data) {
    BasePage* page = GetPage(pageName, true);
    if (page) page->Show(pageName, depth, std::move(data));
    return page;
}

BasePage* PageController::Hide(const std::string& pageName, PageDataPtr data) {
    // Never creates a page just to hide it; an unknown name gives null.
    BasePage* page = GetPage(pageName, false);
    if (page) page->Hide(pageName, std::move(data));
    return page;
}

BasePage* PageController::GetPage(const std::string& pageName, bool createIfNot) {
    // An entry whose page is gone counts as missing and is replaced further down.
    if (auto it = pageMap.find(pageName); it != pageMap.end() && it->second) return it->second.get();
    if (!createIfNot || pageName.empty()) return nullptr;
    engine::SceneObject* o = FindOrCreateMenuObject(pageName);
    BasePage* page = o ? o->GetComponent<BasePage>() : nullptr;
    if (!page) return nullptr;
    pageMap[pageName] = page;
    return page;
}

engine::SceneObject* PageController::FindOrCreateMenuObject(const std::string& name) {
    engine::World* world = engine::World::TryCurrent();
    // An object already in the world under this name is used before a new one is made.
    if (engine::SceneObject* placed = world ? world->Find(name) : nullptr) return placed;
    return CreateMenuObject(name);
}

// These four names share one template, yet each gets its own instance, because pages are stored
// under the page name.
std::string PageController::GetTemplateName(const std::string& name) {
    static const char* shared[] = {"TeamPage", "ProfilePage", "LeaderboardPage", "SettingPage"};
    for (const char* s : shared)
        if (name == s) return "PopPage";
    return name;
}

engine::SceneObject* PageController::CreateMenuObject(const std::string& name) {
    engine::SceneObject* o = Instance(GetTemplateName(name));
    if (!o) return nullptr;
    // Without a world or a fitting camera the page is still made, but has no parent.
    if (engine::Transform* camera = UICameraTransform()) o->transform()->SetParent(camera, false);
    o->transform()->localScale(engine::Vector3::One());
    // Takes the page name, not the template's, so a "TeamPage" made from "PopPage" can be found by
    // World::Find.
    o->name(name);
    return o;
}

// The bag matters only for showing. A page that is not up is not asked to hide.
void PageController::ShowOrHide(const std::string& pageName, bool show, PageDataPtr bag) {
    if (show)
        ShowPopPage(pageName, std::move(bag));
    else if (IsPopPageActive(pageName))
        Hide(pageName, nullptr);
}

void PageController::ShowPausePage(bool show) {
    ShowOrHide("PausePage", show, PageData::Hash("block", false, "alpha", 0.67f));
}

void PageController::ShowCalibratePage(bool show) {
    ShowOrHide("CalibratePage", show, PageData::Hash("block", true, "alpha", 0.67f));
}

engine::SceneObject* PageController::ShowPvpRewardPage() {
    return ShowPopPage("PVPGameOverPage", PageData::Hash("block", true, "alpha", 0.67f));
}

void PageController::ShowPvpScorePage(bool show) {
    ShowOrHide("PVPScorePage", show, PageData::Hash("alpha", 0.67f));
}

void PageController::ShowPvpRematchPage() {
    ShowPopPage("VersusPage", PageData::Hash("block", true, "alpha", 0.67f));
}

void PageController::ShowWaitOpponentPage(bool bringIn) {
    ShowOrHide("WaitOpponentPage", bringIn, PageData::Hash("cicrle", false, "block", true));
}

// Switches the object off directly by name instead of going through Hide.
void PageController::DisactiveWaitOpponentPage() {
    engine::World* world = engine::World::TryCurrent();
    if (engine::SceneObject* o = world ? world->Find("WaitOpponentPage") : nullptr) o->SetActive(false);
}

void PageController::InstallOpener() {
    ::PageController::opener.Install([](const std::string& pageName, const Json& data) {
        // JSON that is not an object gives a null bag, which ShowPopPage replaces with an empty
        // one.
        PageDataPtr bag = data.is_object() ? std::make_shared<PageData>(PageData::FromJson(data)) : nullptr;
        inst()->ShowPopPage(pageName, std::move(bag));
    });
}

}  // namespace Pages
