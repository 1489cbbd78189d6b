#pragma once
// A third-person camera behind the active player vehicle (or `target`), `height` above it and
// `distance` behind it, with damped position and heading. Rays keep it out of the ground and
// from behind walls and trees' crowns (sight-only shapes, PhysicsGroup::kSight): it comes in at
// once and goes back out smoothly. It only computes a pose: its object's transform (looking at the target)
// plus lookTarget() and fieldOfView; the renderer reads them after OnLateFrame.
//
// Moves with game time: it holds still while the time scale is 0. The first frame, a new target
// or a jump of more than `snapDistance` puts it in place at once.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class FollowCamera : public Behaviour {
public:
    static void Describe(TypeBuilder<FollowCamera>& t);
    // The most recently enabled live follow camera, or null.
    static FollowCamera* Active();

    float height = 5;
    float distance = 11;
    float lookHeight = 1.5f;        // the point looked at, above the target's origin
    float positionDamping = 5;      // 1/s: larger follows more tightly
    float headingDamping = 3;       // 1/s
    float fieldOfView = 60;         // degrees, vertical
    float groundClearance = 0.6f;   // metres kept above the ground under the camera
    float snapDistance = 60;
    Ref<GameObject> target;         // null: the active player vehicle

    Vec3 lookTarget() const { return look_; }
    // Puts the camera in place at the next frame, without damping.
    void Snap() { placed_ = false; }
    // A hard knock: the camera jitters by up to `metres` for `seconds` of game time, fading out.
    // A weaker shake during a stronger one changes nothing.
    void Shake(float metres, float seconds);
    float shake() const { return shakeLeft_ > 0 ? shake_ * shakeLeft_ / shakeLength_ : 0.0f; }  // metres now

    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;

private:
    GameObject* CurrentTarget() const;
    bool placed_ = false;
    Ref<GameObject> lastTarget_;
    float heading_ = 0;  // radians about up, 0 = +Z
    Vec3 position_{0};
    Vec3 look_{0};
    float pull_ = 0;  // metres the camera stands nearer than its place, for the sight line
    float shake_ = 0, shakeLeft_ = 0, shakeLength_ = 0;
};

}  // namespace hw
