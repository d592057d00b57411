/*
 * Implements small widget behaviours driven by messages and lifecycle calls. The largest pages a
 * grid: an item count, polled from the grid's children for a short time after enabling or sent by
 * a profile event, sets the last page, and taps change the page index, from which the grid's
 * position and the arrows' visibility follow. The others open a tapped web link, remove two
 * template children, hand two fonts to installed hooks and decide whether a click may sound.
 */
#include "game/ui/widgets/UIBehaviours.h"

#include <algorithm>

#include "engine/gui/UIButton.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIRoot.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/data/local/LocalSettingManager.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/texts/LanguageManager.h"
#include "game/ui/data/UIUtils.h"

SK_REGISTER(ScrollViewScrollCtr) {
    t.Field("duration", &ScrollViewScrollCtr::duration)
        .Field("leftBtn", &ScrollViewScrollCtr::leftBtn)
        .Field("rightBtn", &ScrollViewScrollCtr::rightBtn)
        .Field("panel", &ScrollViewScrollCtr::panel)
        .Field("moveCurve", &ScrollViewScrollCtr::moveCurve)
        .Field("ID", &ScrollViewScrollCtr::ID)
        .Field("onePageCount", &ScrollViewScrollCtr::onePageCount)
        .Field("padding", &ScrollViewScrollCtr::padding)
        .Message("OnTapLeft", &ScrollViewScrollCtr::OnTapLeft)
        .Message("OnTapRight", &ScrollViewScrollCtr::OnTapRight)
        .Message("DelayInit", &ScrollViewScrollCtr::DelayInit);
}
SK_REGISTER(ClickUrl) {
    t.Field("label", &ClickUrl::label).Message("OnClick", &ClickUrl::OnClick);
}
SK_REGISTER(CntsControl) {
    t.Message("ShowCnt", &CntsControl::ShowCnt).Message("ClearCnt", &CntsControl::ClearCnt);
}
SK_REGISTER(FontManager) {
    t.Field("fakeFont_Bold", &FontManager::fakeFont_Bold)
        .Field("fakeFont_ExtraBold", &FontManager::fakeFont_ExtraBold)
        .Message("RequestFontTexture", &FontManager::RequestFontTexture)
        .Message("RefreshFont", &FontManager::RefreshFont);
}
SK_REGISTER(UIPlaySoundExtend) {
    t.Field("audioClip", &UIPlaySoundExtend::audioClip).Message("OnClick", &UIPlaySoundExtend::OnClick);
}

namespace {

// Adding and removing the listener each build a callback here; naming the same object and method
// both times is what pairs the removal with the addition.
Callback<std::string, int> CountHandler(ScrollViewScrollCtr* self) {
    return Callback<std::string, int>(self, &ScrollViewScrollCtr::OnItemCountChange);
}

// Null when the button isn't set or has no event trigger; callers then skip the hookup.
engine::EventDelegateList* ClickList(const engine::Ref<engine::Transform>& button) {
    if (!button) return nullptr;
    auto* trigger = button->gameObject()->GetComponent<engine::UIEventTrigger>();
    return trigger ? &trigger->onClick : nullptr;
}

// Components of a kind named by its registered type, on the object and below it.
int CountNamed(const engine::Transform* root, std::string_view typeName, engine::SceneObject** first) {
    int n = 0;
    if (root->gameObject()->GetComponent(typeName)) {
        // The object is tested before its children, so `first` ends up as the first match in
        // depth-first order.
        if (first && !*first) *first = root->gameObject();
        ++n;
    }
    // A match doesn't stop the descent, so matches nested below another one count too.
    for (int i = 0; i < root->childCount(); ++i) n += CountNamed(root->GetChild(i), typeName, first);
    return n;
}

}  // namespace

// Two keys with slope 1 form a straight line from (0, 0) to (1, 1), so pages move at constant
// speed unless the field is given another curve.
ScrollViewScrollCtr::ScrollViewScrollCtr()
    : moveCurve({engine::Keyframe{0, 0, 1, 1}, engine::Keyframe{1, 1, 1, 1}}) {}

void ScrollViewScrollCtr::Awake() {
    if (auto* l = ClickList(leftBtn)) l->Add({this, "OnTapLeft", [this] { OnTapLeft(); }});
    if (auto* r = ClickList(rightBtn)) r->Add({this, "OnTapRight", [this] { OnTapRight(); }});
    grid = GetComponentInChildren<engine::UIGrid>(true);
}

void ScrollViewScrollCtr::OnEnable() {
    Messenger<std::string, int>::AddListener(ProfileEvents::OnUIDragUnit, CountHandler(this));
    DelayInit();
}

void ScrollViewScrollCtr::OnDisable() {
    Messenger<std::string, int>::RemoveListener(ProfileEvents::OnUIDragUnit, CountHandler(this));
}

void ScrollViewScrollCtr::OnDestroy() {
    // The entry carries no function, only the owner and name used in Awake, so those must stay the
    // same in both places.
    if (auto* l = ClickList(leftBtn)) l->Remove({this, "OnTapLeft", {}});
    if (auto* r = ClickList(rightBtn)) r->Remove({this, "OnTapRight", {}});
}

void ScrollViewScrollCtr::DelayInit() {
    StartTask(CountItems(), "CountItems");
}

void ScrollViewScrollCtr::OnItemCountChange(std::string id, int count) {
    // Lists share one event, so each takes only the counts sent under its own ID.
    if (id == ID) ItemCount(count);
}

void ScrollViewScrollCtr::ItemCount(int n) {
    itemCount = n;
    // This is the index of the last page, not the number of pages: with six to a page, 12 items
    // give 11 / 6 = 1 (pages 0 and 1) and 13 give 12 / 6 = 2. The max keeps a page size of zero
    // from dividing by zero.
    pageCount = n > 0 ? (n - 1) / std::max(onePageCount, 1) : 0;
    pageLen = grid ? grid->cellWidth * static_cast<float>(onePageCount) : 0;
    UpdateButtonVisible();
}

void ScrollViewScrollCtr::UpdateButtonVisible() {
    if (leftBtn) leftBtn->gameObject()->SetActive(pageIndex > 0);
    // With 13 items, six to a page, the right arrow shows on pages 0 and 1 and hides on page 2,
    // the last.
    if (rightBtn) rightBtn->gameObject()->SetActive(pageIndex < pageCount && onePageCount < itemCount);
}

engine::Task ScrollViewScrollCtr::CountItems() {
    // Recounts every frame for 0.3 s of game time, which picks up items added to the grid shortly
    // after the start. The test comes last, so even one long frame leaves at least one count.
    const double end = engine::Time::timeAsDouble() + 0.3;
    do {
        if (grid) {
            engine::SceneObject* first = nullptr;
            const int items = CountNamed(grid->transform(), "EquiptController", &first);
            if (items == 0) {
                ItemCount(0);
            } else if (UIUtils::IsProp(first->name())) {
                // A prop list counts slots rather than item controllers, less one for each listed
                // prop whose count is exactly 1: 14 slots with two such props give 12 items.
                // `first` is set here because at least one controller was found.
                int single = 0;
                for (const std::string& code : LocalUserProfile::inst()->ConfPropList())
                    if (PropRecordMgr::inst().GetPropsCount(code) == 1) ++single;
                ItemCount(CountNamed(grid->transform(), "SlotController", nullptr) - single);
                MyDebug::Debug::Log("ItemCount=" + std::to_string(itemCount));
            } else {
                ItemCount(items);
            }
        }
        co_await engine::NextFrame();
    } while (engine::Time::timeAsDouble() <= end);
}

void ScrollViewScrollCtr::OnTapLeft() {
    MyDebug::Debug::Log("ToLeft");
    if (pageIndex == 0) return;
    Move(false);
}

void ScrollViewScrollCtr::OnTapRight() {
    MyDebug::Debug::Log("ToRight");
    // pageCount is the last index, so this refuses a step beyond the last page even if the arrow
    // is still tapped.
    if (pageIndex + 1 > pageCount) return;
    Move(true);
}

void ScrollViewScrollCtr::Move(bool right) {
    // The target comes from the page index, not from where the grid is now, so a tap during a move
    // still aims at a whole page: page 2 with a pageLen of 600 gives x = -1200. The grid's y and z
    // go to 0.
    pageIndex += right ? 1 : -1;
    const engine::Vector3 target{-static_cast<float>(pageIndex) * pageLen, 0, 0};
    MyDebug::Debug::Log((right ? "targetRight=" : "targetLeft=") + std::to_string(target.x));
    StartTask(MoveTo(target), "PageMove");
    UpdateButtonVisible();
}

engine::Task ScrollViewScrollCtr::MoveTo(engine::Vector3 target) {
    if (!grid) co_return;
    const double begin = engine::Time::fixedTime();
    const double end = begin + duration;
    const engine::Vector3 from = grid->transform()->localPosition();
    while (engine::Time::fixedTime() <= end) {
        const float k =
            moveCurve.Evaluate(static_cast<float>((engine::Time::fixedTime() - begin) / duration));
        // Tested again on each pass because the grid can be destroyed while the task is suspended.
        if (grid) grid->transform()->localPosition(from + (target - from) * k);
        co_await engine::NextFrame();
    }
    // The loop can end before the curve reaches its end, so the last step sets the exact target.
    if (grid) grid->transform()->localPosition(target);
}

bool ClickUrl::IsWebLink(const std::string& link) {
    auto starts = [&](std::string_view scheme) {
        if (link.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(link[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

void ClickUrl::Awake() {
    // A label set in the template wins; otherwise the one on this object is used.
    if (!label) label = GetComponent<engine::UILabel>();
}

void ClickUrl::OnClick() {
    if (!label) return;
    engine::UICamera* cam = engine::UICamera::First();
    if (!cam) return;
    const engine::Vector2 at = engine::UIEvents::lastTouchPosition();
    // The label looks links up by world position, so the touch is converted from screen space
    // first. An empty result means there is no link to open.
    const std::string link = label->GetUrlAtPosition(cam->camera()->ScreenToWorldPoint({at.x, at.y, 0}));
    if (link.empty()) return;
    MyDebug::Debug::Log(link);
    if (!IsWebLink(link)) {
        MyDebug::Debug::LogWarning("Ignored a link that is not a web link: " + link);
        return;
    }
    if (!engine::Platform::OpenUrl(link)) MyDebug::Debug::LogWarning("Could not open the link " + link);
}

void CntsControl::Awake() {
    for (const char* name : {"4", "5"})
        if (engine::Transform* child = transform()->Find(name)) engine::World::Destroy(child->gameObject());
}

// Returned by reference so that the toolkit side can install its function by assignment. The
// static is created on first use and is shared by the whole process, not held per World.
std::function<void(const std::string&, const std::string&, int)>& FontManager::renderer() {
    static std::function<void(const std::string&, const std::string&, int)> render;
    return render;
}

std::function<void(const std::string&)>& FontManager::rebuilder() {
    static std::function<void(const std::string&)> rebuild;
    return rebuild;
}

void FontManager::Start() {
    if (fakeFont_Bold.empty() || fakeFont_ExtraBold.empty()) MyDebug::Debug::LogError("Fake font is null");
}

void FontManager::RequestFontTexture() {
    const std::string chars = LanguageManager::Text("Ascaii");
    if (!renderer()) return;
    for (const std::string* font : {&fakeFont_Bold, &fakeFont_ExtraBold})
        if (!font->empty()) renderer()(*font, chars, kWarmSize);
}

void FontManager::RefreshFont() {
    if (!rebuilder()) return;
    for (const std::string* font : {&fakeFont_Bold, &fakeFont_ExtraBold})
        if (!font->empty()) rebuilder()(*font);
}

bool UIPlaySoundExtend::IsCanplay() const {
    if (!enabled() || !LocalSettingManager::inst()->SoundOn()) return false;
    auto* button = GetComponent<engine::UIButton>();
    // An object without a button may sound; one whose button is disabled stays silent.
    return !button || button->enabled();
}
