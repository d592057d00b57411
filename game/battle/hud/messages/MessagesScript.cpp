/*
 * Gives Lua scripts a way to put the battle message displays on screen, read their state as JSON
 * and post a line. Adding a part is deferred to a frame hook, and the check for an existing part
 * runs inside that hook, so a part that the scene brings along in the meantime is not doubled. The
 * read functions look only at instances that already exist and report absent ones as missing keys,
 * null or empty values.
 */
#include "game/battle/hud/messages/MessagesScript.h"

#include <memory>
#include <stdexcept>

#include "engine/gui/UILabel.h"
#include "engine/gui/UIRoot.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/battle/hud/messages/BattlefieldTextMsg.h"
#include "game/battle/hud/messages/GameMsgTxtPage.h"
#include "game/battle/hud/messages/MessageManager.h"
#include "game/core/base/Json.h"

namespace {

// An unassigned item gives null, which a script can tell from a label that exists but is hidden.
// The scale is read from x alone.
Json Label(const engine::Ref<Hud::InGameLabelItem>& item) {
    if (!item) return nullptr;
    const Hud::InGameLabelItemContext& c = item->Context;
    return Json{{"hint", c.Hint()},
                {"subHint", c.SubHint()},
                {"visible", c.VisableHint()},
                {"alpha", c.Alpha()},
                {"scale", item->transform()->localScale().x}};
}

Json Plain(const engine::Ref<engine::UILabel>& label) {
    if (!label) return nullptr;
    return Json{{"text", label->text()}, {"alpha", label->alpha()}};
}

}  // namespace

engine::SceneObject* MessagesScript::AddScreenPart(const std::string& templatePath) {
    // The part is parented to the UI camera, so a root is created first when no camera exists, and
    // the camera is then looked up again.
    if (!engine::UICamera::First()) engine::UIRoot::Create();
    engine::UICamera* camera = engine::UICamera::First();
    auto part = engine::Resources::Load<engine::Template>(templatePath);
    if (!camera || !part) throw std::runtime_error("cannot put '" + templatePath + "' on the screen");
    return engine::Instantiate(*part, camera->transform());
}

void MessagesScript::AddScreenPartSoon(std::string templatePath, std::function<bool()> present) {
    engine::World* world = engine::World::TryCurrent();
    // The flag is shared so that copies of the hook's function see the same value.
    if (!world) throw std::runtime_error("no world to put '" + templatePath + "' in");
    // Once, at the next input step: after a pending scene switch, before the scene's first frame ends.
    auto done = std::make_shared<bool>(false);
    world->AddHook(engine::FramePhase::Input, [done, templatePath, present] {
        if (*done) return;
        *done = true;
        if (!present()) AddScreenPart(templatePath);
    });
}

void MessagesScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("hud.AddMessages", [] {
        AddScreenPartSoon("Prefab/GUI/Battlefield/GameMsgTxtPage",
                          [] { return Hud::GameMsgTxtPage::Exist(); });
        AddScreenPartSoon("Prefab/GUI/Battlefield/MessageList",
                          [] { return Hud::MessageManager::Current() != nullptr; });
    });
    host.RegisterFunction("hud.CentreLabels", [] {
        Json out = Json::object();
        // Without the page its five keys are left out altogether, while a page with an unassigned
        // label gives that key a null.
        if (Hud::GameMsgTxtPage::Exist()) {
            const Hud::GameMsgTxtPage& page = *Hud::GameMsgTxtPage::inst();
            out["gameMode"] = Label(page.gameModeItem);
            out["gameInfo"] = Label(page.gameInfoItem);
            out["warning"] = Label(page.warnningTime);
            out["count"] = Label(page.countTime);
            out["etc"] = Label(page.etcInfoItem);
        }
        if (const Hud::BattlefieldTextMsg* msg = Hud::BattlefieldTextMsg::inst()) {
            out["dynamic"] = Plain(msg->label_msgDynamic);
            out["static"] = Plain(msg->label_msgStatic);
        }
        return out;
    });
    host.RegisterFunction("hud.MessageLines", [] {
        Json lines = Json::array();
        // Uses Current() so that reading the list does not create a manager; hud.Post goes through
        // _instance(), which may.
        const Hud::MessageManager* list = Hud::MessageManager::Current();
        if (list)
            for (const auto& m : list->messages) lines.push_back({{"text", m.text}, {"alpha", m.color.a}});
        return Json{{"lines", lines}, {"text", list ? list->formattedMessages : std::string()}};
    });
    host.RegisterFunction("hud.Post",
                          [](const std::string& text) { Hud::MessageManager::_instance()->Message(text); });
}
