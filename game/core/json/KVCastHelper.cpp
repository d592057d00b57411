/*
 * Converts loosely typed JSON values to numbers without throwing on text that does not read.
 * Values that already have a fitting native kind are returned directly; the others go through
 * their text form and NumberParse, and a failure there ends in a warning and 0.
 */
#include "game/core/json/KVCastHelper.h"

#include <limits>

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "game/core/base/NumberParse.h"
#include "game/core/json/TextForm.h"

namespace KV {
namespace {
void Warn(const Json& value) {
    engine::Log::Warning("数值转换失败:" + TextForm::KindName(value) + "   val " + TextForm::Of(value));
}
}  // namespace

int CastHelper::Float2Int(float value) {
    return engine::Mathf::SaturatingToInt(value);
}
int CastHelper::Double2Int(double value) {
    return engine::Mathf::SaturatingToInt(value);
}

int CastHelper::SaveCast2Int(const Json& value) {
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        // Unsigned values skip this shortcut and are read from their text, so an unsigned 5 still
        // gives 5. An integer outside the int range, such as 3000000000, also falls through
        // instead of being cut to 32 bits.
        if (!value.is_number_unsigned() && v >= std::numeric_limits<int>::min() &&
            v <= std::numeric_limits<int>::max())
            return static_cast<int>(v);
    }
    auto r = NumberParse::Int32(TextForm::Of(value));
    if (r.ok()) return r.value;
    Warn(value);
    return 0;
}

float CastHelper::SaveCast2Float(const Json& value) {
    auto r = NumberParse::Float(TextForm::Of(value));
    if (r.ok()) return r.value;
    Warn(value);
    return 0.0f;
}

double CastHelper::SaveCast2Double(const Json& value) {
    // Taken directly, so neither digits nor special values such as infinity depend on the text
    // form.
    if (value.is_number_float()) return value.get<double>();
    auto r = NumberParse::Double(TextForm::Of(value));
    if (r.ok()) return r.value;
    Warn(value);
    return 0.0;
}

}  // namespace KV
