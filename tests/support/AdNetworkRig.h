#pragma once
// The ad-network rig, for tests of the local ad networks: a real MainThreadQueue drained by the test (the test's
// thread is the main thread), a manual ad clock so reports arrive on a known step, a policy
// viewer, a show record and a reachability switch.
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/ads/AdClock.h"
#include "platform/ads/AdShowRecord.h"
#include "platform/ads/FirstAdNetwork.h"
#include "platform/ads/PolicyAdViewer.h"
#include "platform/ads/SecondAdNetwork.h"
#include "platform/core/MainThreadQueue.h"

namespace hw::testing {

// A viewer the test answers by hand, to see what was presented and to choose the moment and
// the outcome of each answer.
class HeldViewer final : public AdViewer {
public:
    struct Held {
        AdPresentation ad;
        std::function<void(AdOutcome)> done;
    };
    void Present(const AdPresentation& ad, std::function<void(AdOutcome)> done) override {
        held.push_back({ad, std::move(done)});
    }
    // Answers the oldest presentation not answered yet.
    void Answer(AdOutcome outcome) {
        for (Held& h : held) {
            if (h.done) {
                auto done = std::move(h.done);
                h.done = nullptr;
                done(outcome);
                return;
            }
        }
        throw std::logic_error("HeldViewer: nothing to answer");
    }
    std::vector<Held> held;
};

struct AdRig {
    MainThreadQueue queue;
    AdClock clock{AdClock::Kind::Manual};
    AdShowRecord record;
    PolicyAdViewer viewer{queue, {}, &clock};
    int reachability = 2;
    const std::thread::id mainThread = std::this_thread::get_id();

    // `chosenViewer` null: the policy viewer.
    AdNetworkSetup Setup(AdNetworkProfile profile = {}, AdViewer* chosenViewer = nullptr) {
        AdNetworkSetup setup;
        setup.mainThread = &queue;
        setup.viewer = chosenViewer ? chosenViewer : &viewer;
        setup.clock = &clock;
        setup.record = &record;
        setup.reachability = [this] { return reachability; };
        setup.profile = std::move(profile);
        return setup;
    }

    // One frame's worth: time moves, then the main thread drains what was handed over.
    void Step(double seconds = 0) {
        clock.Advance(seconds);
        queue.Drain();
    }
    // Runs frames of no time until nothing more arrives (chains of zero-delay reports).
    void Settle() {
        for (int i = 0; i < 32; ++i) {
            clock.Advance(0);
            if (queue.Empty()) return;
            queue.Drain();
        }
    }
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }
};

}  // namespace hw::testing
