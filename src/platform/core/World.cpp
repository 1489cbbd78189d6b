/*
 * Owns the game objects of a running world and carries them through creation, frame hooks, scene
 * changes and destruction. Step drives one frame in a fixed order: a due scene load, starts,
 * physics, main-thread work, input, frame hooks, routines, late hooks, drawing, then destroys.
 * Requests made in between mostly go into pending lists, which a later stage swaps out and works
 * through. Destroying an object flags and deactivates it at once, while its memory goes later
 * through DestroyNow. The map objects_ holds the ownership and also tells whether a queued pointer
 * still belongs to an existing object.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

World::World(std::unique_ptr<Clock> clock) : World(std::move(clock), WorldContext::Loose()) {}

World::World(std::unique_ptr<Clock> clock, const WorldContext& services) : clock_(std::move(clock)) {
    context_.store = services.store;
    context_.services = services.services;
    context_.audio = services.audio;
    context_.ads = services.ads;
    context_.scenes = services.scenes;
    // The services are shared with the caller's context, but the world pointer is this one, so
    // Current() finds this world while Step has context_ installed.
    context_.world = this;
}

World::~World() {
    shuttingDown_ = true;
    mainThread_.Clear();
    // Destroy every object (survivors too), children with their roots.
    const std::vector<GameObject*> roots(roots_.begin(), roots_.end());
    // Iterates over a copy because DestroyNow takes each root out of roots_. Routines and services
    // are cleared afterwards, since the OnDisable and OnDestroy hooks run in here and DestroyNow
    // still stops routines.
    for (GameObject* r : roots) DestroyNow(*r);
    routines_.Clear();
    objects_.clear();
    services_.clear();
}

World& World::Current() {
    World* w = WorldContext::Active().world;
    // Current() throws when there is no world; callers that can do without one use CurrentOrNull
    // and test for null.
    if (!w) throw std::logic_error("no World exists: create one before using game objects");
    return *w;
}

World* World::CurrentOrNull() { return WorldContext::Active().world; }

void World::LogHookError(const Behaviour& b, const char* hook, const char* what) {
    Log::Error(std::string(b.TypeName()) + " on " + b.gameObject().Path() + ": " + hook + " threw: " + what);
}

// ---- objects

GameObject& World::NewObject(std::string name) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *o;
    // Keyed by address, so objects_.count(p) can test a stale pointer without reading through it.
    objects_.emplace(&ref, std::move(o));
    return ref;
}

void World::AddRoot(GameObject& o) { roots_.push_back(&o); }
void World::RemoveRoot(GameObject& o) {
    if (const auto it = std::find(roots_.begin(), roots_.end(), &o); it != roots_.end()) roots_.erase(it);
}

GameObject& World::CreateObject(std::string name) {
    GameObject& o = NewObject(std::move(name));
    AddRoot(o);
    // An object made at run time has no build phase: it leaves the building state and becomes
    // active before the caller gets it.
    o.building_ = false;
    o.RefreshActive(true);
    return o;
}

GameObject& World::CreateForBuild(std::string name, GameObject* parent) {
    GameObject& o = NewObject(std::move(name));
    // Only links the object into the tree. The building flag and activation are left to
    // FinishBuild, which must be given the roots of what was built.
    o.parent_ = parent;
    if (parent)
        parent->children_.push_back(&o);
    else
        AddRoot(o);
    return o;
}

void World::FinishBuild(const std::vector<GameObject*>& roots) {
    // Clear the building flag on the whole trees first: a hook of an early object may reach
    // into a later one (SetActive on a sibling panel) and that must behave as at run time.
    std::vector<GameObject*> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->building_ = false;
        for (GameObject* c : o->children_) stack.push_back(c);
    }
    for (GameObject* r : roots) {
        // A hook run for an earlier root may have destroyed this one; activating it now would
        // revive an object already queued for removal.
        if (r->destroyPending_) continue;
        // A tree built under an inactive parent must stay inactive, so the parent's state is
        // passed down; a true root counts as having an active parent.
        r->RefreshActive(r->parent_ ? r->parent_->activeInHierarchy_ : true);
    }
}

void World::Destroy(GameObject& object) {
    if (object.destroyPending_) return;
    // Flag the whole tree first so no hook below sees part of it as alive.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (GameObject* c : o->children_) stack.push_back(c);
    }
    if (!object.building_) {
        // Inactive from the call on: OnDisable now, and routines end.
        const bool wasActive = object.activeInHierarchy_;
        if (wasActive) object.RefreshActive(false);
    }
    // The object stays allocated until RunDestroys or a scene load, so pointers to it held by
    // running hooks remain valid for the moment.
    pendingDestroy_.push_back(&object);
}

void World::Destroy(Component& component) {
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (b) {
        if (b->destroyed_) return;
        // Set before the hook runs, so an OnDisable that destroys the same component again returns
        // at the check above.
        b->destroyed_ = true;
        if (b->routines_ > 0) routines_.StopRoutines(*b);
        if (b->live_) {
            b->live_ = false;
            Guard(*b, "OnDisable", [b] { b->OnDisable(); });
        }
    }
    // Components that are not Behaviours carry no destroyed_ flag, so this search is what keeps a
    // repeated request from being queued twice.
    if (std::find(pendingComponentDestroy_.begin(), pendingComponentDestroy_.end(), &component) ==
        pendingComponentDestroy_.end())
        pendingComponentDestroy_.push_back(&component);
}

void World::KeepAcrossLoads(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root != &object)
        Log::Warning("KeepAcrossLoads on " + object.Path() + ": only root objects survive loads; its root " +
                     root->name + " is kept instead");
    root->survivesLoads_ = true;
}

// Depth first in hierarchy order over active objects; `visit` returns true to stop.
template <class Visit>
static void WalkActive(const std::deque<GameObject*>& roots, Visit visit) {
    // Pushed in reverse because the stack pops from the back. With roots A and B and a child A1
    // under A, the visits go A, A1, B.
    std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skipping before the children are pushed leaves out the whole subtree.
        if (!o->activeInHierarchy()) continue;
        if (visit(*o)) return;
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    // The comma expression stores the match and yields true, which ends the walk at the first hit
    // in hierarchy order.
    WalkActive(roots_, [&](GameObject& o) { return o.tag == tag ? (found = &o, true) : false; });
    return found;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    WalkActive(roots_, [&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return false;
    });
    return out;
}

GameObject* World::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    // Without a slash the length is npos, so the whole path is the root name.
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name != rootName || r->destroyPending_) continue;
        if (slash == std::string_view::npos) return r;
        // Roots may share a name: if "Canvas/Panel" is not under the first Canvas, the search goes
        // on to the next one. Roots are not tested for being active here, unlike in the tag
        // searches.
        if (GameObject* o = r->FindChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

void World::OnBehaviourLive(Behaviour& b) {
    // Going live again after OnStart, or while still queued, must not queue a second start.
    if (b.started_ || b.startQueued_) return;
    b.startQueued_ = true;
    pendingStart_.push_back(&b);
}

// ---- scenes

bool World::LoadScene(std::string_view name) {
    if (!sceneSource_) {
        Log::Error("cannot load scene \"" + std::string(name) + "\": no scene source is installed");
        return false;
    }
    std::string error;
    std::unique_ptr<PreparedScene> prepared = sceneSource_->Prepare(name, error);
    if (!prepared) {
        Log::Error("scene \"" + std::string(name) + "\" not loaded: " + error);
        return false;
    }
    // Replaced only after Prepare succeeded, so a failed request leaves the current scene and any
    // earlier pending one alone. The swap itself waits for a Step, and a later successful request
    // takes the place of this one.
    pendingScene_ = std::move(prepared);
    pendingSceneName_ = std::string(name);
    pendingSceneFrames_ = 0;
    return true;
}

bool World::LoadSceneInBackground(std::string_view name) {
    if (!LoadScene(name)) return false;
    // LoadScene has just set this to 0, so it must be set afterwards. A count of 2 would let two
    // Steps count down and the third do the load.
    pendingSceneFrames_ = kBackgroundLoadFrames;
    return true;
}

void World::DoSceneLoad() {
    // Moved out first, so a hook that calls LoadScene during the teardown or build queues a new
    // scene for a later Step instead of disturbing this one.
    std::unique_ptr<PreparedScene> scene = std::move(pendingScene_);
    Time::ReleaseTimeScale();  // a hold (the pause panel) belongs to the scene that made it
    sceneName_ = pendingSceneName_;
    const std::vector<GameObject*> roots(roots_.begin(), roots_.end());
    for (GameObject* r : roots)
        if (!r->survivesLoads_) DestroyNow(*r);
    // Must come before Build: forgotten_ holds bare addresses, and a new behaviour allocated at a
    // freed one's address would be taken for the dead one and dropped from the lists.
    CompactLists();
    // Destroys asked for but not done yet refer to objects that are gone now.
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [this](GameObject* o) { return !objects_.count(o); }),
                          pendingDestroy_.end());
    scene->Build(*this);
}

// ---- the frame

void World::Step() {
    // This world's clock and services, whatever else is installed.
    std::optional<ContextScope> stepping;
    // The scope lives in the optional so that it lasts to the end of the frame; nothing is
    // installed when this context is already the active one.
    if (&WorldContext::Active() != &context_) stepping.emplace(context_);
    Time::Advance(clock_->NextRealDelta());

    // Loading comes before RunStarts, so behaviours that go live in the build get OnStart in the
    // same frame.
    if (pendingScene_) {  // 1
        if (pendingSceneFrames_ > 0)
            --pendingSceneFrames_;
        else
            DoSceneLoad();
    }
    RunStarts();                                      // 2
    RunPhysics();                                     // 3
    mainThread_.Drain();                              // 4
    if (!input_.empty()) {                            // 5
        // Events queued by a handler land in the emptied input_ and wait for the next frame, and
        // the batch being iterated does not change.
        inputBatch_.swap(input_);
        for (auto& e : inputBatch_) {
            try {
                e();
            } catch (const std::exception& ex) {
                Log::Error(std::string("input event threw: ") + ex.what());
            } catch (...) {
                Log::Error("input event threw: unknown exception");
            }
        }
        inputBatch_.clear();
    }
    RunFrameHook(kFrameList, [](Behaviour& b) { b.OnFrame(); }, Behaviour::kUnusedFrame, "OnFrame");     // 6
    routines_.Resume();                               // 7
    RunFrameHook(kLateFrameList, [](Behaviour& b) { b.OnLateFrame(); }, Behaviour::kUnusedLateFrame, "OnLateFrame");  // 8
    if (draw_) draw_();                               // 9
    RunDestroys();                                    // 10
}

void World::RunStarts() {
    if (pendingStart_.empty()) return;
    // Behaviours that go live inside an OnStart join the new pendingStart_ and start next frame.
    startBatch_.swap(pendingStart_);
    for (Behaviour* b : startBatch_) {
        b->startQueued_ = false;
        if (b->started_ || !b->live_ || b->destroyed_) continue;  // re-queued when it goes live again
        b->started_ = true;
        // Joining the hook lists only here means no frame or physics hook runs before OnStart, and
        // hooks run in start order.
        for (auto& list : hookLists_) list.push_back(b);
        Guard(*b, "OnStart", [b] { b->OnStart(); });
    }
    startBatch_.clear();
}

// `call` makes the hook's virtual call directly (a member-pointer call costs a branch more).
template <class CallHook>
void World::RunFrameHook(HookList which, CallHook call, std::uint8_t unusedBit, const char* name) {
    std::vector<Behaviour*>& list = hookLists_[which];
    // The count is fixed up front, so entries appended by a hook are not called in this pass.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i];
        if (!b || !b->live_) continue;
        Guard(*b, name, [b, &call] { call(*b); });
        if (b->unusedHooks_ & unusedBit) {
            // The slot is nulled rather than erased to keep the indices of the running loop;
            // CompactLists removes it later. The behaviour's other hook lists are not affected.
            list[i] = nullptr;
            listsDirty_ = true;
        }
    }
}

void World::ForgetBehaviour(Behaviour& b) {
    // A behaviour that was neither started nor queued is in none of the lists, so it needs no
    // purge.
    if (b.started_ || b.startQueued_) {
        forgotten_.insert(&b);
        listsDirty_ = true;
    }
}

void World::CompactLists() {
    if (!listsDirty_) return;
    // Compares addresses only, since the behaviours in forgotten_ may already be freed.
    auto gone = [this](const Behaviour* b) { return b == nullptr || forgotten_.count(b) != 0; };
    for (auto& list : hookLists_) list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), gone), pendingStart_.end());
    forgotten_.clear();
    listsDirty_ = false;
}

void World::RunPhysics() {
    physicsAccumulator_ += static_cast<double>(Time::deltaTime());
    const double fixed = static_cast<double>(Time::kFixedDelta);
    int steps = 0;
    // The small tolerance keeps rounding from delaying a step that is due. If the fixed step were
    // 0.02, a delta of 0.05 on an empty accumulator would run two steps and carry 0.01 over.
    while (physicsAccumulator_ + 1e-9 >= fixed) {
        physicsAccumulator_ -= fixed;
        if (++steps > kMaxStepsPerFrame) {
            physicsAccumulator_ = 0;  // drop what a stall left over rather than spiral
            break;
        }
        RunFrameHook(kPhysicsList, [](Behaviour& b) { b.OnPhysicsStep(); }, Behaviour::kUnusedPhysicsStep, "OnPhysicsStep");
        for (std::size_t i = 0; i < fixedSystems_.size(); ++i) fixedSystems_[i]->FixedStep(Time::kFixedDelta);
    }
}

// The pointer is not owned, so a system has to be removed before it is freed.
void World::AddFixedStepSystem(FixedStepSystem* system) { fixedSystems_.push_back(system); }
void World::RemoveFixedStepSystem(FixedStepSystem* system) {
    fixedSystems_.erase(std::remove(fixedSystems_.begin(), fixedSystems_.end(), system), fixedSystems_.end());
}

void World::QueueInput(std::function<void()> event) { input_.push_back(std::move(event)); }

void World::RunDestroys() {
    // Components first: their objects may stay.
    if (!pendingComponentDestroy_.empty()) {
        std::vector<Component*> batch;
        // Component destroys requested by the OnDestroy hooks below go to the emptied list and are
        // not part of this batch.
        batch.swap(pendingComponentDestroy_);
        for (Component* c : batch) {
            GameObject& o = c->gameObject();
            if (!objects_.count(&o)) continue;
            auto* b = dynamic_cast<Behaviour*>(c);
            if (b) {
                // OnDestroy goes only to behaviours whose created_ flag is set.
                if (b->created_) Guard(*b, "OnDestroy", [b] { b->OnDestroy(); });
                ForgetBehaviour(*b);
            }
            auto& comps = o.components_;
            // Erasing the owning pointer frees the component, so this comes after its hook and
            // ForgetBehaviour.
            comps.erase(std::remove_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; }),
                        comps.end());
        }
    }
    // Objects destroyed during OnDestroy hooks below are handled in the same pass.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        // When a parent and its child were both queued, the parent's pass frees the child too; the
        // lookup then skips the stale pointer.
        for (GameObject* o : batch)
            if (objects_.count(o)) DestroyNow(*o);
    }
    CompactLists();
}

void World::DestroyNow(GameObject& object) {
    std::vector<GameObject*> tree{&object};
    // Indexed because the vector grows while it is walked. Parents end up ahead of their children,
    // which the freeing loop relies on.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        tree[i]->destroyPending_ = true;
        for (GameObject* c : tree[i]->children_) tree.push_back(c);
    }
    // An object that went through Destroy is already inactive, so OnDisable is not sent a second
    // time.
    if (object.activeInHierarchy_ && !object.building_) object.RefreshActive(false);
    // Every OnDestroy in the tree runs before any of it is freed, so a hook can still reach its
    // parent or children.
    for (GameObject* o : tree) FinishObjectDestroy(*o);
    // Unlink and free, children before parents.
    if (object.parent_) {
        auto& s = object.parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), &object), s.end());
    } else {
        RemoveRoot(object);
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) objects_.erase(*it);
}

void World::TakeMovedWatched(std::vector<GameObject*>& out) {
    out.clear();
    // Hands the list over and takes the caller's emptied buffer in exchange. Clearing listedMoved_
    // below lets an object be listed again at its next move.
    out.swap(movedWatched_);
    for (GameObject* o : out) o->transform_.listedMoved_ = false;
}

void World::FinishObjectDestroy(GameObject& o) {
    if (o.transform_.listedMoved_) {
        // Without this, TakeMovedWatched would later hand out a pointer to a freed object; the
        // flag spares the search for objects not listed.
        std::erase(movedWatched_, &o);
        o.transform_.listedMoved_ = false;
    }
    for (auto& c : o.components_) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        if (b->routines_ > 0) routines_.StopRoutines(*b);
        // The destroyed_ check keeps OnDestroy to one call, and setting the flag first holds even
        // if the hook asks for its own destruction.
        if (b->created_ && !b->destroyed_) {
            b->destroyed_ = true;
            Guard(*b, "OnDestroy", [b] { b->OnDestroy(); });
        }
        b->destroyed_ = true;
        ForgetBehaviour(*b);
    }
    // These components are freed with their object, so a request left here would make RunDestroys
    // read freed memory.
    pendingComponentDestroy_.erase(
        std::remove_if(pendingComponentDestroy_.begin(), pendingComponentDestroy_.end(),
                       [&o](Component* c) { return &c->gameObject() == &o; }),
        pendingComponentDestroy_.end());
}

}  // namespace hw
