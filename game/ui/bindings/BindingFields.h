/*
 * Specialises engine::EnumNames for five enumerations used by the bindings. Each specialisation
 * holds a constexpr table that pairs an enumerator with its text, and there is no other logic.
 * Code that reads EnumNames<E>::values can go from text to value or back by walking the pairs.
 */
#pragma once
// Template field kinds of the bindings' enumerations, by their names.
#include "engine/resources/Fields.h"
#include "game/ui/bindings/BaseBinding.h"
#include "game/ui/bindings/ValueBindings.h"

namespace engine {

template <>
struct EnumNames<Weft::BooleanBinding::CHECK_TYPE> {
    using C = Weft::BooleanBinding::CHECK_TYPE;
    // The text is a literal, not derived from the enumerator. Renaming an enumerator leaves its
    // text as it was, and a new enumerator has no name until a pair is added here.
    static constexpr std::pair<C, const char*> values[] = {
        {C::BOOLEAN, "BOOLEAN"},
        {C::EQUAL_TO_REFERENCE, "EQUAL_TO_REFERENCE"},
        {C::GREATER_THAN_REFERENCE, "GREATER_THAN_REFERENCE"},
        {C::LESS_THAN_REFERENCE, "LESS_THAN_REFERENCE"},
        {C::BETWEEN, "BETWEEN"},
        {C::EMPTY, "EMPTY"}};
};

template <>
struct EnumNames<Weft::WidgetBindingDirection> {
    using D = Weft::WidgetBindingDirection;
    static constexpr std::pair<D, const char*> values[] = {{D::TwoWay, "TwoWay"},
                                                           {D::ModelToViewOnly, "ModelToViewOnly"},
                                                           {D::ViewToModelOnly, "ViewToModelOnly"}};
};

template <>
struct EnumNames<Weft::WidgetBindingInitialValue> {
    using I = Weft::WidgetBindingInitialValue;
    static constexpr std::pair<I, const char*> values[] = {{I::TakeFromModel, "TakeFromModel"},
                                                           {I::TakeFromView, "TakeFromView"}};
};

// The leading :: starts the lookup at global scope, because inside namespace engine a plain
// WidgetUtils would be searched for there first.
template <>
struct EnumNames<::WidgetUtils::TextCase> {
    using C = ::WidgetUtils::TextCase;
    static constexpr std::pair<C, const char*> values[] = {{C::None, "None"},
                                                           {C::UpperCase, "UpperCase"},
                                                           {C::LowerCase, "LowerCase"},
                                                           {C::TitleCase, "TitleCase"}};
};

template <>
struct EnumNames<Weft::Target> {
    using T = Weft::Target;
    static constexpr std::pair<T, const char*> values[] = {{T::Px, "Px"}, {T::Py, "Py"}, {T::Pz, "Pz"},
                                                           {T::Rx, "Rx"}, {T::Ry, "Ry"}, {T::Rz, "Rz"},
                                                           {T::Sx, "Sx"}, {T::Sy, "Sy"}, {T::Sz, "Sz"}};
};

}  // namespace engine
