#pragma once
#include <string>

#include "engine/app/App.h"

namespace engine {

// The first step of a run: the command line, the test script's text and the console's backtrace
// switch. While it lives, CurrentOptions() answers with these options.
class RunOptions {
public:
    // Throws RunExit: code 2 with the reason for a bad command line or a --script file that cannot
    // be read, code 0 without a message after --help or --version.
    RunOptions(int argc, char** argv);
    ~RunOptions();
    RunOptions(const RunOptions&) = delete;
    RunOptions& operator=(const RunOptions&) = delete;

    const AppOptions& get() const { return options_; }
    // The --script file as read at start (empty without one).
    const std::string& scriptText() const { return scriptText_; }

    // Null outside a run.
    static const AppOptions* Current() { return current_; }

private:
    AppOptions options_;
    std::string scriptText_;
    const AppOptions* previous_;
    static inline const AppOptions* current_ = nullptr;
};

}  // namespace engine
