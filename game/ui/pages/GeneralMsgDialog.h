#pragma once
#include <string>

#include "engine/base/Vector3.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Ref.h"
#include "game/ui/binding/Context.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class TapGesture;
class DragGesture;
}  // namespace engine

// On which side of the spot the bubble's panel sits.
enum class PopMsgDialogDirection { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// The arrow and the panel of one bubble look, and where the panel goes for each side.
struct DirectionPopMsgDialogData {
    engine::Ref<engine::Transform> arrowheadTrans;
    engine::Ref<engine::Transform> backgoundTrans;
    engine::Vector3 bgLocalPos_top{0, 32, 0};
    engine::Vector3 bgLocalPos_bottom{0, -181, 0};
    engine::Vector3 bgLocalPos_left{-206.35f, -88, 0};
    engine::Vector3 bgLocalPos_right{206.35f, -88, 0};
    PopMsgDialogDirection direction = PopMsgDialogDirection::Left;

    // Turns the arrow and moves the panel; an unknown side is recorded and moves nothing.
    void SetDirection(PopMsgDialogDirection d);
};

// Turns the arrow and moves the panel for a side; false for an unknown side.
bool PlaceBubble(engine::Transform* arrow, engine::Transform* panel, const DirectionPopMsgDialogData& offsets,
                 PopMsgDialogDirection d);

// Slides `panel` (below the bubble's `root`, whose parent is the UI camera) so it stays inside the
// active screen, by at most 80 % of its half size; the arrow stays.
void RestrictBackgroundView(engine::Transform* root, engine::Transform* panel, PopMsgDialogDirection d);

class GeneralMsgDialogModel : public Weft::Context {
    WEFT_CONTEXT(GeneralMsgDialogModel, Weft::Context)
    WEFT_PROPERTY(Title, std::string)
    WEFT_PROPERTY(Msg, std::string)
    WEFT_PROPERTY(LayoutIdx, int)
};

// The speech bubble page: a panel with a title and a message, and an arrow from the panel to a spot
// of the screen. Only one shows at a time; a touch elsewhere closes it. Not patchable.
class GeneralMsgDialog : public BasePage {
    SK_COMPONENT(GeneralMsgDialog, BasePage)
public:
    enum class GeneralMsgDialogLayout { Layout1 = 0, Layout2 = 1, Layout3 = 2 };
    static constexpr const char* PageName = "GeneralMsgDialog";
    static constexpr const char* CloseEvent = "CloseGeneralMsgDialog";

    DirectionPopMsgDialogData layoutData1, layoutData2, layoutData3;
    GeneralMsgDialogModel model;
    bool isActive = false;
    float timeFlag = 0;
    bool hideWhenTapSelf = false;
    bool blockBackground = false;
    GeneralMsgDialogLayout layout = GeneralMsgDialogLayout::Layout1;

    static GeneralMsgDialog* ShowDialog(engine::Vector3 pos, const std::string& title, const std::string& msg,
                                        PopMsgDialogDirection direct);
    static GeneralMsgDialog* ShowDialogWithLayout(engine::Vector3 pos, const std::string& title,
                                                  const std::string& msg, PopMsgDialogDirection direct,
                                                  GeneralMsgDialogLayout layout);
    static void Hide(int hideFlag);

    void SetHideWhenTapSelf(bool on) { hideWhenTapSelf = on; }
    void SetBlockBackground(bool on) { blockBackground = on; }
    void SetLeft() { SetDirection(PopMsgDialogDirection::Left); }
    void SetRight() { SetDirection(PopMsgDialogDirection::Right); }
    void SetTop() { SetDirection(PopMsgDialogDirection::Top); }
    void SetBottom() { SetDirection(PopMsgDialogDirection::Bottom); }
    void OnTapBackgroud();
    void DontCloseOnThisTap();
    DirectionPopMsgDialogData& ActiveLayout();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
    void OnDismiss(const PageDataPtr& data) override;

private:
    void SetDirection(PopMsgDialogDirection d) { ActiveLayout().SetDirection(d); }
    void OnClose(int flag);
    void OnTap(engine::TapGesture*);
    void OnDrag(engine::DragGesture*);
    void ScheduleClose();
    void DelayClose();
    // Real time of the pending delayed close (negative: none); real time, so a touch closes the
    // bubble also while the game is paused.
    double closeAt_ = -1;
};

// A single-look bubble page base: the same arrow, panel, offsets and direction rule, without
// remembering the direction.
class BasicDirectionPopMsgDialog : public BasePage {
    SK_COMPONENT(BasicDirectionPopMsgDialog, BasePage)
public:
    engine::Ref<engine::Transform> arrowheadTrans;
    engine::Ref<engine::Transform> backgoundTrans;
    DirectionPopMsgDialogData offsets;

    void SetDirection(PopMsgDialogDirection d) {
        PlaceBubble(arrowheadTrans.get(), backgoundTrans.get(), offsets, d);
    }

protected:
    BasicDirectionPopMsgDialog() = default;
};

namespace engine {

template <>
struct EnumNames<PopMsgDialogDirection> {
    using D = PopMsgDialogDirection;
    static constexpr std::pair<D, const char*> values[] = {
        {D::Left, "Left"}, {D::Right, "Right"}, {D::Top, "Top"}, {D::Bottom, "Bottom"}};
};

// {"arrowheadTrans": ref, "backgoundTrans": ref, "bgLocalPos_top": [..], ..., "direction": "Left"}: keys
// left out keep the record's defaults.
template <>
struct FieldTraits<DirectionPopMsgDialogData> {
    static const char* Kind() { return "DirectionPopMsgDialogData"; }
    static Json ToJson(const DirectionPopMsgDialogData& v);
    static void FromJson(DirectionPopMsgDialogData& v, const Json& j, FieldContext* ctx);
    static void Copy(DirectionPopMsgDialogData& to, const DirectionPopMsgDialogData& from, FieldContext* ctx);
};

}  // namespace engine
