/*
 * Builds the text of a failed assertion, logs it and aborts; the abort is what keeps the
 * function's promise never to return.
 */
#include "engine/base/Assert.h"

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

namespace engine::detail {

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
    std::string text = std::string(file) + ":" + std::to_string(line) + ": assertion failed: " + condition;
    if (!message.empty()) text += ": " + std::string(message);
    Log::Fatal(text);
    std::abort();
}

}  // namespace engine::detail
