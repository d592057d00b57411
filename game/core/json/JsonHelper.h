#pragma once
#include <string>
#include <string_view>

class JsonHelper {
public:
    // Re-indents JSON text for people: a line break after every "{", "[" and "," and before every
    // "}" and "]" outside strings, four blanks per level (levels past 16 are indented as 16), one
    // blank after ":". Other characters, whitespace included, are kept.
    static std::string FormatJson(std::string_view str);
};
