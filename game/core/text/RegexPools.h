#pragma once
#include <regex>
#include <string>
#include <string_view>

// Matches one UTF-16 surrogate unit of a UTF-8 text: a character beyond U+FFFF (most emoji)
// counts as two matches, characters of the basic plane never match.
class SurrogateUnitPattern {
public:
    bool IsMatch(std::string_view input) const;
    // The number of surrogate units in the text.
    int Count(std::string_view input) const;
    // Every surrogate unit replaced by `replacement` (so one emoji becomes it twice).
    std::string Replace(std::string_view input, std::string_view replacement) const;
};

// Precompiled patterns shared by the program.
class RegexPools {
public:
    static inline const std::regex planeCodeRegex{R"(\w+_[A-Z])"};
    static inline const std::regex SpoilerRegex{R"(\w+_Spoiler)"};
    static inline const std::regex SpoilerLRegex{R"(\w+_SpoilerL)"};
    static inline const std::regex SpoilerRRegex{R"(\w+_SpoilerR)"};
    static inline const std::regex WingQRegex{R"(\w+_WingQ[LR]$)"};
    static inline const std::regex WingMRegex{R"(\w+_Wing.*[LR]$)"};
    static inline const std::regex TailHRegex{R"(\w+_TailH[LR])"};
    static inline const std::regex TailVRegex{R"(\w+_TailV)"};
    static inline const SurrogateUnitPattern wordRegex{};
    static inline const std::regex phoneNumberRegex{R"(^[1]+[3-8]+\d{9})"};
};
