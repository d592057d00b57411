/*
 * Carries a dialog's texts and button actions through a page bag to the page controller and back
 * out into the shown page. The static Show overloads write the bag, Open picks the page name, and
 * OnBringIn reads the same keys to settle the button count, texts and action slots. A tap runs
 * nothing itself: it empties the slots that were not chosen and hides the page. OnFinishDismiss
 * then runs the action left over, so the three slots are the only record of which button was
 * tapped.
 */
#include "game/ui/pages/DialogPage.h"

#include <utility>

#include "engine/resources/Instantiate.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "game/data/texts/LanguageManager.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(DialogPage) {
    t.Field("centerBtnTemplate", &DialogPage::centerBtnTemplate)
        .Field("leftBtnTemplate", &DialogPage::leftBtnTemplate)
        .Field("rightBtnTemplate", &DialogPage::rightBtnTemplate)
        .Field("centerBtn", &DialogPage::centerBtn)
        .Field("leftBtn", &DialogPage::leftBtn)
        .Field("rightBtn", &DialogPage::rightBtn);
}
SK_REGISTER(ConfirmDialogPage) {}
WEFT_REGISTER(DialogPage);
WEFT_REGISTER(ConfirmDialogPage);

namespace {

PageData::Value KeyValue(const DialogPage::Key& key) {
    if (!key) return std::monostate{};
    return *key;
}

// An empty action is stored as monostate, so the bag holds a callable only where there is
// something to call.
PageData::Value ActionValue(DialogPage::Action action) {
    if (!action) return std::monostate{};
    return action;
}

// The bag carries language keys, not finished text: a present key is translated, else fallbackKey
// is. With no "centerBtnTxt" and fallback "Ok" the result is Text("Ok"); a null fallback gives an
// empty string.
std::string TextOf(const PageData& bag, const char* key, const char* fallbackKey) {
    if (bag.ContainsKey(key)) return LanguageManager::Text(bag.Get<std::string>(key));
    return fallbackKey ? LanguageManager::Text(fallbackKey) : std::string();
}

DialogPage::Action ActionOf(const PageData& bag, const char* key) {
    return bag.GetOr<DialogPage::Action>(key, nullptr);
}

// Runs a slot's action with the slot already empty, so an action that reopens the dialog keeps
// the action its new showing writes there.
void RunOnce(DialogPage::Action& slot) {
    // The local also keeps the callable alive while it runs, even if the slot is assigned
    // meanwhile. Callers test the slot first.
    DialogPage::Action run = std::exchange(slot, nullptr);
    run();
}

}  // namespace

void DialogPage::Open(PageDataPtr bag) {
    // The name is copied out before the bag is moved away in the next call. The bag must not be
    // null, which both Show overloads see to.
    const std::string name = bag->GetOr<std::string>("pageName", DefaultPageName);
    Pages::PageController::inst()->ShowPopPage(name, std::move(bag));
}

// Writes into the caller's own bag when one is given, so extra entries such as "block" or
// "exitPageWhenTapAnyBtn" travel with the texts.
void DialogPage::Show(const Key& title, const Key& message, const Key& centerBtnTxt, Action btnEvtHandle,
                      PageDataPtr pageData) {
    if (!pageData) pageData = std::make_shared<PageData>();
    pageData->Set("title", KeyValue(title));
    pageData->Set("message", KeyValue(message));
    pageData->Set("centerBtnTxt", KeyValue(centerBtnTxt));
    // The lower-case b belongs to the key: OnBringIn looks the action up under exactly this
    // spelling.
    pageData->Set("centerbtnEvtHandle", ActionValue(std::move(btnEvtHandle)));
    Open(std::move(pageData));
}

void DialogPage::Show(const Key& title, const Key& message, const Key& leftBtnTxt, Action leftBtnEvtHandle,
                      const Key& rightBtnTxt, Action rightBtnEvtHandle, PageDataPtr pageData) {
    if (!pageData) pageData = std::make_shared<PageData>();
    pageData->Set("title", KeyValue(title));
    pageData->Set("message", KeyValue(message));
    pageData->Set("leftBtnTxt", KeyValue(leftBtnTxt));
    pageData->Set("leftBtnEvtHandle", ActionValue(std::move(leftBtnEvtHandle)));
    pageData->Set("rightBtnTxt", KeyValue(rightBtnTxt));
    pageData->Set("rightBtnEvtHandle", ActionValue(std::move(rightBtnEvtHandle)));
    Open(std::move(pageData));
}

// A button that exists is returned untouched, so later showings reuse it; without a button or a
// template the result is null.
engine::SceneObject* DialogPage::MakeButton(engine::Ref<engine::SceneObject>& button,
                                            const engine::TemplateRef& from, const engine::Vector3& at) {
    if (button || !from) return button.get();
    engine::SceneObject* o = engine::Instantiate(*from, transform(), false);
    o->transform()->localPosition(at);
    o->transform()->localRotation(engine::Quaternion::Identity());
    o->transform()->localScale(engine::Vector3::One());
    button = o;
    return o;
}

void DialogPage::OnBringIn(const PageDataPtr& data) {
    const PageData& bag = *data;
    // Later rules win: an unset count becomes 1, "btnNum" replaces it, a centre key forces 1, and
    // any left or right key forces 2. A bag with btnNum 1 and a "leftBtnTxt" therefore ends at 2.
    if (BtnNum() == 0) BtnNum(1);
    if (bag.ContainsKey("btnNum")) BtnNum(bag.Get<int>("btnNum"));
    if (bag.ContainsKey("centerBtnTxt") || bag.ContainsKey("centerbtnEvtHandle")) BtnNum(1);
    for (const char* k : {"leftBtnTxt", "rightBtnTxt", "leftBtnEvtHandle", "rightBtnEvtHandle"})
        if (bag.ContainsKey(k)) BtnNum(2);
    Title(TextOf(bag, "title", nullptr));
    // Without the key the message keeps its current value, whereas the title above becomes an
    // empty text.
    if (bag.ContainsKey("message")) Message(TextOf(bag, "message", nullptr));
    CloseVisible(!bag.GetOr<bool>("block", false));
    // Read anew with a default of true, so a false from one showing does not carry over to the
    // next.
    exitPageWhenTapAnyBtn = bag.GetOr<bool>("exitPageWhenTapAnyBtn", true);
    // The slots of the layout not shown are emptied too: a stale action there would run at a
    // later dismissal.
    if (BtnNum() == 1) {
        MakeButton(centerBtn, centerBtnTemplate, {0, -220, 0});
        CenterBtnTxt(TextOf(bag, "centerBtnTxt", "Ok"));
        centerBtnEvtHandle = ActionOf(bag, "centerbtnEvtHandle");
        leftBtnEvtHandle = rightBtnEvtHandle = nullptr;
    } else if (BtnNum() == 2) {
        MakeButton(leftBtn, leftBtnTemplate, {-193, -213, 0});
        MakeButton(rightBtn, rightBtnTemplate, {193, -213, 0});
        LeftBtnTxt(TextOf(bag, "leftBtnTxt", "Cancel"));
        RightBtnTxt(TextOf(bag, "rightBtnTxt", "Ok"));
        leftBtnEvtHandle = ActionOf(bag, "leftBtnEvtHandle");
        rightBtnEvtHandle = ActionOf(bag, "rightBtnEvtHandle");
        centerBtnEvtHandle = nullptr;
    }
}

// With exitPageWhenTapAnyBtn off the page stays up and the chosen action waits in its slot until a
// dismissal finishes.
void DialogPage::AfterTap() {
    if (exitPageWhenTapAnyBtn) BasePage::Hide();
}

void DialogPage::ClickClose() {
    SKIRMISH_PATCHABLE(DialogPage, ClickClose);
    // Closing chooses no button, so all three slots are emptied and OnFinishDismiss finds nothing
    // to run.
    centerBtnEvtHandle = leftBtnEvtHandle = rightBtnEvtHandle = nullptr;
    AfterTap();
}

// The choice is recorded by elimination: only the tapped button's slot may stay filled. This has
// to happen before AfterTap, because hiding leads to OnFinishDismiss, which reads the slots.
void DialogPage::OnTapCenterBtn() {
    SKIRMISH_PATCHABLE(DialogPage, OnTapCenterBtn);
    leftBtnEvtHandle = rightBtnEvtHandle = nullptr;
    AfterTap();
}

void DialogPage::OnTapLeftBtn() {
    SKIRMISH_PATCHABLE(DialogPage, OnTapLeftBtn);
    centerBtnEvtHandle = rightBtnEvtHandle = nullptr;
    AfterTap();
}

void DialogPage::OnTapRightBtn() {
    SKIRMISH_PATCHABLE(DialogPage, OnTapRightBtn);
    centerBtnEvtHandle = leftBtnEvtHandle = nullptr;
    AfterTap();
}

void DialogPage::OnFinishDismiss(const PageDataPtr&) {
    // Stops after the first filled slot, since its action may reopen the dialog and fill slots
    // that belong to the new showing. If both side slots are still filled, the right one runs and
    // the left one is kept.
    for (Action* slot : {&centerBtnEvtHandle, &rightBtnEvtHandle, &leftBtnEvtHandle})
        if (*slot) return RunOnce(*slot);
}
