#pragma once
#include <string>

// Sanitising of text a player types that others will see.
class InputFilter {
public:
    // Without the UI's inline markup, every UTF-16 surrogate unit as "*", through the leader-name
    // filter (when useNameFilter) and the sensitive-word filter, trimmed, and cut to maxLength
    // UTF-16 units when maxLength > 0. Empty for an empty text.
    static std::string Filter(const std::string& text, int maxLength, bool useNameFilter);
    // The UI labels' inline markup removed: colours "[rrggbb]", "[rrggbbaa]", "[-]" and the style
    // codes [b] [i] [u] [s] [sub] [sup] [c] [url=...] with their closing forms.
    static std::string StripMarkup(const std::string& text);
};
