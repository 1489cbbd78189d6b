#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "support/AdNetworkRig.h"
#include "platform/ads/DeliveryWorker.h"

namespace hw {
namespace {

using testing::AdRig;

// Notes which thread destroyed the last copy of it.
struct DeathNote {
    // Shared so that the test can still read the id when the copies are gone. Each copy's
    // destructor overwrites it, so the last destruction decides the value.
    std::shared_ptr<std::thread::id> diedOn;
    explicit DeathNote(std::shared_ptr<std::thread::id> slot) : diedOn(std::move(slot)) {}
    DeathNote(const DeathNote&) = default;
    ~DeathNote() { *diedOn = std::this_thread::get_id(); }
};

TEST(DeliveryWorker, ManualClockHandsWorkOverInDueOrderOnlyWhenAdvanced) {
    MainThreadQueue queue;
    AdClock clock(AdClock::Kind::Manual);
    DeliveryWorker worker(queue, clock);
    std::vector<int> order;
    // Items 1 and 3 are due at 0.1, item 2 at 0.2 and item 0 at 0.3. Advancing to 0.15 releases
    // the first two, and a further 0.25 reaches 0.40 and releases the rest.
    const double delays[] = {0.3, 0.1, 0.2, 0.1};
    for (int i = 0; i < 4; ++i) worker.Schedule(delays[i], [&order, i] { order.push_back(i); });

    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a worker that ran ahead would post now
    EXPECT_TRUE(queue.Empty());

    clock.Advance(0.15);
    queue.Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));  // equal due times keep scheduling order
    EXPECT_EQ(worker.Pending(), 2u);

    clock.Advance(0.25);
    EXPECT_FALSE(queue.Empty());  // handed over by the time Advance returns
    EXPECT_EQ(order.size(), 2u);  // but nothing runs before the main thread drains
    queue.Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 0}));
}

TEST(DeliveryWorker, ZeroDelayWorkScheduledWhileDrainingArrivesOnTheNextAdvance) {
    AdRig rig;
    DeliveryWorker worker(rig.queue, rig.clock);
    int runs = 0;
    worker.Schedule(0, [&] {
        ++runs;
        // This runs during the drain, after the step's advance is over. Under a manual clock even
        // work due at once waits for the next advance, so the extra drain below finds nothing.
        worker.Schedule(0, [&] { ++runs; });
    });
    rig.Step();
    EXPECT_EQ(runs, 1);
    rig.queue.Drain();
    EXPECT_EQ(runs, 1);
    rig.Step();
    EXPECT_EQ(runs, 2);
}

TEST(DeliveryWorker, RealClockDeliversOnItsOwnInDueOrder) {
    MainThreadQueue queue;
    AdClock clock(AdClock::Kind::Real);
    DeliveryWorker worker(queue, clock);
    const auto main = std::this_thread::get_id();
    std::vector<int> order;
    bool allOnMain = true;
    // Due 0.1 s apart: a busy machine can hold this thread between two Schedule calls for
    // several milliseconds, which must not change which is due first.
    const double delays[] = {0.3, 0.1, 0.2};
    for (int i = 0; i < 3; ++i) {
        worker.Schedule(delays[i], [&, i] {
            allOnMain = allOnMain && std::this_thread::get_id() == main;
            order.push_back(i);
        });
    }
    // A guard against hanging, not a speed goal.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (order.size() < 3 && std::chrono::steady_clock::now() < giveUp) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(allOnMain);
}

// Work due at once on a real clock (an ad's opening report) is handed over by Schedule itself:
// it is in the main-thread queue when Schedule returns, after work handed over before it.
TEST(DeliveryWorker, RealClockHandsOverWorkDueAtOnceWithoutWaitingForTheWorker) {
    MainThreadQueue queue;
    AdClock clock(AdClock::Kind::Real);
    DeliveryWorker worker(queue, clock);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        worker.Schedule(0, [&order, i] { order.push_back(i); });
        EXPECT_FALSE(queue.Empty()) << "work " << i << " is not in the queue yet";
    }
    // The queue is non-empty from the first pass on, so this zero count is what shows that the
    // second and third items were handed over too.
    EXPECT_EQ(worker.Pending(), 0u);
    queue.Drain();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(DeliveryWorker, StopJoinsAndDestroysUndeliveredWorkOnTheCallingThread) {
    MainThreadQueue queue;
    AdClock clock(AdClock::Kind::Manual);
    auto diedOn = std::make_shared<std::thread::id>();
    auto worker = std::make_unique<DeliveryWorker>(queue, clock);
    bool ran = false;
    {
        // The block ends the local copy and leaves the one captured by the scheduled work. The
        // slot is cleared after it, so the id checked below can come only from destroying that
        // work.
        DeathNote note(diedOn);
        worker->Schedule(5.0, [note, &ran] { ran = true; });
    }
    EXPECT_EQ(worker->Pending(), 1u);
    *diedOn = std::thread::id{};
    worker->Stop();
    EXPECT_EQ(worker->Pending(), 0u);
    EXPECT_EQ(*diedOn, std::this_thread::get_id());

    worker->Schedule(0, [&ran] { ran = true; });  // after Stop: dropped
    clock.Advance(10);
    queue.Drain();
    EXPECT_FALSE(ran);
    worker.reset();  // a second stop is harmless
}

struct ViewerCase {
    ViewerPolicy policy;
    bool skippable;
    AdOutcome expected;
};

TEST(PolicyAdViewer, AnswersByPolicy) {
    const ViewerCase cases[] = {
        {ViewerPolicy::Complete, false, AdOutcome::WatchedToEnd},
        {ViewerPolicy::Skip, true, AdOutcome::Skipped},
        {ViewerPolicy::Skip, false, AdOutcome::ClosedEarly},  // no skip button: closed instead
        {ViewerPolicy::Close, true, AdOutcome::ClosedEarly},
        {ViewerPolicy::Fail, false, AdOutcome::Failed},
    };
    for (const ViewerCase& c : cases) {
        SCOPED_TRACE(std::string(ViewerPolicyName(c.policy)) + (c.skippable ? " skippable" : ""));
        MainThreadQueue queue;
        // No clock is passed here, so the answer needs only a drain and no advance.
        PolicyAdViewer viewer(queue, {.policy = c.policy});
        AdPresentation ad;
        ad.skippable = c.skippable;
        std::optional<AdOutcome> outcome;
        viewer.Present(ad, [&](AdOutcome o) { outcome = o; });
        EXPECT_FALSE(outcome);  // never inside Present
        EXPECT_EQ(viewer.Unanswered(), 1u);
        queue.Drain();
        EXPECT_EQ(outcome, c.expected);
        EXPECT_EQ(viewer.Unanswered(), 0u);
    }
}

TEST(PolicyAdViewer, DelayedAnswerWaitsForTheClockAndClicksFirst) {
    AdRig rig;
    PolicyAdViewer viewer(rig.queue, {.policy = ViewerPolicy::Complete, .answerAfterSeconds = 2.0, .click = true}, &rig.clock);
    std::vector<std::string> seen;
    AdPresentation ad;
    ad.clicked = [&] { seen.push_back("click"); };
    viewer.Present(ad, [&](AdOutcome o) { seen.push_back(AdOutcomeName(o)); });
    // 1.9 falls short of the 2 second delay and the further 0.1 completes it.
    rig.Step(1.9);
    EXPECT_TRUE(seen.empty());
    rig.Step(0.1);
    EXPECT_EQ(seen, (std::vector<std::string>{"click", "watched to end"}));
}

TEST(PolicyAdViewer, PolicyWordsParse) {
    for (ViewerPolicy p : {ViewerPolicy::Complete, ViewerPolicy::Skip, ViewerPolicy::Close, ViewerPolicy::Fail}) {
        EXPECT_EQ(ParseViewerPolicy(ViewerPolicyName(p)), p);
    }
    EXPECT_FALSE(ParseViewerPolicy("watch"));
}

}  // namespace
}  // namespace hw
