// The command line: flags, their values and the combinations refused.
#include <cstdint>
#include <iostream>
#include <stdexcept>

#include "engine/app/App.h"
#include "engine/resources/Resources.h"
#include "engine/storage/DataFolder.h"

namespace engine {
namespace {

// Both bounds are inclusive. Every way of failing lands in the one catch below, so the user gets
// the same message, naming the flag and its range, for "abc", "" and a number out of range alike.
int64_t ParseInt(const std::string& flag, const std::string& v, int64_t lo, int64_t hi) {
    try {
        // Digits only, with a sign only for a minus: stoll alone would take " 3" and "+3".
        const size_t digits = v.rfind('-', 0) == 0 ? 1 : 0;
        // An empty value has size 0 with no sign, and a lone "-" has size 1 with one sign
        // character, so the size test refuses both before stoll sees them.
        if (v.size() == digits || v.find_first_not_of("0123456789", digits) != std::string::npos)
            throw std::invalid_argument(v);
        size_t used = 0;
        // Digits too long for 64 bits, such as 9223372036854775808, make stoll itself throw, and
        // the catch below handles that too.
        long long n = std::stoll(v, &used);
        if (used != v.size() || n < lo || n > hi) throw std::out_of_range(v);
        return n;
    } catch (const std::exception&) {
        // The type matters: RunOptions turns only std::invalid_argument into a usage exit, and an
        // std::out_of_range let through would miss that handler.
        throw std::invalid_argument(flag + " expects a whole number from " + std::to_string(lo) + " to " +
                                    std::to_string(hi) + ", got '" + v + "'");
    }
}

std::string DefaultUserDir() {
    try {
        return DataFolder::DefaultRoot().string();
    } catch (const std::exception&) {
        return ".skirmish";  // no home folder: beside the working folder
    }
}

}  // namespace

std::string Usage() {
    return "usage: skirmish [options]\n"
           "  --headless          run without a window, on a virtual clock (1/30 s per frame)\n"
           "  --user-dir DIR      user data folder (default ~/.local/share/skirmish)\n"
           "  --content DIR       content folder (default content/)\n"
           "  --server URL        the game server to talk to (default: one started in-process)\n"
           "  --datapack FILE     data package to load before the first scene (default: the one\n"
           "                      the build made, when there is one)\n"
           "  --seed N            random seed\n"
           "  --frames N          stop after N frames\n"
           "  --scene NAME        first scene to load\n"
           "  --script FILE       run a Lua test script (waits, checks); the run ends with it\n"
           "  --screenshot FILE   write a PNG of the last frame and exit (one frame unless --frames\n"
           "                      or --script says otherwise)\n"
           "  --check-content     check every template and scene, then exit\n"
           "  --verbose           backtraces of errors on the console too (or SKIRMISH_BACKTRACE=1)\n"
           "  --help, --version\n"
           "exit codes: 0 done, 1 failed (start-up, scene, screenshot, script), 2 bad command line,\n"
           "            130 interrupted (SIGINT), 143 terminated (SIGTERM)\n";
}

// Arguments are read left to right, so a repeated flag keeps its last value, and --help or
// --version returns at once without checking what follows it.
std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args) {
    AppOptions o;
    bool framesGiven = false;
    // Takes the index by reference and moves it onto the value, so the loop's own increment then
    // passes it. For {"--seed", "7"}, i goes from 0 to 1 here and to 2 in the loop. A single dash
    // is let through, so "--frames -5" reaches ParseInt and gets the range message.
    auto value = [&](size_t& i) -> const std::string& {
        // A flag right after means the value was left out: "--user-dir --frames 1".
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
            throw std::invalid_argument(args[i] + " needs a value");
        if (args[i + 1].empty()) throw std::invalid_argument(args[i] + " needs a value, got an empty one");
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << Usage();
            return std::nullopt;
        } else if (a == "--version") {
            std::cout << "skirmish " << SK_VERSION << "\n";
            return std::nullopt;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--user-dir") {
            o.userDir = value(i);
        } else if (a == "--content") {
            o.contentDir = value(i);
        } else if (a == "--server") {
            o.server = value(i);
        } else if (a == "--datapack") {
            o.datapack = value(i);
        } else if (a == "--scene") {
            o.scene = value(i);
        } else if (a == "--script") {
            o.script = value(i);
        } else if (a == "--screenshot") {
            o.screenshot = value(i);
        } else if (a == "--seed") {
            // The upper bound is the largest uint32_t, so the cast cannot lose bits.
            o.seed = static_cast<uint32_t>(ParseInt(a, value(i), 0, 4294967295LL));
        } else if (a == "--frames") {
            // Negative counts are refused, which keeps the default -1 free to mean that no limit
            // was given.
            o.frames = ParseInt(a, value(i), 0, INT64_MAX);
            framesGiven = true;
        } else {
            throw std::invalid_argument("unknown option '" + a + "' (see --help)");
        }
    }
    // Checked after the loop so that the order of --screenshot, --frames and --script on the
    // command line makes no difference.
    if (!o.screenshot.empty()) {
        if (framesGiven && o.frames == 0)
            throw std::invalid_argument("--screenshot needs at least one frame, got --frames 0");
        // With a script, frames stays at -1 and the script's end stops the run instead.
        if (!framesGiven && o.script.empty()) o.frames = 1;
    }
    // Empty can only mean not given here, since value() refuses empty strings. The default folders
    // are looked up only when needed.
    if (o.userDir.empty()) o.userDir = DefaultUserDir();
    if (o.contentDir.empty()) o.contentDir = Resources::FoundContentDir();
    return o;
}

}  // namespace engine
