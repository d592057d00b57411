/*
 * Classifies unit codes by the letters they contain and builds or refills the icon items that show
 * them. CreateUnitItem drives most of this: IsProp picks the prefab and the way of filling, and
 * FillUnit takes sprite and offset from UIDataUtils and the frame from IsArmy and IsWeapon. The
 * remaining helpers stand alone: they set depth and visibility on scene objects, choose pack
 * sprites by tag, check sub-tasks, and parse or join texts.
 */
#include "game/ui/data/UIUtils.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "game/core/base/MyDebug.h"
#include "game/core/base/NumberParse.h"
#include "game/ui/data/UIDataUtils.h"

namespace {

// True when at least one of the letters occurs at some position in the code. The match is
// case-sensitive, and an empty code matches nothing.
bool Contains(const std::string& code, std::initializer_list<char> letters) {
    return std::any_of(letters.begin(), letters.end(),
                       [&](char c) { return code.find(c) != std::string::npos; });
}

const std::unordered_map<std::string_view, std::string>& PropIcons() {
    static const std::unordered_map<std::string_view, std::string> table = [] {
        std::unordered_map<std::string_view, std::string> t;
        static const char* const codes[] = {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"};
        // P1 gets Icon_Boost_01 and so on up to P9 with Icon_Boost_09. The leading zero is part of
        // the literal, so a tenth prop would need a different way of building the name.
        for (int i = 0; i < 9; ++i) t[codes[i]] = "Icon_Boost_0" + std::to_string(i + 1);
        return t;
    }();
    return table;
}

// Null when the template does not load; CreateUnitItem reports that case.
engine::SceneObject* MakeItem(const std::string& unitName) {
    const char* path = UIUtils::IsProp(unitName) ? "Unit/PropItemPrefab" : "Unit/UnitItemPrefab";
    auto t = engine::Resources::Load<engine::Template>(path);
    return t ? engine::Instantiate(*t) : nullptr;
}

void FillUnit(engine::Transform& item, const std::string& unitName) {
    engine::Transform* bg = item.Find("Sprite_Bg");
    engine::Transform* iconT = bg ? bg->Find("Sprite_Icon") : nullptr;
    auto* icon = iconT ? iconT->gameObject()->GetComponent<engine::UISprite>() : nullptr;
    // Covers a missing background, a missing icon child and a child without a sprite component
    // alike. The item is then left unfilled, but CreateUnitItem still names and returns it.
    if (!icon) {
        MyDebug::Debug::LogError("Unit item " + item.gameObject()->name() + " has no Sprite_Bg/Sprite_Icon");
        return;
    }
    icon->spriteName(UIDataUtils::GetUnitIconName(unitName));
    // The order matters: the sprite is set first, then sized, and only then shrunk. The 0.8 is the
    // same factor GetUIUnitIconPos puts on the offset, so change both together. A width of 101
    // becomes 80, as the cast drops the fraction.
    icon->MakePixelPerfect();
    icon->width(static_cast<int>(static_cast<float>(icon->width()) * 0.8f));
    icon->height(static_cast<int>(static_cast<float>(icon->height()) * 0.8f));
    iconT->localPosition(UIDataUtils::GetUIUnitIconPos(true, unitName));
    if (auto* frame = bg->gameObject()->GetComponent<engine::UISprite>()) {
        // Army is tested first, so a code with letters of both kinds gets the army frame. A code
        // of neither kind leaves the frame's sprite as it is.
        if (UIUtils::IsArmy(unitName))
            frame->spriteName("B_bingzhong_kuang");
        else if (UIUtils::IsWeapon(unitName))
            frame->spriteName("B_chaojiwuqi_kuang");
    }
}

}  // namespace

std::string UIUtils::GetPropSpritename(const std::string& propcode) {
    auto it = PropIcons().find(propcode);
    return it == PropIcons().end() ? DefaultPropIcon : it->second;
}

std::optional<std::string> UIUtils::GetPropCodeBySprite(const std::string& propSpriteName) {
    // Without this check size() - 1 would wrap around and substr would throw. For a name such as
    // "Icon_Boost_07" the result is "P7", the reverse of the PropIcons table.
    if (propSpriteName.empty()) return std::nullopt;
    return "P" + propSpriteName.substr(propSpriteName.size() - 1);
}

bool UIUtils::IsArmy(const std::string& unitCode) {
    return Contains(unitCode, {'E', 'T', 'F'});
}

bool UIUtils::IsWeapon(const std::string& unitCode) {
    return Contains(unitCode, {'C', 'M', 'S'});
}

bool UIUtils::IsProp(const std::string& unitCode) {
    return Contains(unitCode, {'P'});
}

engine::Transform* UIUtils::CreateUnitItem(const std::string& unitName, engine::Transform* cur) {
    // A given item is refilled in place and no prefab is loaded. It must already have the layout
    // its code needs, since the filling below is chosen by the code and not by the item.
    engine::SceneObject* item = cur ? cur->gameObject() : MakeItem(unitName);
    if (!item) {
        MyDebug::Debug::LogError("创建Unit/UnitItemPrefab失败");
        return nullptr;
    }
    if (IsProp(unitName)) {
        // An item without a sprite is skipped without a log entry and is still renamed.
        if (auto* sprite = item->GetComponentInChildren<engine::UISprite>())
            sprite->spriteName(GetPropSpritename(unitName));
    } else {
        FillUnit(*item->transform(), unitName);
    }
    item->name(unitName);
    return item->transform();
}

void UIUtils::SetIconDepth(engine::Transform* icon, int depth) {
    if (!icon) return;
    if (auto* w = icon->gameObject()->GetComponent<engine::UIWidget>()) w->depth(depth);
    // Only the first child is moved, and deeper levels keep their depth. A depth of 10 puts the
    // child at 12, which leaves 11 free between them.
    if (icon->childCount() > 0)
        if (auto* w = icon->GetChild(0)->gameObject()->GetComponent<engine::UIWidget>()) w->depth(depth + 2);
}

void UIUtils::SetDeployIconLVENVisible(engine::SceneObject* obj, bool visible) {
    if (!obj) return;
    // The argument true also finds labels under inactive parents; without it, badges hidden by one
    // call could not be shown again by the next.
    for (engine::UILabel* label : obj->GetComponentsInChildren<engine::UILabel>(true))
        if (engine::Transform* parent = label->transform()->parent())
            parent->gameObject()->SetActive(visible);
}

void UIUtils::ShowAllChilds(engine::SceneObject* obj) {
    if (!obj) return;
    // Only direct children are activated; grandchildren keep their own active flag.
    for (engine::Transform* child : obj->transform()->children()) child->gameObject()->SetActive(true);
}

bool UIUtils::IsNewCompleted(int Index) {
    // The battle's state is fetched once, so both lists come from the same answer. An index has to
    // be in both of them to count.
    const BattleSubtasks s = battleSubtasks();
    auto has = [Index](const std::vector<int>& v) { return std::find(v.begin(), v.end(), Index) != v.end(); };
    return has(s.completed) && has(s.completedNew);
}

// Tags are compared exactly, and an empty or unknown tag gets the new-player sprite.
// GetFixedIapBannerSprite tests the same three tags, so a new tag needs a line in both.
std::string UIUtils::GetFixedIapBtnSprite(const std::string& iapTag) {
    if (iapTag == "LevelUp") return "Icon_Push_Advanced";
    if (iapTag == "Evil") return "Icon_Push_Evil";
    if (iapTag == "Elite") return "Push_Elite";
    return "Icon_Push_NewPlayer";
}

std::string UIUtils::GetFixedIapBannerSprite(const std::string& iapTag) {
    if (iapTag == "LevelUp") return "Package02";
    if (iapTag == "Evil") return "Package03";
    if (iapTag == "Elite") return "Package04";
    return "Package01";
}

std::string UIUtils::AddStringNumber(const std::string& number, int addNumber) {
    if (number.empty()) return "";
    const auto parsed = KV::NumberParse::Int32(number);
    if (!parsed.ok()) MyDebug::Debug::LogError("解析数字错误");
    // The sum is made in 64 bits because int could overflow: "2147483647" plus 1 gives 2147483648
    // here and is then clamped back to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(parsed.ok() ? parsed.value : 0) + addNumber;
    return std::to_string(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int UIUtils::IntParse(const std::string& num) {
    const auto parsed = KV::NumberParse::Int32(num);
    if (parsed.ok()) return parsed.value;
    MyDebug::Debug::LogError("获取道具数量失败");
    return 0;
}

std::string UIUtils::List2String(const std::vector<std::string>& list, const std::string& split) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        // The separator goes before each element but the first, so "a" and "b" with "," give
        // "a,b", and an empty list gives an empty text.
        if (i) out += split;
        out += list[i];
    }
    return out;
}
