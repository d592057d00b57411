#pragma once
// JSON texts that have made readers throw instead of refusing: numbers past the double range, lone
// surrogates, bytes that are no UTF-8, nesting far deeper than any document, texts cut short.
#include <string>
#include <vector>

namespace test_support {

inline std::vector<std::string> HostileJsonTexts() {
    return {
        "[1e400]",
        "{\"a\": -1e400}",
        "[1.5e99999]",
        "1e400",
        "[\"\\ud800\"]",
        "{\"a\": \"\\udc00\\ud800\"}",
        "[\"\xff\xfe\"]",
        "{\"\xc3\": 1}",
        std::string(100000, '['),
        std::string(5000, '[') + std::string(5000, ']'),
        "",
        "{",
        "[1,2",
        "nul",
    };
}

}  // namespace test_support
