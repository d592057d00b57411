/*
 * Drives one tappable node of the level map and the reward animations played over it. Refresh
 * reads the node's id from its object name, builds its visuals, decides whether it shows and wires
 * the tap; a tap stores the shared selection and then opens the page that reads it. The dare node
 * also checks itself every second, because its period can open or close while the map is up.
 * CollectReward takes stored rewards and hands them to CollectResAnimMgr, which reuses finished
 * animations through an idle list.
 */
#include "game/pages/army/levelmap/LevelItem.h"

#include <charconv>

#include "engine/gui/UIButton.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/core/base/MyDebug.h"
#include "game/core/blackboard/SGData.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/ActivityModeLimitDataMgr.h"
#include "game/data/tables/EtcDataMgr.h"
#include "game/data/tables/levels/DareModeDataMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/TimeFormatter.h"
#include "game/pages/army/levelmap/MapCamera.h"
#include "game/pages/army/levelmap/MapHooks.h"
#include "game/ui/pages/PageController.h"
#include "game/ui/widgets/UIAnimations.h"

SK_REGISTER(LevelItem) {
    t.Field("levelType", &LevelItem::levelType)
        .Field("glowTemplate", &LevelItem::glowTemplate)
        .Field("labelTimeLeft", &LevelItem::labelTimeLeft)
        .Field("labelStage", &LevelItem::labelStage)
        .Message("OnTapSelf", &LevelItem::OnTapSelf);
}
SK_REGISTER(CollectResAnimMgr) {
    t.Field("animTemplate", &CollectResAnimMgr::animTemplate);
}

using MapHooks::Gate;

namespace {
// One template per world, shared by the nodes and loaded by the first of them to wake.
std::shared_ptr<engine::Template>& ChildTemplateCache() {
    static engine::PerWorld<std::shared_ptr<engine::Template>> cache;
    return *cache;
}

// Reads the number after the last underscore and accepts it only if it runs to the end of the
// name: "Level_12" gives 12, while "Level", "Level_" and "Level_1a" fail.
bool ParseID(const std::string& name, int& out) {
    const size_t cut = name.rfind('_');
    if (cut == std::string::npos) return false;
    const char* first = name.data() + cut + 1;
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && first != last;
}

// Null both when the child is missing and when it carries no label; SetUILabelText accepts that,
// direct uses have to check.
engine::UILabel* LabelOf(engine::SceneObject* root, const char* name) {
    engine::Transform* t = root->transform()->Find(name);
    return t ? t->gameObject()->GetComponent<engine::UILabel>() : nullptr;
}
}  // namespace

void LevelItem::Awake() {
    box = GetComponent<engine::UICollider>();
    // Must be loaded before OnEnable calls Refresh, which instances the node's visuals from it.
    if (!ChildTemplateCache())
        ChildTemplateCache() = engine::Resources::Load<engine::Template>(ChildTemplate);
}

void LevelItem::OnEnable() {
    Refresh();
}

void LevelItem::OnDisable() {
    // Lets the next Refresh after re-enabling treat an open, unpassed level as new again and
    // report its position anew.
    glowIndex = -1;
}

void LevelItem::Start() {
    StartTask(CollectReward(), "CollectReward");
}

engine::Vector3 LevelItem::MapPosition() const {
    return MapCamera::ToMapSpace(transform());
}

// May run many times on one node: the child and the glow are instanced only when absent, and
// timers are cancelled before they are started again. A name without an id ends the call before
// anything is changed.
void LevelItem::Refresh() {
    int id = 0;
    if (!ParseID(gameObject()->name(), id)) {
        MyDebug::Debug::Log("关卡初始化失败");
        return;
    }
    // Only campaign nodes take their look from the shared template; the other types are searched
    // for their parts directly under the node.
    if (levelType == GameMode::Normal && !child && ChildTemplateCache()) {
        child = engine::Instantiate(*ChildTemplateCache(), transform());
        child->transform()->localScale(engine::Vector3::One());
        child->transform()->localPosition({});
    }
    engine::SceneObject* visual = child ? child.get() : gameObject();
    engine::Transform* bg = visual->transform()->Find("Sprite_Bg");
    spriteBg = bg ? bg->gameObject()->GetComponent<engine::UISprite>() : nullptr;
    labelText = LabelOf(visual, "Label_Text");
    levID = std::to_string(id);
    gameMode = levelType;

    // The special nodes are recognised by id, while the mode used by a tap comes from levelType; a
    // node's name and its type have to agree.
    if (levID == OnlineID) {
        SetUILabelText(labelText.get(), LanguageManager::Text("ONLINE"));
        isShow = MapHooks::Open(Gate::OnlineAppear);
    } else if (levID == DareID) {
        // Provisional; CheckDare overwrites it a few lines below.
        isShow = true;
        SetUILabelText(labelText.get(), LanguageManager::Text("CHALLENGE"));
        // Without the cancel each further Refresh would add another repeating check. The direct
        // call settles visibility at once, as the timer first fires after a second.
        CancelInvoke("CheckDare");
        CheckDare();
        InvokeRepeating("CheckDare", 1, 1, [this] { CheckDare(); });
    } else if (levID == EndlessID) {
        SetUILabelText(labelText.get(), LanguageManager::Text("ENDLESS"));
        isShow = MapHooks::Open(Gate::ZombieAppear);
    } else {
        if (!transGlow && glowTemplate) {
            transGlow = engine::Instantiate(*glowTemplate, transform());
            // Starts hidden; only the branch for an open, unpassed level below switches it on.
            transGlow->SetActive(false);
            transGlow->transform()->localScale(engine::Vector3::One());
            transGlow->transform()->localPosition({});
        }
        SetUILabelText(labelText.get(), LanguageManager::Text("MISSION") + " " + levID);
        LevelRecordMgr& records = LevelRecordMgr::inst();
        isShow = records.IsNormalLevelOpen(levID);
        if (isShow) {
            if (records.IsNormalLevelPassed(levID)) {
                if (transGlow) transGlow->SetActive(false);
                if (spriteBg) spriteBg->color(Color_PassedBg);
                if (labelText) labelText->color(Color_TextUnPassed);
            } else if (glowIndex == -1) {
                // The value -1 means not yet marked since the node was enabled. Storing the id
                // keeps later Refresh calls from repeating the highlight and from overwriting
                // NewLevelPos. If several nodes qualify, the last one refreshed supplies that
                // position.
                glowIndex = id;
                if (spriteBg) spriteBg->color(Color_NewBg);
                if (transGlow) transGlow->SetActive(true);
                if (labelText) labelText->color(engine::Color::White());
                Selected().NewLevelPos = MapPosition();
            }
            SetNormalIcons(records.GetNormalLevelPassedSubtaskCnt(levID));
        }
    }
    SetSelfActive(isShow);
    if (auto* button = GetComponent<engine::UIButton>())
        button->onClick.Set(engine::EventDelegate(this, "OnTapSelf", [this] { OnTapSelf(); }));
}

// The collider follows the visuals so that a hidden node takes no taps. A campaign node switches
// only its instanced child, and the glow beside it is left to Refresh; other nodes switch their
// children except those with "Glow" in the name.
void LevelItem::SetSelfActive(bool active) {
    if (box) box->enabled(active);
    if (levelType == GameMode::Normal) {
        if (child) child->SetActive(active);
        return;
    }
    for (engine::Transform* c : transform()->children())
        if (c->gameObject()->name().find("Glow") == std::string::npos) c->gameObject()->SetActive(active);
}

void LevelItem::SetNormalIcons(int subCount) {
    if (!child) return;
    auto* grid = child->GetComponentInChildren<engine::UIGrid>(true);
    if (!grid) return;
    int i = 0;
    // Sprites are counted in the order the search returns them, inactive ones included. With
    // subCount 2 and three sprites, i runs 0, 1, 2, so the first two get the passed icon and the
    // third the other.
    for (engine::UISprite* s : grid->gameObject()->GetComponentsInChildren<engine::UISprite>(true))
        s->spriteName(i++ < subCount ? "Icon_Aims_Mission1" : "Icon_Aims_Mission2");
}

void LevelItem::SetUILabelText(engine::UILabel* label, const std::string& text) {
    if (label) label->text(text);
}

// A locked mode gets a popup with the level it needs and the player's own level, and neither the
// page nor the zoom. An unlocked one opens its page, and the camera zooms in only if asked.
void LevelItem::OpenOrExplain(bool unlocked, int unlockLevel, const char* page, bool zoom) {
    Pages::PageController* pages = Pages::PageController::inst();
    if (!unlocked) {
        auto data = std::make_shared<PageData>();
        data->Set("content1", LanguageManager::Text("UNLOCK_NEED", {unlockLevel}));
        data->Set("content2", LanguageManager::Text("UNLOCK_NEED_2", {UserProfile::inst().Level()}));
        pages->ShowPopPage("AlertUnlockPage", data);
        return;
    }
    pages->ShowPopPage(page, nullptr);
    if (!zoom) return;
    if (MapCameraController* camera = MapCameraController::Instance())
        camera->Scale(true);
    else
        MyDebug::Debug::LogError("LevelItem: no map camera to zoom");
}

void LevelItem::OnTapSelf() {
    if (!isShow) return;
    Selection& s = Selected();
    // Stored before any page opens, since LevelInfoPage fills itself from this selection as it is
    // brought in. It is stored for a locked mode too.
    s.SelectedLevID = levID;
    s.SeletedGameMode = gameMode;
    s.SelectedPos = MapPosition();
    const EtcDataMgr& etc = EtcDataMgr::Inst();
    switch (gameMode) {
        case GameMode::Dare:
            return OpenOrExplain(MapHooks::Open(Gate::DareUnlock), etc.DareUnlock(), "LevelInfoPage", true);
        case GameMode::Zombie:
            return OpenOrExplain(MapHooks::Open(Gate::ZombieUnlock), etc.ZombieUnlock(), "LevelInfoPage",
                                 true);
        case GameMode::Online:
            return OpenOrExplain(MapHooks::Open(Gate::OnlineUnlock), etc.OnlineUnlock(), "OnlineFight_Page",
                                 false);
        default:
            // A campaign node that is shown is already open, so no gate is asked and the unlock
            // level 0 is never displayed.
            return OpenOrExplain(true, 0, "LevelInfoPage", true);
    }
}

void LevelItem::CheckDare() {
    gameMode = GameMode::Dare;
    LevelRecordMgr& records = LevelRecordMgr::inst();
    isShow = records.IsDareModeInOpenPeriod() && MapHooks::Open(Gate::DareAppear);
    // Hides the node once every stage is done: with a last stage of 30, a record of 30 hides it
    // and 29 does not.
    if (records.DareMaxStage() >= DareModeDataMgr::Inst().MaxStage()) isShow = false;
    SetDareVisible(isShow);
}

void LevelItem::SetDareVisible(bool visible) {
    for (engine::Transform* c : transform()->children()) c->gameObject()->SetActive(visible);
    if (box) box->enabled(visible);
    // The node can appear before it can be played. In that state both texts are blank and no
    // countdown is started.
    if (!MapHooks::Open(Gate::DareUnlock)) {
        SetUILabelText(labelTimeLeft.get(), "");
        SetUILabelText(labelStage.get(), "");
        return;
    }
    if (visible) {
        // CheckDare comes through here every second while the node is visible, so the old
        // countdown has to go before a new one is set up.
        CancelInvoke("UpdateDareModeTime");
        // Set before the first update, because that update may find the period over and call back
        // with false, which clears the flag. The test after it then keeps a timer from being
        // started for a hidden node.
        countdown_ = true;
        UpdateDareModeTime();
        if (countdown_) InvokeRepeating("UpdateDareModeTime", 1, 1, [this] { UpdateDareModeTime(); });
        SetUILabelText(labelStage.get(),
                       LanguageManager::Text("Dare_Stage", {LevelRecordMgr::inst().CalcNextStage()}));
    } else {
        countdown_ = false;
        CancelInvoke("UpdateDareModeTime");
    }
}

void LevelItem::UpdateDareModeTime() {
    int rest = 0;
    // A negative offset means the mode is not open: the node is hidden, and the same call stops
    // this timer. Otherwise rest holds the time to display.
    if (ActivityModeLimitDataMgr::Inst().CalcOpenTimeOffset_Dare(rest) < 0) return SetDareVisible(false);
    SetUILabelText(labelTimeLeft.get(),
                   LanguageManager::Text("DareModeTimingHint",
                                         {TimeFormatter::FormatTime(rest, TimeFormatter::TimeUnitType::t1)}));
}

// Only the online node pays out, so gameMode must already be set by Refresh when Start launches
// this. With both rewards the medal plays after 0.5 s and the intel after 1.5 s; intel alone plays
// after 0.5 s.
engine::Task LevelItem::CollectReward() {
    if (gameMode != GameMode::Online) co_return;
    // Taken before the waits, so both animations start from the same point even if the map moves
    // meanwhile.
    const engine::Vector3 at = transform()->TransformPoint({-30, 0, 0});
    const int medal = SGData::PopInt("RewardMedal", 0, SGData::DataScope::Game);
    if (medal > 0) {
        co_await engine::WaitSeconds(0.5f);
        // Looked up after the wait, as the manager may have gone in the meantime; the reward then
        // passes without an animation.
        if (CollectResAnimMgr* m = CollectResAnimMgr::Inst())
            m->CollectAt(CollectResAnimMgr::ResType::Medal, medal, at);
        co_await engine::WaitSeconds(0.5f);
    }
    const int intel = SGData::PopInt("RewardIntel", 0, SGData::DataScope::Game);
    if (intel > 0) {
        co_await engine::WaitSeconds(0.5f);
        if (CollectResAnimMgr* m = CollectResAnimMgr::Inst())
            m->CollectAt(CollectResAnimMgr::ResType::Intel, intel, at);
    }
}

std::string CollectResAnimMgr::IconOf(ResType type) {
    switch (type) {
        case ResType::Gold:
            return "Icon_Gold";
        case ResType::Intel:
            return "Icon_Challenge";
        case ResType::Medal:
            return "Medal";
    }
    return "";
}

CollectResAnimMgr* CollectResAnimMgr::Inst() {
    return inst_.has() ? inst_->get() : nullptr;
}

void CollectResAnimMgr::Awake() {
    *inst_ = engine::Ref<CollectResAnimMgr>(this);
}

void CollectResAnimMgr::OnDestroy() {
    // A manager that woke later keeps its place when this one is destroyed.
    if (Inst() == this) *inst_ = {};
}

void CollectResAnimMgr::CollectAt(ResType type, int amount, engine::Vector3 position) {
    engine::Ref<engine::SceneObject> anim;
    // Takes the longest idle animation and drops references whose object is gone: from a dead one,
    // A and B, the dead one is discarded, A is used and B stays.
    while (!anim && !idleAnim.empty()) {
        anim = idleAnim.front();
        idleAnim.erase(idleAnim.begin());
    }
    if (!anim) {
        if (!animTemplate) return;
        anim = engine::Instantiate(*animTemplate, position, engine::Quaternion::Identity());
        // Attached with its world position kept; the scale is set afterwards because it is
        // relative to the new parent.
        anim->transform()->SetParent(transform(), true);
        anim->transform()->localScale(engine::Vector3::One());
    }
    // Needed for reused animations, which still stand where they last played.
    anim->transform()->position(position);
    anim->SetActive(true);
    auto* view = anim->GetComponentInChildren<UICollectResAnim>(true);
    if (!view) return;
    // The animation joins the idle list only when it has finished, so one that is still playing
    // cannot be handed out again. The captured reference is tested first because the object may
    // have been destroyed by then.
    view->Play(IconOf(type), std::to_string(amount), [this, anim] {
        if (!anim) return;
        anim->SetActive(false);
        idleAnim.push_back(anim);
    });
}
