#include "engine/scene/Ref.h"

namespace engine {
namespace {
int nextId = 0;
}

// Negative like the usual engine ids, unique for the run.
Object::Object() : id_(--nextId), life_(std::make_shared<LifeToken>()) {}
Object::~Object() { life_->alive = false; }

}  // namespace engine
