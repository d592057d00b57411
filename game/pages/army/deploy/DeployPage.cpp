/*
 * Switches the three tabs of the army page and keeps its gold figure and red dots current. A tab
 * command stores its index in per-world state, shows the matching child of the content container
 * and repaints the toggles; the queue and upgrade commands also record a visit that feeds their
 * dots. Refresh replays the stored index each time the page is brought in, so both containers must
 * hold their children in tab order. The tip listener lives from Awake to OnDestroy, the gold
 * listener only while the page is brought in.
 */
#include "game/pages/army/deploy/DeployPage.h"

#include "engine/gui/GuiFields.h"
#include "engine/gui/UISprite.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/base/Callback.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/SlotMgr.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(DeployPage) {
    t.Field("childContainer", &DeployPage::childContainer)
        .Field("toggleContainer", &DeployPage::toggleContainer);
}
WEFT_REGISTER(DeployPage);

namespace {
// Kept per world, outside the page, so the tab index survives the destruction of a page object;
// OnDestroy clears only the page reference.
struct DeployState {
    engine::Ref<DeployPage> page;
    int tab = DeployPage::UpgradeTab;
};
engine::PerWorld<DeployState> g_deploy;

const char* const TabNames[] = {"Queue_Page", "Upgrade_Page", "Prop_Page"};
}  // namespace

DeployPage* DeployPage::Instance() {
    return g_deploy->page.get();
}
int DeployPage::curToggleIndex() {
    return g_deploy->tab;
}
void DeployPage::curToggleIndex(int index) {
    g_deploy->tab = index;
}
// The setter takes an index unchecked, so an index outside 0 to 2 is caught here and gives an
// empty name.
std::string DeployPage::GetCurTabname() {
    const int tab = curToggleIndex();
    return tab >= 0 && tab < 3 ? TabNames[tab] : "";
}

void DeployPage::Awake() {
    BasePage::Awake();
    g_deploy->page = this;
    Messenger<>::AddListener(ProfileEvents::UpdateTipStatus,
                             ::Callback<>(this, &DeployPage::OnUpdateTipStatus));
}

void DeployPage::OnDestroy() {
    Messenger<>::RemoveListener(ProfileEvents::UpdateTipStatus,
                                ::Callback<>(this, &DeployPage::OnUpdateTipStatus));
    // Covers a page destroyed without a dismissal first; after a dismissal the call does nothing.
    ListenGold(false);
    // Cleared only when it still points here, so that a page which woke later keeps its
    // registration.
    if (g_deploy->page.get() == this) g_deploy->page = nullptr;
    BasePage::OnDestroy();
}

// The flag makes repeated calls with the same value harmless: two bring-ins in a row still add one
// listener, and a second removal is skipped.
void DeployPage::ListenGold(bool on) {
    if (on == listeningGold_) return;
    listeningGold_ = on;
    const ::Callback<> handler(this, &DeployPage::OnGoldUpdated);
    if (on)
        Messenger<>::AddListener(ProfileEvents::GoldUpdated, handler);
    else
        Messenger<>::RemoveListener(ProfileEvents::GoldUpdated, handler);
}

void DeployPage::OnBringIn(const PageDataPtr&) {
    Refresh();
    ListenGold(true);
}

void DeployPage::OnDismiss(const PageDataPtr&) {
    ListenGold(false);
}

// The name comes from the content node when there is one, else from TabNames, which is indexed
// without a check, so tab must be 0 to 2. With no container, tab 1 gives "Upgrade_Page_btn".
std::string DeployPage::ButtonMarker(int tab) const {
    engine::Transform* content =
        childContainer && tab < childContainer->childCount() ? childContainer->GetChild(tab) : nullptr;
    return (content ? content->gameObject()->name() : std::string(TabNames[tab])) + "_btn";
}

void DeployPage::ActiveChild(int index) {
    if (!childContainer) return;
    for (engine::Transform* c : childContainer->children()) {
        const bool shown = c->GetSiblingIndex() == index;
        // Filled before it is activated. The new content goes under the tab itself, so the
        // container's child list being walked here does not change.
        if (shown) FillTab(*c);
        c->gameObject()->SetActive(shown);
    }
}

// A tab left empty in the page's template is the page of its name ("UIs/Upgrade_Page"), instanced
// into its place the first time it shows; a tab with no page of its own stays empty.
void DeployPage::FillTab(engine::Transform& tab) {
    // Content placed in the template and content instanced by an earlier call both count, so a tab
    // is filled at most once.
    if (tab.childCount() > 0) return;
    const std::string path = "UIs/" + tab.gameObject()->name();
    if (engine::Resources::Resolve(path, engine::Template::kKind).empty()) return;
    if (auto t = engine::Resources::Load<engine::Template>(path)) engine::Instantiate(*t, &tab);
}

void DeployPage::SwitchToggles(int index) {
    if (!toggleContainer) return;
    for (engine::Transform* c : toggleContainer->children())
        if (auto* sprite = c->gameObject()->GetComponent<engine::UISprite>())
            sprite->spriteName(c->GetSiblingIndex() == index ? ToggleOnSprite : ToggleOffSprite);
}

// Reads the answer back from the sprite that SwitchToggles set, not from the stored index, so it
// tells what the toggle displays. A missing toggle or sprite counts as off.
bool DeployPage::ToggleOn(int tab) const {
    if (!toggleContainer || tab >= toggleContainer->childCount()) return false;
    const auto* sprite = toggleContainer->GetChild(tab)->gameObject()->GetComponent<engine::UISprite>();
    return sprite && sprite->spriteName() == ToggleOnSprite;
}

// Unlike the queue and upgrade commands, this records no visit: reopening the page on a tab leaves
// that tab's marker as it was.
void DeployPage::Refresh() {
    Gold(UserProfile::inst().Gold());
    ActiveChild(curToggleIndex());
    SwitchToggles(curToggleIndex());
    UpdateQueuetipStatus();
    tipupgradeVisible(LocalUserProfile::inst()->IsVisible(ButtonMarker(UpgradeTab)));
}

// Two independent causes light this dot. With the marker already visited, 1 free army slot and 0
// free weapon slots still give 1 > 0, so the dot stays on.
void DeployPage::UpdateQueuetipStatus() {
    const SlotMgr& slots = SlotMgr::Inst();
    tipqueueVisible(LocalUserProfile::inst()->IsVisible(ButtonMarker(QueueTab)) ||
                    slots.GetFreeArmySlotCnt() + slots.GetFreeWeaponSlotCnt() > 0);
}

void DeployPage::OnToggleQueue() {
    curToggleIndex(QueueTab);
    ActiveChild(QueueTab);
    SwitchToggles(QueueTab);
    // The visit goes first because the dot is worked out from the marker straight after.
    LocalUserProfile::inst()->Visit(ButtonMarker(QueueTab));
    UpdateQueuetipStatus();
}

void DeployPage::OnToggleUpgrade() {
    curToggleIndex(UpgradeTab);
    ActiveChild(UpgradeTab);
    SwitchToggles(UpgradeTab);
    LocalUserProfile* local = LocalUserProfile::inst();
    local->Visit(ButtonMarker(UpgradeTab));
    tipupgradeVisible(local->IsVisible(ButtonMarker(UpgradeTab)));
    UpdateQueuetipStatus();
}

void DeployPage::OnToggleProp() {
    curToggleIndex(PropTab);
    ActiveChild(PropTab);
    SwitchToggles(PropTab);
}

void DeployPage::OnUpdateTipStatus() {
    LocalUserProfile* local = LocalUserProfile::inst();
    local->Add2VisitList(Child_Queue);
    local->Add2VisitList(Child_Upgrade);
    // The tab now selected is left out, so its button does not gain a marker for content the
    // player already has open.
    if (curToggleIndex() != QueueTab) local->Add2VisitList(ButtonMarker(QueueTab));
    if (curToggleIndex() != UpgradeTab) local->Add2VisitList(ButtonMarker(UpgradeTab));
    UpdateQueuetipStatus();
    tipupgradeVisible(local->IsVisible(ButtonMarker(UpgradeTab)));
}

void DeployPage::OnGoldUpdated() {
    Gold(UserProfile::inst().Gold());
}

void DeployPage::OnTapBack() {
    Pages::PageController::inst()->ShowBasePage("MainPage", nullptr);
}

void DeployPage::OnTapAddGold() {
    Pages::PageController::inst()->ShowPopPage("GetGold_Page", nullptr);
}
