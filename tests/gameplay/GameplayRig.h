#pragma once
// A running play scene for the gameplay tests: the game rig (support/GameRig.h) on a manual clock
// of 1/64 s (exact in binary), and a fixture play scene written by the test: a controller with a
// small play screen, three little trucks, a trolley with markers, trigger objects, a spawner and
// a camera.
#include <string>

#include "gameplay/GameController.h"
#include "support/GameRig.h"

namespace hw {

struct GameControllerProbe {
    static std::size_t Queued(const GameController& gc) { return gc.floatingItemNameQueue.size(); }
    static bool Idle(const GameController& gc) { return gc.floatingtextflag; }
    static float Step(const GameController& gc) { return gc.speed; }
};

namespace playtest {

inline constexpr double kDt = 1.0 / 64.0;

struct SceneOptions {
    std::string spawnerChildren = R"([{"name": "Start0", "transform": {"position": [40, 1, 60], "rotation": [0, 90, 0]}}])";
    bool customPosition = false;
    bool withSoundManager = true;
    bool withFloatTemplate = true;
    std::string extraObjects;  // more objects, each followed by a comma
};

class PlayRig : public test::GameRig {
public:
    PlayRig();
    ~PlayRig() override = default;

    // Writes the fixture scene "Play" (and "MainMenu", an empty scene) and loads it: after this
    // the controller is created and its first frame has run.
    void StartPlay(const SceneOptions& options = {});
};

}  // namespace playtest
}  // namespace hw
