// The engine's JSON reader: any bytes give a document or a problem, and a document read back from its
// own text is the same document.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/resources/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ContentProblem> problems;
    auto doc = engine::Resources::ParseJson("input", text, problems);
    if (!doc) {
        if (problems.size() != 1) __builtin_trap();
        return 0;
    }
    if (!problems.empty()) __builtin_trap();
    auto again = engine::Resources::ParseJson("again", doc->dump(), problems);
    if (!again || *again != *doc) __builtin_trap();
    return 0;
}
