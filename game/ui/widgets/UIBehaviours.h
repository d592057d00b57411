#pragma once
#include <functional>
#include <string>

#include "engine/resources/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/core/singletons/ComponentSingleton.h"
#include "game/core/sound/xUIBtnSound.h"

namespace engine {
class Transform;
class UIGrid;
class UILabel;
class UIPanel;
}  // namespace engine

// Moves the grid of a troop-queue list one page left or right; follows the list's item count.
class ScrollViewScrollCtr : public engine::Behaviour {
    SK_COMPONENT(ScrollViewScrollCtr, engine::Behaviour)
public:
    static inline const std::string ID_Weapon = "ID_Weapon";
    static inline const std::string ID_Prop = "ID_Prop";

    float duration = 0.25f;
    engine::Ref<engine::Transform> leftBtn, rightBtn;
    engine::Ref<engine::UIPanel> panel;
    engine::AnimationCurve moveCurve;
    std::string ID;
    int onePageCount = 6;
    int pageIndex = 0;
    int pageCount = 0;
    int itemCount = 0;
    float pageLen = 0;
    float padding = 0;
    engine::Ref<engine::UIGrid> grid;

    ScrollViewScrollCtr();
    int ItemCount() const { return itemCount; }
    void ItemCount(int n);
    void UpdateButtonVisible();
    void OnItemCountChange(std::string id, int count);
    void OnTapLeft();
    void OnTapRight();
    void DelayInit();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Task CountItems();
    engine::Task MoveTo(engine::Vector3 target);
    void Move(bool right);
};

// A label whose links open in the browser when tapped.
class ClickUrl : public engine::Behaviour {
    SK_COMPONENT(ClickUrl, engine::Behaviour)
public:
    engine::Ref<engine::UILabel> label;
    // Only web links leave the game: the texts come from downloaded language files.
    static bool IsWebLink(const std::string& link);

    void Awake() override;
    void OnClick();
};

// A counter holder whose template children "4" and "5" are not used.
class CntsControl : public engine::Behaviour {
    SK_COMPONENT(CntsControl, engine::Behaviour)
public:
    void Awake() override;
    void ShowCnt(int) {}
    void ClearCnt() {}
};

struct ToggleGroup {
    static inline int TOOGLE_SHOP = 1;
};

// Warms the two bold fonts with the glyphs of the current language.
class FontManager : public ComponentSingleton<FontManager> {
    SK_COMPONENT(FontManager, ComponentSingleton<FontManager>)
public:
    static constexpr int kWarmSize = 120;
    // Font resource paths standing in for the toolkit's bitmap fonts.
    std::string fakeFont_Bold, fakeFont_ExtraBold;
    // How the toolkit renders glyphs into a font's texture and rebuilds its labels; none installed
    // does nothing.
    static std::function<void(const std::string& font, const std::string& chars, int size)>& renderer();
    static std::function<void(const std::string& font)>& rebuilder();

    void Start() override;
    void RequestFontTexture();
    void RefreshFont();
    void Release() override {}
};

// A click sound holder; it decides whether a sound may play but plays none itself.
class UIPlaySoundExtend : public engine::Behaviour {
    SK_COMPONENT(UIPlaySoundExtend, engine::Behaviour)
public:
    // The button sound's trigger kinds.
    using Trigger = xUIBtnSound::Trigger;
    std::string audioClip;
    Trigger trigger = Trigger::OnClick;

    bool IsCanplay() const;
    void OnClick() { (void)IsCanplay(); }
};
