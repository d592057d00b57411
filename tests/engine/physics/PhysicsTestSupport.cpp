/*
 * Keeps the one journal that probes write to and registers the probe component.
 */
#include "PhysicsTestSupport.h"

#include "engine/resources/Fields.h"

namespace phystest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

SK_REGISTER(ContactProbe) {}

}  // namespace phystest
