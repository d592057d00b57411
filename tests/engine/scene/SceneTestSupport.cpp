/*
 * Holds the one journal that the test hooks append to, and registers the names by which scene code
 * reaches these components.
 */
#include "tests/engine/scene/SceneTestSupport.h"

#include "engine/scene/TypeRegistry.h"

namespace sktest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

SK_REGISTER(Probe) {
    t.Message("Ping", &Probe::Ping).Message("Tick", &Probe::Tick);
}
SK_REGISTER(Quiet) {
    t.Message("Ping", &Quiet::Ping);
}
SK_REGISTER(Marker) {
    t.Field("value", &Marker::value);
}

}  // namespace sktest
