#pragma once
#include <string>

#include "game/ui/binding/Context.h"

// One text as a view model, bound by the path "data": the row of short text lists.
class SingleTextModel : public Weft::Context {
    WEFT_CONTEXT(SingleTextModel, Weft::Context)
    WEFT_PROPERTY(data, std::string)
public:
    SingleTextModel() = default;
    explicit SingleTextModel(std::string text) { data(std::move(text)); }
};
