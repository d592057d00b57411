#pragma once
#include <string>
#include <vector>

// The one place that wires a World: when it begins, this installs every hook the lower layers
// declare (their answers come from the layers above them), the settings, the physics layers, the
// script bindings of test scripts and the crash reporter. Nothing installs itself elsewhere.
struct WorldWiring {
    static void Install(const std::string& contentDir);
    // The hooks that stay uninstalled after Install, each with what will install it. Everything else
    // a library declares is installed (a test holds this list against the declared hooks).
    struct Awaiting {
        const char* hook;
        const char* installedBy;
    };
    static const std::vector<Awaiting>& AwaitingHooks();
};
