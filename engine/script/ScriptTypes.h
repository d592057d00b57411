#pragma once
#include <stdexcept>
#include <string>

// Json is only declared here: script headers pass it by reference, the code that builds or reads
// values includes engine/base/Json.h.
#include "engine/base/JsonFwd.h"

namespace engine {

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
