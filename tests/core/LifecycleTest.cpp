// The order of hooks for parents and children, and what happens to objects made or destroyed
// while hooks run.
#include "CoreRig.h"

namespace hw::coretest {
namespace {

using coretest::PrintTo;  // table rows print by name

class Lifecycle : public CoreTest {};

TEST_F(Lifecycle, BuiltSceneRunsAllCreationInFileOrderThenStartsBeforeAnyFrame) {
    GameObject& a = Build("A");
    Rec(a, "A");
    GameObject& b = Build("B", &a);
    Rec(b, "B");
    Rec(b, "B2");
    GameObject& c = Build("C", &b);
    Rec(c, "C");
    GameObject& d = Build("D");
    Rec(d, "D");
    EXPECT_TRUE(log.lines.empty());

    world.FinishBuild({&a, &d});
    EXPECT_EQ(Take(), (Lines{"A.OnCreate", "A.OnEnable", "B.OnCreate", "B.OnEnable", "B2.OnCreate", "B2.OnEnable",
                             "C.OnCreate", "C.OnEnable", "D.OnCreate", "D.OnEnable"}));

    world.Step();  // 1/60 s: no physics step yet
    EXPECT_EQ(Take(), (Lines{"A.OnStart", "B.OnStart", "B2.OnStart", "C.OnStart", "D.OnStart",                  //
                             "A.OnFrame", "B.OnFrame", "B2.OnFrame", "C.OnFrame", "D.OnFrame",                  //
                             "A.OnLateFrame", "B.OnLateFrame", "B2.OnLateFrame", "C.OnLateFrame", "D.OnLateFrame"}));
    world.Step();
    EXPECT_EQ(Take(), (Lines{"A.OnPhysicsStep", "B.OnPhysicsStep", "B2.OnPhysicsStep", "C.OnPhysicsStep",
                             "D.OnPhysicsStep", "A.OnFrame", "B.OnFrame", "B2.OnFrame", "C.OnFrame", "D.OnFrame",
                             "A.OnLateFrame", "B.OnLateFrame", "B2.OnLateFrame", "C.OnLateFrame", "D.OnLateFrame"}));
}

TEST_F(Lifecycle, CreationCodeThatSwitchesOffALaterObjectKeepsItsHooksForItsActivation) {
    log.muted = {"OnLateFrame", "OnPhysicsStep"};
    GameObject& a = Build("A");
    Rec(a, "A").On("OnCreate", [](Recorder& r) { r.world().Find("Panel")->SetActive(false); });
    GameObject& panel = Build("Panel");
    Rec(panel, "Panel");
    Rec(Build("Button", &panel), "Button");
    world.FinishBuild({&a, &panel});
    world.StepFrames(2);
    EXPECT_EQ(Take(), (Lines{"A.OnCreate", "A.OnEnable", "A.OnStart", "A.OnFrame", "A.OnFrame"}));

    panel.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"Panel.OnCreate", "Panel.OnEnable", "Button.OnCreate", "Button.OnEnable"}));
    world.Step();
    EXPECT_EQ(Take(), (Lines{"Panel.OnStart", "Button.OnStart", "A.OnFrame", "Panel.OnFrame", "Button.OnFrame"}));

    // Creation and start happen once; later switches only disable and enable, parents first.
    panel.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"Panel.OnDisable", "Button.OnDisable"}));
    world.Step();
    EXPECT_EQ(Take(), (Lines{"A.OnFrame"}));
    panel.SetActive(true);
    world.Step();
    EXPECT_EQ(Take(), (Lines{"Panel.OnEnable", "Button.OnEnable", "A.OnFrame", "Panel.OnFrame", "Button.OnFrame"}));
}

TEST_F(Lifecycle, ChildSwitchedOffInItsOwnRightStaysSilentWhileTheParentComesAndGoes) {
    log.muted = {"OnLateFrame", "OnPhysicsStep", "OnFrame"};
    GameObject& p = Build("P");
    Rec(p, "P");
    GameObject& c = Build("C", &p);
    Rec(c, "C");
    c.SetActive(false);
    world.FinishBuild({&p});
    world.Step();
    EXPECT_EQ(Take(), (Lines{"P.OnCreate", "P.OnEnable", "P.OnStart"}));

    p.SetActive(false);
    p.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"P.OnDisable", "P.OnEnable"}));
    EXPECT_FALSE(c.activeInHierarchy());

    c.SetActive(true);
    world.Step();
    EXPECT_EQ(Take(), (Lines{"C.OnCreate", "C.OnEnable", "C.OnStart"}));
}

// A disabled behaviour is created with its object (OnCreate) but gets no other hook, and its
// object's other behaviours run as usual; enabling it later starts it in the next frame.
TEST_F(Lifecycle, DisabledBehaviourGetsNoHooksUntilEnabled) {
    log.muted = {"OnLateFrame"};
    GameObject& o = Build("O");
    Recorder& off = Rec(o, "Off");
    Rec(o, "On");
    off.SetEnabled(false);
    world.FinishBuild({&o});
    world.StepFrames(3);
    EXPECT_EQ(Take(), (Lines{"Off.OnCreate", "On.OnCreate", "On.OnEnable", "On.OnStart", "On.OnFrame",
                             "On.OnPhysicsStep", "On.OnFrame", "On.OnPhysicsStep", "On.OnFrame"}));

    // Switching the object off and on leaves a disabled behaviour alone too.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"On.OnDisable", "On.OnEnable"}));

    off.SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"Off.OnEnable"}));
    world.Step();
    EXPECT_EQ(Take(), (Lines{"Off.OnStart", "On.OnPhysicsStep", "Off.OnPhysicsStep", "On.OnFrame", "Off.OnFrame"}));

    off.SetEnabled(false);
    EXPECT_EQ(Take(), (Lines{"Off.OnDisable"}));
    world.Step();
    EXPECT_EQ(Take(), (Lines{"On.OnPhysicsStep", "On.OnFrame"}));
}

// An object made inside a hook runs its creation hooks at once, joins no later phase of this
// frame, and starts first thing next frame.
struct CreatedInHook {
    const char* hook;
    Lines frame2;  // the creating frame (it has one physics step)
};
// Test output names the case, not its bytes.
void PrintTo(const CreatedInHook& c, std::ostream* os) { *os << c.hook; }

class CreatedDuringHook : public Lifecycle, public ::testing::WithParamInterface<CreatedInHook> {};

TEST_P(CreatedDuringHook, CreatesNowStartsNextFrame) {
    Recorder& maker = Live("Maker");
    Live("Other");
    maker.On(GetParam().hook, AtFrame(2, [this](Recorder&) { Live("New"); }));
    world.Step();
    Take();

    world.Step();
    EXPECT_EQ(Take(), GetParam().frame2);
    world.Step();
    const Lines frame3 = Take();
    ASSERT_FALSE(frame3.empty());
    EXPECT_EQ(frame3.front(), "New.OnStart");
    EXPECT_EQ(std::count(frame3.begin(), frame3.end(), "New.OnFrame"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, CreatedDuringHook,
    ::testing::Values(
        CreatedInHook{"OnPhysicsStep",
                      {"Maker.OnPhysicsStep", "New.OnCreate", "New.OnEnable", "Other.OnPhysicsStep", "Maker.OnFrame",
                       "Other.OnFrame", "Maker.OnLateFrame", "Other.OnLateFrame"}},
        CreatedInHook{"OnFrame",
                      {"Maker.OnPhysicsStep", "Other.OnPhysicsStep", "Maker.OnFrame", "New.OnCreate", "New.OnEnable",
                       "Other.OnFrame", "Maker.OnLateFrame", "Other.OnLateFrame"}},
        CreatedInHook{"OnLateFrame",
                      {"Maker.OnPhysicsStep", "Other.OnPhysicsStep", "Maker.OnFrame", "Other.OnFrame",
                       "Maker.OnLateFrame", "New.OnCreate", "New.OnEnable", "Other.OnLateFrame"}}),
    [](const auto& info) { return std::string(info.param.hook); });

// An object destroyed inside a hook goes inactive at once (OnDisable now, parents first, no
// further hooks), is destroyed at the end of the frame, and its handles die with it.
struct DestroyedInHook {
    const char* name;
    const char* hook;
    bool victimFirst;  // the victim's behaviours come before the destroyer's in hook order
    Lines frame2;
};

class DestroyedDuringHook : public Lifecycle, public ::testing::WithParamInterface<DestroyedInHook> {};

TEST_P(DestroyedDuringHook, InactiveAtOnceGoneAtFrameEnd) {
    const DestroyedInHook& p = GetParam();
    GameObject* victim = nullptr;
    auto makeVictim = [&] {
        GameObject& v = Build("V");
        Rec(v, "V");
        Rec(Build("VC", &v), "VC");
        world.FinishBuild({&v});
        victim = &v;
    };
    if (p.victimFirst) makeVictim();
    Recorder& killer = Live("K");
    if (!p.victimFirst) makeVictim();
    const Ref<GameObject> victimRef(victim);
    const Ref<GameObject> childRef(victim->FindChild("VC"));
    const Ref<Recorder> childRec(victim->FindChild("VC")->GetComponent<Recorder>());
    bool seenWhileDying = false;
    killer.On(p.hook, AtFrame(2, [&](Recorder& k) {
                  k.world().Destroy(*victimRef);
                  // Still reachable until the frame ends, but no longer active.
                  seenWhileDying = victimRef && childRec && victimRef->IsDestroyed() && !childRef->activeInHierarchy();
              }));
    world.Step();
    Take();
    const std::size_t objects = world.ObjectCount();

    world.Step();
    EXPECT_EQ(Take(), p.frame2);
    EXPECT_TRUE(seenWhileDying);
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childRec);
    EXPECT_EQ(world.ObjectCount(), objects - 2);
    world.Step();
    EXPECT_EQ(Take(), (Lines{"K.OnPhysicsStep", "K.OnFrame", "K.OnLateFrame"}));
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, DestroyedDuringHook,
    ::testing::Values(
        DestroyedInHook{"FrameVictimAfter", "OnFrame", false,
                        {"K.OnPhysicsStep", "V.OnPhysicsStep", "VC.OnPhysicsStep", "K.OnFrame", "V.OnDisable",
                         "VC.OnDisable", "K.OnLateFrame", "V.OnDestroy", "VC.OnDestroy"}},
        DestroyedInHook{"FrameVictimBefore", "OnFrame", true,
                        {"V.OnPhysicsStep", "VC.OnPhysicsStep", "K.OnPhysicsStep", "V.OnFrame", "VC.OnFrame",
                         "K.OnFrame", "V.OnDisable", "VC.OnDisable", "K.OnLateFrame", "V.OnDestroy", "VC.OnDestroy"}},
        DestroyedInHook{"PhysicsVictimAfter", "OnPhysicsStep", false,
                        {"K.OnPhysicsStep", "V.OnDisable", "VC.OnDisable", "K.OnFrame", "K.OnLateFrame", "V.OnDestroy",
                         "VC.OnDestroy"}},
        DestroyedInHook{"LateVictimBefore", "OnLateFrame", true,
                        {"V.OnPhysicsStep", "VC.OnPhysicsStep", "K.OnPhysicsStep", "V.OnFrame", "VC.OnFrame",
                         "K.OnFrame", "V.OnLateFrame", "VC.OnLateFrame", "K.OnLateFrame", "V.OnDisable",
                         "VC.OnDisable", "V.OnDestroy", "VC.OnDestroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, ObjectDestroyingItselfAndComponentDestroyedAloneFollowTheSameRule) {
    log.muted = {"OnPhysicsStep"};
    Recorder& self = Live("Self");
    GameObject& host = world.CreateObject("Host");
    Recorder& gone = Rec(host, "Gone");
    Rec(host, "Stays");
    self.On("OnFrame", AtFrame(2, [](Recorder& r) { r.world().Destroy(r.gameObject()); }));
    gone.On("OnFrame", AtFrame(2, [](Recorder& r) { r.world().Destroy(r); }));
    const Ref<Recorder> goneRef(&gone);
    world.Step();
    Take();

    world.Step();
    EXPECT_EQ(Take(), (Lines{"Self.OnFrame", "Self.OnDisable", "Gone.OnFrame", "Gone.OnDisable", "Stays.OnFrame",
                             "Stays.OnLateFrame", "Gone.OnDestroy", "Self.OnDestroy"}));
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(host.components().size(), 1u);
    world.Step();
    EXPECT_EQ(Take(), (Lines{"Stays.OnFrame", "Stays.OnLateFrame"}));
}

TEST_F(Lifecycle, TagSearchesSeeOnlyActiveObjectsInHierarchyOrder) {
    // Tagged: a live root with a live child, a root switched off, the child of a root switched
    // off, an object switched off under a live parent, and a root being destroyed.
    auto tagged = [&](std::string name, GameObject* parent = nullptr) -> GameObject& {
        GameObject& o = world.CreateObject(std::move(name));
        o.SetParent(parent);
        o.tag = "Triggers";
        return o;
    };
    GameObject& first = tagged("First");
    GameObject& firstChild = tagged("FirstChild", &first);
    tagged("Off").SetActive(false);
    GameObject& offParent = world.CreateObject("OffParent");
    tagged("UnderOff", &offParent);
    offParent.SetActive(false);
    tagged("OffChild", &first).SetActive(false);
    GameObject& last = tagged("Last");
    world.Destroy(tagged("Leaving"));
    world.CreateObject("Untagged");

    EXPECT_EQ(world.FindWithTag("Triggers"), &first);
    EXPECT_EQ(world.FindAllWithTag("Triggers"), (std::vector<GameObject*>{&first, &firstChild, &last}));
    first.SetActive(false);
    EXPECT_EQ(world.FindWithTag("Triggers"), &last);
    EXPECT_EQ(world.FindAllWithTag("Triggers"), (std::vector<GameObject*>{&last}));
    EXPECT_EQ(world.FindWithTag("Nothing"), nullptr);
    EXPECT_TRUE(world.FindAllWithTag("Nothing").empty());
}

}  // namespace
}  // namespace hw::coretest
