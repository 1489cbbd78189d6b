#pragma once
// The scene-wide handles. Each is set when its object is created and never cleared: a handle
// left from an unloaded scene tests false (Ref), so users test it before use.
#include "platform/core/Handle.h"

namespace hw {

class GameController;
class SoundManager;
class AdsController;
class MenuScreensController;
class LevelSelection;
class GarageSelection;

struct SceneHandles {
    static inline Ref<GameController> gameController;          // the play scene
    static inline Ref<GarageSelection> garageSelection;        // the menu scene
    static inline Ref<LevelSelection> levelSelection;          // the menu scene
    static inline Ref<MenuScreensController> menuScreens;      // the menu scene
    static inline Ref<SoundManager> soundManager;              // whole process, from first creation
    static inline Ref<AdsController> adsController;            // whole process, found or created on use
};

}  // namespace hw
