/*
 * Turns control points into a Catmull-Rom curve with a table of lengths, and answers queries by
 * fraction of length or by nearest point. The public curve queries call Refresh first, which
 * compares the present points and settings with those last built from and rebuilds the derived
 * tables when they differ. Curve, Tangent, FractionAt and PieceAtFraction index those tables
 * without checks, so they need a Refresh before them and at least one piece. The tables are
 * mutable, so a const query may still write to the object.
 */
#include "platform/spline/PathSpline.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/spline.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/spline/PathGate.h"

namespace hw {
namespace {

// On each axis at most one of lo - p and p - hi is positive, and inside the box neither is, so the
// result is 0 there. For x = 12 and a box from 0 to 10 the gap is max(-12, 2, 0) = 2. Nothing in
// the box can be nearer than this, which is what lets Project skip pieces.
float Dist2ToBox(Vec3 p, Vec3 lo, Vec3 hi) {
    const Vec3 d = glm::max(glm::max(lo - p, p - hi), Vec3(0.0f));
    return glm::dot(d, d);
}

// Closest point parameter on the chord a-b (0..1) and its squared distance.
float ClosestOnChord(Vec3 p, Vec3 a, Vec3 b, float& u) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Two samples at the same place would divide by zero, so u is 0 and the distance is measured
    // to a. With a at 0, b at 10 and p at 13, 130 / 100 is clamped to 1 and the distance is taken
    // to b.
    u = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec3 d = a + ab * u - p;
    return glm::dot(d, d);
}

}  // namespace

void PathTriggerGroup::Describe(TypeBuilder<PathTriggerGroup>& t) {
    t.Field("name", &PathTriggerGroup::name);
    t.Field("gates", &PathTriggerGroup::gates);
}

// ---- building

void PathSpline::GatherControls(std::vector<Vec3>& out) const {
    out.clear();
    if (pointObjects.empty()) {
        out.assign(points.begin(), points.end());
        return;
    }
    // Objects that are gone close up the list: of three objects with the second gone, the third
    // becomes control point 1. If all are gone the path has no points; it does not fall back to
    // `points`.
    for (const Ref<GameObject>& ref : pointObjects)
        if (const GameObject* o = ref.Get()) out.push_back(o->transform().position());
}

void PathSpline::Refresh() const {
    // The clamped value is what gets stored and compared, so changing the setting from 256 to 300
    // rebuilds nothing.
    const int S = std::clamp(samplesPerSegment, 1, 256);
    const bool sameShape = built_ && S == samplesPer_ && closed == builtClosed_;
    if (pointObjects.empty()) {
        // The common case, compared in place. Bitwise: a -0 or a NaN only costs a rebuild.
        if (sameShape && points.size() == controls_.size() &&
            (points.empty() || std::memcmp(points.data(), controls_.data(), points.size() * sizeof(Vec3)) == 0))
            return;
        controls_ = points;
    } else {
        GatherControls(scratch_);
        if (sameShape && scratch_ == controls_) return;
        // The old control points become the next scratch buffer, so following moving objects
        // reuses two buffers instead of allocating.
        controls_.swap(scratch_);
    }
    samplesPer_ = S;
    builtClosed_ = closed;
    built_ = true;
    // Cleared before the early return below: with fewer than two points the tables stay empty, and
    // the queries test for that.
    pieces_.clear();
    groups_.clear();
    samples_.clear();
    cumulative_.clear();

    const int n = static_cast<int>(controls_.size());
    if (n < 2) return;
    // Closing adds a piece from the last point back to the first: 4 points give 4 pieces closed
    // and 3 open.
    const int count = closed ? n : n - 1;
    // Open ends continue the first and last chords, so the curve leaves its end points in
    // their direction instead of bending towards a copied point.
    auto control = [&](int k) -> Vec3 {
        // C++ keeps the sign of a remainder, hence the added n: with 4 points, k = -1 gives (-1 +
        // 4) % 4 = 3, the last point.
        if (closed) return controls_[static_cast<std::size_t>(((k % n) + n) % n)];
        if (k < 0) return 2.0f * controls_[0] - controls_[1];
        if (k >= n) return 2.0f * controls_[static_cast<std::size_t>(n - 1)] - controls_[static_cast<std::size_t>(n - 2)];
        return controls_[static_cast<std::size_t>(k)];
    };
    pieces_.resize(static_cast<std::size_t>(count));
    samples_.reserve(static_cast<std::size_t>(count * S + 1));
    for (int i = 0; i < count; ++i) {
        Piece& piece = pieces_[static_cast<std::size_t>(i)];
        // Piece i takes control points i-1 to i+2 and runs from p[1] to p[2]. They must be set
        // before Curve samples the piece below.
        for (int j = 0; j < 4; ++j) piece.p[j] = control(i - 1 + j);
        const int first = i == 0 ? 0 : 1;  // pieces share their end samples
        for (int j = first; j <= S; ++j) samples_.push_back(Curve(i, static_cast<float>(j) / static_cast<float>(S)));
        // Piece i owns samples i*S to i*S + S, the last being the first of piece i+1: with S = 16,
        // piece 2 has 32 to 48. The box holds the samples, and so the chords between them, which
        // are what Project's coarse search measures; the curve itself may bulge a little outside.
        piece.boundsMin = piece.boundsMax = samples_[static_cast<std::size_t>(i * S)];
        for (int j = 1; j <= S; ++j) {
            const Vec3 s = samples_[static_cast<std::size_t>(i * S + j)];
            piece.boundsMin = glm::min(piece.boundsMin, s);
            piece.boundsMax = glm::max(piece.boundsMax, s);
        }
    }
    // Rounded up so that a partly filled last group gets a box: 17 pieces make (17 + 7) / 8 = 3
    // groups.
    groups_.assign(static_cast<std::size_t>((count + kGroup - 1) / kGroup), Bounds{});
    for (int i = 0; i < count; ++i) {
        const Piece& p = pieces_[static_cast<std::size_t>(i)];
        Bounds& g = groups_[static_cast<std::size_t>(i / kGroup)];
        // The first piece of a group replaces the zero box instead of joining it; otherwise the
        // world origin would lie in each group's box and spoil the skipping.
        g.boundsMin = i % kGroup == 0 ? p.boundsMin : glm::min(g.boundsMin, p.boundsMin);
        g.boundsMax = i % kGroup == 0 ? p.boundsMax : glm::max(g.boundsMax, p.boundsMax);
    }
    cumulative_.resize(samples_.size());
    // Sums of chord lengths, starting at 0 and never decreasing for finite points, which the
    // binary search in PieceAtFraction relies on.
    cumulative_[0] = 0.0f;
    for (std::size_t k = 1; k < samples_.size(); ++k)
        cumulative_[k] = cumulative_[k - 1] + glm::distance(samples_[k - 1], samples_[k]);
}

// ---- curve

Vec3 PathSpline::Curve(int piece, float t) const {
    const Piece& p = pieces_[static_cast<std::size_t>(piece)];
    return glm::catmullRom(p.p[0], p.p[1], p.p[2], p.p[3], t);
}

Vec3 PathSpline::Tangent(int piece, float t) const {
    // The derivative of the uniform Catmull-Rom polynomial glm::catmullRom evaluates.
    const Piece& pc = pieces_[static_cast<std::size_t>(piece)];
    const Vec3 &p0 = pc.p[0], &p1 = pc.p[1], &p2 = pc.p[2], &p3 = pc.p[3];
    const Vec3 d = 0.5f * ((p2 - p0) + 2.0f * t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                           3.0f * t * t * (-p0 + 3.0f * p1 - 3.0f * p2 + p3));
    const float len = glm::length(d);
    // The derivative can vanish, for example where control points coincide. The chord of the piece
    // stands in, and +Z if that has no length either, so callers get a unit vector and no division
    // by zero.
    if (len > 1e-6f) return d / len;
    const Vec3 chord = p2 - p1;
    const float clen = glm::length(chord);
    return clen > 1e-6f ? chord / clen : Vec3(0, 0, 1);
}

float PathSpline::FractionAt(int piece, float t) const {
    const float total = cumulative_.back();
    if (total <= 0.0f) return 0.0f;
    // The place counted in sample intervals: piece 2 at t = 0.25 with 16 samples is 2.25 * 16 =
    // 36, exactly at sample 36.
    const float g = (static_cast<float>(piece) + std::clamp(t, 0.0f, 1.0f)) * static_cast<float>(samplesPer_);
    const int last = static_cast<int>(cumulative_.size()) - 2;
    // The end of the last piece has no interval after it. With 3 pieces of 16 samples g is 48 but
    // the last interval is 47, so k becomes 47 and w becomes 1.
    const int k = std::clamp(static_cast<int>(std::floor(g)), 0, last);
    const float w = std::clamp(g - static_cast<float>(k), 0.0f, 1.0f);
    const auto ku = static_cast<std::size_t>(k);
    const float arc = cumulative_[ku] + w * (cumulative_[ku + 1] - cumulative_[ku]);
    return std::clamp(arc / total, 0.0f, 1.0f);
}

void PathSpline::PieceAtFraction(float fraction, int& piece, float& t) const {
    const float total = cumulative_.back();
    // std::clamp lets a NaN through, so it is turned into the start of the path first.
    const float f = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    const float arc = f * total;
    // The sample interval holding `arc`, then linear within it (the inverse of FractionAt).
    const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), arc);
    const int last = static_cast<int>(cumulative_.size()) - 2;
    // upper_bound gives the first entry beyond arc, so the interval starts one before it. For
    // lengths 0, 2, 5, 9 an arc of 5 gives interval 2 with w = 0; an arc of 9 finds the end and is
    // clamped to interval 2 with w = 1.
    const int k = std::clamp(static_cast<int>(it - cumulative_.begin()) - 1, 0, last);
    const auto ku = static_cast<std::size_t>(k);
    const float span = cumulative_[ku + 1] - cumulative_[ku];
    const float w = span > 0.0f ? std::clamp((arc - cumulative_[ku]) / span, 0.0f, 1.0f) : 0.0f;
    // Interval 35 with 16 samples lies in piece 2, at t = (3 + w) / 16.
    piece = std::min(k / samplesPer_, static_cast<int>(pieces_.size()) - 1);
    t = (static_cast<float>(k - piece * samplesPer_) + w) / static_cast<float>(samplesPer_);
}

// ---- queries

std::size_t PathSpline::ControlPointsGiven(const JsonValue& fields) {
    const JsonValue objects = fields["pointObjects"];
    // The same choice as in GatherControls: a list with entries wins over `points` even when all
    // its entries are null, and the count is then 0.
    if (objects.Size() == 0) return fields["points"].Size();
    std::size_t named = 0;
    for (std::size_t i = 0; i < objects.Size(); ++i) named += objects[i].IsNull() ? 0 : 1;
    return named;
}

int PathSpline::ControlPointCount() const {
    Refresh();
    return static_cast<int>(controls_.size());
}

Vec3 PathSpline::GetControlPointWorldPosition(int index) const {
    Refresh();
    const int n = static_cast<int>(controls_.size());
    // Handled apart from the range check below, since clamping to 0..n-1 needs n to be at least 1.
    if (n == 0) {
        Log::Error("PathSpline on " + gameObject().Path() + ": control point " + std::to_string(index) +
                   " asked for, but the path has none");
        return transform().position();
    }
    if (index < 0 || index >= n) {
        Log::Error("PathSpline on " + gameObject().Path() + ": control point " + std::to_string(index) +
                   " is out of range 0.." + std::to_string(n - 1));
        index = std::clamp(index, 0, n - 1);
    }
    return controls_[static_cast<std::size_t>(index)];
}

const PathTriggerGroup& PathSpline::TriggerGroup(int index) const {
    if (index >= 0 && index < static_cast<int>(triggerGroups.size())) return triggerGroups[static_cast<std::size_t>(index)];
    Log::Error("PathSpline on " + gameObject().Path() + ": trigger group " + std::to_string(index) + " does not exist (it has " +
               std::to_string(triggerGroups.size()) + ")");
    // Static because a reference is returned, which has to outlive the call.
    static const PathTriggerGroup kEmpty;
    return kEmpty;
}

float PathSpline::Length() const {
    Refresh();
    return cumulative_.empty() ? 0.0f : cumulative_.back();
}

Vec3 PathSpline::EvaluatePosition(float fraction) const {
    Refresh();
    return PositionBuilt(fraction);
}

Vec3 PathSpline::PositionBuilt(float fraction) const {
    // Without pieces there is at most one control point: that point answers for each fraction, or
    // the object's own position when there is none.
    if (pieces_.empty()) return controls_.empty() ? transform().position() : controls_[0];
    int piece = 0;
    float t = 0.0f;
    PieceAtFraction(fraction, piece, t);
    return Curve(piece, t);
}

void PathSpline::EvaluatePositions(const std::vector<float>& fractions, std::vector<Vec3>& out) const {
    Refresh();
    out.clear();
    out.reserve(fractions.size());
    for (const float f : fractions) out.push_back(PositionBuilt(f));
}

const std::vector<Vec3>& PathSpline::ControlPoints() const {
    // The caller gets a reference to the path's own table, whose contents change when a later
    // query rebuilds it.
    Refresh();
    return controls_;
}

float PathSpline::ControlPointFraction(int index) const {
    Refresh();
    const int count = static_cast<int>(pieces_.size());
    if (count == 0) return 0.0f;
    // Piece i starts at control point i; an open path's last point ends the last piece.
    if (index >= count) return FractionAt(count - 1, 1.0f);
    // With 4 points, index 3 starts piece 3 on a closed path, while on an open one it took the
    // branch above and gave the end. Negative indices count as 0.
    return FractionAt(std::max(index, 0), 0.0f);
}

Vec3 PathSpline::EvaluateDirection(float fraction) const {
    Refresh();
    if (pieces_.empty()) return Vec3(0, 0, 1);
    int piece = 0;
    float t = 0.0f;
    PieceAtFraction(fraction, piece, t);
    return Tangent(piece, t);
}

PathProjection PathSpline::Project(Vec3 point, int hintSegment) const {
    Refresh();
    PathProjection out;
    // A point that is nowhere (an object flung beyond the float range) has no nearest point.
    if (controls_.empty() || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return out;
    out.valid = true;
    // A single control point is the nearest point by itself; fraction and direction keep their
    // defaults of 0 and +Z.
    if (pieces_.empty()) {
        out.position = controls_[0];
        out.distance = glm::distance(point, out.position);
        out.segment = 0;
        return out;
    }

    // Coarse: the nearest chord of the sampled curve. A piece whose samples' bounds lie farther
    // than the best chord so far cannot hold a nearer chord and is skipped.
    const int S = samplesPer_;
    const int count = static_cast<int>(pieces_.size());
    float best = std::numeric_limits<float>::infinity();
    int bestPiece = 0;
    float bestT = 0.0f;
    // Distances stay squared throughout the search, to match Dist2ToBox. The strict comparison
    // keeps the first of equal chords. Chord 3 at u = 0.5 with S = 16 gives bestT = 3.5 / 16 =
    // 0.21875.
    auto scan = [&](int i) {
        const std::size_t base = static_cast<std::size_t>(i * S);
        for (int j = 0; j < S; ++j) {
            float u = 0.0f;
            const float d2 = ClosestOnChord(point, samples_[base + static_cast<std::size_t>(j)],
                                            samples_[base + static_cast<std::size_t>(j) + 1], u);
            if (d2 < best) {
                best = d2;
                bestPiece = i;
                bestT = (static_cast<float>(j) + u) / static_cast<float>(S);
            }
        }
    };
    if (hintSegment < 0 || hintSegment >= count) {
        // No hint: start with the piece whose bounds are nearest, so that the bound below
        // skips nearly every other piece.
        float nearest = std::numeric_limits<float>::infinity();
        for (int i = 0; i < count; ++i) {
            const Piece& p = pieces_[static_cast<std::size_t>(i)];
            const float d2 = Dist2ToBox(point, p.boundsMin, p.boundsMax);
            if (d2 < nearest) {
                nearest = d2;
                hintSegment = i;
            }
        }
        // Control points beyond the float range leave every distance NaN: start somewhere.
        if (hintSegment < 0) hintSegment = 0;
    }
    // Scanned first so that best is already small when the boxes are tested. An outdated hint
    // costs time but not correctness, because the other pieces are still tested against best.
    scan(hintSegment);
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (Dist2ToBox(point, groups_[g].boundsMin, groups_[g].boundsMax) >= best) continue;
        const int end = std::min(count, static_cast<int>(g + 1) * kGroup);
        for (int i = static_cast<int>(g) * kGroup; i < end; ++i) {
            if (i == hintSegment) continue;
            const Piece& p = pieces_[static_cast<std::size_t>(i)];
            if (Dist2ToBox(point, p.boundsMin, p.boundsMax) >= best) continue;
            scan(i);
        }
    }

    // Refine on the curve itself around the best chord: golden-section search over the
    // neighbouring sample intervals, where the distance has a single minimum.
    auto dist2 = [&](float t) {
        const Vec3 d = Curve(bestPiece, t) - point;
        return glm::dot(d, d);
    };
    const float step = 1.0f / static_cast<float>(S);
    // One sample interval to each side, kept within the piece: bestT = 0.5 with S = 16 searches
    // 0.4375 to 0.5625.
    float lo = std::max(0.0f, bestT - step), hi = std::min(1.0f, bestT + step);
    constexpr float kInvPhi = 0.6180339887f;
    // With this ratio one probe of each pass falls where the next pass needs one, so a pass
    // evaluates the curve once. Of 0..1 the probes are 0.382 and 0.618; after keeping 0..0.618 the
    // new upper probe is 0.618 * 0.618 = 0.382, the old lower one.
    float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
    float f1 = dist2(x1), f2 = dist2(x2);
    for (int iter = 0; iter < 18; ++iter) {  // the bracket shrinks to 1/5000th
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = dist2(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = dist2(x2);
        }
    }
    float t = 0.5f * (lo + hi);
    // The middle of the bracket does not quite reach its ends, so a nearest point at the very end
    // of a piece would be missed by a little. The coarse place is kept when it is nearer.
    if (dist2(bestT) < dist2(t)) t = bestT;

    out.segment = bestPiece;
    out.position = Curve(bestPiece, t);
    out.distance = glm::distance(point, out.position);
    out.fraction = FractionAt(bestPiece, t);
    out.direction = Tangent(bestPiece, t);
    return out;
}

void PathSpline::Describe(TypeBuilder<PathSpline>& t) {
    t.Field("points", &PathSpline::points);
    t.Field("pointObjects", &PathSpline::pointObjects);
    // A curve needs two control points; fewer give a path of no length that every query
    // answers with its one point.
    t.Check([](const JsonValue& fields) -> CheckResult {
        const std::size_t points = ControlPointsGiven(fields);
        if (points >= 2) return std::nullopt;
        // The problem points at the list that was counted, so the error lands on the field to
        // correct.
        return Problem("a path needs at least 2 control points, found " + std::to_string(points),
                       fields["pointObjects"].Size() > 0 ? "/pointObjects" : "/points");
    });
    t.Field("closed", &PathSpline::closed);
    t.Field("samplesPerSegment", &PathSpline::samplesPerSegment);
    t.Field("triggerGroups", &PathSpline::triggerGroups);
}

}  // namespace hw
