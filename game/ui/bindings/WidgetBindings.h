#pragma once
// The bindings page templates put on widgets: each drives one widget kind of the UI toolkit from a
// view-model value, and a few read the widget back into the model. Their widget is the one set in
// the template, else the one of its kind on the binding's own object when the binding is created.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/gui/UIControls.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/gui/UIWidget.h"
#include "engine/resources/Resource.h"
#include "game/core/base/Hook.h"
#include "game/ui/bindings/BaseBinding.h"
#include "game/ui/widgets/UIMultiSprite.h"

namespace Weft {

using TextCase = ::WidgetUtils::TextCase;

// A binding that drives a widget of the toolkit.
class UIBinding {
public:
    virtual ~UIBinding() = default;
    // Takes the widget of its kind from the binding's own object when none is set.
    virtual void SetUIComponnent() = 0;
};

namespace detail {
// Finds the widget field's component on the object when the template left it empty.
template <typename W, typename Owner>
void FindWidget(engine::Ref<W>& field, const Owner& owner) {
    if (!field) field = owner.gameObject()->template GetComponent<W>();
}
// The nearest whole number of v × factor.
int Scaled(int v, float factor);
}  // namespace detail

// ---- boolean ----------------------------------------------------------------------------------------

class WidgetActiveColorBinding : public BooleanBinding, public UIBinding {
    SK_COMPONENT(WidgetActiveColorBinding, BooleanBinding)
public:
    void Awake() override { SetUIComponnent(); }
    void ApplyNewValue(bool value) override;
    void SetUIComponnent() override { detail::FindWidget(widget, *this); }

    engine::Ref<engine::UIWidget> widget;
    engine::Color activeColor{1, 1, 1, 1}, normalColor{1, 1, 1, 1};
};

class WidgetActiveSpriteBinding : public BooleanBinding, public UIBinding {
    SK_COMPONENT(WidgetActiveSpriteBinding, BooleanBinding)
public:
    void Awake() override { SetUIComponnent(); }
    void ApplyNewValue(bool value) override;
    void SetUIComponnent() override { detail::FindWidget(sprite, *this); }

    engine::Ref<engine::UISprite> sprite;
    bool makePixelPerfect = true;
    std::string format = "{0}";  // not localised
    std::string activeSpriteName, deActiveSpriteName;
};

// ---- numbers and colours ----------------------------------------------------------------------------

class WidgetAlphaBinding : public NumericBinding, public UIBinding {
    SK_COMPONENT(WidgetAlphaBinding, NumericBinding)
public:
    void Awake() override { SetUIComponnent(); }
    void ApplyNewValue(double value) override;
    void SetUIComponnent() override { detail::FindWidget(widget, *this); }

    engine::Ref<engine::UIWidget> widget;
};

class WidgetColorBinding : public ColorBinding, public UIBinding {
    SK_COMPONENT(WidgetColorBinding, ColorBinding)
public:
    void Awake() override { SetUIComponnent(); }
    void ApplyNewValue(const engine::Color& value) override;
    void SetUIComponnent() override { detail::FindWidget(widget, *this); }

    engine::Ref<engine::UIWidget> widget;
};

// White restores the widget's original colour.
class WidgetColorBindingExtend : public WidgetColorBinding {
    SK_COMPONENT(WidgetColorBindingExtend, WidgetColorBinding)
public:
    void ApplyNewValue(const engine::Color& value) override;
    // Finds the widget again and takes its colour now as the original one.
    void SetOriginalColor();

    engine::Color originalColor{1, 1, 1, 1};
};

// Fill amount of a sprite: the bounded fraction, written back while twoWay.
class WidgetFillAmountBinding : public CustomBoundsNumericBinding, public UIBinding {
    SK_COMPONENT(WidgetFillAmountBinding, CustomBoundsNumericBinding)
public:
    void Awake() override { SetUIComponnent(); }
    void Update() override;
    void ApplyNewCustomBoundsValue(double fraction) override;
    void SetUIComponnent() override { detail::FindWidget(basicSprite, *this); }

    engine::Ref<engine::UISprite> basicSprite;
    float preValue = -1;
    bool twoWay = true;
};

// A sliced sprite's width as the fraction of its full width; stops polling once nothing changes.
class WidgetFillAmountBinding_SlicedSprite : public CustomBoundsNumericBinding, public UIBinding {
    SK_COMPONENT(WidgetFillAmountBinding_SlicedSprite, CustomBoundsNumericBinding)
public:
    void Awake() override { SetUIComponnent(); }
    void OnEnable() override { polling_ = true; }
    void Update() override;
    void ApplyNewCustomBoundsValue(double fraction) override;
    void SetUIComponnent() override { detail::FindWidget(sprite, *this); }
    bool polling() const { return polling_; }

    engine::Ref<engine::UISprite> sprite;
    float _prevValue = -1;
    bool twoWay = true;
    engine::Vector2 spriteBasicSize{};

private:
    bool polling_ = true;
};

class WidgetProgressBarBinding : public PollingCustomBoundsNumericBinding, public UIBinding {
    SK_COMPONENT(WidgetProgressBarBinding, PollingCustomBoundsNumericBinding)
public:
    void Awake() override { SetUIComponnent(); }
    double GetValue() override { return progressBar ? progressBar->value() : 0; }
    void ApplyNewPollingCustomBoundsValue(double fraction) override;
    void SetUIComponnent() override { detail::FindWidget(progressBar, *this); }

    engine::Ref<engine::UIProgressBar> progressBar;
};

class WidgetSliderBinding : public PollingCustomBoundsNumericBinding, public UIBinding {
    SK_COMPONENT(WidgetSliderBinding, PollingCustomBoundsNumericBinding)
public:
    void Awake() override { SetUIComponnent(); }
    double GetValue() override { return slider ? slider->value() : 0; }
    void ApplyNewPollingCustomBoundsValue(double fraction) override;
    void SetUIComponnent() override { detail::FindWidget(slider, *this); }

    engine::Ref<engine::UISlider> slider;
};

// ---- texts ------------------------------------------------------------------------------------------

// A texture by the formatted text as its resource path.
class WidgetTextureBinding : public TextBinding, public UIBinding {
    SK_COMPONENT(WidgetTextureBinding, TextBinding)
public:
    void Awake() override { SetUIComponnent(); }
    void ApplyNewValue(const std::optional<std::string>& text) override;
    void SetUIComponnent() override { detail::FindWidget(texture, *this); }
    // Null for an empty path or a resource that is no texture.
    static std::shared_ptr<engine::Texture> GetTexture(const std::optional<std::string>& path);

    engine::Ref<engine::UITexture> texture;
    bool makePixelPerfect = true;
    float scale = 1;

protected:
    // Sizes the widget to a texture that was found.
    virtual void Size(const engine::Texture& found);
};

// A texture sized by the icon size table, when it lists the texture.
class WidgetIconBinding : public WidgetTextureBinding {
    SK_COMPONENT(WidgetIconBinding, WidgetTextureBinding)
public:
    // The configured size of an icon by its name, (0, 0) when none: the icon size table answers.
    static inline Hook<engine::Vector2(const std::string&)> iconSize{
        "WidgetIconBinding.iconSize", [](const std::string&) { return engine::Vector2{}; }};

protected:
    void Size(const engine::Texture& found) override;
};

// An input field shows the text; what is typed goes to the model.
class WidgetInputBinding : public TextBinding, public UIBinding {
    SK_COMPONENT(WidgetInputBinding, TextBinding)
public:
    void Awake() override { SetUIComponnent(); }
    void Update() override;
    void ApplyNewValue(const std::optional<std::string>& text) override;
    void SetUIComponnent() override { detail::FindWidget(input, *this); }

    engine::Ref<engine::UIInput> input;
    std::string _prevFrameInputText;
};

class WidgetMultiSpriteBindingExtend : public TextBinding, public UIBinding {
    SK_COMPONENT(WidgetMultiSpriteBindingExtend, TextBinding)
public:
    void Awake() override { SetUIComponnent(); }
    void ApplyNewValue(const std::optional<std::string>& text) override;
    void SetUIComponnent() override { detail::FindWidget(multiSprite, *this); }

    engine::Ref<UIMultiSprite> multiSprite;
    bool makePixelPerfect = true;
    float scale = 1;
};

// A sprite by the formatted text as its name.
class WidgetSpriteBinding : public TextBinding, public UIBinding {
    SK_COMPONENT(WidgetSpriteBinding, TextBinding)
public:
    void Awake() override { SetUIComponnent(); }
    void ApplyNewValue(const std::optional<std::string>& text) override;
    void SetUIComponnent() override { detail::FindWidget(sprite, *this); }

    engine::Ref<engine::UISprite> sprite;
    bool makePixelPerfect = true;

protected:
    virtual float SizeFactor() const { return 1; }
};

// As the sprite binding, each listed sprite name sized by its own factor.
class WidgetSpriteBindingExtend : public WidgetSpriteBinding {
    SK_COMPONENT(WidgetSpriteBindingExtend, WidgetSpriteBinding)
public:
    // The factor of a listed name; `scale` for a name not listed, or listed without a factor.
    float ScaleOf(const std::string& spriteName) const;

    std::vector<std::string> spriteNames;
    std::vector<float> spriteScales;
    float scale = 1;

protected:
    float SizeFactor() const override;
};

class WidgetTextBinding : public TextBinding, public UIBinding {
    SK_COMPONENT(WidgetTextBinding, TextBinding)
public:
    void Awake() override { SetUIComponnent(); }
    // A null text leaves the label as it is.
    void ApplyNewValue(const std::optional<std::string>& text) override;
    void SetUIComponnent() override { detail::FindWidget(label, *this); }

    engine::Ref<engine::UILabel> label;
    TextCase textCase = TextCase::None;
};

// A label with its own formatting: a bound int may show as a time, and no value shows the format.
class WidgetTextBindingExtend : public TextBinding, public UIBinding {
    SK_COMPONENT(WidgetTextBindingExtend, TextBinding)
public:
    void Awake() override { SetUIComponnent(); }
    std::optional<std::string> GetValue() override;
    void ApplyNewValue(const std::optional<std::string>& text) override;
    void SetUIComponnent() override { detail::FindWidget(label, *this); }
    // Hours (not wrapped), minutes and seconds, two digits at least each.
    static std::string ConvertToTime(int seconds);

    engine::Ref<engine::UILabel> label;
    bool convertToTime = false;
    TextCase textCase = TextCase::None;
};

// ---- commands ---------------------------------------------------------------------------------------

// Runs the command once the typed text has rested `interval` seconds after a change.
class WidgetOnAutoCompleteBinding : public CommandBinding {
    SK_COMPONENT(WidgetOnAutoCompleteBinding, CommandBinding)
public:
    void Awake() override;
    void Update() override;

    engine::Ref<engine::UIInput> _uiInput;
    float interval = 1.0f;
    bool suggestForEmptyInput = false;
    float _time = 0;
    std::string _prevFrameInputText;
};

// A click runs the command, unless blocked (the page mask) or within ClickInterval seconds of real
// time of the last one that ran.
class WidgetOnClickBinding : public CommandBinding {
    SK_COMPONENT(WidgetOnClickBinding, CommandBinding)
public:
    void OnClick();

    float lastClickTime = 0;
    float ClickInterval = 0.5f;
    bool block = false;
};

// A click less than `duration` milliseconds of real time after the one before runs the command.
class WidgetOnDoubleClickBinding : public CommandBinding {
    SK_COMPONENT(WidgetOnDoubleClickBinding, CommandBinding)
public:
    void OnClick();

    float _tappedTime = 0;
    float duration = 400;
};

class WidgetOnDropBinding : public CommandBinding {
    SK_COMPONENT(WidgetOnDropBinding, CommandBinding)
public:
    void OnDrop(engine::SceneObject*) { InvokeCommand(); }
};

class WidgetOnTextCommitBinding : public CommandBinding {
    SK_COMPONENT(WidgetOnTextCommitBinding, CommandBinding)
public:
    void OnSubmit() { InvokeCommand(); }
};

// No behaviour: templates carry it as a marker.
class ToggleBinding : public engine::Behaviour {
    SK_COMPONENT(ToggleBinding, engine::Behaviour)
};

}  // namespace Weft
