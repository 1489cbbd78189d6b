// Templates and resources: copies keep the template's pose or take the one given, run their
// creation code inside the call, and bind their references within the copy.
#include <gtest/gtest.h>

#include "SceneTestTypes.h"
#include "platform/core/Handle.h"
#include "platform/scene/Instantiate.h"

namespace scenetest {
namespace {

// Positions pass through parent transforms and quaternion rotation, so exact float equality would
// be too strict. Points less than 0.0001 apart count as equal.
bool Near(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; }
bool Near(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

// The tests index the children by position: Hitch is 0 and the nested Wheel is 1, so their order
// matters. "#hitch" names the child by its id, not by its object name. The nested entry overrides
// the name and position that the Wheel template would give, and needs templates/Wheel.json to
// exist.
constexpr const char* kTrailer = R"({
  "name": "Trailer",
  "transform": {"position": [0, 0.5, -4], "rotation": [0, 180, 0]},
  "components": [{"type": "HookRecorder"}, {"type": "Probe", "fields": {"target": {"ref": "#hitch"}}}],
  "children": [
    {"name": "Hitch", "id": "hitch", "transform": {"position": [0, 0, 2]}},
    {"template": "Wheel", "name": "LeftWheel", "transform": {"position": [-1, 0, 0]}}
  ]
})";

// `library` is built from `assets.dir()`, so `assets` has to be declared first. The Instantiate
// calls are given no world, yet their copies must turn up in this fixture's `world`.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneTestTypes();
        // The hook log outlives a single test, and the tests compare it whole, so entries left by
        // an earlier test would break them.
        HookLog().clear();
        assets.Write("templates/Trailer.json", kTrailer);
        assets.Write("templates/Wheel.json", R"({"name": "Wheel", "components": [{"type": "Receiver"}]})");
    }
    std::shared_ptr<const SceneTemplate> Trailer() {
        // ASSERT macros cannot be used in a function that returns a value. A failed load is
        // therefore recorded with its error text and a null pointer goes back to the caller.
        std::string error;
        auto t = library.LoadTemplate("Trailer", error);
        EXPECT_TRUE(t) << error;
        return t;
    }
    TempAssets assets;
    SceneLibrary library{assets.dir()};
    World world;
};

TEST_F(TemplateTest, CopyKeepsTheTemplatesOwnPoseAndBindsReferencesInsideItself) {
    auto def = Trailer();
    ASSERT_TRUE(def);
    GameObject& a = Instantiate(*def);
    GameObject& b = Instantiate(*def);
    EXPECT_EQ(world.Roots().size(), 2u);
    for (GameObject* copy : {&a, &b}) {
        EXPECT_EQ(copy->name, "Trailer");
        EXPECT_EQ(copy->parent(), nullptr);
        EXPECT_TRUE(Near(copy->transform().position(), {0, 0.5f, -4}));
        EXPECT_TRUE(Near(copy->transform().rotation(), QuatFromEulerDegrees({0, 180, 0})));
        ASSERT_EQ(copy->children().size(), 2u);
        // The reference must lead to this copy's own Hitch, not to the template or to a sibling
        // copy.
        EXPECT_EQ(copy->GetComponent<Probe>()->target.Get(), copy->children()[0]);
        GameObject* wheel = copy->children()[1];
        EXPECT_EQ(wheel->name, "LeftWheel");
        EXPECT_TRUE(Near(wheel->transform().localPosition(), {-1, 0, 0}));
        EXPECT_NE(wheel->GetComponent<Receiver>(), nullptr);
    }
    // Two copies of one definition must not share a target, which rules out a reference bound once
    // and then reused.
    EXPECT_NE(a.GetComponent<Probe>()->target.Get(), b.GetComponent<Probe>()->target.Get());
}

TEST_F(TemplateTest, GivenPoseIsWorldSpaceUnderTheParent) {
    GameObject& truck = world.CreateObject("Truck");
    // The parent is moved and turned so that world and local poses differ. Under an identity
    // parent both readings of the pose would give the same result and the test would prove
    // nothing.
    truck.transform().SetLocalPosition({10, 0, 0});
    truck.transform().SetLocalRotation(QuatFromEulerDegrees({0, 90, 0}));
    TemplateRef ref{"Trailer", Trailer()};
    const Quat rot = QuatFromEulerDegrees({0, 45, 0});
    GameObject& copy = Instantiate(ref, Vec3(1, 2, 3), rot, &truck);
    EXPECT_EQ(copy.parent(), &truck);
    EXPECT_TRUE(Near(copy.transform().position(), {1, 2, 3}));
    EXPECT_TRUE(Near(copy.transform().rotation(), rot));

    // Without a pose, the template's own is taken as local to the parent.
    GameObject& local = Instantiate(ref, &truck);
    EXPECT_TRUE(Near(local.transform().localPosition(), {0, 0.5f, -4}));
    EXPECT_TRUE(Near(local.transform().position(), truck.transform().TransformPoint({0, 0.5f, -4})));
}

TEST_F(TemplateTest, CreationCodeRunsInsideTheCallAndStartInTheNextFrame) {
    GameObject& inactiveParent = world.CreateObject("Hidden");
    inactiveParent.SetActive(false);

    Instantiate(*Trailer());
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"create Trailer", "enable Trailer"}));
    // Neither "create" nor "enable" may be logged here, so the count stays at the two entries of
    // the first copy.
    Instantiate(*Trailer(), &inactiveParent);
    EXPECT_EQ(HookLog().size(), 2u) << "a copy under an inactive parent waits for activation";

    // The step adds "start" for the active copy alone; the one under Hidden stays silent.
    world.Step();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"create Trailer", "enable Trailer", "start Trailer"}));
    inactiveParent.SetActive(true);
    // Activation runs the delayed hooks inside SetActive, without another Step. Paths in the log
    // include the parent, which tells this copy from the root one.
    EXPECT_EQ(HookLog().back(), "enable Hidden/Trailer");
}

TEST_F(TemplateTest, TemplatesAreParsedOnceAndShared) {
    std::string error;
    auto first = library.LoadTemplate("Trailer", error);
    assets.Write("templates/Trailer.json", "{ broken");
    // Comparing the shared pointers proves that the same definition comes back, not an equal one
    // parsed again.
    EXPECT_EQ(library.LoadTemplate("Trailer", error), first) << "the cache answers without reading the file";
    // Clearing drops the library's hold on the definition, while `first` still keeps it alive for
    // the Instantiate at the end. The next load has to read the broken file.
    library.ClearCache();
    EXPECT_EQ(library.LoadTemplate("Trailer", error), nullptr);
    EXPECT_EQ(error,
              "templates/Trailer.json: line 1, column 3: syntax error while parsing object key - invalid "
              "literal; last read: '{ b'; expected string literal");
    // A copy made from the old definition still builds.
    EXPECT_EQ(Instantiate(*first).name, "Trailer");
}

TEST_F(TemplateTest, ByNameAndThroughResources) {
    assets.Write("resources/AdsController.json",
                 R"({"name": "AdsController", "components": [{"type": "Receiver"}, {"type": "HookRecorder"}]})");
    GameObject& wheel = InstantiateByName("Wheel");
    EXPECT_EQ(wheel.name, "Wheel");

    std::string error;
    auto res = Resources::Load("AdsController", error);
    ASSERT_TRUE(res) << error;
    GameObject& ads = Instantiate(*res);
    EXPECT_NE(ads.GetComponent<Receiver>(), nullptr);
    // Wheel carries no HookRecorder, so the log holds just the two entries of the resource copy.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"create AdsController", "enable AdsController"}));

    // Taken before the failing calls and compared after them: a refused Instantiate must not leave
    // a live handle behind.
    const std::size_t handles = HandleTable::LiveCount();
    const struct {
        std::function<void()> call;
        const char* message;
    } failures[] = {
        {[] { InstantiateByName("Nope"); }, "InstantiateByName(\"Nope\"): templates/Nope.json: file not found"},
        {[] { Instantiate(TemplateRef{}); }, "Instantiate: the template reference is empty; set it in the scene"},
    };
    for (const auto& f : failures) {
        try {
            f.call();
            ADD_FAILURE() << "no error for: " << f.message;
        } catch (const SceneError& e) {
            // The whole message is compared, including the call's name and the file it looked for.
            // An exception of another type would escape this catch and fail the test.
            EXPECT_STREQ(e.what(), f.message);
        }
    }
    EXPECT_EQ(HandleTable::LiveCount(), handles);
}

}  // namespace
}  // namespace scenetest
