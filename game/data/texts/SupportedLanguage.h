#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/resources/EnumNames.h"

// The display languages; a language's name is its member name. Chinese is the undecided form
// that start-up resolves to one of the two written forms.
enum class SupportedLanguage {
    Simplified_Chinese = 0,
    Traditional_Chinese = 1,
    English = 2,
    Japanese = 3,
    Korean = 4,
    Russian = 5,
    French = 6,
    German = 7,
    Spanish = 8,
    Portuguese = 9,
    Italian = 10,
    Chinese = 11,
};

template <>
struct engine::EnumNames<SupportedLanguage> {
    static constexpr std::pair<SupportedLanguage, const char*> values[] = {
        {SupportedLanguage::Simplified_Chinese, "Simplified_Chinese"},
        {SupportedLanguage::Traditional_Chinese, "Traditional_Chinese"},
        {SupportedLanguage::English, "English"},
        {SupportedLanguage::Japanese, "Japanese"},
        {SupportedLanguage::Korean, "Korean"},
        {SupportedLanguage::Russian, "Russian"},
        {SupportedLanguage::French, "French"},
        {SupportedLanguage::German, "German"},
        {SupportedLanguage::Spanish, "Spanish"},
        {SupportedLanguage::Portuguese, "Portuguese"},
        {SupportedLanguage::Italian, "Italian"},
        {SupportedLanguage::Chinese, "Chinese"},
    };
};

// The member name ("English").
std::string ToString(SupportedLanguage language);
// The member of that exact name, or nullopt.
std::optional<SupportedLanguage> ParseSupportedLanguage(std::string_view name);
