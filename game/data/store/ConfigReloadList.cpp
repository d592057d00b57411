#include "game/data/store/ConfigReloadList.h"

#include <exception>
#include <map>
#include <stdexcept>
#include <vector>

#include "game/core/base/MyDebug.h"

namespace {

struct Reload {
    std::string name;
    std::function<void()> run;
};

// Function-local: managers register from static initialisers of other files.
std::map<int, Reload>& Registered() {
    static std::map<int, Reload> list;
    return list;
}

}  // namespace

void ConfigReloadList::Register(int order, std::string name, std::function<void()> reload) {
    auto [it, added] = Registered().try_emplace(order, Reload{name, std::move(reload)});
    if (!added)
        throw std::logic_error("reload place " + std::to_string(order) + " of " + name + " is taken by " +
                               it->second.name);
}

void ConfigReloadList::Unregister(int order) {
    Registered().erase(order);
}

void ConfigReloadList::ReloadAll() {
    // A reload may register or drop managers; walk a copy.
    std::vector<Reload> runs;
    for (auto& [order, reload] : Registered()) runs.push_back(reload);
    // One manager that fails must not keep the later ones (the scripts last) on the old data.
    for (auto& reload : runs) {
        try {
            reload.run();
        } catch (const std::exception& e) {
            MyDebug::Debug::LogError(reload.name + " reload failed: " + e.what());
        } catch (...) {
            MyDebug::Debug::LogError(reload.name + " reload failed");
        }
    }
}
