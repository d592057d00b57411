#include "engine/scene/Ref.h"

namespace engine {
namespace {
int nextId = 0;
}

// Unique for the run; never reused.
Object::Object() : id_(--nextId), life_(std::make_shared<LifeToken>()) {}
Object::~Object() {
    life_->alive = false;
    life_->freed = true;
}

}  // namespace engine
