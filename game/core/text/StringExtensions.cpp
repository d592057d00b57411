/*
 * Turns short texts into vectors, colours and code lists, and whole numbers into grouped digits.
 * The vector and colour readers share one path: strip the brackets, read the pieces as floats, and
 * on failure log the stripped text and return a fallback.
 */
#include "game/core/text/StringExtensions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/core/base/NumberParse.h"

namespace {

// Strips only when the text opens with "(". Runs of either bracket then go from both ends, so
// "((1,2))" gives "1,2" and "()" gives an empty text, which Numbers refuses.
std::string_view StripBrackets(std::string_view s) {
    if (s.empty() || s.front() != '(') return s;
    while (!s.empty() && (s.front() == '(' || s.front() == ')')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == '(' || s.back() == ')')) s.remove_suffix(1);
    return s;
}

// The first `need` pieces (and up to `max` in all) as floats; nothing when any of those fails.
std::optional<std::vector<float>> Numbers(std::string_view s, std::size_t need, std::size_t max) {
    if (s.empty()) return std::nullopt;
    std::vector<float> out;
    std::size_t start = 0;
    // Stops at max pieces without looking at the rest, so "1,2,3" read as a Vector2 gives 1 and 2.
    // A fourth colour piece that does not parse fails the whole colour.
    while (out.size() < max) {
        std::size_t comma = s.find(',', start);
        auto r =
            KV::NumberParse::Float(s.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (!r.ok()) return std::nullopt;
        out.push_back(r.value);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (out.size() < need) return std::nullopt;
    return out;
}

}  // namespace

engine::Vector3 StringExtensions::ToVector3(std::string_view text) {
    std::string_view s = StripBrackets(text);
    if (auto n = Numbers(s, 3, 3)) return {(*n)[0], (*n)[1], (*n)[2]};
    engine::Log::Error("ParseVector3 error :" + std::string(s));
    return engine::Vector3::Zero();
}

engine::Vector2 StringExtensions::ToVector2(std::string_view text) {
    std::string_view s = StripBrackets(text);
    if (auto n = Numbers(s, 2, 2)) return {(*n)[0], (*n)[1]};
    engine::Log::Error("ParseVector2 error :" + std::string(s));
    return engine::Vector2::Zero();
}

engine::Color StringExtensions::ToColor(std::string_view text) {
    std::string_view s = StripBrackets(text);
    if (auto n = Numbers(s, 3, 4)) return {(*n)[0], (*n)[1], (*n)[2], n->size() > 3 ? (*n)[3] : 1.0f};
    engine::Log::Error("ParseColor error :" + std::string(s));
    return engine::Color::White();
}

std::string StringExtensions::GroupThousands(int64_t value) {
    // Negating in unsigned arithmetic keeps the lowest int64_t value from overflowing.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // For 12500, n is 5 and the comma goes in before i = 2, where three digits are left.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::vector<std::string> StringExtensions::SplitCodes(std::string_view list) {
    std::vector<std::string> codes;
    size_t from = 0;
    while (from <= list.size()) {
        // The clamp lets the last part end the loop: npos + 1 would wrap to 0 and start over.
        const size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) codes.emplace_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return codes;
}
