/*
 * Re-indents JSON text in a single pass over its characters, without parsing it. Two things are
 * carried along, the nesting depth and whether the position is inside a string, so malformed text
 * is formatted as well instead of being refused.
 */
#include "game/core/json/JsonHelper.h"

#include <algorithm>
#include <cstddef>

namespace {
// Deeper levels share the last indent, so the output stays within a small multiple of the input.
constexpr std::ptrdiff_t kMaxIndentLevels = 16;

void Indent(std::string& out, std::ptrdiff_t depth) {
    out += '\n';
    // The lower bound matters too: surplus closing brackets drive the depth below zero, and a
    // negative count would turn into a huge size. Depth 2 gives 8 blanks, depth 20 gives 64.
    out.append(static_cast<std::size_t>(4 * std::clamp<std::ptrdiff_t>(depth, 0, kMaxIndentLevels)), ' ');
}
}  // namespace

std::string JsonHelper::FormatJson(std::string_view str) {
    std::string out;
    out.reserve(str.size() * 2);
    std::ptrdiff_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < str.size(); ++i) {
        char c = str[i];
        switch (c) {
            case '{':
            case '[':
                out += c;
                // The depth rises before the line break so that the contents sit one level in; a
                // closing bracket lowers it first, to line up with the line that opened it.
                if (!inString) Indent(out, ++depth);
                break;
            case '}':
            case ']':
                if (!inString) Indent(out, --depth);
                out += c;
                break;
            case '"': {
                out += c;
                // A quote is escaped only after an odd run of backslashes. One backslash before it
                // keeps the string open; two are an escaped backslash, so the quote counts.
                std::size_t backslashes = 0;
                while (backslashes < i && str[i - 1 - backslashes] == '\\') ++backslashes;
                if (backslashes % 2 == 0) inString = !inString;
                break;
            }
            case ',':
                out += c;
                if (!inString) Indent(out, depth);
                break;
            case ':':
                out += c;
                if (!inString) out += ' ';
                break;
            default:
                out += c;
        }
    }
    return out;
}
