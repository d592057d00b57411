/*
 * Connects widgets to view-model values: each binding finds its property by Path, follows its
 * change event and hands the current value to an ApplyNewValue step. Control runs from Rebind or a
 * property's notification through HearChange to the OnChange of the concrete class. Writes go the
 * other way, through SetTextValue or SetNumericValue, which convert to the type the property
 * holds. Polling variants also read a value back in Start and Update and pass it to the model.
 * Bind expects a preceding Unbind, an order that Rebind keeps.
 */
#include "game/ui/bindings/BaseBinding.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/core/base/NumberParse.h"
#include "game/ui/bindings/BindingFields.h"

namespace Weft {

namespace {

// The cast is unchecked, so the caller must have tested the property's Type() against T first.
template <typename T>
Property<T>& As(Property<>* p) {
    return static_cast<Property<T>&>(*p);
}
template <typename T>
const T& Held(const Property<>* p) {
    return static_cast<const Property<T>&>(*p).GetValue();
}

// Stores an integer text when it parses and fits T.
template <typename T>
void SetParsedInteger(Property<>* p, const std::string& text) {
    auto r = KV::NumberParse::Int64(text);
    // A number outside T leaves the property as it was: "300" or "-1" for a Byte is dropped, not
    // clamped.
    if (!r.ok() || r.value < std::numeric_limits<T>::lowest() || r.value > std::numeric_limits<T>::max())
        return;
    As<T>(p).SetValue(static_cast<T>(r.value));
}

// Group marks are allowed in decimals: "1,234.5".
std::string WithoutGroupMarks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ',') out += c;
    return out;
}

template <typename T>
void SetSaturated(Property<>* p, double d) {
    if constexpr (std::is_floating_point_v<T>) {
        constexpr double top = std::numeric_limits<T>::max();
        // A finite value beyond the range of T is pulled to its limit, so 1e300 becomes the
        // largest float, while infinity stays infinite. NaN must be filtered out by the caller,
        // because fmin(top, NaN) yields top and would store the largest value.
        As<T>(p).SetValue(static_cast<T>(std::isinf(d) ? d : std::fmax(-top, std::fmin(top, d))));
    } else {
        // The fraction is cut toward zero before the cast: 2.9 gives 2 and -2.9 gives -2.
        As<T>(p).SetValue(engine::detail::SaturatingCast<T>(std::trunc(d)));
    }
}

}  // namespace

// ---- BaseBinding ------------------------------------------------------------------------------------

void BaseBinding::Rebind() {
    // Unbind comes first so the old property loses its handler before a new one is followed.
    // HearChange then shows the current value, for which no event will come. The flag is set last,
    // so a Bind that throws leaves it as it was.
    Unbind();
    Bind();
    HearChange();
    binded = true;
}

void BaseBinding::OnContextChange() {
    Guarded("OnContextChange", [this] { Rebind(); });
}

void BaseBinding::Start() {
    // A context change may have bound this component before Start. In that case the value is only
    // applied again, without a second lookup or a second handler.
    if (binded)
        HearChange();
    else
        Rebind();
}

void BaseBinding::OnDestroy() {
    // The event holds a handler made from this object, so it must be taken off before the binding
    // goes away.
    Unbind();
}

void BaseBinding::HearChange() {
    Guarded("OnChange", [this] { OnChange(); });
}

void BaseBinding::LogCaught(const char* what, const char* message) const {
    engine::Log::Exception(GetType().name + "." + what + " (" + Path + ")", message);
}

void BaseBinding::Follow(Property<>* property) {
    if (property) property->OnChange += NotifyPropertyChanged(this, &BaseBinding::HearChange);
}

// Removal names the same object and method as Follow, so the two calls must change together.
void BaseBinding::Unfollow(Property<>* property) {
    if (property) property->OnChange -= NotifyPropertyChanged(this, &BaseBinding::HearChange);
}

WidgetDataContext* BaseBinding::GetContext(const std::string& path) {
    if (path.empty()) return nullptr;
    // The context found first is kept, so later calls skip the search up the tree. A search that
    // finds none is repeated at the next call. An empty path gives null even when a context is
    // known.
    if (_context) return _context.get();
    _context = gameObject()->GetComponentInParent<WidgetDataContext>();
    return _context.get();
}

Property<>* BaseBinding::Fill(const std::string& path, ValueTypes accepted) {
    WidgetDataContext* dc = GetContext(path);
    if (!dc) return nullptr;
    Property<>* p = dc->FindProperty(path);
    // A property of an unaccepted type is treated like a missing one, so callers get either null
    // or something they can read.
    return Accepts(accepted, p) ? p : nullptr;
}

// An empty optional means a null text and nothing else; a property that cannot be shown as text
// gives "". Numbers keep their own type in the argument instead of being turned into text here.
std::optional<engine::FormatArg> BaseBinding::GetTextValue(const Property<>* p) {
    if (!Accepts(kTextTypes, p)) return engine::FormatArg(std::string());
    switch (p->Type()) {
        case ValueType::String: {
            auto& s = static_cast<const Property<std::string>&>(*p);
            // GetValue reads a null text as "", so the null state has to be asked for first.
            if (s.IsNull()) return std::nullopt;
            return engine::FormatArg(s.GetValue());
        }
        case ValueType::Int:
            return engine::FormatArg(Held<std::int32_t>(p));
        case ValueType::Float:
            return engine::FormatArg(Held<float>(p));
        case ValueType::Double:
            return engine::FormatArg(Held<double>(p));
        case ValueType::Long:
            return engine::FormatArg(Held<std::int64_t>(p));
        case ValueType::Short:
            return engine::FormatArg(Held<std::int16_t>(p));
        case ValueType::Byte:
            return engine::FormatArg(Held<std::uint8_t>(p));
        default:
            return engine::FormatArg(std::string());
    }
}

// Converts the text to the type the property holds. Text that does not parse, or an integer that
// does not fit, changes nothing and raises no notification.
void BaseBinding::SetTextValue(Property<>* p, const std::string& text) {
    if (!p) return;
    Writing([&] {
        switch (p->Type()) {
            case ValueType::String:
                As<std::string>(p).SetValue(text);
                break;
            case ValueType::Int:
                SetParsedInteger<std::int32_t>(p, text);
                break;
            case ValueType::Long:
                SetParsedInteger<std::int64_t>(p, text);
                break;
            case ValueType::Short:
                SetParsedInteger<std::int16_t>(p, text);
                break;
            case ValueType::Byte:
                SetParsedInteger<std::uint8_t>(p, text);
                break;
            case ValueType::Float:
                // Commas are removed wherever they stand, so "1,234.5" is parsed as 1234.5.
                if (auto r = KV::NumberParse::Float(WithoutGroupMarks(text)); r.ok())
                    As<float>(p).SetValue(r.value);
                break;
            case ValueType::Double:
                if (auto r = KV::NumberParse::Double(WithoutGroupMarks(text)); r.ok())
                    As<double>(p).SetValue(r.value);
                break;
            default:
                break;
        }
    });
}

double BaseBinding::GetNumericValue(const Property<>* p) {
    // A missing or non-numeric property reads as 0, so an unbound NumericBinding applies 0.
    if (!Accepts(kNumberTypes, p)) return 0;
    switch (p->Type()) {
        case ValueType::Int:
            return Held<std::int32_t>(p);
        case ValueType::Float:
            return Held<float>(p);
        case ValueType::Double:
            return Held<double>(p);
        case ValueType::Long:
            return static_cast<double>(Held<std::int64_t>(p));
        case ValueType::Short:
            return Held<std::int16_t>(p);
        case ValueType::Byte:
            return Held<std::uint8_t>(p);
        default:
            return 0;
    }
}

void BaseBinding::SetNumericValue(Property<>* p, double d) {
    // NaN has no place in the integer types and would defeat the clamping in SetSaturated, so it
    // never reaches a property of any type.
    if (!p || std::isnan(d)) return;
    Writing([&] {
        switch (p->Type()) {
            case ValueType::Int:
                SetSaturated<std::int32_t>(p, d);
                break;
            case ValueType::Float:
                SetSaturated<float>(p, d);
                break;
            case ValueType::Double:
                // A double needs no narrowing and is stored unchanged, infinity included.
                As<double>(p).SetValue(d);
                break;
            case ValueType::Long:
                SetSaturated<std::int64_t>(p, d);
                break;
            case ValueType::Short:
                SetSaturated<std::int16_t>(p, d);
                break;
            case ValueType::Byte:
                SetSaturated<std::uint8_t>(p, d);
                break;
            default:
                break;
        }
    });
}

// ---- BooleanBinding ---------------------------------------------------------------------------------

void BooleanBinding::Bind() {
    if (WidgetDataContext* dc = GetContext(Path)) {
        Property<>* p = dc->FindProperty(Path);
        // With a missing property or an unaccepted type, property stays null and Evaluate falls
        // back to DefaultValue.
        if (Accepts(kBooleanTypes, p)) {
            property = p;
            Follow(p);
        }
    }
}

void BooleanBinding::Unbind() {
    Unfollow(property);
    // Clearing the pointer makes a repeated Unbind harmless, as Unfollow skips null.
    property = nullptr;
}

void BooleanBinding::OnChange() {
    // A notification that arrives while ignoreChanges is set is dropped here, not kept for later.
    if (!ignoreChanges) ApplyNewValue(Evaluate());
}

// Starts from DefaultValue and lets the chosen check replace it. EMPTY on a property that is not a
// text, or BOOLEAN on one that is not a bool, leaves the default standing.
bool BooleanBinding::Evaluate() const {
    bool v = DefaultValue;
    if (property) {
        const ValueType t = property->Type();
        // Bools and texts compare as 0.
        const double x = t == ValueType::Bool || t == ValueType::String ? 0 : GetNumericValue(property);
        switch (CheckType) {
            case CHECK_TYPE::EMPTY:
                if (t == ValueType::String) v = Held<std::string>(property).empty();  // null reads ""
                break;
            case CHECK_TYPE::BOOLEAN:
                if (t == ValueType::Bool) v = Held<bool>(property);
                break;
            case CHECK_TYPE::EQUAL_TO_REFERENCE:
                // The tolerance is the smallest positive float, which amounts to equality for
                // ordinary values: 5 matches a Reference of 5, but 5.000001 does not.
                v = std::fabs(x - Reference) < static_cast<double>(std::numeric_limits<float>::denorm_min());
                break;
            case CHECK_TYPE::GREATER_THAN_REFERENCE:
                v = x > Reference;
                break;
            case CHECK_TYPE::LESS_THAN_REFERENCE:
                v = x < Reference;
                break;
            case CHECK_TYPE::BETWEEN:
                // Both ends are excluded: with bounds 1 and 5, 2 passes while 1 and 5 fail.
                v = ReferenceMin < x && x < ReferenceMax;
                break;
        }
    }
    // Invert flips the default too: with no property, DefaultValue true and Invert true give
    // false.
    return v != Invert;
}

void BooleanBinding::OnValidate() const {
    // With ReferenceMin 5 and ReferenceMax 1 no number can pass BETWEEN. The fields are reported,
    // not swapped.
    if (ReferenceMax < ReferenceMin) engine::Log::Error("impossible");
}

// ---- TextBinding ------------------------------------------------------------------------------------

void TextBinding::Bind() {
    property = FillTextProperties(Path);
    Follow(property);
}

void TextBinding::Unbind() {
    Unfollow(property);
    property = nullptr;
}

void TextBinding::OnChange() {
    if (!ignoreChanges) ApplyNewValue(GetValue());
}

std::optional<std::string> TextBinding::GetValue() {
    auto raw = GetRawValue();
    // A null text skips the format and is passed on as null, while an empty text is still
    // formatted.
    if (!raw) return std::nullopt;
    return engine::Format(LocalizedFormat(), std::vector<engine::FormatArg>{*raw});
}

void TextBinding::SetValue(const std::string& text) {
    // The text is stored as given: the format that GetValue applies is not undone.
    SetTextValue(property, text);
}

// ---- NumericBinding ---------------------------------------------------------------------------------

void NumericBinding::Bind() {
    property = FillNumericProperties(Path);
    Follow(property);
}

void NumericBinding::Unbind() {
    Unfollow(property);
    property = nullptr;
}

void NumericBinding::OnChange() {
    if (!ignoreChanges) ApplyNewValue(GetNumericValue(property));
}

void NumericBinding::SetValue(double value) {
    SetNumericValue(property, value);
}

void CustomBoundsNumericBinding::Bind() {
    NumericBinding::Bind();
    _minProperties = FillNumericProperties(MinPath);
    _maxProperties = FillNumericProperties(MaxPath);
    // The bounds are followed too, because a new Min or Max moves the fraction even when the value
    // itself stays the same.
    Follow(_minProperties);
    Follow(_maxProperties);
}

void CustomBoundsNumericBinding::Unbind() {
    NumericBinding::Unbind();
    Unfollow(_minProperties);
    Unfollow(_maxProperties);
    _minProperties = _maxProperties = nullptr;
}

void CustomBoundsNumericBinding::ApplyNewValue(double value) {
    // The bounds are refreshed before DataToSlider reads them. An empty path keeps the Min or Max
    // set on the component; a path that found no number sets that bound to 0.
    if (!MaxPath.empty()) Max = GetNumericValue(_maxProperties);
    if (!MinPath.empty()) Min = GetNumericValue(_minProperties);
    ApplyNewCustomBoundsValue(DataToSlider(value));
}

void CustomBoundsNumericBinding::SetCustomBoundsNumericValue(double fraction) {
    // Uses the Min and Max left by the last ApplyNewValue, so the fraction is read against the
    // same bounds it was shown with.
    NumericBinding::SetValue(SliderToData(fraction));
}

double CustomBoundsNumericBinding::DataToSlider(double value) const {
    // Value 15 between 10 and 20 gives 0.5. The result is not clamped, so 25 gives 1.5, and equal
    // bounds give 0 instead of a division by zero.
    return Max == Min ? 0 : (value - Min) / (Max - Min);
}

double CustomBoundsNumericBinding::SliderToData(double fraction) const {
    // The inverse of DataToSlider: 0.5 between 10 and 20 gives 15.
    return Max == Min ? 0 : Min + (Max - Min) * fraction;
}

// ---- polling ----------------------------------------------------------------------------------------

namespace {
bool NumbersDiffer(double a, double b) {
    // The comparison is exact, and NaN differs even from itself. SetNumericValue then discards the
    // NaN.
    return a != b;
}
bool VectorsDiffer(const engine::Vector3& a, const engine::Vector3& b) {
    const engine::Vector3 d = a - b;
    // The limit is on the squared distance, so a move of 0.000005 (2.5e-11) is no change and one
    // of 0.00002 (4e-10) is. The negated test makes a NaN component count as a change.
    return !(d.x * d.x + d.y * d.y + d.z * d.z < 9.999999e-11f);
}
}  // namespace

void PollingNumericBinding::Start() {
    // The base Start comes first, so the property is bound and its value applied before First gets
    // the reader and the writer. The qualified SetValue in the writer calls that class's version
    // and skips any override.
    NumericBinding::Start();
    First([this] { return GetValue(); }, [this](double v) { NumericBinding::SetValue(v); });
}

void PollingNumericBinding::Update() {
    Guarded("Update", [this] {
        Track([this] { return GetValue(); }, [this](double v) { NumericBinding::SetValue(v); },
              NumbersDiffer);
    });
}

void PollingNumericBinding::ApplyNewValue(double value) {
    Arrive(value, [this](double v) { ApplyNewPollingValue(v); });
}

void PollingCustomBoundsNumericBinding::Start() {
    CustomBoundsNumericBinding::Start();
    // What is polled here is a fraction, which SetCustomBoundsNumericValue maps back into the
    // model's range before it is stored.
    First([this] { return GetValue(); }, [this](double f) { SetCustomBoundsNumericValue(f); });
}

void PollingCustomBoundsNumericBinding::Update() {
    Guarded("Update", [this] {
        Track([this] { return GetValue(); }, [this](double f) { SetCustomBoundsNumericValue(f); },
              NumbersDiffer);
    });
}

void PollingCustomBoundsNumericBinding::ApplyNewCustomBoundsValue(double fraction) {
    // The value has already passed through DataToSlider, so Arrive handles fractions here, the
    // same unit that Start and Update poll.
    Arrive(fraction, [this](double f) { ApplyNewPollingCustomBoundsValue(f); });
}

// ---- colour and vector ------------------------------------------------------------------------------

void ColorBinding::Bind() {
    WidgetDataContext* dc = GetContext(Path);
    // An empty Path also ends here, since GetContext returns null for it.
    if (!dc) {
        engine::Log::Warning("ModelView is null");
        return;
    }
    Property<>* p = dc->FindProperty(Path);
    // The type has to be tested before the cast below, which does not check it.
    if (!Accepts(kColorTypes, p)) return;
    property = &As<engine::Color>(p);
    Follow(property);
}

void ColorBinding::Unbind() {
    Unfollow(property);
    property = nullptr;
}

void ColorBinding::OnChange() {
    if (!ignoreChanges) ApplyNewValue(GetValue());
}

engine::Color ColorBinding::GetValue() const {
    // Opaque white stands in while nothing is bound, so a tint multiplied by it leaves colours
    // unchanged.
    return property ? property->GetValue() : engine::Color(1, 1, 1, 1);
}

void ColorBinding::SetValue(const engine::Color& value) {
    // Without a bound property the write is ignored.
    if (property) Writing([&] { property->SetValue(value); });
}

void Vector3Binding::Bind() {
    WidgetDataContext* dc = GetContext(Path);
    if (!dc) return;
    Property<>* p = dc->FindProperty(Path);
    if (!Accepts(kVector3Types, p)) return;
    property = &As<engine::Vector3>(p);
    Follow(property);
}

void Vector3Binding::Unbind() {
    Unfollow(property);
    property = nullptr;
}

void Vector3Binding::OnChange() {
    if (!ignoreChanges) ApplyNewValue(GetValue());
}

engine::Vector3 Vector3Binding::GetValue() const {
    return property ? property->GetValue() : engine::Vector3(0, 0, 0);
}

void Vector3Binding::SetValue(const engine::Vector3& value) {
    if (property) Writing([&] { property->SetValue(value); });
}

void PollingVector3Binding::Start() {
    Vector3Binding::Start();
    First([this] { return GetValue(); }, [this](const engine::Vector3& v) { Vector3Binding::SetValue(v); });
}

void PollingVector3Binding::Update() {
    Guarded("Update", [this] {
        // The same polling as for numbers, but with VectorsDiffer as the change test, so tiny
        // movements are not treated as changes.
        Track([this] { return GetValue(); },
              [this](const engine::Vector3& v) { Vector3Binding::SetValue(v); }, VectorsDiffer);
    });
}

void PollingVector3Binding::ApplyNewValue(const engine::Vector3& value) {
    Arrive(value, [this](const engine::Vector3& v) { ApplyNewPollingValue(v); });
}

// ---- commands ---------------------------------------------------------------------------------------

void CommandBinding::Bind() {
    // The binding keeps its own Command value and follows no event, so a different command is
    // picked up only at the next Bind.
    if (WidgetDataContext* dc = GetContext(Path)) _command = dc->FindCommand(Path);
}

void CommandBinding::InvokeCommand() {
    Guarded("command", [this] { _command(); });
}

// ---- field tables -----------------------------------------------------------------------------------

SK_REGISTER_NAMED(BaseBinding, "Weft.BaseBinding") {
    // Path is listed once, here; the entries below add just the fields of their own class. The
    // quoted names are separate from the member names, so renaming a member does not rename its
    // field.
    t.Field("Path", &BaseBinding::Path);
}
SK_REGISTER_NAMED(BooleanBinding, "Weft.BooleanBinding") {
    t.Field("CheckType", &BooleanBinding::CheckType)
        .Field("Reference", &BooleanBinding::Reference)
        .Field("ReferenceMax", &BooleanBinding::ReferenceMax)
        .Field("ReferenceMin", &BooleanBinding::ReferenceMin)
        .Field("DefaultValue", &BooleanBinding::DefaultValue)
        .Field("Invert", &BooleanBinding::Invert);
}
SK_REGISTER_NAMED(TextBinding, "Weft.TextBinding") {
    t.Field("Format", &TextBinding::Format);
}
SK_REGISTER_NAMED(NumericBinding, "Weft.NumericBinding") {}
SK_REGISTER_NAMED(CustomBoundsNumericBinding, "Weft.CustomBoundsNumericBinding") {
    t.Field("Min", &CustomBoundsNumericBinding::Min)
        .Field("Max", &CustomBoundsNumericBinding::Max)
        .Field("MinPath", &CustomBoundsNumericBinding::MinPath)
        .Field("MaxPath", &CustomBoundsNumericBinding::MaxPath);
}
SK_REGISTER_NAMED(PollingNumericBinding, "Weft.PollingNumericBinding") {
    t.Field("Direction", &PollingNumericBinding::Direction)
        .Field("InitialValue", &PollingNumericBinding::InitialValue);
}
SK_REGISTER_NAMED(PollingCustomBoundsNumericBinding, "Weft.PollingCustomBoundsNumericBinding") {
    t.Field("Direction", &PollingCustomBoundsNumericBinding::Direction)
        .Field("InitialValue", &PollingCustomBoundsNumericBinding::InitialValue);
}
SK_REGISTER_NAMED(ColorBinding, "Weft.ColorBinding") {}
SK_REGISTER_NAMED(Vector3Binding, "Weft.Vector3Binding") {}
SK_REGISTER_NAMED(PollingVector3Binding, "Weft.PollingVector3Binding") {
    t.Field("Direction", &PollingVector3Binding::Direction)
        .Field("InitialValue", &PollingVector3Binding::InitialValue);
}
SK_REGISTER_NAMED(CommandBinding, "Weft.CommandBinding") {}

}  // namespace Weft
