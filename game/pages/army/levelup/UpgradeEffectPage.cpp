/*
 * Fills the level-up page by comparing the player's current level with the one below it: tower
 * strength, newly unlocked units and added slots. Each showing first locks the close button, then
 * Refresh sets the old values and starts tasks that count the increases up; a finished count
 * unlocks it. Reward rows left in the grid are gathered in unusedList, which the unit rows draw
 * from first and the slot rows after them. New rows are instantiated only when that list runs out,
 * and what remains is hidden.
 */
#include "game/pages/army/levelup/UpgradeEffectPage.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/time/Time.h"
#include "game/core/base/MyDebug.h"
#include "game/core/sound/So.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/tables/SlotMgr.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/data/UIUtils.h"

SK_REGISTER(UpgradeEffectPage) {
    t.Field("rewardGrid", &UpgradeEffectPage::rewardGrid)
        .Field("transGoldReward", &UpgradeEffectPage::transGoldReward);
}
WEFT_REGISTER(UpgradeEffectPage);

namespace {

constexpr const char* SlotBackground = "Bar_Arms";

// A unit without basic attributes gives 0, which makes its damage per second 0 as well.
float AttackSpeed(const std::string& code) {
    const auto basic = UnitBasicAttrMgr::Inst().GetUnitBasicAttr(code);
    return basic ? basic->GetAttrValue(UnitAttrType::AtkSpd) : 0;
}

// The unit frames are icons of their own sheet; the slot plate is the skin's.
void SetBackground(engine::UISprite* bg, const std::string& sprite) {
    if (!bg) return;
    bg->atlas(sprite == SlotBackground ? "Atlas/Skin" : "Atlas/UnitIcons");
    bg->spriteName(sprite);
}

// The cast cuts the fraction off, so 12.9 on the way up shows as "+12".
std::string WholeCount(float v) {
    return "+" + std::to_string(static_cast<int>(v));
}
std::string DecimalCount(float v) {
    return "+" + UIDataUtils::FormatFloat(v);
}

}  // namespace

void UpgradeEffectPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    if (So* so = So::und()) so->PlayeUIClip("Levelup_Player");
    // Must come before Refresh, which starts the tasks that set it back to true.
    isCanClick = false;
    Refresh();
}

void UpgradeEffectPage::ClickClose() {
    if (isCanClick) Hide();
}

void UpgradeEffectPage::Refresh() {
    const int level = UserProfile::inst().Level();
    const int old = level - 1;
    const ExpDataMgr& exp = ExpDataMgr::Inst();
    levelText(std::to_string(level));

    // A tower's hit points and damage per second at the level below, and their increases counted.
    using Column = int (ExpDataMgr::*)(int) const;
    // Takes the table columns as member pointers so that both towers share the same steps. Hit
    // points of 100 and 120 show "100" and count from "+0" to "+20"; attack 10 and 12 at speed 1.5
    // show 15 and count up to 3.
    auto tower = [&](Column hp, Column atk, const char* code, Weft::Property<std::string>& oldHp,
                     Weft::Property<std::string>& addHp, Weft::Property<std::string>& oldDps,
                     Weft::Property<std::string>& addDps) {
        oldHp.SetValue(std::to_string((exp.*hp)(old)));
        // The task holds the property by reference across frames, so it must belong to the page
        // and not be a local.
        StartTask(UpdateValue(0, (exp.*hp)(level) - (exp.*hp)(old), CountSeconds, addHp));
        const float speed = AttackSpeed(code);
        const float oldDamage = static_cast<float>((exp.*atk)(old)) * speed;
        oldDps.SetValue(UIDataUtils::FormatFloat(oldDamage));
        StartTask(UpdateValueFloat(0, static_cast<float>((exp.*atk)(level)) * speed - oldDamage, CountSeconds,
                                   addDps));
    };
    tower(&ExpDataMgr::GetMainTowerHP, &ExpDataMgr::GetMainTowerATK, "C0", oldlifeTextProperty(),
          addlifeTextProperty(), olddamageTextProperty(), adddamageTextProperty());
    goldText(std::to_string(exp.GetUpgradeRwd(level)));
    tower(&ExpDataMgr::GetSecTowerHP, &ExpDataMgr::GetSecTowerATK, "C4", OldSecLiftTextProperty(),
          AddSecLiftTextProperty(), OldSecDamageTextProperty(), AddSecDamageTextProperty());

    // Purchased units are in both lists: only what the level itself unlocked counts.
    UnitRecordMgr& records = UnitRecordMgr::inst();
    const std::vector<std::string> before = records.GetAllUnlockedUnits(old);
    std::vector<std::string> fresh;
    for (const std::string& code : records.GetAllUnlockedUnits(level))
        if (std::find(before.begin(), before.end(), code) == before.end()) fresh.push_back(code);

    // Gathered before any row is added, so the list holds just the rows of earlier showings.
    unusedList.clear();
    if (rewardGrid)
        for (engine::Transform* row : rewardGrid->transform()->children()) unusedList.emplace_back(row);
    RefreshRewardList(fresh);

    SlotMgr& slots = SlotMgr::Inst();
    // Called even for a difference of 0, because the call also hides the rows still unused. A
    // later call can take such a row again, as AddRow reactivates it.
    AddSlotReward(slots.GetOwnedNormalSlotCnt(level) - slots.GetOwnedNormalSlotCnt(old), "NEW_ARMYSLOT");
    AddSlotReward(slots.GetOwnedSuperSlotCnt(level) - slots.GetOwnedSuperSlotCnt(old), "NEW_WEAPONSLOT");
    AddSlotReward(slots.GetOwnedPropSlotCnt(level) - slots.GetOwnedPropSlotCnt(old), "NEW_PROPSLOT");
}

engine::Task UpgradeEffectPage::UpdateValue(int begin, int end, float duration,
                                            Weft::Property<std::string>& target) {
    return CountUp(static_cast<float>(begin), static_cast<float>(end), duration, target, &WholeCount);
}

engine::Task UpgradeEffectPage::UpdateValueFloat(float begin, float end, float duration,
                                                 Weft::Property<std::string>& target) {
    return CountUp(begin, end, duration, target, &DecimalCount);
}

// Interpolates by elapsed fixed time, so a count from 0 to 20 shows "+10" halfway through,
// whatever the frame rate.
engine::Task UpgradeEffectPage::CountUp(float begin, float end, float duration,
                                        Weft::Property<std::string>& target, std::string (*text)(float)) {
    const double t0 = engine::Time::fixedTime(), t1 = t0 + duration;
    while (engine::Time::fixedTime() <= t1) {
        const double f = std::clamp((engine::Time::fixedTime() - t0) / duration, 0.0, 1.0);
        target.SetValue(text(static_cast<float>(begin + (end - begin) * f)));
        co_await engine::NextFrame();
    }
    // The first count to finish unlocks closing; all of them are started together with the same
    // duration.
    isCanClick = true;
    // The loop may end before the fraction reaches 1, so the exact end value is written here.
    target.SetValue(text(end));
}

// Grid rows may come from the template or from an earlier showing, so activity and scale are set
// for both.
void UpgradeEffectPage::AddRow(RewardModel& row) {
    if (rewardGrid) row.transform->SetParent(rewardGrid->transform(), false);
    row.transform->gameObject()->SetActive(true);
    row.transform->localScale({1, 1, 1});
}

void UpgradeEffectPage::RefreshRewardList(const std::vector<std::string>& codes) {
    size_t reused = 0;
    for (const std::string& code : codes) {
        engine::Transform* old = nullptr;
        // A row destroyed in the meantime yields null here, and CreateReawardItem then makes a new
        // one.
        if (reused < unusedList.size()) old = unusedList[reused++].get();
        std::unique_ptr<RewardModel> row = CreateReawardItem(old);
        if (!row) continue;
        AddRow(*row);
        if (row->iconSprite) {
            // A reused row may have served as a slot reward, which switches its icon off.
            row->iconSprite->enabled(true);
            row->iconSprite->spriteName(UIDataUtils::GetUnitIconName(code));
            // Back to the sprite's natural size first, or a reused row would shrink again at each
            // showing. A 200 pixel icon ends up 68 wide.
            row->iconSprite->MakePixelPerfect();
            row->iconSprite->width(static_cast<int>(static_cast<float>(row->iconSprite->width()) * 0.34f));
            row->iconSprite->height(static_cast<int>(static_cast<float>(row->iconSprite->height()) * 0.34f));
        }
        SetBackground(row->bgSprite, UIUtils::IsArmy(code) ? "B_bingzhong_kuang" : "B_chaojiwuqi_kuang");
        if (row->labelText) row->labelText->text(LanguageManager::Text("UNLOCK"));
        if (row->labelVal) row->labelVal->text(LanguageManager::Text("UnitName_" + code));
    }
    // Drops the rows now in use, so the slot rewards can't overwrite them.
    unusedList.erase(unusedList.begin(), unusedList.begin() + static_cast<std::ptrdiff_t>(reused));
    if (rewardGrid) rewardGrid->Reposition();
}

// Adds one row per slot gained. A count of zero or less adds none but still lays out the grid and
// hides the spare rows.
void UpgradeEffectPage::AddSlotReward(int count, const std::string& keyname) {
    size_t reused = 0;
    for (int i = 0; i < count; ++i) {
        engine::Transform* old = nullptr;
        if (static_cast<size_t>(i) < unusedList.size()) {
            old = unusedList[static_cast<size_t>(i)].get();
            ++reused;
        }
        std::unique_ptr<RewardModel> row = CreateReawardItem(old);
        if (!row) continue;
        if (row->labelText) row->labelText->text(LanguageManager::Text("UNLOCK"));
        if (row->labelVal) row->labelVal->text(LanguageManager::Text(keyname));
        SetBackground(row->bgSprite, SlotBackground);
        if (row->iconSprite) row->iconSprite->enabled(false);
        AddRow(*row);
        row->transform->localPosition({0, 0, 0});
    }
    if (rewardGrid) rewardGrid->Reposition();
    unusedList.erase(unusedList.begin(), unusedList.begin() + static_cast<std::ptrdiff_t>(reused));
    // Hidden rows stay in the list and the grid, ready for the next call or showing.
    for (const auto& row : unusedList)
        if (row) row->gameObject()->SetActive(false);
}

// Wraps the given row, or instantiates one when it is null. The result is null only if the
// template can't be loaded or instantiated, and callers then skip that reward. Child parts that
// aren't found are passed on as null, hence the callers' checks.
std::unique_ptr<RewardModel> UpgradeEffectPage::CreateReawardItem(engine::Transform* old) {
    if (!old) {
        auto t = engine::Resources::Load<engine::Template>(RowTemplate);
        if (!t) {
            MyDebug::Debug::Log(std::string("加载") + RowTemplate + "失败");
            return nullptr;
        }
        engine::SceneObject* o = engine::Instantiate(*t);
        if (!o) return nullptr;
        o->SetActive(true);
        old = o->transform();
    }
    // The component type can't be deduced from the name argument, so the calls below spell out
    // operator() with it.
    auto part = [old]<typename T>(const char* name) -> T* {
        engine::Transform* t = old->Find(name);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    };
    return std::make_unique<RewardModel>(
        old, part.operator()<engine::UISprite>("Sprite_Icon"), part.operator()<engine::UISprite>("Sprite_Bg"),
        part.operator()<engine::UILabel>("Label_Text"), part.operator()<engine::UILabel>("Label_Val"));
}
