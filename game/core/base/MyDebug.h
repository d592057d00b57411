/*
 * Turns a value of many kinds into text and passes it to the engine's log. Each logging template
 * tests the level where one applies, has detail::ToText build the string, and hands it to a
 * private Write function whose body lives in the source file, so callers need no engine log
 * header. The level is one setting shared by all callers in a World.
 */
#pragma once
#include <concepts>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/Format.h"
#include "engine/scene/PerWorld.h"
#include "game/core/base/Json.h"

namespace engine {
class SceneObject;
}

// The logging front of the game code, over the engine's log. Information and warnings are written
// only at level ALL; errors at every level.
namespace MyDebug {

enum class LogLevel { ALL = 0, ERROR = 1 };

namespace detail {
// The text form of a logged value.
template <typename T>
std::string ToText(const T& value) {
    // Tested before the string_view case: a char pointer converts to string_view too, and building
    // one from a null pointer is undefined.
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value ? std::string(value) : std::string("Null");
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        // bool and char are arithmetic types as well, so both must be caught ahead of the general
        // number case.
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return engine::FormatValue(engine::FormatArg(value), "");
    } else if constexpr (std::is_same_v<T, Json>) {
        return value.is_string() ? value.template get<std::string>() : JsonText(value);
    } else if constexpr (std::derived_from<T, std::exception>) {
        return value.what();
    } else if constexpr (std::is_enum_v<T>) {
        // An enum is logged by its underlying value, not by its name.
        return ToText(static_cast<std::underlying_type_t<T>>(value));
    } else {
        // The condition depends on T, so it fails only for a type that reaches this branch.
        static_assert(sizeof(T) == 0, "no text form for this type");
    }
}
}  // namespace detail

class Debug {
public:
    static LogLevel logLevel() { return *logLevel_; }
    static void logLevel(LogLevel level) { *logLevel_ = level; }
    // Whether this is a debug build.
    static bool isDebugBuild();

    template <typename T>
    static void Log(const T& message) {
        // The level is tested first, so a suppressed message is never formatted.
        if (*logLevel_ == LogLevel::ALL) WriteInfo(detail::ToText(message));
    }
    template <typename T>
    static void LogWarning(const T& message) {
        if (*logLevel_ == LogLevel::ALL) WriteWarning(detail::ToText(message), nullptr);
    }
    // `context` names the scene object the warning concerns.
    template <typename T>
    static void LogWarning(const T& message, const engine::SceneObject* context) {
        if (*logLevel_ == LogLevel::ALL) WriteWarning(detail::ToText(message), context);
    }
    template <typename T>
    static void LogError(const T& message) {
        WriteError(detail::ToText(message));
    }

private:
    static void WriteInfo(const std::string& text);
    static void WriteWarning(const std::string& text, const engine::SceneObject* context);
    static void WriteError(const std::string& text);

    static inline engine::PerWorld<LogLevel> logLevel_{[] { return LogLevel::ALL; }};
};

}  // namespace MyDebug
