/*
 * Registers the fields of both test components under string names, and lets the lifecycle hooks of
 * Gun append lines to one shared journal that tests read and clear.
 */
#include "TestComponents.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace restest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

SK_REGISTER(Marker) {
    t.Field("id", &Marker::id);
}

SK_REGISTER(Gun) {
    t.Field("speed", &Gun::speed)
        .Field("ammo", &Gun::ammo)
        .Field("automatic", &Gun::automatic)
        .Field("label", &Gun::label)
        .Field("offset", &Gun::offset)
        .Field("aim", &Gun::aim)
        .Field("turn", &Gun::turn)
        .Field("tint", &Gun::tint)
        .Field("team", &Gun::team)
        .Field("bursts", &Gun::bursts)
        .Field("recoil", &Gun::recoil)
        .Field("barrel", &Gun::barrel)
        .Field("firePos", &Gun::firePos)
        .Field("marker", &Gun::marker)
        .Field("bullet", &Gun::bullet)
        .Field("points", &Gun::points);
}

void Gun::Awake() {
    // Built from the values held when Awake runs, so the line shows which fields were filled by
    // then. An empty barrel handle is written as "-", since its name cannot be read.
    Journal().push_back("Awake " + name() + " label=" + label + " barrel=" + (barrel ? barrel->name() : "-"));
}

void Gun::OnEnable() {
    Journal().push_back("OnEnable " + name());
}

}  // namespace restest
