#include "engine/scene/ObjectTable.h"

namespace engine {
namespace {
int nextId = 0;
}

// Unique for the run; never reused. An object takes its slot when it is made, so handles work also for
// a component not attached yet; one made while no World exists has none, and handles to it read empty.
Object::Object() : id_(--nextId) {
    if (ObjectTable* t = ObjectTable::Current()) slot_ = t->Add(Stamp());
}

Object::~Object() {
    if (ObjectTable* t = ObjectTable::Current()) t->Release(handle());
}

void Object::Kill() {
    dead_ = true;
    if (ObjectTable* t = ObjectTable::Current()) t->Kill(handle());
}

}  // namespace engine
