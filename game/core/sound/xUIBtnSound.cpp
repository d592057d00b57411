/*
 * Plays a UI sound when the event chosen by `trigger` reaches the object. Awake resolves the clip
 * and scales the volume; afterwards the On... handlers, registered as messages by name, compare
 * the event with the trigger, ask canPlay and hand over to Play. PlayClip is the static route for
 * code that has no component and needs only a clip value.
 */
#include "game/core/sound/xUIBtnSound.h"

#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self with fields
#include "game/core/sound/AudioClipHelper.h"
#include "game/core/sound/SoundSettings.h"
#include "game/core/sound/UISound.h"

SK_REGISTER(xUIBtnSound) {
    t.Field("btnClip", &xUIBtnSound::btnClip)
        .Field("trigger", &xUIBtnSound::trigger)
        .Field("volume", &xUIBtnSound::volume)
        .Field("pitch", &xUIBtnSound::pitch)
        .Message("OnHover", &xUIBtnSound::OnHover)
        .Message("OnPress", &xUIBtnSound::OnPress)
        .Message("OnClick", &xUIBtnSound::OnClick)
        .Message("OnSelect", &xUIBtnSound::OnSelect);
}

const char* xUIBtnSound::ClipName(BtnClip clip) {
    // A value without an entry in the name table yields an empty string, not null, so callers can
    // pass the result on as an id.
    for (const auto& [value, name] : engine::EnumNames<BtnClip>::values)
        if (value == clip) return name;
    return "";
}

void xUIBtnSound::Awake() {
    SKIRMISH_PATCHABLE(xUIBtnSound, Awake);
    // Scales the field in place: 0.5 set on the component and 0.8 in the table give 0.4. This must
    // happen once, which is why ApplyChange reloads the clip but leaves the volume alone.
    volume *= AudioClipHelper::GetAudioVolume(ClipName(btnClip));
    ApplyChange();
}

void xUIBtnSound::ApplyChange() {
    SKIRMISH_PATCHABLE(xUIBtnSound, ApplyChange);
    audioClip = AudioClipHelper::GetAudioClip(ClipName(btnClip));
}

bool xUIBtnSound::canPlay() {
    SKIRMISH_PATCHABLE(xUIBtnSound, canPlay);
    if (!enabled() || !SoundSettings::SoundOn()) return false;
    // The UI toolkit's button, by its registered name.
    const engine::Component* button = gameObject()->GetComponent("UIButton");
    // An object without a button may play; one with a button follows its enabled state.
    return !button || button->enabled();
}

void xUIBtnSound::Play() {
    SKIRMISH_PATCHABLE(xUIBtnSound, Play);
    UISound::PlaySound(audioClip, volume, pitch);
}

void xUIBtnSound::PlayClip(BtnClip btnClip) {
    SKIRMISH_PATCHABLE_STATIC(xUIBtnSound, PlayClip, btnClip);
    if (!SoundSettings::SoundOn()) return;
    const char* id = ClipName(btnClip);
    UISound::PlaySound(AudioClipHelper::GetAudioClip(id), AudioClipHelper::GetAudioVolume(id), 1.0f);
}

void xUIBtnSound::OnHover(bool isOver) {
    SKIRMISH_PATCHABLE(xUIBtnSound, OnHover, isOver);
    // Repeated messages with the same state are dropped, so hovering sounds once per entry. The
    // state is stored before canPlay is asked, so an entry that was refused does not sound later.
    if (trigger == Trigger::OnMouseOver) {
        if (mIsOver == isOver) return;
        mIsOver = isOver;
    }
    if (canPlay() &&
        ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut)))
        Play();
}

void xUIBtnSound::OnPress(bool isPressed) {
    SKIRMISH_PATCHABLE(xUIBtnSound, OnPress, isPressed);
    // Uses the same mIsOver flag as OnHover; the two do not clash because a component has one
    // trigger at a time.
    if (trigger == Trigger::OnPress) {
        if (mIsOver == isPressed) return;
        mIsOver = isPressed;
    }
    if (canPlay() &&
        ((isPressed && trigger == Trigger::OnPress) || (!isPressed && trigger == Trigger::OnRelease)))
        Play();
}

void xUIBtnSound::OnClick() {
    SKIRMISH_PATCHABLE(xUIBtnSound, OnClick);
    if (canPlay() && trigger == Trigger::OnClick) Play();
}

void xUIBtnSound::OnSelect(bool isSelected) {
    SKIRMISH_PATCHABLE(xUIBtnSound, OnSelect, isSelected);
    // Selection is handled as hovering. Losing it is passed on under either scheme, gaining it
    // only when controllerScheme() is true.
    if (canPlay() && (!isSelected || controllerScheme())) OnHover(isSelected);
}
