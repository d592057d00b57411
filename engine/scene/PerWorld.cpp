#include "engine/scene/PerWorld.h"

namespace engine {
namespace {
// Never destroyed: statics of other files unregister during exit in any order.
PerWorldBase*& Head() {
    static PerWorldBase* head = nullptr;
    return head;
}
}  // namespace

PerWorldBase::PerWorldBase() {
    next_ = Head();
    if (next_) next_->prev_ = this;
    Head() = this;
}

PerWorldBase::~PerWorldBase() {
    if (prev_)
        prev_->next_ = next_;
    else
        Head() = next_;
    if (next_) next_->prev_ = prev_;
}

void PerWorldBase::ResetAll() {
    // A destructor may touch state already dropped and bring it back; go again until all is clear.
    for (int pass = 0; pass < 8; ++pass) {
        bool again = false;
        for (PerWorldBase* p = Head(); p; p = p->next_) p->Reset();
        for (PerWorldBase* p = Head(); p; p = p->next_) again = again || p->Holds();
        if (!again) return;
    }
}

}  // namespace engine
