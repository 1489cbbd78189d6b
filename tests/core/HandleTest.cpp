// Ref<T>: weak handles that test false once their object is gone and never point at a reused slot.
#include "CoreRig.h"

namespace hw::coretest {
namespace {

class Handles : public CoreTest {};

// The dereference is made only for its throw. "(no throw)" holds none of the expected texts, so a
// handle that wrongly dereferences shows up as a plain mismatch.
template <class T>
std::string DerefMessage(const Ref<T>& ref) {
    try {
        (void)ref->Handle();
    } catch (const DeadHandleError& e) {
        return e.what();
    }
    return "(no throw)";
}

TEST_F(Handles, DeadHandlesTestFalseAndDereferencingNamesTheType) {
    GameObject& truck = world.CreateObject("Truck");
    Recorder& rec = Rec(truck, "R");
    const Ref<GameObject> object(&truck);
    const Ref<Recorder> exact(&rec);
    const Ref<Behaviour> base(exact);
    const Ref<Component> component(&rec);

    world.Destroy(truck);
    EXPECT_TRUE(object && exact && base && component);  // destroy waits for the frame's end
    world.Step();
    EXPECT_FALSE(object || exact || base || component);
    EXPECT_EQ(object.Get(), nullptr);

    // The message names the type the handle was declared with, not that of the object: base and
    // component both pointed at a Recorder. A handle that never had a target throws in the same
    // way.
    const std::pair<std::string, std::string> cases[] = {
        {DerefMessage(object), "dead handle to GameObject"},
        {DerefMessage(exact), "dead handle to coretest::Recorder"},
        {DerefMessage(base), "dead handle to Behaviour"},
        {DerefMessage(component), "dead handle to Component"},
        {DerefMessage(Ref<GameObject>()), "dead handle to GameObject"},
    };
    for (const auto& [message, expected] : cases) EXPECT_NE(message.find(expected), std::string::npos) << message;
    EXPECT_THROW(*exact, DeadHandleError);
}

TEST_F(Handles, ComponentDestroyedAloneKillsOnlyItsHandles) {
    GameObject& truck = world.CreateObject("Truck");
    Recorder& rec = Rec(truck, "R");
    Recorder& other = Rec(truck, "Other");
    const Ref<Recorder> gone(&rec);
    const Ref<Recorder> stays(&other);
    world.Destroy(rec);
    world.Step();
    EXPECT_FALSE(gone);
    EXPECT_EQ(stays.Get(), &other);
    // A handle made after the destroy still reaches the truck, and the lookup now skips the
    // removed Recorder and finds the second one.
    EXPECT_EQ(Ref<GameObject>(&truck)->GetComponent<Recorder>(), &other);
}

TEST_F(Handles, ReusedSlotDoesNotReviveAnOldHandle) {
    const std::size_t liveBefore = HandleTable::LiveCount();
    std::vector<Ref<GameObject>> old;
    for (int i = 0; i < 50; ++i) {
        GameObject& o = world.CreateObject("Crate" + std::to_string(i));
        Rec(o, "R");
        if (!old.empty()) {
            // The slot freed last is the one handed out next.
            EXPECT_EQ(o.Handle().index, old.back().Id().index);
            EXPECT_NE(o.Handle().generation, old.back().Id().generation);
        }
        old.emplace_back(&o);
        world.Destroy(o);
        world.Step();
        // All earlier handles are checked again in each round, since a slot reused 50 times could
        // bring back a much older handle, not just the latest.
        for (const Ref<GameObject>& r : old) ASSERT_FALSE(r) << "crate " << i;
    }
    // Each round must give back whatever entries its object and Recorder took; one left behind per
    // round would leave the count 50 too high.
    EXPECT_EQ(HandleTable::LiveCount(), liveBefore);

    GameObject& fresh = world.CreateObject("Fresh");
    const Ref<GameObject> freshRef(&fresh);
    EXPECT_EQ(freshRef.Id().index, old.back().Id().index);
    // The two handles share an index, so equality has to take the generation into account as well.
    EXPECT_FALSE(freshRef == old.back());
    EXPECT_EQ(freshRef.Get(), &fresh);
    EXPECT_FALSE(old.back());
}

}  // namespace
}  // namespace hw::coretest
