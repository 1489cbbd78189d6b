#pragma once
// PathSpline: a smooth path through control points (a uniform Catmull-Rom curve, through every
// point), measured by length, with trigger groups of gates along it.
//
// Control points are world positions: the objects of `pointObjects` when that list is set (the
// path follows them when they move; objects that are gone are left out), otherwise `points`. Places along the path are fractions of
// its length, 0 at the first point and 1 at the last (back at the first when closed).
//
// The curve and its length table are rebuilt on the first query after a control point moved;
// queries cost no allocation otherwise.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hw {

template <class T>
class TypeBuilder;
class GameObject;
class JsonValue;
class PathGate;

struct PathTriggerGroup {
    std::string name;
    std::vector<Ref<PathGate>> gates;  // in the order they are meant to be crossed

    static void Describe(TypeBuilder<PathTriggerGroup>& t);
};

// A point projected onto a path: the nearest point of the curve.
struct PathProjection {
    bool valid = false;  // false when the path has no control point or the point is not finite
    float fraction = 0.0f;
    Vec3 position{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit tangent, pointing forward along the path
    float distance = 0.0f;             // from the projected point to the curve
    int segment = -1;                  // the curve piece it lies on (a hint for the next search)
};

class PathSpline final : public Behaviour {
public:
    std::vector<Vec3> points;
    std::vector<Ref<GameObject>> pointObjects;
    bool closed = false;
    // Length table resolution: samples per piece between two control points.
    int samplesPerSegment = 16;
    std::vector<PathTriggerGroup> triggerGroups;

    int ControlPointCount() const;
    // The control points a path's scene fields give it (a "fields" object of a scene file): the
    // entries of "pointObjects" that name an object when that list is given, otherwise "points".
    static std::size_t ControlPointsGiven(const JsonValue& fields);
    // An index out of range is logged and the nearest end point is returned.
    Vec3 GetControlPointWorldPosition(int index) const;
    // An index out of range is logged and an empty group is returned.
    const PathTriggerGroup& TriggerGroup(int index) const;

    float Length() const;
    Vec3 EvaluatePosition(float fraction) const;
    Vec3 EvaluateDirection(float fraction) const;
    // For callers that walk a long path (a script driving it): one check of the control points
    // for many answers. Every control point, as GetControlPointWorldPosition gives them:
    const std::vector<Vec3>& ControlPoints() const;
    // Where the curve passes control point `index` (clamped), as a fraction of its length.
    float ControlPointFraction(int index) const;
    // EvaluatePosition of each fraction, into `out`.
    void EvaluatePositions(const std::vector<float>& fractions, std::vector<Vec3>& out) const;
    // The nearest point of the curve to `point`. `hintSegment` (from an earlier projection)
    // is searched first, which lets most other pieces be skipped by their bounds.
    PathProjection Project(Vec3 point, int hintSegment = -1) const;

    static void Describe(TypeBuilder<PathSpline>& t);

private:
    struct Piece {
        Vec3 p[4];  // Catmull-Rom control points around this piece
        Vec3 boundsMin, boundsMax;  // of its samples
    };
    // Bounds of kGroup consecutive pieces: a search skips whole stretches of road at once.
    static constexpr int kGroup = 8;
    struct Bounds {
        Vec3 boundsMin{0.0f}, boundsMax{0.0f};
    };
    void Refresh() const;
    void GatherControls(std::vector<Vec3>& out) const;
    Vec3 Curve(int piece, float t) const;
    Vec3 Tangent(int piece, float t) const;
    float FractionAt(int piece, float t) const;
    void PieceAtFraction(float fraction, int& piece, float& t) const;
    Vec3 PositionBuilt(float fraction) const;  // EvaluatePosition after Refresh

    // Derived from the control points; rebuilt by Refresh.
    mutable std::vector<Vec3> controls_;
    mutable std::vector<Vec3> scratch_;
    mutable std::vector<Piece> pieces_;
    mutable std::vector<Bounds> groups_;
    mutable std::vector<Vec3> samples_;     // pieces * S + 1 points along the curve
    mutable std::vector<float> cumulative_; // length up to each sample
    mutable int samplesPer_ = 0;
    mutable bool builtClosed_ = false;
    mutable bool built_ = false;
};

}  // namespace hw
