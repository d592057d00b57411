#include "game/data/store/ConfigReloadList.h"

#include <map>
#include <stdexcept>
#include <vector>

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
    std::vector<std::function<void()>> runs;
    for (auto& [order, reload] : Registered()) runs.push_back(reload.run);
    for (auto& run : runs) run();
}
