// SceneEvent: snapshot semantics, scene bindings next to code listeners, dead targets, and
// replaced event fields.
#include "CoreRig.h"

namespace hw::coretest {
namespace {

using coretest::PrintTo;  // table rows print by name

class Events : public CoreTest {
protected:
    // A binding as the scene loader makes it from {"target", "component", "method", "arg"}.
    static SceneBinding Bind(GameObject& target, std::string method, EventArg constant = {}) {
        SceneBinding b;
        b.target = &target;
        b.component = "Recorder";
        b.method = std::move(method);
        b.info = TypeRegistry::Find("Recorder")->FindMethod(b.method);
        b.hasConstant = constant.index() != 0;
        b.constant = std::move(constant);
        return b;
    }
};

TEST_F(Events, ListenerAddedDuringInvokeIsCalledFromTheNextInvokeOn) {
    SceneEvent e;
    bool added = false;
    e.AddListener([&] {
        log.Add("first", "called");
        if (!added) {
            added = true;
            e.AddListener([&] { log.Add("late", "called"); });
        }
    });
    e.AddListener([&] { log.Add("second", "called"); });
    e.Invoke();
    EXPECT_EQ(Take(), (Lines{"first.called", "second.called"}));
    e.Invoke();
    EXPECT_EQ(Take(), (Lines{"first.called", "second.called", "late.called"}));
}

TEST_F(Events, RemoveAllListenersDuringInvokeFinishesTheWalkAndKeepsSceneBindings) {
    log.muted = {"OnCreate", "OnEnable"};
    GameObject& target = world.CreateObject("Menu");
    Rec(target, "Menu");
    SceneEvent e;
    e.AddBinding(Bind(target, "Ping"));
    e.AddListener([&] {
        log.Add("code1", "called");
        e.RemoveAllListeners();
    });
    e.AddListener([&] { log.Add("code2", "called"); });
    e.Invoke();
    EXPECT_EQ(Take(), (Lines{"Menu.Ping", "code1.called", "code2.called"}));
    EXPECT_EQ(e.ListenerCount(), 0u);
    EXPECT_EQ(e.BindingCount(), 1u);

    e.Invoke();
    EXPECT_EQ(Take(), (Lines{"Menu.Ping"}));
    e.AddListener([&] { log.Add("code3", "called"); });
    e.Invoke();
    EXPECT_EQ(Take(), (Lines{"Menu.Ping", "code3.called"}));
}

TEST_F(Events, BindingsToDeadTargetsAreSkippedTheOthersStillCalled) {
    log.muted = {"OnCreate", "OnEnable", "OnStart", "OnFrame", "OnLateFrame", "OnPhysicsStep", "OnDisable",
                 "OnDestroy"};
    GameObject& a = world.CreateObject("A");
    Rec(a, "A");
    GameObject& b = world.CreateObject("B");
    Rec(b, "B");
    GameObject& c = world.CreateObject("C");
    Rec(c, "C");
    GameObject& d = world.CreateObject("D");
    Recorder& dRec = Rec(d, "D");
    // A surviving object named by handle, as "@Garage" in a scene file.
    static Ref<Recorder> garage;
    garage = &dRec;
    TypeRegistry::AddHandle("Garage", "Recorder", [] { return static_cast<Component*>(garage.Get()); });

    SceneEvent e;
    e.AddBinding(Bind(a, "Ping"));
    e.AddBinding(Bind(b, "Ping"));
    e.AddBinding(Bind(c, "Ping"));
    SceneBinding viaHandle;
    viaHandle.handle = "Garage";
    viaHandle.component = "Recorder";
    viaHandle.method = "Ping";
    viaHandle.info = TypeRegistry::Find("Recorder")->FindMethod("Ping");
    e.AddBinding(viaHandle);
    e.Invoke();
    EXPECT_EQ(Take(), (Lines{"A.Ping", "B.Ping", "C.Ping", "D.Ping"}));

    world.Destroy(b);  // dying: inactive from now on, freed at the end of the frame
    e.Invoke();
    EXPECT_EQ(Take(), (Lines{"A.Ping", "C.Ping", "D.Ping"}));
    world.Destroy(d);
    world.Step();  // b and d are freed
    e.Invoke();
    EXPECT_EQ(Take(), (Lines{"A.Ping", "C.Ping"}));
    c.SetActive(false);  // inactive targets are still called, as a scene's buttons expect
    e.Invoke();
    EXPECT_EQ(Take(), (Lines{"A.Ping", "C.Ping"}));
    // A behaviour destroyed on its own (its object stays) is dead from the call on, whether the
    // binding names its object or a handle to it.
    GameObject& f = world.CreateObject("F");
    Recorder& fRec = Rec(f, "F");
    garage = &fRec;
    e.AddBinding(Bind(f, "Ping"));
    e.Invoke();
    EXPECT_EQ(Take(), (Lines{"A.Ping", "C.Ping", "F.Ping", "F.Ping"}));
    world.Destroy(fRec);
    e.Invoke();
    EXPECT_EQ(Take(), (Lines{"A.Ping", "C.Ping"}));
    garage.Reset();
}

// One-argument events: a binding without a constant takes the invoked value, one with a
// constant always gets the constant, and an integer converts to a number parameter.
struct ArgCase {
    const char* name;
    const char* method;
    EventArg constant;
    bool intEvent;  // SceneEvent1<int> invoked with 3, else SceneEvent1<float> with 2.5
    const char* logged;
};

class BindingArgs : public Events, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(BindingArgs, CarryTheRightValue) {
    const ArgCase& c = GetParam();
    log.muted = {"OnCreate", "OnEnable"};
    GameObject& target = world.CreateObject("Slider");
    Rec(target, "S");
    SceneEvent1<int> ints;
    SceneEvent1<float> floats;
    std::vector<std::string> heard;
    ints.AddListener([&](int v) { heard.push_back(std::to_string(v)); });
    floats.AddListener([&](float v) { heard.push_back(std::to_string(v)); });
    if (c.intEvent) {
        ints.AddBinding(Bind(target, c.method, c.constant));
        ints.Invoke(3);
    } else {
        floats.AddBinding(Bind(target, c.method, c.constant));
        floats.Invoke(2.5f);
    }
    EXPECT_EQ(Take(), Lines{c.logged});
    EXPECT_EQ(heard, (std::vector<std::string>{c.intEvent ? "3" : std::to_string(2.5f)}));  // listeners get the value
}

INSTANTIATE_TEST_SUITE_P(Events, BindingArgs,
                         ::testing::Values(ArgCase{"FloatTakesValue", "Scale", {}, false, "S.Scale(2.5)"},
                                           ArgCase{"FloatConstant", "Scale", EventArg{7.0f}, false, "S.Scale(7)"},
                                           ArgCase{"IntTakesValue", "Count", {}, true, "S.Count(3)"},
                                           ArgCase{"IntConstant", "Count", EventArg{11}, true, "S.Count(11)"},
                                           ArgCase{"IntToFloat", "Scale", {}, true, "S.Scale(3)"},
                                           ArgCase{"NoArgumentDropsValue", "Ping", {}, false, "S.Ping"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Events, ReplacedEventFieldNoLongerCallsTheOldListeners) {
    log.muted = {"OnCreate", "OnEnable"};
    Recorder& r = Live("Gate");
    r.done->AddListener([&] { log.Add("old", "called"); });
    const std::shared_ptr<SceneEvent> kept = r.done;  // someone still holds the old event
    r.done = std::make_shared<SceneEvent>();
    r.done->AddListener([&] { log.Add("new", "called"); });
    r.Finish();
    EXPECT_EQ(Take(), (Lines{"new.called"}));
    kept->Invoke();  // the old event itself is untouched
    EXPECT_EQ(Take(), (Lines{"old.called"}));
}

TEST_F(Events, ListenerThatReplacesTheFieldItWasCalledFromFinishesThatInvoke) {
    Recorder& r = Live("Gate");
    // The field is the only owner of the event: replacing it frees the event mid-Invoke.
    r.done->AddListener([&] {
        log.Add("old1", "called");
        r.done = std::make_shared<SceneEvent>();
        r.done->AddListener([&] { log.Add("new", "called"); });
    });
    r.done->AddListener([&] { log.Add("old2", "called"); });
    Take();
    r.Finish();
    EXPECT_EQ(Take(), (Lines{"old1.called", "old2.called"}));
    r.Finish();
    EXPECT_EQ(Take(), (Lines{"new.called"}));
}

}  // namespace
}  // namespace hw::coretest
