// Key remaps saved while the process is killed at random moments: the stored bindings are always
// a whole set the player made, never one key on two actions.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "state/DrivingBindings.h"
#include "support/KillDuringWrites.h"
#include "support/TempDir.h"

namespace hw {
namespace {

// The sequence of remaps the player makes: a key another action holds, so that most steps swap
// two actions' keys (and two pad buttons).
std::vector<DrivingBindings> RemapSequence(unsigned seed, int steps) {
    static constexpr const char* kKeys[] = {"W", "S", "A", "D", "Space", "H", "Up", "Down", "Q", "E"};
    static constexpr const char* kPads[] = {"a", "x", "y", "rightshoulder", "leftshoulder", "dpleft", "dpright", "dpup"};
    std::mt19937 random(seed);
    std::vector<DrivingBindings> states{DrivingBindings::Defaults()};
    for (int i = 0; i < steps; ++i) {
        DrivingBindings next = states.back();
        const auto action = static_cast<DriveAction>(random() % kDriveActionCount);
        next.Bind(BindDevice::Keyboard, action, kKeys[random() % std::size(kKeys)]);
        next.Bind(BindDevice::Gamepad, action, kPads[random() % std::size(kPads)]);
        states.push_back(next);
    }
    return states;
}

TEST(BindingsKillCampaign, AKillDuringARemapSaveLeavesAWholeSetTheRunSaved) {
    Log::SetEcho(false);
    constexpr int kSteps = 400;
    constexpr int kKills = 60;
    std::mt19937 killer(20260101);
    int tornOrLost = 0;
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE("kill " + std::to_string(run));
        test::TempDir dir;
        const unsigned seed = 1000u + static_cast<unsigned>(run);
        const std::vector<DrivingBindings> states = RemapSequence(seed, kSteps);
        std::unique_ptr<KeyValueStore> writer;
        // Kill after a random number of finished saves, then a random moment into the next ones.
        const int acksWanted = static_cast<int>(killer() % 200);
        const auto delay = static_cast<unsigned>(killer() % 400);
        const test::KillResult kill = test::KillDuringWrites(
            kSteps,
            [&](int i) {
                if (!writer) writer = KeyValueStore::Open(dir.Path());
                return states[static_cast<std::size_t>(i)].Save(*writer);
            },
            acksWanted, delay);
        ASSERT_TRUE(kill.killed) << "the writer ended before the kill";
        const int acks = kill.acks;

        auto store = KeyValueStore::Open(dir.Path());
        bool damaged = true;
        const DrivingBindings loaded = DrivingBindings::Load(*store, &damaged);
        EXPECT_FALSE(damaged);
        // A save that returned is kept: the stored set is the acknowledged one or a later one.
        bool found = false;
        for (std::size_t i = static_cast<std::size_t>(acks); i < states.size() && !found; ++i) found = loaded == states[i];
        EXPECT_TRUE(found) << "the stored bindings are none the run saved after save " << acks;
        if (damaged || !found) ++tornOrLost;
    }
    EXPECT_EQ(tornOrLost, 0);
}

}  // namespace
}  // namespace hw
