#pragma once
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

// Ends a run from any of its steps: RunApp prints "skirmish: <message>" (when there is one), puts
// it in the log with the details (a traceback, say) and returns the code, after every step already
// taken has released what it holds.
class RunExit : public std::runtime_error {
public:
    RunExit(int code, const std::string& message, std::string details = {})
        : std::runtime_error(message), code_(code), details_(std::move(details)) {}
    int code() const { return code_; }
    const std::string& details() const { return details_; }

private:
    int code_;
    std::string details_;
};

}  // namespace engine
