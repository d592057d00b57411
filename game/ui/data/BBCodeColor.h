#pragma once
#include <string>

#include "engine/base/Color.h"

// Inline colour codes of labels that read them ("[ff7f00]text[-]"). Not patchable.
class BBCodeColor {
public:
    static inline const std::string BC_End = "[-]";
    static inline const std::string BC_YELLOW = "[FFFF00]";
    static inline const std::string BC_GREY = "[888888]";
    static inline const std::string BC_WHITE = "[FFFFFF]";
    static inline const std::string BC_BLUE = "[0000FF]";
    static inline const std::string BC_RED = "[FF0000]";
    static inline const std::string BC_GREEN = "[00FF00]";
    static inline const std::string BC_BLACK = "[000000]";
    static constexpr engine::Color BC_TEXTGREY{0.588f, 0.588f, 0.588f, 1};
    static constexpr engine::Color BC_VALWHITE{0.862f, 0.862f, 0.862f, 1};
    static constexpr engine::Color BC_TEXTORANGE{1, 0.4888889f, 0.13333334f, 1};

    // Each channel × 255 truncated, as two lower-case hex digits; alpha is not written. Channels
    // outside 0..1 (and NaN, as 0) are held to the range, so the tag always has six digits.
    static std::string Convert2BBCodeColor(const std::string& val, engine::Color color);
};
