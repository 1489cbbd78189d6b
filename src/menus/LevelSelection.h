#pragma once
// The level panel: a row of level buttons of which the first "UnlockLevels" are open. Each open
// button leads to the play scene after the loading overlay and 1.5 real seconds (no ad on this
// path). The highest open level carries the "next to play" picture.
//
// Each child of LevelsParent is a level button (child i is level i + 1) with a Button and an
// Image, whose own child 1 is the lock mark and child 2 the open mark, and whose child named
// "Stars" holds three star images: the best stars won on the level ("LevelStars<n>") are tinted
// StarLit from the left, the rest StarDim; a locked level shows none. A button that lacks a
// part is skipped for that part.
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "state/PersistedKeys.h"
#include "state/SceneHandles.h"

namespace hw {

class LevelSelection final : public Behaviour {
public:
    // The level panel of the loaded menu scene (stale once that scene is gone).
    static inline Ref<LevelSelection>& _Insatnce = SceneHandles::levelSelection;
    Ref<GameObject> LevelsParent;
    // The level number the last level button passed; lives for the run, read by the play scene.
    static inline std::int32_t& LevelSelectedNo = Selections::LevelSelectedNo;
    SpriteRef UnPlayedImage;  // marks the highest open level
    Color StarLit{1.0f, 1.0f, 1.0f, 1.0f};  // the star picture as drawn
    Color StarDim{0.04f, 0.07f, 0.17f, 0.4f};

    static constexpr float kOverlayRealSeconds = 0.25f;
    static constexpr float kWaitRealSeconds = 1.25f;

    void OnCreate() override;
    void OnStart() override;
    void onPlay(int LevelNo);
    // "UnlockLevels" = 12, then every button's lock state again (the marked picture stays).
    void UnlockAllLevels();
    // Every button's lock state and stars again from the store (progress read back from a file).
    void RefreshLocks();

    static void Describe(TypeBuilder<LevelSelection>& t);

private:
    // Lock marks, open marks and clickability of every button for `open` open levels.
    void ApplyLocks(int open);
    // The stars of every button from "LevelStars<n>"; shown on the open levels only.
    void ApplyStars(int open);
    TimedRoutine OnPlayads();
};

}  // namespace hw
