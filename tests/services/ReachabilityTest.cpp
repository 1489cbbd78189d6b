/*
 * Checks how network state becomes a number from 0 to 2, first from hand-written interface lists
 * and then from a Reachability object whose offline switch and forced state override the real
 * machine. The list cases do not depend on the host. The real reading does, so it is only checked
 * for its range.
 */
#include "platform/services/Reachability.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace hw {
namespace {

using If = Reachability::Interface;

TEST(Reachability, MachineInterfacesAreClassified) {
    const If lo{.name = "lo", .up = true, .loopback = true};
    const If eth{.name = "eth0", .up = true};
    const If ethDown{.name = "eth0", .up = false};
    const If ethLinkLocal{.name = "eth0", .up = true, .linkLocal = true};
    const If wwan{.name = "wwan0", .up = true};
    const If wlan{.name = "wlan0", .up = true};
    struct Case {
        const char* what;
        std::vector<If> interfaces;
        int expected;
    };
    // Mobile alone gives 1, wired or wifi gives 2, and the better one wins: {wwan, wlan} gives 2.
    const Case cases[] = {
        {"nothing listed", {}, 0},
        {"loopback only", {lo}, 0},
        {"cable unplugged", {lo, ethDown}, 0},
        {"no DHCP answer, only a link-local address", {lo, ethLinkLocal}, 0},
        {"wired", {lo, eth}, 2},
        {"mobile broadband", {lo, wwan}, 1},
        {"mobile broadband and wifi", {wwan, wlan}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Reachability::Classify(c.interfaces), c.expected) << c.what;
}

TEST(Reachability, ForcedStateWinsOverOfflineWhichWinsOverTheMachine) {
    Reachability r;
    const int machine = Reachability::ReadMachine();
    EXPECT_GE(machine, 0);
    EXPECT_LE(machine, 2);

    r.SetOffline(true);
    EXPECT_EQ(r.Current(), Reachability::kNotReachable);
    r.Force(Reachability::kCarrier);
    EXPECT_EQ(r.Current(), Reachability::kCarrier);
    // With the offline switch off, a forced 0 must still count as forced, not as "nothing forced".
    r.SetOffline(false);
    r.Force(Reachability::kNotReachable);
    EXPECT_EQ(r.Current(), Reachability::kNotReachable);
    r.SetOffline(true);
    r.ClearForce();
    EXPECT_EQ(r.Current(), Reachability::kNotReachable);

    // A refused value throws and leaves the state as it was.
    EXPECT_THROW(r.Force(3), std::invalid_argument);
    EXPECT_THROW(r.Force(-1), std::invalid_argument);
    EXPECT_EQ(r.Current(), Reachability::kNotReachable);
}

}  // namespace
}  // namespace hw
