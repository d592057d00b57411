#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "engine/resources/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/script/Patch.h"
#include "game/core/base/Hook.h"
#include "game/core/script/ScriptValues.h"

namespace engine {
class AudioClip;
}

// The sound id of a button is the name of its BtnClip value.
enum class BtnClip {
    BtnClip01 = 1,
    BtnClip02 = 2,
    BtnClip03 = 3,
    BtnClip04 = 4,
    BtnClip05 = 5,
    BtnClip06 = 6,
    BtnClip07 = 7
};

template <>
struct engine::EnumNames<BtnClip> {
    static constexpr std::pair<BtnClip, const char*> values[] = {
        {BtnClip::BtnClip01, "BtnClip01"}, {BtnClip::BtnClip02, "BtnClip02"},
        {BtnClip::BtnClip03, "BtnClip03"}, {BtnClip::BtnClip04, "BtnClip04"},
        {BtnClip::BtnClip05, "BtnClip05"}, {BtnClip::BtnClip06, "BtnClip06"},
        {BtnClip::BtnClip07, "BtnClip07"},
    };
};

// A button sound: plays its clip on click, hover, press, release or select of its button.
class xUIBtnSound : public engine::Behaviour {
    SK_COMPONENT(xUIBtnSound, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(xUIBtnSound);

public:
    enum class Trigger {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        Custom = 5
    };

    static const char* ClipName(BtnClip clip);

    BtnClip btnClip = BtnClip::BtnClip01;
    Trigger trigger = Trigger::OnClick;
    std::shared_ptr<const engine::AudioClip> audioClip;
    float volume = 1;
    float pitch = 1;
    bool mIsOver = false;

    // Enabled, sound on, and no button on the object or an enabled one.
    bool canPlay();
    // Plays the clip at once, without any check.
    void Play();
    // The clip of that id at its table volume, when sound is on.
    static void PlayClip(BtnClip btnClip);
    void ApplyChange();

    // UI events of the button.
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnSelect(bool isSelected);

    // Whether the UI's current input scheme is a game controller; the UI toolkit replaces it.
    static inline Hook<bool()> controllerScheme{"xUIBtnSound.controllerScheme", [] { return false; }};

    void Awake() override;
};

template <>
struct engine::EnumNames<xUIBtnSound::Trigger> {
    using T = xUIBtnSound::Trigger;
    static constexpr std::pair<T, const char*> values[] = {
        {T::OnClick, "OnClick"}, {T::OnMouseOver, "OnMouseOver"}, {T::OnMouseOut, "OnMouseOut"},
        {T::OnPress, "OnPress"}, {T::OnRelease, "OnRelease"},     {T::Custom, "Custom"},
    };
};
