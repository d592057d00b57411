/*
 * Takes a new alias from the input field, cleans it and sends the rename request when OK is
 * tapped. A submit only strips line breaks and copies the text into UserAlias; the filter and the
 * length limit apply on OK. Each frame the page also moves up or down depending on the on-screen
 * keyboard.
 */
#include "game/frontend/rename/RenamePage.h"

#include <algorithm>

#include "engine/gui/UIControls.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/core/base/Json.h"
#include "game/data/filters/InputFilter.h"
#include "game/online/client/Client.h"
#include "game/ui/screen/UIRootManager.h"

SK_REGISTER(RenamePage) {
    t.Field("input", &RenamePage::input)
        .Field("animationSpeed", &RenamePage::animationSpeed)
        .Field("heightOfBKG", &RenamePage::heightOfBKG);
}
WEFT_REGISTER(RenamePage);

// A '\r' goes only when a '\n' follows it, so "a\r\nb\nc\rd" becomes "abc\rd".
std::string RenamePage::StripLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') continue;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

void RenamePage::OnCreate(const PageDataPtr&) {
    if (engine::UIInput* field = input.get())
        field->onSubmit.Add(engine::EventDelegate(this, "OnSubmit", [this] { OnSubmit(); }));
}

void RenamePage::OnSubmit() {
    engine::UIInput* field = input.get();
    if (!field) return;
    const std::string text = StripLineBreaks(field->value());
    // The field is written back as well, so it shows the same text that UserAlias holds.
    field->value(text);
    UserAlias(text);
}

void RenamePage::OnTapOK() {
    // An empty alias sends nothing and leaves the page open.
    if (UserAlias().empty()) return;
    // A paste confirmed without a submit keeps its line breaks otherwise.
    UserAlias(InputFilter::Filter(StripLineBreaks(UserAlias()), AliasLength, true));
    const std::string alias = UserAlias();
    // Checked again because the filter may leave nothing of a text that was not empty before.
    if (alias.empty()) return;
    // The page hides right after the request, without waiting for an answer.
    Client::Request("NewChangeAlias", Json::array({alias, 1}));
    Hide();
}

void RenamePage::OnTapCancel() {
    Hide();
}
void RenamePage::OnTapClose() {
    Hide();
}
void RenamePage::ClickClose() {
    Hide();
}

void RenamePage::Update() {
    keyboardVisible = engine::Platform::IsKeyboardVisible();
    engine::Transform* self = transform();
    engine::Vector3 at = self->localPosition();
    const float d = animationSpeed * engine::Time::deltaTime();
    at.y += keyboardVisible ? d : -d;
    // The highest position is half the height left over by the background: an active height of
    // 1136 gives (1136 - 614) / 2 = 261. The lower bound of 0 matters when the screen is shorter
    // than the background, since std::clamp needs its low limit not to exceed the high one.
    const float top = std::max(0.0f, (UIRootManager::inst()->ActiveHeight() - heightOfBKG) / 2);
    at.y = std::clamp(at.y, 0.0f, top);
    self->localPosition(at);
}
