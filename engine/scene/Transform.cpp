/*
 * Stores each pose as local values and derives the world pose lazily. Setters write local values
 * and call MarkDirty, which invalidates the subtree; world getters call UpdateWorld, which
 * refreshes stale ancestors first. Alongside this, a mark per World epoch puts watched transforms
 * on the moved list. Both walks rely on flags that cover whole subtrees, so code that changes a
 * pose or a parent link must end in MarkDirty.
 */
#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// An axis scaled to 0 has no inverse, so it gives 0 here instead of infinity or NaN, which would
// spread to the descendants.
float SafeDiv(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}
Vector3 DivScale(Vector3 v, Vector3 s) {
    return {SafeDiv(v.x, s.x), SafeDiv(v.y, s.y), SafeDiv(v.z, s.z)};
}
// Takes `t` off its parent's child list, where it must be.
void Unlink(std::vector<Transform*>& list, Transform* t) {
    auto it = std::find(list.begin(), list.end(), t);
    SK_ASSERT(it != list.end(), "a transform missing from its parent's children");
    list.erase(it);
}
}  // namespace

void Transform::MarkDirty() {
    // Counted even when already dirty: the walk may stop here, and version() must still change for
    // the descendants it doesn't reach.
    ++version_;
    ++changeCount_;
    World* w = World::TryCurrent();
    const bool mark = w && movedEpoch_ != w->movedEpoch_;
    if (mark) {
        movedEpoch_ = w->movedEpoch_;
        if (watchers_ > 0) List(*w);
    }
    // A dirty transform has only dirty descendants, so the walk stops at the first dirty one; the
    // moved marks go on below it by their own walk (a transform can be dirty and yet unmarked).
    if (dirty_) {
        if (mark)
            for (Transform* c : children_)
                if (c->movedEpoch_ != w->movedEpoch_) c->ListMoved(*w);
        return;
    }
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::List(World& w) {
    // The slot doubles as the "already listed" flag.
    if (movedSlot_ != ~0u) return;
    movedSlot_ = static_cast<uint32_t>(w.moved_.size());
    w.moved_.push_back(this);
}

void Transform::ListMoved(World& w) {
    movedEpoch_ = w.movedEpoch_;
    if (watchers_ > 0) List(w);
    for (Transform* c : children_)
        if (c->movedEpoch_ != w.movedEpoch_) c->ListMoved(w);
}

void Transform::Unlist(World& w) {
    const uint32_t slot = movedSlot_;
    movedSlot_ = ~0u;
    if (slot >= w.moved_.size() || w.moved_[slot] != this) return;  // the list was dropped meanwhile
    w.moved_[slot] = w.moved_.back();
    w.moved_[slot]->movedSlot_ = slot;
    w.moved_.pop_back();
}

void Transform::Watch() {
    ++watchers_;
    // Marked while nobody watched it: it goes on the list now, or a later move would not add it.
    World* w = World::TryCurrent();
    if (w && movedEpoch_ == w->movedEpoch_) List(*w);
}

void Transform::Unwatch() {
    SK_ASSERT(watchers_ > 0, "an Unwatch without its Watch");
    // Only the last watcher takes the transform off the list; with no World there is no list, so
    // just the slot is cleared.
    if (--watchers_ > 0 || movedSlot_ == ~0u) return;
    if (World* w = World::TryCurrent())
        Unlist(*w);
    else
        movedSlot_ = ~0u;
}

// Adds the ancestors' counters because MarkDirty stops at dirty transforms. With own count 3 and
// parent count 5 this gives 8; if the parent moves while both are dirty, only its count rises, and
// the sum becomes 9.
uint64_t Transform::version() const {
    uint64_t v = version_;
    for (const Transform* p = parent_; p; p = p->parent_) v += p->version_;
    return v;
}

// The parent is refreshed first, so a clean transform has only clean ancestors, as MarkDirty's
// early stop requires. For a parent at x = 10 with scale 2 and no rotation, local x = 3 gives 10 +
// 2 * 3 = 16. Scales multiply per axis, without regard to the local rotation.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldPosition_ = parent_->worldPosition_ +
                         parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
    } else {
        worldScale_ = localScale_;
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

void Transform::localPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::localRotation(Quaternion q) {
    localRotation_ = q;
    MarkDirty();
}
void Transform::localScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}
Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

// Undoes UpdateWorld's steps in reverse: subtract the parent's position, unrotate, divide by its
// scale. World x = 16 under a parent at 10 with scale 2 gives local 3. The parent's cached fields
// are read directly, hence the UpdateWorld call first.
void Transform::position(Vector3 p) {
    if (parent_) {
        parent_->UpdateWorld();
        localPosition_ =
            DivScale(parent_->worldRotation_.Inverse() * (p - parent_->worldPosition_), parent_->worldScale_);
    } else {
        localPosition_ = p;
    }
    MarkDirty();
}

void Transform::rotation(Quaternion q) {
    localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q;
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    position(p);
    rotation(q);
}

// A local delta is rotated but not scaled, so its length is in world units.
void Transform::Translate(Vector3 delta, bool worldSpace) {
    position(position() + (worldSpace ? delta : rotation() * delta));
}

// Multiplying on the left turns about the world axes, on the right about the transform's own.
void Transform::Rotate(Vector3 e, bool worldSpace) {
    Quaternion r = Quaternion::Euler(e);
    if (worldSpace)
        rotation(r * rotation());
    else
        localRotation(localRotation_ * r);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    UpdateWorld();
    return DivScale(worldRotation_.Inverse() * (world - worldPosition_), worldScale_);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("Transform child out of bounds");
    return children_[index];
}

// Empty segments are skipped, so "a//b" equals "a/b" and an empty path returns this transform. The
// first living child with a matching name is taken without backtracking: if two are called "gun"
// and only the second has "firePos", "gun/firePos" gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->alive() && c->owner_->name() == seg) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
    if (!parent_) {
        const auto& roots = World::Current().roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == owner_) return static_cast<int>(i);
        return 0;
    }
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
}

// The index counts positions after this transform is taken out: in [A, B, C], moving A to 1 gives
// [B, A, C], and 3 is clamped to 2. SetAsLastSibling relies on that clamp. Roots are left as they
// are.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    Unlink(list, this);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot make a transform a child of itself or of its own descendant: " + owner_->name());
        return;
    }
    // Read before the links change, since these getters go through the old parent.
    Vector3 wp = position(), ws = lossyScale();
    Quaternion wr = rotation();
    World& w = World::Current();
    if (parent_) {
        Unlink(parent_->children_, this);
    } else {
        std::erase(w.roots_, owner_);
    }
    parent_ = newParent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        w.roots_.push_back(owner_);
    // Otherwise the local values stay and the world pose follows the new parent.
    if (worldPositionStays) {
        if (parent_) {
            localScale_ = DivScale(ws, parent_->lossyScale());
            localRotation_ = parent_->rotation().Inverse() * wr;
            parent_->UpdateWorld();
            localPosition_ = DivScale(parent_->worldRotation_.Inverse() * (wp - parent_->worldPosition_),
                                      parent_->worldScale_);
        } else {
            localScale_ = ws;
            localRotation_ = wr;
            localPosition_ = wp;
        }
    }
    // MarkDirty descends fully only from a clean transform, and the children may still cache poses
    // computed under the old parent.
    dirty_ = false;
    MarkDirty();
    w.RefreshActive(owner_);
}

}  // namespace engine
