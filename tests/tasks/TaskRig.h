#pragma once
// A running play scene for the task tests: the game rig (support/GameRig.h) on a manual clock of
// 1/64 s (exact in binary, so real seconds count in whole frames), reading the fixture play scene
// of fixture/ (four tasks on flat ground, the truck of fixture/templates/TaskTruck.json).
#include <string>

#include "platform/core/Math.h"
#include "support/GameRig.h"

namespace hw {

class PlayerVehicle;

namespace tasktest {

inline constexpr double kDt = 1.0 / 64.0;
inline constexpr int kFramesPerSecond = 64;
// The fixture's start volumes lie across z = 10: the town run's at x = 0, the gas bottles'
// pick-up at x = 120.
inline constexpr float kTownRunX = 0;
inline constexpr float kPickUpX = 120;

class TaskRig : public test::GameRig {
public:
    TaskRig();
    ~TaskRig() override = default;

    // Loads the fixture scene: after this the controller and the truck exist and the first frame
    // has run. The truck stands at the origin heading north (+Z).
    void StartPlay();
    void RealSeconds(double s) { Frame(static_cast<int>(s * kFramesPerSecond + 0.5)); }

    PlayerVehicle& truck();
    GameObject& truckObject();
    int Coins() const;

    // Puts the truck at (x, z) standing still, heading north.
    void PlaceTruck(float x, float z);
    // Moves the truck in a straight line from where it is to (x, z), `step` metres a frame,
    // as if it drove there (the projectors see every frame).
    void SlideTruck(float x, float z, float step = 0.5f);
    // Clicks the popup's start button (its listeners, as the UI would call them).
    void PressStart();
    // Drives from 30 m south into the start volume at x, `step` metres a frame, and runs the
    // frames that bring its offer (the contact report comes after the next fixed step).
    void EnterStartVolume(float x, float step = 2.0f);
    // Enters the start volume at x and presses the offer's start.
    void StartTask(float x) {
        EnterStartVolume(x);
        PressStart();
    }
};

}  // namespace tasktest
}  // namespace hw
