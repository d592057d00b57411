#include "game/ui/bindings/WidgetBindings.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Format.h"
#include "engine/gui/GuiFields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/time/Time.h"
#include "game/ui/bindings/BindingFields.h"

namespace Weft {

int detail::Scaled(int v, float factor) {
    return static_cast<int>(std::lround(static_cast<double>(v) * factor));
}

namespace {
// Pixel-perfect, then both sides times `factor`.
void SizeToPixels(engine::UIWidget& w, float factor) {
    w.MakePixelPerfect();
    w.SetDimensions(detail::Scaled(w.width(), factor), detail::Scaled(w.height(), factor));
}
}  // namespace

void WidgetActiveColorBinding::ApplyNewValue(bool value) {
    if (widget) widget->color(value ? activeColor : normalColor);
}

void WidgetActiveSpriteBinding::ApplyNewValue(bool value) {
    if (!sprite) return;
    sprite->spriteName(
        engine::Format(format, {engine::FormatArg(value ? activeSpriteName : deActiveSpriteName)}));
    if (makePixelPerfect) sprite->MakePixelPerfect();
    sprite->UpdateAnchors();
}

void WidgetAlphaBinding::ApplyNewValue(double value) {
    if (widget) widget->alpha(static_cast<float>(value));
}

void WidgetColorBinding::ApplyNewValue(const engine::Color& value) {
    if (widget) widget->color(value);
}

void WidgetColorBindingExtend::ApplyNewValue(const engine::Color& value) {
    WidgetColorBinding::ApplyNewValue(value == engine::Color(1, 1, 1, 1) ? originalColor : value);
}

void WidgetColorBindingExtend::SetOriginalColor() {
    widget = gameObject()->GetComponent<engine::UIWidget>();
    if (widget) originalColor = widget->color();
}

void WidgetFillAmountBinding::ApplyNewCustomBoundsValue(double fraction) {
    if (basicSprite) basicSprite->fillAmount(static_cast<float>(fraction));
}

void WidgetFillAmountBinding::Update() {
    if (!twoWay || !basicSprite) return;
    const float f = basicSprite->fillAmount();
    if (f == preValue) return;
    preValue = f;
    Guarded("Update", [&] { SetCustomBoundsNumericValue(f); });
}

void WidgetFillAmountBinding_SlicedSprite::ApplyNewCustomBoundsValue(double fraction) {
    if (sprite) sprite->width(static_cast<int>(spriteBasicSize.x * static_cast<float>(fraction)));
}

void WidgetFillAmountBinding_SlicedSprite::Update() {
    if (!polling_) return;
    if (!twoWay || !sprite || sprite->fillAmount() == _prevValue) {
        polling_ = false;  // until the component is enabled again
        return;
    }
    _prevValue = sprite->fillAmount();
    Guarded("Update", [&] { SetCustomBoundsNumericValue(_prevValue); });
}

void WidgetProgressBarBinding::ApplyNewPollingCustomBoundsValue(double fraction) {
    if (progressBar) progressBar->value(static_cast<float>(fraction));
}

void WidgetSliderBinding::ApplyNewPollingCustomBoundsValue(double fraction) {
    if (slider) slider->value(static_cast<float>(fraction));
}

// ---- textures and sprites ---------------------------------------------------------------------------

std::shared_ptr<engine::Texture> WidgetTextureBinding::GetTexture(const std::optional<std::string>& path) {
    if (!path || path->empty()) return nullptr;
    return engine::Resources::Load<engine::Texture>(*path);
}

void WidgetTextureBinding::ApplyNewValue(const std::optional<std::string>& text) {
    if (!texture) return;
    auto found = GetTexture(text);
    texture->texture(found ? *text : std::string());  // a missing texture clears it
    if (found && makePixelPerfect) Size(*found);
    texture->UpdateAnchors();
}

void WidgetTextureBinding::Size(const engine::Texture&) {
    SizeToPixels(*texture, scale);
}

void WidgetIconBinding::Size(const engine::Texture& found) {
    const std::string& path = found.path();
    const engine::Vector2 size = iconSize(path.substr(path.find_last_of('/') + 1));
    if (size.x == 0 && size.y == 0) return WidgetTextureBinding::Size(found);
    texture->SetDimensions(static_cast<int>(std::lround(size.x * scale)),
                           static_cast<int>(std::lround(size.y * scale)));
}

void WidgetMultiSpriteBindingExtend::ApplyNewValue(const std::optional<std::string>& text) {
    if (!multiSprite) return;
    multiSprite->SetSprite(text.value_or(std::string()));
    if (!makePixelPerfect) return;
    multiSprite->MakePixelPerfect();
    multiSprite->width(detail::Scaled(multiSprite->width(), scale));
    multiSprite->height(detail::Scaled(multiSprite->height(), scale));
}

void WidgetSpriteBinding::ApplyNewValue(const std::optional<std::string>& text) {
    if (!sprite) return;
    sprite->spriteName(text.value_or(std::string()));
    if (makePixelPerfect) SizeToPixels(*sprite, SizeFactor());
    sprite->UpdateAnchors();
}

float WidgetSpriteBindingExtend::ScaleOf(const std::string& spriteName) const {
    for (size_t i = 0; i < spriteNames.size(); ++i)
        if (spriteNames[i] == spriteName) return i < spriteScales.size() ? spriteScales[i] : scale;
    return scale;
}

float WidgetSpriteBindingExtend::SizeFactor() const {
    return ScaleOf(sprite->spriteName());
}

// ---- inputs and labels ------------------------------------------------------------------------------

void WidgetInputBinding::ApplyNewValue(const std::optional<std::string>& text) {
    if (input) input->value(text.value_or(std::string()));
}

void WidgetInputBinding::Update() {
    if (!input || input->value() == _prevFrameInputText) return;
    _prevFrameInputText = input->value();
    Guarded("Update", [&] { SetValue(_prevFrameInputText); });
}

void WidgetTextBinding::ApplyNewValue(const std::optional<std::string>& text) {
    if (label && text) label->text(WidgetUtils::GetTextWithCase(*text, textCase));
}

std::optional<std::string> WidgetTextBindingExtend::GetValue() {
    auto raw = GetRawValue();
    if (convertToTime && property && property->Type() == ValueType::Int)
        raw = engine::FormatArg(ConvertToTime(static_cast<Property<std::int32_t>*>(property)->GetValue()));
    return engine::Format(LocalizedFormat(), {raw.value_or(engine::FormatArg(std::string()))});
}

void WidgetTextBindingExtend::ApplyNewValue(const std::optional<std::string>& text) {
    if (label && text) label->text(WidgetUtils::GetTextWithCase(*text, textCase));
}

std::string WidgetTextBindingExtend::ConvertToTime(int n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", n / 3600, (n / 60) % 60, n % 60);
    return buf;
}

// ---- commands ---------------------------------------------------------------------------------------

void WidgetOnAutoCompleteBinding::Awake() {
    _uiInput = gameObject()->GetComponent<engine::UIInput>();
}

void WidgetOnAutoCompleteBinding::Update() {
    if (_uiInput && _uiInput->value() != _prevFrameInputText) {
        _prevFrameInputText = _uiInput->value();
        if (_command && (!_prevFrameInputText.empty() || suggestForEmptyInput)) _time = interval;
    }
    if (_time > 0) {
        _time -= engine::Time::deltaTime();
        if (_time < 0) {
            _time = 0;
            InvokeCommand();
        }
    }
}

void WidgetOnClickBinding::OnClick() {
    if (block) return;
    const float t = engine::Time::realtimeSinceStartup();
    if (t - lastClickTime < ClickInterval) return;
    lastClickTime = t;
    InvokeCommand();
}

void WidgetOnDoubleClickBinding::OnClick() {
    const float t = engine::Time::realtimeSinceStartup();
    if ((t - _tappedTime) * 1000 < duration) InvokeCommand();
    _tappedTime = t;
}

// ---- field tables -----------------------------------------------------------------------------------

SK_REGISTER(WidgetActiveColorBinding) {
    t.Field("widget", &WidgetActiveColorBinding::widget)
        .Field("activeColor", &WidgetActiveColorBinding::activeColor)
        .Field("normalColor", &WidgetActiveColorBinding::normalColor);
}
SK_REGISTER(WidgetActiveSpriteBinding) {
    t.Field("sprite", &WidgetActiveSpriteBinding::sprite)
        .Field("makePixelPerfect", &WidgetActiveSpriteBinding::makePixelPerfect)
        .Field("format", &WidgetActiveSpriteBinding::format)
        .Field("activeSpriteName", &WidgetActiveSpriteBinding::activeSpriteName)
        .Field("deActiveSpriteName", &WidgetActiveSpriteBinding::deActiveSpriteName);
}
SK_REGISTER(WidgetAlphaBinding) {
    t.Field("widget", &WidgetAlphaBinding::widget);
}
SK_REGISTER(WidgetColorBinding) {
    t.Field("widget", &WidgetColorBinding::widget);
}
SK_REGISTER(WidgetColorBindingExtend) {
    t.Field("originalColor", &WidgetColorBindingExtend::originalColor)
        .Message("SetOriginalColor", &WidgetColorBindingExtend::SetOriginalColor);
}
SK_REGISTER(WidgetFillAmountBinding) {
    t.Field("basicSprite", &WidgetFillAmountBinding::basicSprite)
        .Field("preValue", &WidgetFillAmountBinding::preValue)
        .Field("twoWay", &WidgetFillAmountBinding::twoWay);
}
SK_REGISTER(WidgetFillAmountBinding_SlicedSprite) {
    t.Field("sprite", &WidgetFillAmountBinding_SlicedSprite::sprite)
        .Field("_prevValue", &WidgetFillAmountBinding_SlicedSprite::_prevValue)
        .Field("twoWay", &WidgetFillAmountBinding_SlicedSprite::twoWay)
        .Field("spriteBasicSize", &WidgetFillAmountBinding_SlicedSprite::spriteBasicSize);
}
SK_REGISTER(WidgetProgressBarBinding) {
    t.Field("progressBar", &WidgetProgressBarBinding::progressBar);
}
SK_REGISTER(WidgetSliderBinding) {
    t.Field("slider", &WidgetSliderBinding::slider);
}
SK_REGISTER(WidgetTextureBinding) {
    t.Field("texture", &WidgetTextureBinding::texture)
        .Field("makePixelPerfect", &WidgetTextureBinding::makePixelPerfect)
        .Field("scale", &WidgetTextureBinding::scale);
}
SK_REGISTER(WidgetIconBinding) {}
SK_REGISTER(WidgetInputBinding) {
    t.Field("input", &WidgetInputBinding::input)
        .Field("_prevFrameInputText", &WidgetInputBinding::_prevFrameInputText);
}
SK_REGISTER(WidgetMultiSpriteBindingExtend) {
    t.Field("multiSprite", &WidgetMultiSpriteBindingExtend::multiSprite)
        .Field("makePixelPerfect", &WidgetMultiSpriteBindingExtend::makePixelPerfect)
        .Field("scale", &WidgetMultiSpriteBindingExtend::scale);
}
SK_REGISTER(WidgetSpriteBinding) {
    t.Field("sprite", &WidgetSpriteBinding::sprite)
        .Field("makePixelPerfect", &WidgetSpriteBinding::makePixelPerfect);
}
SK_REGISTER(WidgetSpriteBindingExtend) {
    t.Field("spriteNames", &WidgetSpriteBindingExtend::spriteNames)
        .Field("spriteScales", &WidgetSpriteBindingExtend::spriteScales)
        .Field("scale", &WidgetSpriteBindingExtend::scale);
}
SK_REGISTER(WidgetTextBinding) {
    t.Field("label", &WidgetTextBinding::label).Field("textCase", &WidgetTextBinding::textCase);
}
SK_REGISTER(WidgetTextBindingExtend) {
    t.Field("label", &WidgetTextBindingExtend::label)
        .Field("convertToTime", &WidgetTextBindingExtend::convertToTime)
        .Field("textCase", &WidgetTextBindingExtend::textCase);
}
SK_REGISTER(WidgetOnAutoCompleteBinding) {
    t.Field("interval", &WidgetOnAutoCompleteBinding::interval)
        .Field("suggestForEmptyInput", &WidgetOnAutoCompleteBinding::suggestForEmptyInput)
        .Field("_time", &WidgetOnAutoCompleteBinding::_time)
        .Field("_prevFrameInputText", &WidgetOnAutoCompleteBinding::_prevFrameInputText);
}
SK_REGISTER(WidgetOnClickBinding) {
    t.Field("lastClickTime", &WidgetOnClickBinding::lastClickTime)
        .Field("ClickInterval", &WidgetOnClickBinding::ClickInterval)
        .Field("block", &WidgetOnClickBinding::block)
        .Message("OnClick", &WidgetOnClickBinding::OnClick);
}
SK_REGISTER(WidgetOnDoubleClickBinding) {
    t.Field("_tappedTime", &WidgetOnDoubleClickBinding::_tappedTime)
        .Field("duration", &WidgetOnDoubleClickBinding::duration)
        .Message("OnClick", &WidgetOnDoubleClickBinding::OnClick);
}
SK_REGISTER(WidgetOnDropBinding) {
    t.Message("OnDrop", &WidgetOnDropBinding::OnDrop);
}
SK_REGISTER(WidgetOnTextCommitBinding) {
    t.Message("OnSubmit", &WidgetOnTextCommitBinding::OnSubmit);
}
SK_REGISTER(ToggleBinding) {}

}  // namespace Weft
