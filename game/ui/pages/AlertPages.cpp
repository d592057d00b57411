/*
 * Fills two reusable pages from the bag of each showing. The dialog takes its texts as language
 * keys, except for content, shows just the buttons the bag names and stores the bag's two actions
 * for the taps to run; HidePage drops them. The unlock notice only sets texts, shown as given. In
 * both, a text whose key is absent keeps its value from an earlier showing, save the notice's
 * title, which has a default.
 */
#include "game/ui/pages/AlertPages.h"

#include "engine/gui/UIGrid.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "game/data/texts/LanguageManager.h"

SK_REGISTER(AlertDialogPage) {
    t.Field("transBtn1", &AlertDialogPage::transBtn1)
        .Field("transBtn2", &AlertDialogPage::transBtn2)
        .Field("transIconBtn", &AlertDialogPage::transIconBtn)
        .Field("btnContainer", &AlertDialogPage::btnContainer);
}
SK_REGISTER(AlertUnlockPage) {}
WEFT_REGISTER(AlertDialogPage);
WEFT_REGISTER(AlertUnlockPage);

AlertDialogPage* AlertDialogPage::Instance = nullptr;

namespace {

std::string KeyText(const PageData& bag, const char* key) {
    return LanguageManager::Text(bag.Get<std::string>(key));
}

// A value shown as it is: a text unchanged, anything else in its JSON form.
std::string PlainText(const PageData& bag, const char* key) {
    // A string is returned directly because its JSON form would carry quotes; a number 5 and a
    // text 5 thus look the same.
    if (bag.Is<std::string>(key)) return bag.Get<std::string>(key);
    return JsonText(PageData::ToJson(bag.GetValue(key)));
}

}  // namespace

void AlertDialogPage::Awake() {
    BasePage::Awake();
    Instance = this;
}

void AlertDialogPage::OnDestroy() {
    // A newer page may have taken Instance in its Awake; the test keeps the destruction of the
    // older one from clearing it.
    if (Instance == this) Instance = nullptr;
    BasePage::OnDestroy();
}

void AlertDialogPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    const PageData& bag = *data;
    if (bag.ContainsKey("title")) titleText(KeyText(bag, "title"));
    if (bag.ContainsKey("content")) contentText(bag.Get<std::string>("content"));
    // A button shown without its action key loses the action of an earlier showing.
    const bool button1 = bag.ContainsKey("button1");
    if (button1) {
        btn1Text(KeyText(bag, "button1"));
        leftBtnEvtHandle = bag.GetOr<Action>("ontapbutton1", nullptr);
    }
    SetActive(transBtn1.get(), button1);
    const bool button2 = bag.ContainsKey("button2");
    // The icon button stands in for the second button and shares its text and action, so a bag
    // with both keys shows button2 and no icon.
    const bool icon = !button2 && bag.ContainsKey("iconbutton");
    if (button2 || icon) {
        btn2Text(KeyText(bag, button2 ? "button2" : "iconbutton"));
        rightBtnEvtHandle = bag.GetOr<Action>("ontapbutton2", nullptr);
    }
    SetActive(transBtn2.get(), button2);
    SetActive(transIconBtn.get(), icon);
    // Comes after the three SetActive calls so that the grid lays out the buttons as now shown.
    if (engine::UIGrid* grid = btnContainer.get()) grid->Reposition();
    // Later keys win: message replaces content, and centerBtnTxt replaces leftBtnTxt, as both
    // write the first button's text. None of these keys shows or hides a button.
    if (bag.ContainsKey("message")) contentText(KeyText(bag, "message"));
    if (bag.ContainsKey("leftBtnTxt")) btn1Text(KeyText(bag, "leftBtnTxt"));
    if (bag.ContainsKey("rightBtnTxt")) btn2Text(KeyText(bag, "rightBtnTxt"));
    if (bag.ContainsKey("centerBtnTxt")) btn1Text(KeyText(bag, "centerBtnTxt"));
    CloseVisible(!bag.GetOr<bool>("block", false));
}

void AlertDialogPage::OnTapButton1() {
    SKIRMISH_PATCHABLE(AlertDialogPage, OnTapButton1);
    if (leftBtnEvtHandle) leftBtnEvtHandle();
}

void AlertDialogPage::OnTapButton2() {
    SKIRMISH_PATCHABLE(AlertDialogPage, OnTapButton2);
    if (rightBtnEvtHandle) rightBtnEvtHandle();
}

void AlertDialogPage::OnTapClose() {
    SKIRMISH_PATCHABLE(AlertDialogPage, OnTapClose);
    HidePage();
}

void AlertDialogPage::ClickClose() {
    SKIRMISH_PATCHABLE(AlertDialogPage, ClickClose);
    HidePage();
}

void AlertDialogPage::HidePage() {
    SKIRMISH_PATCHABLE(AlertDialogPage, HidePage);
    leftBtnEvtHandle = rightBtnEvtHandle = nullptr;
    Hide();
}

void AlertUnlockPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    const PageData& bag = *data;
    // A given title is shown as it is; only the default goes through the language lookup.
    titleText(bag.ContainsKey("title") ? PlainText(bag, "title") : LanguageManager::Text("ModeLockTitle"));
    if (bag.ContainsKey("content1")) content1Text(PlainText(bag, "content1"));
    if (bag.ContainsKey("content2")) content2Text(PlainText(bag, "content2"));
}
