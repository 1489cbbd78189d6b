/*
 * Computes world poses from parent chains and keeps the activity of an object tree in step with
 * the lifecycle hooks of its behaviours. Activity changes, reparenting and building lead to
 * RefreshActive, which passes the new state down the children and turns behaviours on or off.
 * Hooks run in the middle of these calls and may change the same objects, so flags are set before
 * a hook and tested again after it. While building_ is set, changes are stored without running
 * hooks.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace hw {

// ---- Transform

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorldMatrix() const {
    // Applied right to left: scale, then rotation, then translation, and the parent's matrix last.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    if (const Transform* p = parent()) return p->localToWorldMatrix() * local;
    return local;
}

Vec3 Transform::position() const {
    if (const Transform* p = parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}

Quat Transform::rotation() const {
    if (const Transform* p = parent()) return p->rotation() * localRotation_;
    return localRotation_;
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated, unevenly scaled parent
// the result is only approximate.
Vec3 Transform::lossyScale() const {
    if (const Transform* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

void Transform::SetPosition(Vec3 world) {
    if (const Transform* p = parent())
        Write(localPosition_, p->InverseTransformPoint(world));
    else
        Write(localPosition_, world);
}

void Transform::SetRotation(Quat world) {
    // Normalised so that repeated use does not let rounding errors build up in the stored
    // rotation.
    world = glm::normalize(world);
    if (const Transform* p = parent())
        Write(localRotation_, glm::normalize(glm::inverse(p->rotation()) * world));
    else
        Write(localRotation_, world);
}

// Counts every change but lists the owner once, for as long as listedMoved_ stays set.
void Transform::NoteWatchedChange() const {
    World& world = owner_->world();
    ++world.watchedPoseChanges_;
    if (!listedMoved_) {
        listedMoved_ = true;
        world.movedWatched_.push_back(owner_);
    }
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
    const Vec3 dir = worldTarget - position();
    // A target at the object's own position gives no direction, and normalising a zero vector
    // would yield NaNs, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    // Our forward is +Z; glm::quatLookAt looks down -Z.
    SetRotation(glm::quatLookAt(-glm::normalize(dir), up));
}

// ---- GameObject

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (building_) return;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// The object is active when its parent is, its own flag is set and no destroy is pending. If the
// result is unchanged the walk stops here, since the children's input has not changed either.
void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroyPending_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now)
        ActivateBehaviours();
    else
        DeactivateBehaviours();
    // A hook above may have changed this object's activity again; children follow what holds now.
    // Walk a copy: hooks may reparent children.
    const std::vector<GameObject*> kids = children_;
    // A child that a hook moved elsewhere is skipped, because SetParent has already refreshed it
    // under its new parent.
    for (GameObject* child : kids)
        if (child->parent_ == this) child->RefreshActive(activeInHierarchy_);
}

void GameObject::ActivateBehaviours() {
    // Index loop: a hook may add components to this object.
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        if (!b || b->destroyed_) continue;
        b->RunCreate();
        if (b->enabled_ && activeInHierarchy_) b->RunEnable();
    }
}

void GameObject::DeactivateBehaviours() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        if (!b) continue;
        // Routines end before OnDisable runs. The hook cannot start new ones here, as StartRoutine
        // refuses while activeInHierarchy_ is false.
        if (b->routines_ > 0) world_->routines().StopRoutines(*b);
        if (b->live_) {
            // Cleared before the hook, so a SetEnabled(false) inside OnDisable does not run it a
            // second time.
            b->live_ = false;
            World::Guard(*b, "OnDisable", [b] { b->OnDisable(); });
        }
    }
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // Walks up from the new parent; meeting this object there would close a loop and make the
    // recursive pose and path calls endless. A null parent skips the walk.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::Error("SetParent: " + Path() + " cannot become a child of its own descendant " + newParent->Path());
            return;
        }
    // Read before unlinking, because the world pose depends on the old parent_.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        world_->RemoveRoot(*this);
    }
    parent_ = newParent;
    // A new parent can move the object in the world while its local values stay the same, which
    // Write would not notice.
    if (transform_.watched_) transform_.NoteWatchedChange();
    if (parent_)
        parent_->children_.push_back(this);
    else
        world_->AddRoot(*this);
    // Position and rotation are restored but scale is not, so the world size may change under a
    // scaled parent.
    if (keepWorldPose) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
    }
    if (!building_) RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Takes the first live child matching each part and does not go back to try a later sibling of the
// same name. For "A/B" it finds A, then looks for B among A's children. An empty path returns this
// object.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->name == part && !c->destroyPending_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        // Without a slash this was the last part, so the path becomes empty and the loop ends.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    // The owner must be set before any hook runs, since gameObject(), world() and Describe() go
    // through it.
    c->owner_ = this;
    components_.push_back(std::move(c));
    if (building_ || !activeInHierarchy_) return;
    // Added at run time to a live object: its creation hooks run now, like the object's did.
    auto* b = dynamic_cast<Behaviour*>(components_.back().get());
    if (!b) return;
    b->RunCreate();
    if (b->enabled_ && activeInHierarchy_) b->RunEnable();
}

Component* GameObject::AddComponentByTypeName(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::Find(typeName);
    if (!info || !info->create) return nullptr;
    std::unique_ptr<Component> c = info->create();
    // Taken before the move, which leaves c empty.
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

// An exact type name wins over a derived match, even when the derived component comes earlier in
// the list.
Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->TypeName() == typeName) return c.get();
    // A registered base type name matches derived components too.
    if (const TypeInfo* info = TypeRegistry::Find(typeName); info && info->isInstance)
        for (const auto& c : components_)
            if (info->isInstance(*c)) return c.get();
    return nullptr;
}

void GameObject::DestroyComponent(Component& c) { world_->Destroy(c); }

// ---- Component, Behaviour

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

std::string_view Component::TypeName() const {
    // typeid(*this) gives the most derived type; an unregistered one falls back to the compiler's
    // own name for it.
    if (const TypeInfo* info = TypeRegistry::Find(typeid(*this))) return info->name;
    return typeid(*this).name();
}

std::string Component::Describe() const {
    return owner_->Path() + " (" + std::string(TypeName()) + ")";
}

// These base versions run when a type does not override the hook, and record that in a bit. An
// override that calls its base version sets the bit too.
void Behaviour::OnFrame() { unusedHooks_ |= kUnusedFrame; }
void Behaviour::OnLateFrame() { unusedHooks_ |= kUnusedLateFrame; }
void Behaviour::OnPhysicsStep() { unusedHooks_ |= kUnusedPhysicsStep; }

void Behaviour::RunCreate() {
    if (created_) return;
    // Set before the hook, so a nested call during OnCreate returns at once and creation happens
    // once.
    created_ = true;
    World::Guard(*this, "OnCreate", [this] { OnCreate(); });
}

void Behaviour::RunEnable() {
    // OnCreate may have disabled it, deactivated its object or destroyed it.
    if (live_ || destroyed_ || !enabled_ || !gameObject().activeInHierarchy()) return;
    live_ = true;
    World::Guard(*this, "OnEnable", [this] { OnEnable(); });
    world().OnBehaviourLive(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject().activeInHierarchy() && !destroyed_;
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GameObject& o = gameObject();
    // On an inactive object only the flag is kept; ActivateBehaviours reads it later.
    if (o.building_ || !o.activeInHierarchy_ || destroyed_) return;
    if (enabled && !live_) {
        // An earlier component's hook may enable this one before ActivateBehaviours reaches it, so
        // creation must come first here as well. The loop then finds both steps done.
        RunCreate();
        RunEnable();
    } else if (!enabled && live_) {
        // Unlike deactivating the object, disabling leaves the behaviour's routines running.
        live_ = false;
        World::Guard(*this, "OnDisable", [this] { OnDisable(); });
    }
}

RoutineId Behaviour::StartRoutine(TimedRoutine routine) {
    // Like any hook, a routine needs a live object; a disabled behaviour on one may run routines.
    if (!gameObject().activeInHierarchy() || destroyed_) {
        Log::Error("StartRoutine on " + Describe() + ": the object is inactive, so the routine cannot run");
        return {};
    }
    return world().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) { world().routines().Stop(id); }
void Behaviour::StopAllRoutines() {
    if (routines_ > 0) world().routines().StopRoutines(*this);
}

void Behaviour::InvokeLater(std::string_view method, float gameSeconds) {
    // Looked up now, so a wrong name is reported at the call and not when the delay ends.
    const MethodInfo* m = TypeRegistry::FindMethod(*this, method);
    if (!m || m->argKind != ArgKind::None) {
        Log::Error("InvokeLater on " + Describe() + ": no method \"" + std::string(method) +
                   "\" without arguments is registered for this type");
        return;
    }
    auto call = m->call;
    // A weak handle, so a call that comes due after the behaviour is destroyed does nothing.
    Ref<Behaviour> self(this);
    world().routines().CallLater(*this, gameSeconds, [self, call] {
        if (Behaviour* b = self.Get()) call(*b, EventArg{});
    }, std::string(method));
}

void Behaviour::CancelInvoke(std::string_view method) { world().routines().CancelCalls(*this, method); }
bool Behaviour::IsInvoking(std::string_view method) const {
    return world().routines().HasPendingCall(*this, method);
}

}  // namespace hw
