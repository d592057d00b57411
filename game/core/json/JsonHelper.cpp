#include "game/core/json/JsonHelper.h"

namespace {
void Indent(std::string& out, int depth) {
    out += '\n';
    for (int i = 0; i < depth; ++i) out += "    ";
}
}  // namespace

std::string JsonHelper::FormatJson(std::string_view str) {
    std::string out;
    out.reserve(str.size() * 2);
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < str.size(); ++i) {
        char c = str[i];
        switch (c) {
            case '{':
            case '[':
                out += c;
                if (!inString) Indent(out, ++depth);
                break;
            case '}':
            case ']':
                if (!inString) Indent(out, --depth);
                out += c;
                break;
            case '"': {
                out += c;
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
