#pragma once
#include <string_view>

// SK_ASSERT(cond, message): a precondition whose violation would corrupt memory (an index past a list,
// a handle read after its target went). It is checked in every build, release included: going on
// past it is worse than stopping. A failure writes "file:line: assertion failed: cond: message" to
// stderr and the log file, then aborts. The check itself is one predicted branch; the report is out
// of line.
#define SK_ASSERT(cond, message)                                                  \
    do {                                                                          \
        if (!(cond)) [[unlikely]]                                                 \
            ::engine::detail::AssertFailed(#cond, (message), __FILE__, __LINE__); \
    } while (false)

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* condition, std::string_view message, const char* file, int line);
}  // namespace engine::detail
