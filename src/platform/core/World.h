#pragma once
// The World: every live object, the frame, scene loads, routines and the engine's services.
//
// One frame (Step), in this order:
//   1. a scene load asked for earlier happens: objects not marked to survive loads are
//      destroyed, the new scene is built, OnCreate/OnEnable run for its active objects in file
//      order (all creation code runs before any OnStart)
//   2. OnStart of every enabled behaviour not started yet
//   3. physics: for each fixed step of 0.02 game seconds due, OnPhysicsStep, then each
//      FixedStepSystem (the physics world steps and reports contacts); none at time scale 0
//   4. work posted from other threads (MainThreadQueue)
//   5. input and UI events
//   6. OnFrame
//   7. routines and delayed calls whose wait is over, in start order
//   8. OnLateFrame
//   9. drawing (the window front end's callback)
//  10. deferred destroys
// Lists of behaviours and routines are walked as they stood at the start of their phase: what is
// added during a phase takes part from the next frame on.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/core/WorldContext.h"

namespace hw {

// A system the World steps once per fixed step, after the OnPhysicsStep hooks.
class FixedStepSystem {
public:
    virtual ~FixedStepSystem() = default;
    virtual void FixedStep(float dt) = 0;
};

// A scene that has been read and validated and can be built without failing.
class PreparedScene {
public:
    virtual ~PreparedScene() = default;
    virtual void Build(World& world) = 0;
};

// Where scenes come from (the scene file loader). Prepare returns null and fills `error` when
// the scene cannot be loaded; the current scene then stays.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual std::unique_ptr<PreparedScene> Prepare(std::string_view sceneName, std::string& error) = 0;
};

// Per-world engine services (physics world, canvas registry, ...), created on first use and
// destroyed after every object.
class WorldService {
public:
    virtual ~WorldService() = default;
};

class World {
public:
    static constexpr int kMaxStepsPerFrame = 10;
    static constexpr int kBackgroundLoadFrames = 3;

    // The world's context takes the services of the loose context (those set up before any
    // world), or of `services`; its clock starts at zero. The world installs its context for its
    // whole life (and again while it steps), so the static accessors reach it.
    explicit World(std::unique_ptr<Clock> clock = std::make_unique<ManualClock>());
    World(std::unique_ptr<Clock> clock, const WorldContext& services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the active context: the one made last and still alive, or the one a
    // ContextScope switched to.
    static World& Current();
    static World* CurrentOrNull();
    WorldContext& context() { return context_; }

    // ---- objects
    // A new root object, active, with hooks running at once (like a component added at run time).
    GameObject& CreateObject(std::string name);
    // Building: objects made with CreateForBuild run no hooks until FinishBuild activates the
    // roots, depth first in order, so all creation code runs before any OnStart.
    GameObject& CreateForBuild(std::string name, GameObject* parent);
    void FinishBuild(const std::vector<GameObject*>& roots);
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Marks a root object (and so its children) to survive scene loads.
    void KeepAcrossLoads(GameObject& object);

    GameObject* FindWithTag(std::string_view tag) const;          // active objects only
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view path) const;                // "Root/Child", active or not
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : roots_)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::deque<GameObject*>& Roots() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.size(); }

    // ---- scenes
    void SetSceneSource(SceneSource* source) { sceneSource_ = source; }
    // Replaces the current scene at the start of the next frame. Returns false (and logs why)
    // when the scene cannot be loaded; the current scene stays.
    bool LoadScene(std::string_view name);
    // The same, completing kBackgroundLoadFrames frames later while the old scene runs on.
    bool LoadSceneInBackground(std::string_view name);
    const std::string& ActiveSceneName() const { return sceneName_; }
    bool SceneLoadPending() const { return pendingScene_ != nullptr; }

    // ---- frame
    void Step();
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    // Drawing, phase 9; set by the window front end.
    void SetDrawCallback(std::function<void()> draw) { draw_ = std::move(draw); }
    void AddFixedStepSystem(FixedStepSystem* system);
    void RemoveFixedStepSystem(FixedStepSystem* system);
    // Input and UI events, run in phase 5 of the next frame.
    void QueueInput(std::function<void()> event);
    MainThreadQueue& mainThread() { return mainThread_; }
    RoutineScheduler& routines() { return routines_; }
    Clock& clock() { return *clock_; }
    // Frames stepped, counting from 1 in the first Step (Time::frameCount() of this world).
    std::uint64_t frame() const { return context_.time.frame; }
    // True while the destructor tears the objects down (no game reports should go out then).
    bool shuttingDown() const { return shuttingDown_; }

    // ---- services
    template <class T>
    T& Service() {
        auto it = services_.find(typeid(T));
        if (it == services_.end()) it = services_.emplace(typeid(T), std::make_unique<T>(*this)).first;
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* ServiceIfAny() {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Runs `fn` as hook `hook` of `b`, logging anything it throws with the behaviour and object.
    template <class F>
    static void Guard(const Behaviour& b, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogHookError(b, hook, e.what());
        } catch (...) {
            LogHookError(b, hook, "unknown exception");
        }
    }
    static void LogHookError(const Behaviour& b, const char* hook, const char* what);

    // How many times a watched transform (Transform::Watch) changed its local values or its
    // object's parent. Only ever grows; equal counts mean no watched pose moved in between.
    std::uint64_t watchedPoseChanges() const { return watchedPoseChanges_; }
    // The watched objects whose pose or parent changed since the last call, each once, in the
    // order they first changed; `out` is replaced (its storage reused). A destroyed object leaves
    // the list.
    void TakeMovedWatched(std::vector<GameObject*>& out);

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;
    std::uint64_t watchedPoseChanges_ = 0;
    std::vector<GameObject*> movedWatched_;

    void OnBehaviourLive(Behaviour& b);  // OnEnable ran: queue its OnStart
    void RunStarts();
    void RunPhysics();
    enum HookList { kFrameList, kLateFrameList, kPhysicsList, kHookLists };
    template <class CallHook>
    void RunFrameHook(HookList list, CallHook call, std::uint8_t unusedBit, const char* name);
    void ForgetBehaviour(Behaviour& b);  // it is being destroyed: drop it from every list
    void CompactLists();
    void RunDestroys();
    void DestroyNow(GameObject& object);  // immediate: hooks, unlink, delete
    void FinishObjectDestroy(GameObject& object);
    void DoSceneLoad();
    void AddRoot(GameObject& o);
    void RemoveRoot(GameObject& o);
    GameObject& NewObject(std::string name);

    // First, so they are gone last: the objects' teardown still reads the world's time.
    WorldContext context_;
    ContextScope installed_{context_};
    std::unique_ptr<Clock> clock_;
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;
    // A deque: leaving a scene removes its roots one by one from the front (after the few that
    // survive loads), each at a cost of what lies before it rather than of all behind it.
    std::deque<GameObject*> roots_;
    // Started behaviours per frame hook. Entries go null when a type turns out not to use the
    // hook, and destroyed behaviours are dropped (by address, never dereferenced) in CompactLists.
    std::vector<Behaviour*> hookLists_[kHookLists];
    std::unordered_set<const Behaviour*> forgotten_;
    bool listsDirty_ = false;
    std::vector<Behaviour*> pendingStart_;
    std::vector<Behaviour*> startBatch_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<FixedStepSystem*> fixedSystems_;
    std::vector<std::function<void()>> input_;
    std::vector<std::function<void()>> inputBatch_;
    std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
    RoutineScheduler routines_;
    MainThreadQueue mainThread_;
    SceneSource* sceneSource_ = nullptr;
    std::unique_ptr<PreparedScene> pendingScene_;
    std::string pendingSceneName_;
    int pendingSceneFrames_ = 0;
    std::string sceneName_;
    std::function<void()> draw_;
    double physicsAccumulator_ = 0;
    bool shuttingDown_ = false;
};

// Shorthands for game code.
inline World& TheWorld() { return World::Current(); }

}  // namespace hw
