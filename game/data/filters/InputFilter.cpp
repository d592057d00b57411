/*
 * Runs typed text through a fixed chain of markup removal, pattern masking, two optional word
 * filters, trimming and a length cut, each step working on the result of the one before.
 */
#include "game/data/filters/InputFilter.h"

#include <regex>

#include "engine/base/Text.h"
#include "game/core/text/RegexPools.h"
#include "game/data/filters/WordFilterManagers.h"

std::string InputFilter::StripMarkup(const std::string& text) {
    static const std::regex markup(
        R"(\[(?:[0-9A-Fa-f]{6}(?:[0-9A-Fa-f]{2})?|-|/?(?:b|i|u|s|c|sub|sup)|url=[^\]]*|/url)\])");
    return std::regex_replace(text, markup, "");
}

std::string InputFilter::Filter(const std::string& text, int maxLength, bool useNameFilter) {
    if (text.empty()) return {};
    std::string out = StripMarkup(text);
    out = RegexPools::wordRegex.Replace(out, "*");
    if (useNameFilter && NameManager::Exist()) out = NameManager::inst()->FilterName(out);
    if (SensitiveWordManager::Exist()) out = SensitiveWordManager::inst()->Filter(out);
    out = engine::Trim(out);
    // Measured after trimming, so blanks at either end use up none of the allowance; zero or a
    // negative maxLength means no limit.
    if (maxLength > 0 && engine::Utf16Length(out) > maxLength)
        out = engine::Utf16Substring(out, 0, maxLength);
    return out;
}
