#pragma once
// What the engine-core tests share: a Recorder behaviour that writes "<name>.<Hook>" to a shared
// log for every hook it gets, and a fixture with a real World on a manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace hw::coretest {

// The order in which things happened, as "<who>.<what>" lines.
struct HookLog {
    std::vector<std::string> lines;
    std::set<std::string, std::less<>> muted;  // hooks left out, to keep expectations short

    void Add(std::string_view who, std::string_view what) {
        if (muted.count(what)) return;
        lines.push_back(std::string(who) + "." + std::string(what));
    }
    // The lines so far; the log starts empty again.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Recorder : public Behaviour {
public:
    using Action = std::function<void(Recorder&)>;

    Recorder(HookLog& log, std::string name) : log_(&log), name_(std::move(name)) {}

    static void Describe(TypeBuilder<Recorder>& t) {
        t.Method("Ping", &Recorder::Ping);
        t.Method("Count", &Recorder::Count);
        t.Method("Scale", &Recorder::Scale);
    }

    // `action` runs each time `hook` does, right after the hook's line is written.
    void On(std::string_view hook, Action action) { actions_[std::string(hook)] = std::move(action); }

    void OnCreate() override { Hook("OnCreate"); }
    void OnEnable() override { Hook("OnEnable"); }
    void OnStart() override { Hook("OnStart"); }
    void OnFrame() override { Hook("OnFrame"); }
    void OnLateFrame() override { Hook("OnLateFrame"); }
    void OnPhysicsStep() override { Hook("OnPhysicsStep"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }

    // Scene-bindable methods.
    void Ping() { Mark("Ping"); }
    void Count(int n) { Mark("Count(" + std::to_string(n) + ")"); }
    void Scale(float f) { Mark("Scale(" + Short(f) + ")"); }

    void Mark(std::string_view what) { log_->Add(name_, what); }
    const std::string& name() const { return name_; }

    // A field that callers may replace as a whole.
    std::shared_ptr<SceneEvent> done = std::make_shared<SceneEvent>();
    void Finish() { done->Invoke(); }

private:
    static std::string Short(float f) {
        std::string s = std::to_string(f);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
    void Hook(const char* hook) {
        Mark(hook);
        if (auto it = actions_.find(hook); it != actions_.end()) it->second(*this);
    }
    HookLog* log_;
    std::string name_;
    std::map<std::string, Action, std::less<>> actions_;
};

// An action that runs only in frame `frame` (World::frame() counts Steps from 1).
inline Recorder::Action AtFrame(std::uint64_t frame, std::function<void(Recorder&)> fn) {
    return [frame, fn = std::move(fn)](Recorder& r) {
        if (r.world().frame() == frame) fn(r);
    };
}

// Keeps count of live instances: a routine holding one shows whether its frame was destroyed.
struct LiveCounter {
    explicit LiveCounter(int& n) : count(&n) { ++*count; }
    LiveCounter(const LiveCounter&) = delete;
    ~LiveCounter() { --*count; }
    int* count;
};

class CoreTest : public ::testing::Test {
protected:
    CoreTest() : clock(new ManualClock(1.0 / 60.0)), world(std::unique_ptr<Clock>(clock)) {
        Log::SetEcho(false);
        Log::Clear();
        RegisterType<Recorder>("Recorder");
    }
    ~CoreTest() override { Log::SetEcho(true); }

    // A root (parent null) or child object made as a scene builder makes it: no hooks until
    // FinishBuild.
    GameObject& Build(std::string name, GameObject* parent = nullptr) {
        return world.CreateForBuild(std::move(name), parent);
    }
    Recorder& Rec(GameObject& o, std::string name) { return *o.AddComponent<Recorder>(log, std::move(name)); }
    // A live root object with one Recorder of the same name; its OnCreate/OnEnable run now.
    Recorder& Live(std::string name) {
        GameObject& o = world.CreateObject(name);
        return Rec(o, std::move(name));
    }
    std::vector<std::string> Take() { return log.Take(); }

    // Declared before the world: its teardown still ends routines and runs hooks that use them.
    HookLog log;
    int alive = 0;  // LiveCounters held by routines
    int alsoAlive = 0;
    ManualClock* clock;
    World world;
};

using Lines = std::vector<std::string>;

// Table rows print as their name in test output.
template <class Row>
    requires requires(const Row& r) { std::string_view(r.name); }
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

}  // namespace hw::coretest
