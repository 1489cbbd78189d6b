#pragma once
// PathProjector: projects a target object onto a path every frame (after the frame's updates)
// and fires the path's gates the projection passes.
//
// A gate fires when the projection moves forward from before its place to at or past it, while
// the gate is enabled and its object active; moving backwards fires nothing, and passing the
// place forward again fires again. Gates passed in one frame fire in path order, each checked
// for being enabled just before it fires (so a gate enabled by the one before it fires too).
// On a closed path the projection may pass the start point forward.
//
// Setting the target (or enabling the projector) projects at once and forgets the previous
// projection, so a jump to a new target fires nothing.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/spline/PathSpline.h"

namespace hw {

template <class T>
class TypeBuilder;
class GameObject;

class PathProjector final : public Behaviour {
public:
    Ref<PathSpline> spline;  // unset: the PathSpline on this object or above it

    void SetTarget(GameObject* target);
    GameObject* target() const { return target_.Get(); }

    // The latest projection (invalid until there is a target and a path with points). Updated
    // in OnLateFrame and by SetTarget and Project.
    const PathProjection& projection() const { return projection_; }
    Vec3 projectedPosition() const { return projection_.position; }
    // The target's distance to its projection, or 0 without one.
    float distanceToPath() const { return projection_.valid ? projection_.distance : 0.0f; }

    // Projects the target now and fires the gates passed since the previous projection.
    void Project();

    void OnEnable() override;
    void OnLateFrame() override;

    static void Describe(TypeBuilder<PathProjector>& t);

private:
    PathSpline* Path() const;
    void FireGates(const PathSpline& path, float from, float to);

    Ref<GameObject> target_;
    PathProjection projection_;
    bool hasPrevious_ = false;
};

}  // namespace hw
