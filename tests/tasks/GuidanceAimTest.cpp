// A gate crossing reported at run time with a control point number outside the path (a script's
// call, a path changed by code since the file was checked): the gate still counts, and the arrow
// aims at the nearest end point of the path, for the largest and smallest ints alike.
#include <gtest/gtest.h>

#include <limits>

#include "TaskRig.h"
#include "platform/spline/PathSpline.h"
#include "tasks/ArrowFollowTarget.h"
#include "tasks/ArrowFollowTargetManager.h"

namespace hw::tasktest {
namespace {

TEST(GuidanceAim, AnAimOutsideThePathCountsTheGateAndAimsAtTheNearestEnd) {
    TaskRig rig;
    rig.StartPlay();
    rig.StartTask(kTownRunX);
    rig.Frame();
    auto& guide = rig.Get<ArrowFollowTargetManager>("CheckPath");
    const PathSpline& path = rig.Get<PathSpline>("CheckPath");
    const int last = path.ControlPointCount() - 1;
    ASSERT_GE(last, 1);
    const ArrowFollowTarget& arrow = *rig.truckObject().FindChild("Arrow")->GetComponent<ArrowFollowTarget>();
    struct Case {
        int pointNo;
        int aimedAt;  // the control point the arrow faces after the crossing
    };
    const Case cases[] = {
        {std::numeric_limits<int>::max(), last},
        {std::numeric_limits<int>::min(), 0},
        {last + 1, last},
        {-1, 0},
    };
    int passed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointNo);
        const int logged = rig.LogCount("out of range");
        guide.SetTarget(c.pointNo);
        ++passed;
        EXPECT_EQ(guide.nextGate(), passed);
        ASSERT_TRUE(arrow._target);
        EXPECT_EQ(arrow._target->transform().position(), path.GetControlPointWorldPosition(c.aimedAt));
        EXPECT_EQ(rig.LogCount("out of range"), logged + 1);  // said once, where it happened
        rig.Frame();
    }
}

}  // namespace
}  // namespace hw::tasktest
