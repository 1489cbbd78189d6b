// The play screen's fuel gauge: its bar is filled by the tank's share of 100, and its low warning
// weighs the tank, in tank units, against the low level, also in tank units.
#include <gtest/gtest.h>

#include "GameplayRig.h"
#include "gameplay/FuelGauge.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw::playtest {
namespace {

const char* kGauge = R"(
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fuel", "components": [{"type": "FuelGauge", "fields": {
            "gauge": {"ref": "Hud/Fuel/Fill"}, "lowWarning": {"ref": "Hud/Fuel/Low"}, "lowLevel": 15}}],
         "children": [
            {"name": "Fill", "components": [{"type": "Image", "fields": {"fillMethod": "Horizontal"}}]},
            {"name": "Low", "active": false}]}]},
)";

struct TankCase {
    float lowLevel;
    float tank;
    float fill;
    bool warning;
};

TEST(FuelGauge, TheBarFollowsTheTankAndTheWarningShowsOnlyBelowTheLowLevel) {
    PlayRig rig;
    SceneOptions options;
    options.extraObjects = kGauge;
    rig.StartPlay(options);
    PlayerVehicle& truck = *rig.controller().PlayerTruck();
    truck.fuelUseIdle = truck.fuelUseFull = 0;  // the tank stays where the test puts it
    FuelGauge& gauge = rig.Get<FuelGauge>("Hud/Fuel");
    const Image& bar = rig.Get<Image>("Hud/Fuel/Fill");
    GameObject& warning = rig.Object("Hud/Fuel/Low");

    // In this order the warning comes and goes, so each case sees a change or its absence.
    const TankCase cases[] = {
        {15, 100, 1.0f, false}, {15, 50, 0.5f, false},  {15, 15, 0.15f, false}, {15, 14.5f, 0.145f, true},
        {15, 5, 0.05f, true},   {15, 0, 0.0f, true},    {15, 16, 0.16f, false}, {15, 1, 0.01f, true},
        {15, 80, 0.8f, false},  {60, 50, 0.5f, true},   {60, 60, 0.6f, false},  {60, 59, 0.59f, true},
        {60, 75, 0.75f, false}, {0.5f, 0.25f, 0.0025f, true}, {0.5f, 0.75f, 0.0075f, false},
    };
    for (const TankCase& c : cases) {
        SCOPED_TRACE("low level " + std::to_string(c.lowLevel) + ", tank " + std::to_string(c.tank));
        gauge.lowLevel = c.lowLevel;
        truck.SetFuelTank(c.tank);
        rig.Frame();
        ASSERT_EQ(truck.fuelTank(), c.tank);
        EXPECT_FLOAT_EQ(bar.fillAmount(), c.fill);
        EXPECT_EQ(warning.activeSelf(), c.warning);
    }
}

}  // namespace
}  // namespace hw::playtest
