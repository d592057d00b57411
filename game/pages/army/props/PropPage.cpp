/*
 * Fills the props list from the prop table and the player's records, and handles selecting and
 * buying a prop. Refresh writes one list item per prop and, while no positions are known, starts a
 * coroutine that waits for the grid's rows, notes where each stands and selects the first prop.
 * The frame is later moved by looking a code up in that table. The selected code is kept per world
 * rather than in the page object, and a purchase reads it from there, changes the records and then
 * redraws from them.
 */
#include "game/pages/army/props/PropPage.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/UISprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/PropDataMgr.h"
#include "game/data/tables/SlotMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/ui/data/BBCodeColor.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/data/UIUtils.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(PropPage) {
    t.Field("transGrid", &PropPage::transGrid).Field("transSel", &PropPage::transSel);
}
WEFT_REGISTER(PropPage);
WEFT_REGISTER(PropListItem);
SK_REGISTER(PropsTabPage) {}
WEFT_REGISTER(PropsTabPage);

namespace {
constexpr engine::Color Orange{1, 0.43137255f, 0.13333334f, 1};
}

// SetSelFrame also stores the tapped code as the selection, which is what OnTapBuy later buys.
void PropListItem::OnTapItem() {
    if (PropPage* page = PropPage::Instance()) {
        page->SetSelFrame(unitCode());
        page->RefreshPropInfo(unitCode());
    }
}

// Null until Awake has stored a page and again once that page is destroyed, so callers must test
// the result.
PropPage* PropPage::Instance() {
    return instance_.has() ? instance_->get() : nullptr;
}

void PropPage::Awake() {
    Weft::ComponentContext::Awake();
    *instance_ = engine::Ref<PropPage>(this);
}

void PropPage::OnEnable() {
    Refresh();
}

void PropPage::OnDestroy() {
    posTable.clear();
    // Only the registered page clears the entry, so one that has registered since stays reachable.
    if (Instance() == this) *instance_ = {};
    curSelProp().reset();
    Weft::ComponentContext::OnDestroy();
}

void PropPage::Refresh() {
    const std::vector<std::string> codes = PropDataMgr::Inst().GetAllProp();
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i];
        auto item = UIDataUtils::GetWeftCollectionItem<PropListItem>(proptotalList(), static_cast<int>(i));
        const int owned = PropRecordMgr::inst().GetPropsCount(code);
        item->propnumText(owned <= 0 ? "" : LanguageManager::Text("OWNNUM", {owned}));
        item->iconSprite(UIUtils::GetPropSpritename(code));
        item->unitCode(code);
    }
    if (posTable.empty()) StartTask(RecordPositions(), "RecordPositions");
    if (const auto& sel = curSelProp()) {
        SetSelFrame(*sel);
        RefreshPropInfo(*sel);
    }
}

// Waits frame by frame until the grid has at least as many rows as the list has items, since a
// position can only be read from a row that exists. A row's code is worked out from its sprite
// name; a row whose sprite gives no code gets no entry.
engine::Task PropPage::RecordPositions() {
    while (!transGrid || transGrid->childCount() < proptotalList().Count()) co_await engine::NextFrame();
    for (engine::Transform* item : transGrid->children()) {
        auto* sprite = item->gameObject()->GetComponentInChildren<engine::UISprite>(true);
        if (!sprite) continue;
        if (auto code = UIUtils::GetPropCodeBySprite(sprite->spriteName()))
            posTable[*code] = item->position();
    }
    // GetItem(0) below needs at least one item.
    if (proptotalList().Count() == 0) co_return;
    const std::string first = proptotalList().GetItem(0)->unitCode();
    SetSelFrame(first);
    RefreshPropInfo(first);
}

// The code becomes the selection even when its position is not recorded yet; the frame then stays
// where it is.
void PropPage::SetSelFrame(const std::string& code) {
    curSelProp() = code;
    auto it = posTable.find(code);
    if (it != posTable.end() && transSel) transSel->position(it->second);
}

void PropPage::RefreshPropInfo(const std::string& code) {
    const auto effect = PropDataMgr::Inst().GetPropEffect(code);
    if (!effect) {
        // Nothing to show or sell for a prop the table lacks.
        propnameText("");
        iconSprite("");
        descText("");
        addcountText("");
        buycostText("");
        return;
    }
    // Drops the first character, so "X3" would give "3" and the key "Boost3". The min keeps substr
    // from throwing on an empty code.
    const std::string n = code.substr(std::min<size_t>(1, code.size()));
    propnameText(LanguageManager::Text("Boost" + n));
    iconSprite(UIUtils::GetPropSpritename(code));
    // The value is a fraction shown as a whole percentage: 0.25 gives "25". Rounding matters
    // because a product just below 29 would become 28 with a plain cast.
    descText(LanguageManager::Text(
        "Boostinfo" + n, {std::to_string(static_cast<int>(std::lround(effect->effectValue * 100)))}));
    addcountText(LanguageManager::Text("PROP_COUNT", {effect->effectCount}));
    // Gold equal to the price is enough, as in OnTapBuy: at a price of 100, 99 gold shows orange
    // and 100 shows white.
    const bool short_ = UserProfile::inst().Gold() < effect->effectPrice;
    buycostText(BBCodeColor::Convert2BBCodeColor(std::to_string(effect->effectPrice),
                                                 short_ ? Orange : engine::Color::White()));
}

void PropPage::OnTapBuy() {
    const std::optional<std::string> code = curSelProp();
    if (!code) return;
    const auto effect = PropDataMgr::Inst().GetPropEffect(*code);
    if (!effect) return;
    UserProfile& profile = UserProfile::inst();
    Pages::PageController* pages = Pages::PageController::inst();
    if (profile.Gold() < effect->effectPrice) {
        auto data = std::make_shared<PageData>();
        data->Set("title", std::string("NEED_MOREGOLD"));
        data->Set("content", LanguageManager::Text("NOT_ENOUGH_GOLD"));
        data->Set("button1", std::string("CANCEL"));
        data->Set("ontapbutton1",
                  PageData::Callback([] { Pages::PageController::inst()->HidePage("AlertDlg_Page"); }));
        data->Set("button2", std::string("GET_MOREGOLD"));
        data->Set("ontapbutton2", PageData::Callback([] {
                      Pages::PageController::inst()->HidePage("AlertDlg_Page");
                      Pages::PageController::inst()->ShowPopPage("GetGold_Page", nullptr);
                  }));
        pages->ShowPopPage("AlertDlg_Page", data);
    } else {
        // The check above means this cannot take the gold below zero.
        profile.Gold(profile.Gold() - effect->effectPrice);
        PropRecordMgr::inst().PurchaseProps(*code, 1);
        LocalUserProfile* local = LocalUserProfile::inst();
        const auto& queued = local->ConfPropList();
        // The prop joins the queue only if a slot is free at this level and it is not queued yet:
        // with two slots owned, one queued prop leaves room and two do not.
        if (static_cast<int>(queued.size()) < SlotMgr::Inst().GetOwnedPropSlotCnt(profile.Level()) &&
            std::find(queued.begin(), queued.end(), *code) == queued.end())
            local->Add2ConfList(*code);
        auto toast = std::make_shared<PageData>();
        toast->Set("text", LocalizeUtils::GetPropText(*code) + " " +
                               LanguageManager::Text("PROP_COUNT", {effect->effectCount}));
        toast->Set("color", UIDataUtils::GREEN_TXT_COLOR);
        toast->Set("sustain", 3.0f);
        pages->ShowPopPage("PromptMsgPage", toast);
    }
    RefreshPropInfo(*curSelProp());
    Refresh();
}

void PropsTabPage::OnTapClose() {
    Hide();
}
