#pragma once
// A third-person camera behind the active player vehicle (or `target`), `height` above it and
// `distance` behind it, with damped position and heading. It never shows the inside of anything:
// a sphere of `nearRadius` (the near plane's reach) swept along its sight line stops before
// every still collider, solid or sight-only (PhysicsGroup::kSight: trees' crowns, canopies,
// lamp heads, signs, gate frames), and before the ground; it comes in at once and goes back out
// smoothly. Where a higher place (2.5 or 5 m up) sees nearly all the way, it rises to look over
// what cuts the line short instead. Nor does it go into its truck or the trailer coupled to it: where the sight line
// leaves too little room behind them (a low gate, a wall close behind), it rises over the
// truck's top, `rigClearance` above it, and looks ahead over the cab.
// It only computes a pose: its object's transform (looking at the target) plus lookTarget() and
// fieldOfView; the renderer reads them after OnLateFrame.
//
// Moves with game time: it holds still while the time scale is 0. The first frame, a new target
// or a jump (of the target, or of the place wanted) of more than `snapDistance` puts it in place
// at once, its heading too.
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
    float nearRadius = 0.45f;       // metres round the camera kept clear (the near plane's corners)
    float rigClearance = 0.35f;     // metres kept between the camera's sphere and its truck or trailer
    Ref<GameObject> target;         // null: the active player vehicle

    // The solid boxes (box colliders together) of the truck and of its trailer, in their own frames: read once per object
    // (walking every component each frame costs more than the rest of the camera).
    struct RigBox {
        Ref<GameObject> of;
        Vec3 lo{0}, hi{0};
        bool any = false;
    };

    Vec3 lookTarget() const { return look_; }
    // 0 behind the truck as set, 1 over its top (room behind it ran out), in between easing out.
    float overTop() const { return over_; }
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
    Vec3 lastTargetPos_{0};
    float heading_ = 0;  // radians about up, 0 = +Z
    Vec3 position_{0};
    Vec3 look_{0};
    float pull_ = 0;  // metres the camera stands nearer than its place, for the sight line
    float over_ = 0;
    float raise_ = 0;  // metres the camera stands higher than set, to see over what is behind
    const RigBox& BoxOf(const GameObject& o, int slot);
    RigBox boxes_[2];
    float shake_ = 0, shakeLeft_ = 0, shakeLength_ = 0;
};

}  // namespace hw
