#pragma once
// Game objects: name, tag, active flag, parent and ordered children, a transform, components.
//
// Objects are owned by their World. Destroy is deferred to the end of the frame; from the call
// on the object is inactive. Hold objects across frames by Ref<GameObject>, never by pointer.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hw {

class GameObject;
class World;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) { Write(localPosition_, p); }
    void SetLocalRotation(Quat q) { Write(localRotation_, glm::normalize(q)); }
    void SetLocalScale(Vec3 s) { Write(localScale_, s); }

    // World space. Computed from the parent chain on each call.
    Vec3 position() const;
    Quat rotation() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    Vec3 lossyScale() const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 TransformPoint(Vec3 local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1)); }
    Vec3 InverseTransformPoint(Vec3 world) const { return Vec3(worldToLocalMatrix() * Vec4(world, 1)); }
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 forward() const { return Forward(rotation()); }
    Vec3 right() const { return Right(rotation()); }
    Vec3 up() const { return Up(rotation()); }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3(0, 1, 0));

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    // Asks that from now on every change of this transform's local values, and every change of
    // its object's parent, be counted in its world's World::watchedPoseChanges(), and the object
    // listed once in World::TakeMovedWatched(). Cheap watchers (the physics' still colliders)
    // then look only at what is under an object that moved.
    void Watch() const { watched_ = true; }

private:
    friend class GameObject;
    friend class World;
    // Every local value goes in here: a watched transform counts a write that changes bits.
    template <class T>
    void Write(T& field, const T& value) {
        if (watched_ && std::memcmp(&field, &value, sizeof(T)) != 0) NoteWatchedChange();
        field = value;
    }
    void NoteWatchedChange() const;

    GameObject* owner_;
    mutable bool watched_ = false;
    mutable bool listedMoved_ = false;  // in the world's list of moved watched objects
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

class GameObject final : public EngineObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    // Marked by the map for static batching; the renderer merges such objects' meshes.
    bool isStatic = false;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs OnCreate/OnEnable or OnDisable on the affected behaviours, parents first.
    // Deactivation ends the routines of every behaviour that goes inactive.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Moves the object under `parent` (nullptr: a root). Keeps the world pose when asked.
    void SetParent(GameObject* parent, bool keepWorldPose = false);
    GameObject* FindChild(std::string_view path) const;  // "A/B/C", relative, any activity
    std::string Path() const;                             // "Root/Child/Leaf"

    // Components. Adding one to an active object runs its OnCreate/OnEnable in the call.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponentByTypeName(std::string_view typeName);
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first. Inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    Component* GetComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void DestroyComponent(Component& c);

    bool IsDestroyed() const { return destroyPending_; }
    bool survivesLoads() const { return survivesLoads_; }

private:
    friend class World;
    friend class Behaviour;
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);  // recompute activeInHierarchy_, firing hooks
    void ActivateBehaviours();
    void DeactivateBehaviours();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    World* world_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until the World activates the new object
    bool building_ = true;            // hooks wait until the creator finishes building
    bool destroyPending_ = false;
    bool survivesLoads_ = false;
};

}  // namespace hw
