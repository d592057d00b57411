#pragma once
#include <stdexcept>
#include <string>

#include "engine/base/Json.h"

namespace engine {

// The same alias as engine/base/Json.h; redeclaring an identical alias is harmless.
using Json = nlohmann::ordered_json;

// Everything that goes wrong across the script boundary: a chunk that does not compile, a script
// that raises, a result of the wrong type, a call into an interpreter that is gone.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message, const std::string& traceback = {})
        : std::runtime_error(traceback.empty() ? message : message + "\n" + traceback),
          message_(message),
          traceback_(traceback) {}

    // Lua's message, e.g. "chunk:3: attempt to index a nil value"; Traceback() may be empty.
    const std::string& Message() const noexcept { return message_; }
    const std::string& Traceback() const noexcept { return traceback_; }

private:
    std::string message_;
    std::string traceback_;
};

}  // namespace engine
