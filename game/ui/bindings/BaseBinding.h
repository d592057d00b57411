#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/base/Format.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "game/ui/binding/DataContext.h"

namespace Weft {

// Sets of property value types a binding base accepts.
using ValueTypes = std::uint32_t;
constexpr ValueTypes Bit(ValueType t) {
    return 1u << static_cast<unsigned>(t);
}
constexpr ValueTypes kNumberTypes = Bit(ValueType::Int) | Bit(ValueType::Float) | Bit(ValueType::Double) |
                                    Bit(ValueType::Long) | Bit(ValueType::Short) | Bit(ValueType::Byte);
constexpr ValueTypes kTextTypes = kNumberTypes | Bit(ValueType::String);
constexpr ValueTypes kBooleanTypes = kTextTypes | Bit(ValueType::Bool);
constexpr ValueTypes kColorTypes = Bit(ValueType::Color);
constexpr ValueTypes kVector3Types = Bit(ValueType::Vector3);
inline bool Accepts(ValueTypes set, const Property<>* p) {
    return p && (set & Bit(p->Type()));
}

enum class WidgetBindingDirection { TwoWay = 0, ModelToViewOnly = 1, ViewToModelOnly = 2 };
enum class WidgetBindingInitialValue { TakeFromModel = 0, TakeFromView = 1 };

struct WidgetBindingDirectionExtensions {
    // The view is read every frame and written to the model.
    static bool NeedsViewTracking(WidgetBindingDirection d) {
        return d != WidgetBindingDirection::ModelToViewOnly;
    }
    // Model values are applied to the view.
    static bool NeedsViewUpdate(WidgetBindingDirection d) {
        return d != WidgetBindingDirection::ViewToModelOnly;
    }
};

// A component that follows the view-model member its Path names through the nearest data context.
// Its first frame binds (or only refreshes, when a list row bound it already); an item data context
// rebinds it for each item; destruction unbinds. What a binding's handlers throw is logged and the
// frame goes on.
class BaseBinding : public IBinding {
    SK_COMPONENT(BaseBinding, IBinding)
public:
    void OnContextChange() override;
    void SetDataContext(WidgetDataContext* context) override { _context = context; }
    virtual void Bind() = 0;
    virtual void Unbind() = 0;
    virtual void OnChange() {}
    void Start() override;
    void OnDestroy() override;

    // Rebinds, as a new data context would.
    void UpdateBinding() { OnContextChange(); }

    WidgetDataContext* GetContext(const std::string& path);
    Property<>* FillTextProperties(const std::string& path) { return Fill(path, kTextTypes); }
    Property<>* FillNumericProperties(const std::string& path) { return Fill(path, kNumberTypes); }

    // The held value of a text-base property as a format argument; none for a null text; "" for
    // no property or another type.
    static std::optional<engine::FormatArg> GetTextValue(const Property<>* property);
    // Texts parse into numbers (invariant: "." decimal mark, "," group marks in decimals); a text
    // that does not parse, or does not fit, writes nothing.
    void SetTextValue(Property<>* property, const std::string& text);
    // Widened to double; 0 for no property or another type.
    static double GetNumericValue(const Property<>* property);
    // Integers truncate toward zero and saturate at their type's range, singles at theirs; NaN
    // writes nothing.
    void SetNumericValue(Property<>* property, double value);

    engine::Ref<WidgetDataContext> _context;
    std::string Path;
    bool ignoreChanges = false;
    bool binded = false;

protected:
    BaseBinding() = default;

    void Rebind();
    // Adds or removes this binding's change handler.
    void Follow(Property<>* property);
    void Unfollow(Property<>* property);
    // Runs `f` with ignoreChanges set, so the binding does not hear its own write.
    template <typename F>
    void Writing(F f) {
        const bool was = ignoreChanges;
        ignoreChanges = true;
        struct Reset {
            bool& flag;
            bool was;
            ~Reset() { flag = was; }
        } reset{ignoreChanges, was};
        f();
    }
    // Runs `f` at the callback boundary: an exception is logged under "<type>.<what>".
    template <typename F>
    void Guarded(const char* what, F f) {
        try {
            f();
        } catch (const std::exception& e) {
            LogCaught(what, e.what());
        } catch (...) {
            LogCaught(what, "unknown exception");
        }
    }

private:
    void HearChange();
    void LogCaught(const char* what, const char* message) const;
    Property<>* Fill(const std::string& path, ValueTypes accepted);
};

class BooleanBinding : public BaseBinding {
    SK_COMPONENT(BooleanBinding, BaseBinding)
public:
    enum class CHECK_TYPE {
        BOOLEAN = 0,
        EQUAL_TO_REFERENCE = 1,
        GREATER_THAN_REFERENCE = 2,
        LESS_THAN_REFERENCE = 3,
        BETWEEN = 4,
        EMPTY = 5
    };

    void Bind() override;
    void Unbind() override;
    void OnChange() override;
    virtual void ApplyNewValue(bool value) = 0;

    // The value the binding applies, Invert included.
    bool Evaluate() const;
    // The authoring check of the settings: logs "impossible" when the bounds are crossed.
    void OnValidate() const;

    Property<>* property = nullptr;
    CHECK_TYPE CheckType = CHECK_TYPE::BOOLEAN;
    double Reference = 0, ReferenceMax = 0, ReferenceMin = 0;
    bool DefaultValue = false;
    bool Invert = false;

protected:
    BooleanBinding() = default;
};

class TextBinding : public BaseBinding {
    SK_COMPONENT(TextBinding, BaseBinding)
public:
    void Bind() override;
    void Unbind() override;
    void OnChange() override;
    // The text to show: null for a null text, else the localised format applied to the value.
    virtual std::optional<std::string> GetValue();
    virtual void ApplyNewValue(const std::optional<std::string>& text) = 0;

    std::string LocalizedFormat() const { return WidgetUtils::LocalizeFormat(Format); }
    std::optional<engine::FormatArg> GetRawValue() const { return GetTextValue(property); }
    void SetValue(const std::string& text);

    std::string Format = "{0}";
    Property<>* property = nullptr;

protected:
    TextBinding() = default;
};

class NumericBinding : public BaseBinding {
    SK_COMPONENT(NumericBinding, BaseBinding)
public:
    void Bind() override;
    void Unbind() override;
    void OnChange() override;
    virtual void ApplyNewValue(double value) = 0;

    double GetValue() const { return GetNumericValue(property); }
    void SetValue(double value);

    Property<>* property = nullptr;

protected:
    NumericBinding() = default;
};

// A number shown as a fraction between bounds that are numbers or paths to number properties.
class CustomBoundsNumericBinding : public NumericBinding {
    SK_COMPONENT(CustomBoundsNumericBinding, NumericBinding)
public:
    void Bind() override;
    void Unbind() override;
    void ApplyNewValue(double value) final;
    virtual void SetCustomBoundsNumericValue(double fraction);
    virtual void ApplyNewCustomBoundsValue(double fraction) = 0;

    // 0 when the bounds are equal; not clamped.
    double DataToSlider(double value) const;
    double SliderToData(double fraction) const;

    double Min = 0, Max = 1;
    std::string MinPath;
    Property<>* _minProperties = nullptr;
    std::string MaxPath;
    Property<>* _maxProperties = nullptr;

protected:
    CustomBoundsNumericBinding() = default;
};

// The view side of a binding that reads its widget every frame.
template <typename V>
struct PollingState {
    WidgetBindingDirection Direction = WidgetBindingDirection::TwoWay;
    WidgetBindingInitialValue InitialValue = WidgetBindingInitialValue::TakeFromModel;
    V _prevValue{};
    bool _inited = false;

    // On the first frame, after binding: a view that leads copies itself into the model.
    template <typename Read, typename Write>
    void First(Read read, Write write) {
        if (InitialValue != WidgetBindingInitialValue::TakeFromView) return;
        _inited = true;
        _prevValue = read();
        write(_prevValue);
    }
    template <typename Read, typename Write, typename Differs>
    void Track(Read read, Write write, Differs differs) {
        if (!WidgetBindingDirectionExtensions::NeedsViewTracking(Direction)) return;
        V v = read();
        if (!differs(v, _prevValue)) return;
        _prevValue = v;
        write(v);
    }
    // A model value: ignored until a leading view has been copied.
    template <typename Apply>
    void Arrive(const V& v, Apply apply) {
        if (!_inited && InitialValue == WidgetBindingInitialValue::TakeFromView) return;
        _inited = true;
        if (!WidgetBindingDirectionExtensions::NeedsViewUpdate(Direction)) return;
        _prevValue = v;
        apply(v);
    }
};

class PollingNumericBinding : public NumericBinding, public PollingState<double> {
    SK_COMPONENT(PollingNumericBinding, NumericBinding)
public:
    void Start() override;
    void Update() override;
    void ApplyNewValue(double value) final;
    // The view's value.
    virtual double GetValue() = 0;
    virtual void ApplyNewPollingValue(double value) = 0;

protected:
    PollingNumericBinding() = default;
};

class PollingCustomBoundsNumericBinding : public CustomBoundsNumericBinding, public PollingState<double> {
    SK_COMPONENT(PollingCustomBoundsNumericBinding, CustomBoundsNumericBinding)
public:
    void Start() override;
    void Update() override;
    void ApplyNewCustomBoundsValue(double fraction) final;
    // The view's fraction.
    virtual double GetValue() = 0;
    virtual void ApplyNewPollingCustomBoundsValue(double fraction) = 0;

protected:
    PollingCustomBoundsNumericBinding() = default;
};

class ColorBinding : public BaseBinding {
    SK_COMPONENT(ColorBinding, BaseBinding)
public:
    void Bind() override;
    void Unbind() override;
    void OnChange() override;
    virtual void ApplyNewValue(const engine::Color& value) = 0;

    // Opaque white when unbound.
    engine::Color GetValue() const;
    void SetValue(const engine::Color& value);

    Property<engine::Color>* property = nullptr;

protected:
    ColorBinding() = default;
};

class Vector3Binding : public BaseBinding {
    SK_COMPONENT(Vector3Binding, BaseBinding)
public:
    void Bind() override;
    void Unbind() override;
    void OnChange() override;
    virtual void ApplyNewValue(const engine::Vector3& value) = 0;

    // Zero when unbound.
    engine::Vector3 GetValue() const;
    void SetValue(const engine::Vector3& value);

    Property<engine::Vector3>* property = nullptr;

protected:
    Vector3Binding() = default;
};

class PollingVector3Binding : public Vector3Binding, public PollingState<engine::Vector3> {
    SK_COMPONENT(PollingVector3Binding, Vector3Binding)
public:
    void Start() override;
    void Update() override;
    void ApplyNewValue(const engine::Vector3& value) final;
    // The view's vector.
    virtual engine::Vector3 GetValue() = 0;
    virtual void ApplyNewPollingValue(const engine::Vector3& value) = 0;

protected:
    PollingVector3Binding() = default;
};

// Finds a command; the widget command bindings run it through InvokeCommand.
class CommandBinding : public BaseBinding {
    SK_COMPONENT(CommandBinding, BaseBinding)
public:
    void Bind() override;
    void Unbind() override { _command = {}; }
    // Runs the command, if any; what it throws is logged.
    void InvokeCommand();

    Command _command;

protected:
    CommandBinding() = default;
};

}  // namespace Weft
