#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"

namespace engine {
class UILabel;
}

namespace Hud {

// A short list of coloured battle messages, oldest first: at most `totalMsgCnt` lines, each fading
// out `fadeDelay` s after it came. Rendered into two texts (the lines and, when asked, a black
// shadow copy) and, when the template gives line labels, shown on them. Outside training it also
// posts the timed announcements. Runs on game time.
class MessageManager : public engine::Behaviour {
    SK_COMPONENT(MessageManager, engine::Behaviour)
public:
    // One line (the game calls the record `Message`, which is the operation's name here).
    struct MessageRecord {
        std::string text;
        engine::Color color;
        long long serial = 0;  // tells a line's fade which entry is its own
    };

    static constexpr engine::Color redColor{1, 0, 0, 1};
    static constexpr engine::Color greenColor{0, 1, 0, 1};
    static constexpr engine::Color yellowColor{1, 0.922f, 0.016f, 1};
    static constexpr engine::Color white{1, 1, 1, 1};
    static constexpr float FirstAnnouncement = 5;
    static constexpr float AnnouncementPeriod = 300;

    float fadeDelay = 4;
    float fadeSpeed = 0.5f;
    bool dropShadow = false;
    engine::Vector3 dropShadowOffset{1, -1, 2};
    int totalMsgCnt = 5;
    unsigned char invokeTimes = 0;
    std::deque<MessageRecord> messages;
    std::string formattedMessages;
    std::string formattedShadow;
    // The display: one label per line, top to bottom, and their shadows (either may be empty).
    std::vector<engine::Ref<engine::UILabel>> lineLabels;
    std::vector<engine::Ref<engine::UILabel>> shadowLabels;

    // The registered instance; else the first in the scene; else a new one on a temporary object.
    static MessageManager* _instance();
    // The registered instance or null; never searches or creates.
    static MessageManager* Current();

    void Message(const std::string& message);
    void Message(const std::string& message, engine::Color color);
    void RefreshTimer();
    // The text form of a line's colour.
    static std::string ColorText(engine::Color c);

    void Awake() override;
    void OnDestroy() override;

private:
    void Render();
    engine::Task FadeOut(long long serial);
    long long nextSerial_ = 0;
    void ShowLines();
    void ShowOn(const std::vector<engine::Ref<engine::UILabel>>& labels, bool shadow);
};

}  // namespace Hud
