#pragma once
// Components and behaviours: what is attached to a game object.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace hw {

class GameObject;
class Transform;
class Collider;
struct Collision;
class World;

class Component : public EngineObject {
public:
    ~Component() override = default;

    // Components come from size-classed pools, so the behaviours a frame walks sit close
    // together in memory instead of one per scattered heap block (see ComponentPool.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    // The registered type name ("GameController"); the C++ name when the type is unregistered.
    std::string_view TypeName() const;
    // "Canvas/Panel/Button (GameController)", for error messages.
    std::string Describe() const;

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

// A component with an enabled flag and the engine's hooks. The lifecycle, per behaviour:
//   OnCreate   once, when the object is created active or first becomes active in the hierarchy
//   OnEnable   each time it becomes active and enabled (right after OnCreate the first time)
//   OnStart    once, in the frame after it first became active and enabled, before its first OnFrame
//   OnFrame, OnLateFrame, OnPhysicsStep  while started, active and enabled
//   OnDisable  each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy  once, at the end of the frame its object or it was destroyed in (only if created)
// Hooks never run for a behaviour whose object is inactive in the hierarchy or which is disabled.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroy was asked for (it happens at the end of the frame); the behaviour runs no more hooks.
    bool IsDestroyed() const { return destroyed_; }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // A behaviour that does not override one of these three costs nothing per frame for it: the
    // base version marks the hook unused and the world stops calling it.
    virtual void OnFrame();
    virtual void OnLateFrame();
    virtual void OnPhysicsStep();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}

    // Runs the routine's first step now; see Routine.h for its life.
    RoutineId StartRoutine(TimedRoutine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Calls the method registered under `method` (no arguments) after `gameSeconds` of game time,
    // even while the object is inactive; dropped when the behaviour is destroyed. An unknown
    // method name is logged and nothing is scheduled.
    void InvokeLater(std::string_view method, float gameSeconds);
    void CancelInvoke(std::string_view method = {});
    bool IsInvoking(std::string_view method) const;

private:
    friend class GameObject;
    friend class World;
    void RunCreate();  // OnCreate, once
    void RunEnable();  // OnEnable and a queued OnStart, when it may go live now
    bool enabled_ = true;
    bool created_ = false;   // OnCreate ran
    bool live_ = false;      // OnEnable ran and OnDisable has not since
    bool started_ = false;   // OnStart ran
    bool startQueued_ = false;
    bool destroyed_ = false; // destroy requested
    std::uint32_t routines_ = 0;  // routines started and not yet ended (skips scans when 0)
    std::uint8_t unusedHooks_ = 0;  // kUnused* bits of the frame hooks the type leaves alone
    static constexpr std::uint8_t kUnusedFrame = 1, kUnusedLateFrame = 2, kUnusedPhysicsStep = 4;
    friend class RoutineScheduler;
};

}  // namespace hw
