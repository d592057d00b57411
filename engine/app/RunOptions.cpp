#include "engine/app/RunOptions.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/app/RunExit.h"
#include "engine/base/FileIO.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

bool BacktraceAsked() {
    const char* v = std::getenv("SKIRMISH_BACKTRACE");
    return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace

RunOptions::RunOptions(int argc, char** argv) : previous_(current_) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        std::optional<AppOptions> parsed = ParseCommandLine(args);
        if (!parsed) throw RunExit(kExitOk, "");
        options_ = std::move(*parsed);
    } catch (const std::invalid_argument& e) {
        throw RunExit(kExitUsage, e.what());
    }
    if (!options_.script.empty()) {
        // Read now: a script that cannot be read is a usage error, found before anything starts.
        try {
            scriptText_ = ReadRegularFile(options_.script, kMaxScriptBytes);
        } catch (const std::runtime_error& e) {
            throw RunExit(kExitUsage, std::string("--script: ") + e.what());
        }
    }
    // A package that is there but is no file to read is a usage error; one that is missing, or
    // does not load, fails the start-up.
    std::error_code ec;
    if (!options_.datapack.empty() && std::filesystem::exists(options_.datapack, ec)) {
        try {
            CheckRegularFile(options_.datapack, kMaxDatapackBytes);
        } catch (const std::runtime_error& e) {
            throw RunExit(kExitUsage, std::string("--datapack: ") + e.what());
        }
    }
    options_.verbose = options_.verbose || BacktraceAsked();
    Log::SetConsoleBacktraces(options_.verbose);
    current_ = &options_;
}

RunOptions::~RunOptions() {
    Log::SetConsoleBacktraces(false);
    current_ = previous_;
}

}  // namespace engine
