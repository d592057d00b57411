/*
 * Four functions registered with the Lua host let a test script drive the account pages and read
 * them back. Opening goes to the page controller, the device id to the platform and a text key to
 * the language manager, while the state call gathers its answer from stored values and from the
 * pages active at that moment. Nothing is kept between calls, so each state is a fresh snapshot.
 */
#include "game/online/accountpages/AccountPagesScript.h"

#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/base/Json.h"
#include "game/data/local/Identifys.h"
#include "game/data/seams/PageController.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/accountpages/AccountPages.h"
#include "game/online/accountpages/DeviceLinkPage.h"
#include "game/ui/pages/PageController.h"

namespace {

// Null covers three cases alike: no controller exists yet, no active page has that name, or the
// page carries no component of type P. The caller then leaves that page out of its answer.
template <typename P>
P* Shown(const std::string& name) {
    if (!Pages::PageController::Exist()) return nullptr;
    engine::SceneObject* o = Pages::PageController::inst()->GetActivePage(name);
    return o ? o->GetComponent<P>() : nullptr;
}

}  // namespace

void AccountPagesScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("accounts.Open", [](const std::string& page, int type) {
        PageController::ShowPopPage(page, Json{{"type", type}});
    });
    // Another device in the same run: the device's guest sign-in answers for that device from then on.
    host.RegisterFunction("accounts.UseDevice", [](const std::string& device) {
        engine::Platform::SetDeviceUniqueIdentifier(device);
    });
    // A key's text in the display language, for comparing with what a page shows.
    host.RegisterFunction("accounts.Text", [](const std::string& key) { return LanguageManager::Text(key); });
    host.RegisterFunction("accounts.State", [] {
        // These two keys are in the answer whether or not a page is up. The page keys below appear
        // only while their page is active, so a script tests for "login" itself to learn whether
        // that page is showing.
        Json state{{"userId", Identifys::UserId()},
                   {"signType", engine::Prefs::GetString(AccountPages::SignTypeKey)}};
        // Of the password only the length goes out: "abc123" is reported as 6.
        if (auto* p = Shown<AccountLoginPageLogic>(AccountPages::LoginPage))
            state["login"] = Json{{"title", p->model.Title()},
                                  {"type", p->model.pageType},
                                  {"userName", p->model.UserName()},
                                  {"passwordLength", p->model.Password().size()}};
        if (auto* p = Shown<AccountRegisterAndResetPasswordPageLogic>(AccountPages::RegisterPage))
            state["register"] = Json{{"title", p->model.Title()},
                                     {"step", p->model.Step()},
                                     {"phoneNumber", p->model.PhoneNumber()},
                                     {"smsCode", p->model.SMSCode()},
                                     {"passwordLength", p->model.Password().size()},
                                     {"resendText", p->model.ResendText()},
                                     {"resendTime", p->model.SMSCodeResendTime()}};
        if (auto* p = Shown<DeviceLinkPageLogic>(ChooseDeviceModel::PageName))
            state["deviceLink"] = Json{{"step", p->Step()},
                                       {"code", p->SecurityCode()},
                                       {"left", p->EffectiveTimeStr()},
                                       {"input", p->InputCode()}};
        if (auto* p = Shown<ReplaceAccountConfirmDialogPage>(ReplaceAccountConfirmDialogPage::PageName))
            state["confirm"] = Json{{"tip", p->Tip()}, {"input", p->Input()}};
        // Unlike the page keys, this one is present in each answer, as true or false.
        state["mask"] = Shown<BasePage>(AccountPages::MaskPage) != nullptr;
        if (auto* d = Shown<DialogPage>(DialogPage::DefaultPageName))
            state["dialog"] =
                Json{{"title", d->Title()}, {"message", d->Message()}, {"buttons", d->BtnNum()}};
        return state;
    });
}
