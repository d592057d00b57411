/*
 * Keeps a short queue of coloured battle lines and redraws it as marked-up text and on optional
 * labels. Message() appends a record with a new serial, renders, and starts a FadeOut task that
 * looks its record up by that serial on each step, since the queue shifts as lines come and go.
 * Render() trims the queue before building the texts, so changes to the queue must be followed by
 * a call to it. Awake() registers the first manager of a world and, outside training, starts the
 * timer that feeds announcements through the same path.
 */
#include "game/battle/hud/messages/MessageManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/gui/UILabel.h"
#include "engine/resources/Fields.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/texts/LanguageManager.h"

SK_REGISTER_NAMED(Hud::MessageManager, "MessageManager") {
    t.Field("fadeDelay", &Hud::MessageManager::fadeDelay)
        .Field("fadeSpeed", &Hud::MessageManager::fadeSpeed)
        .Field("dropShadow", &Hud::MessageManager::dropShadow)
        .Field("dropShadowOffset", &Hud::MessageManager::dropShadowOffset)
        .Field("totalMsgCnt", &Hud::MessageManager::totalMsgCnt)
        .Field("lineLabels", &Hud::MessageManager::lineLabels)
        .Field("shadowLabels", &Hud::MessageManager::shadowLabels);
}

namespace Hud {

namespace {
engine::PerWorld<engine::Ref<MessageManager>> registered;

const char* const AnnouncementKeys[] = {"GAME_START", "MORE_REINFORCE", "DOUBLE_TIME", "HOLD_ON"};

// Pads with empty lines at the top so the newest message stays on the bottom row: with a total of
// 5 and 2 messages, 3 newlines come first. The shadow copy turns black but keeps each line's
// alpha, so both fade together.
std::string Lines(const std::deque<MessageManager::MessageRecord>& messages, int total, bool shadow) {
    std::string out;
    const int missing = std::max(0, total - static_cast<int>(messages.size()));
    for (int i = 0; i < missing; ++i) out += '\n';
    for (const auto& m : messages) {
        const engine::Color c = shadow ? engine::Color{0, 0, 0, m.color.a} : m.color;
        out += MessageManager::ColorText(c) + m.text + '\n';
    }
    return out;
}
}  // namespace

MessageManager* MessageManager::Current() {
    return registered->get();
}

MessageManager* MessageManager::_instance() {
    if (MessageManager* m = Current()) return m;
    engine::World* world = engine::World::TryCurrent();
    if (!world) return nullptr;
    if (MessageManager* found = world->FindObjectOfType<MessageManager>()) return found;
    engine::SceneObject* o = world->CreateObject("A Temp Instance of MessageManager");
    MessageManager* made = o->AddComponent<MessageManager>();
    // Awake() also registers, so this fills the slot only if it is still empty.
    if (!Current()) *registered = made;
    return made;
}

// Clamps each channel to 0..1 before scaling, so it always fits two hex digits. For example
// yellowColor (1, 0.922, 0.016, 1) becomes "[ffeb04ff]".
std::string MessageManager::ColorText(engine::Color c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "[%02x%02x%02x%02x]", channel(c.r), channel(c.g), channel(c.b),
                  channel(c.a));
    return buf;
}

void MessageManager::Awake() {
    if (!Current()) *registered = this;
    if (LocalUserProfile::inst()->GameMode != GameMode::Train)
        InvokeRepeating("RefreshTimer", FirstAnnouncement, AnnouncementPeriod, [this] { RefreshTimer(); });
}

void MessageManager::OnDestroy() {
    // A second manager that goes away must not clear the registration of the first.
    if (Current() == this) registered->reset();
}

void MessageManager::RefreshTimer() {
    const std::size_t last = std::size(AnnouncementKeys) - 1;
    // The index stops at the last key: calls 0 to 3 walk through the table, and later ones repeat
    // "HOLD_ON".
    const char* key = AnnouncementKeys[std::min<std::size_t>(invokeTimes, last)];
    const LanguageManager* texts = LanguageManager::inst();
    Message(texts ? texts->TextStrings()[key] : std::string(key));
    // Stops at 255 because the unsigned char would wrap to 0 and start the announcements over.
    if (invokeTimes < 255) ++invokeTimes;
}

void MessageManager::Message(const std::string& message) {
    Message(message, white);
}

void MessageManager::Message(const std::string& message, engine::Color color) {
    const long long serial = ++nextSerial_;
    messages.push_back({message, color, serial});
    Render();
    StartTask(FadeOut(serial), "FadeOut");
}

void MessageManager::Render() {
    while (static_cast<int>(messages.size()) > std::max(0, totalMsgCnt)) messages.pop_front();
    formattedMessages = Lines(messages, totalMsgCnt, false);
    if (dropShadow) formattedShadow = Lines(messages, totalMsgCnt, true);
    ShowLines();
}

void MessageManager::ShowLines() {
    ShowOn(lineLabels, false);
    if (dropShadow) ShowOn(shadowLabels, true);
}

void MessageManager::ShowOn(const std::vector<engine::Ref<engine::UILabel>>& labels, bool shadow) {
    // The newest line on the lowest label, as in the text.
    const int n = static_cast<int>(labels.size());
    // Negative when there are more messages than labels, which drops the oldest. With 3 labels and
    // 5 messages it is -2, so label 0 shows messages[2]; with 5 labels and 2 messages it is 3, so
    // labels 0 to 2 are blanked.
    const int skipped = n - static_cast<int>(messages.size());
    for (int i = 0; i < n; ++i) {
        engine::UILabel* label = labels[i].get();
        if (!label) continue;
        if (i < skipped) {
            label->text("");
            continue;
        }
        const MessageRecord& m = messages[i - skipped];
        label->text(m.text);
        label->color(shadow ? engine::Color{0, 0, 0, m.color.a} : m.color);
    }
}

engine::Task MessageManager::FadeOut(long long serial) {
    co_await engine::WaitSeconds(fadeDelay);
    float elapsed = 0;
    while (elapsed < fadeSpeed) {
        auto it = std::find_if(messages.begin(), messages.end(),
                               [serial](const auto& m) { return m.serial == serial; });
        if (it != messages.end()) it->color.a = 1 - elapsed / fadeSpeed;
        elapsed += engine::Time::deltaTime();
        Render();
        co_await engine::NextFrame();
    }
    if (!messages.empty()) messages.pop_front();
    Render();
}

}  // namespace Hud
