#pragma once
// Internet reachability as the ad code reads it: 0 not reachable, 1 through carrier data,
// 2 through a local area network.
//
// Every read looks at the machine's interfaces afresh (a few syscalls, tens of microseconds):
// nothing is cached, so unplugging the cable shows at the next read. A forced state (tests,
// play scripts) wins over everything; offline (--offline) wins over the machine.
#include <chrono>
#include <optional>
#include <span>
#include <string>

namespace hw {

class Reachability {
public:
    static constexpr int kNotReachable = 0;
    static constexpr int kCarrier = 1;
    static constexpr int kLocalArea = 2;

    int Current() const;

    void SetOffline(bool offline) { offline_ = offline; }
    bool Offline() const { return offline_; }
    // Throws std::invalid_argument for a state outside 0..2.
    void Force(int state);
    void ClearForce() { forced_.reset(); }

    // One interface address as the machine lists it.
    struct Interface {
        std::string name;
        bool up = false;        // administratively up and running
        bool loopback = false;
        bool linkLocal = false; // 169.254/16 or fe80::/10: no route beyond the link
    };
    // The state those addresses give: a usable address on a mobile-broadband interface (wwan*)
    // means carrier, on any other interface local area network; local area wins when both.
    static int Classify(std::span<const Interface> interfaces);
    // Classify() of this machine's interfaces now; 0 when they cannot be listed.
    static int ReadMachine();

    // The machine's state is sampled at most every kSampleSeconds: listing the interfaces costs
    // tens of microseconds, and every gated ad call asks. A change shows within that time.
    static constexpr double kSampleSeconds = 0.25;

private:
    bool offline_ = false;
    std::optional<int> forced_;
    mutable int sampled_ = kNotReachable;
    mutable std::chrono::steady_clock::time_point sampledAt_{};
    mutable bool haveSample_ = false;
};

}  // namespace hw
