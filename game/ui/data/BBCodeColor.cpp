/*
 * Wraps a text in an inline colour tag and its closing code, passing red, green and blue in turn
 * through one helper that clamps before it converts.
 */
#include "game/ui/data/BBCodeColor.h"

#include <cmath>

namespace {

void AppendChannel(std::string& out, float c) {
    static constexpr char kHex[] = "0123456789abcdef";
    // 0.588 scales to 149.94, is cut to 149 and comes out as "95".
    const float scaled = c * 255.0f;
    int v = 0;
    if (scaled >= 255.0f)
        v = 255;
    else if (scaled > 0.0f)  // false for NaN
        v = static_cast<int>(scaled);
    out += kHex[v >> 4];
    out += kHex[v & 15];
}

}  // namespace

std::string BBCodeColor::Convert2BBCodeColor(const std::string& val, engine::Color color) {
    std::string out = "[";
    AppendChannel(out, color.r);
    AppendChannel(out, color.g);
    AppendChannel(out, color.b);
    out += "]";
    out += val;
    out += BC_End;
    return out;
}
