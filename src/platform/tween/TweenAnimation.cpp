/*
 * Plays a sequence of tween steps on one object's transform, layout position and graphic alphas.
 * Resolve turns the steps into tracks with start times and end values taken from the scene as it
 * stands; OnFrame then passes frame time to Advance, which finds the place within the loop and
 * lets ApplyAt write the values. The control methods share time_, playing_ and complete_, and
 * those that need tracks resolve on demand. Resolving happens once, so later loops and restarts
 * reuse the captured values.
 */
#include "platform/tween/TweenAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiLayout.h"

namespace hw {
namespace {

// Punch steps swing about the current value and return to it, so `from`, `relative` and `ease`
// have no effect on them.
bool IsPunch(TweenKind k) { return k == TweenKind::PunchMove || k == TweenKind::PunchScale; }

}  // namespace

// ---- scene values

CheckResult FieldCodec<TweenValue>::Check(const JsonValue& v, const LoadContext&) {
    if (v.IsNumber()) return CheckFloatNumber(v);
    if (!v.IsList() || (v.Size() != 2 && v.Size() != 3))
        return Problem("expected a number, [x, y] or [x, y, z], found " + JsonKindName(v));
    for (std::size_t i = 0; i < v.Size(); ++i)
        if (auto p = CheckFloatNumber(v[i])) {
            // Gives the index of the bad component, such as "/1" for the second.
            p->where = "/" + std::to_string(i);
            return p;
        }
    return {};
}

// Relies on Check having accepted `v`: whatever is neither a number nor a pair is read as three
// numbers.
void FieldCodec<TweenValue>::Apply(TweenValue& out, const JsonValue& v, LoadContext&) {
    if (v.IsNumber()) {
        out = TweenValue(v.AsFloat());
    } else if (v.Size() == 2) {
        out = TweenValue(Vec2(v[0].AsFloat(), v[1].AsFloat()));
    } else {
        out = TweenValue(Vec3(v[0].AsFloat(), v[1].AsFloat(), v[2].AsFloat()));
    }
}

template <>
std::span<const EnumName<TweenKind>> EnumNames<TweenKind>() {
    static const EnumName<TweenKind> names[] = {
        {"Move", TweenKind::Move},           {"Scale", TweenKind::Scale},
        {"Rotate", TweenKind::Rotate},       {"PunchMove", TweenKind::PunchMove},
        {"PunchScale", TweenKind::PunchScale}, {"Fade", TweenKind::Fade},
    };
    return names;
}

void TweenStep::Describe(TypeBuilder<TweenStep>& t) {
    t.Field("kind", &TweenStep::kind);
    t.Field("from", &TweenStep::from);
    t.Field("to", &TweenStep::to);
    t.Field("useFrom", &TweenStep::useFrom);
    t.Field("relative", &TweenStep::relative);
    t.Field("duration", &TweenStep::duration);
    t.Field("delay", &TweenStep::delay);
    t.Field("ease", &TweenStep::ease);
    t.Field("join", &TweenStep::join);
    t.Field("vibrato", &TweenStep::vibrato);
    t.Field("withChildren", &TweenStep::withChildren);
}

// ---- building the tracks

std::vector<TweenStep> TweenAnimation::EffectiveSteps() const {
    // A non-empty list replaces the component's own step fields entirely. Otherwise they form a
    // single step, and `delay` is not copied into it because Advance already waits for it before
    // the first loop.
    if (!steps.empty()) return steps;
    TweenStep s;
    s.kind = kind;
    s.from = from;
    s.to = to;
    s.useFrom = useFrom;
    s.relative = relative;
    s.duration = duration;
    s.ease = ease;
    s.vibrato = vibrato;
    s.withChildren = withChildren;
    return {s};
}

// Captures the object's present values, so it has to run before a track is first applied;
// otherwise a half-played state would become the start.
void TweenAnimation::Resolve() {
    resolved_ = true;
    tracks_.clear();
    GameObject& o = gameObject();
    Transform& tr = o.transform();
    layout_ = o.GetComponent<UiLayout>();

    // Where each property stands as the steps run one after another: each step starts where
    // the ones before it left its property.
    Vec3 position = tr.localPosition();
    Vec3 anchored = layout_ ? Vec3(layout_->anchoredPosition, 0.0f) : Vec3(0.0f);
    Vec3 scale = tr.localScale();
    Vec3 rotation = EulerDegreesFromQuat(tr.localRotation());
    std::vector<Fade> alphas;  // graphic -> current alpha (in `to`)
    // Finds the running alpha of a graphic, adding it with its present colour on first sight. The
    // reference points into the vector, so it must be used before the next call, which may
    // reallocate.
    auto alphaOf = [&](UiGraphic& g) -> float& {
        for (Fade& f : alphas)
            if (f.graphic.Get() == &g) return f.to;
        alphas.push_back({&g, g.colour.a, g.colour.a});
        return alphas.back().to;
    };

    double loopEnd = 0, previousStart = 0;
    for (const TweenStep& step : EffectiveSteps()) {
        Track t;
        t.kind = step.kind;
        // A negative or non-finite duration counts as 0, which keeps NaN out of the timeline sums.
        t.duration = std::isfinite(step.duration) ? std::max(0.0f, step.duration) : 0.0f;
        t.ease = step.ease;
        t.vibrato = std::max(1, step.vibrato);
        const double stepDelay = std::isfinite(step.delay) ? std::max(0.0f, step.delay) : 0.0f;
        // A joined step counts from the start of the step before it, others from the latest end so
        // far. With steps of 1 s, then a joined 1 s with delay 0.5, then 0.5 s, the starts are 0,
        // 0.5 and 1.5, and the loop lasts 2 s.
        t.start = (step.join ? previousStart : loopEnd) + stepDelay;
        previousStart = t.start;
        loopEnd = std::max(loopEnd, t.start + t.duration);

        if (step.kind == TweenKind::Fade) {
            t.prop = Prop::Alpha;
            std::vector<UiGraphic*> graphics =
                step.withChildren ? o.GetComponentsInChildren<UiGraphic>(true) : o.GetComponents<UiGraphic>();
            for (UiGraphic* g : graphics) {
                float& now = alphaOf(*g);
                Fade f;
                f.graphic = g;
                f.from = step.useFrom ? (step.relative ? now + step.from.value.x : step.from.value.x) : now;
                f.to = step.relative ? now + step.to.value.x : step.to.value.x;
                // The end is carried on unclamped to the next fade of this graphic: two relative
                // fades of -0.3 from alpha 1 end at 0.7 and 0.4.
                now = f.to;
                t.fades.push_back(f);
            }
            tracks_.push_back(std::move(t));
            continue;
        }

        // Points at the running value of the property this step drives, so the code below can both
        // read it and move it on.
        Vec3* current = &position;
        if (step.kind == TweenKind::Move || step.kind == TweenKind::PunchMove) {
            t.prop = layout_ ? Prop::Anchored : Prop::Position;
            current = layout_ ? &anchored : &position;
        } else if (step.kind == TweenKind::Scale || step.kind == TweenKind::PunchScale) {
            t.prop = Prop::Scale;
            current = &scale;
        } else {
            t.prop = Prop::Rotation;
            current = &rotation;
        }
        if (IsPunch(step.kind)) {
            // `current` is not advanced here, so the next step on this property starts from the
            // resting value.
            t.a = *current;  // it swings about where it is and comes back there
            t.b = step.to.count == 2 ? Vec3(step.to.value.x, step.to.value.y, 0.0f) : step.to.value;
        } else {
            // Both ends of a relative step are offsets from this value, not from each other: with
            // base 10, from 2 and to 5, it runs from 12 to 15.
            const Vec3 base = *current;
            auto offsetOrValue = [&](const TweenValue& v) {
                return step.relative ? base + (v.count == 2 ? Vec3(v.value.x, v.value.y, 0.0f) : v.value) : v.Over(base);
            };
            t.a = step.useFrom ? offsetOrValue(step.from) : base;
            t.b = offsetOrValue(step.to);
            *current = t.b;
        }
        tracks_.push_back(std::move(t));
    }
    // The latest end of any track, not the sum of the durations. The component's `delay` is not
    // included.
    length_ = loopEnd;
}

// ---- applying

void TweenAnimation::ApplyTrack(const Track& t, float progress) {
    Vec3 v;
    if (IsPunch(t.kind)) {
        // `vibrato` is the number of half swings, and the last factor shrinks them to nothing at
        // progress 1. With vibrato 2 the factor is 0.75 at progress 0.25 and -0.25 at 0.75.
        const float swing = std::sin(std::numbers::pi_v<float> * static_cast<float>(t.vibrato) * progress) * (1.0f - progress);
        v = t.a + t.b * swing;
    } else {
        v = glm::mix(t.a, t.b, EaseValue(t.ease, progress));
    }
    Transform& tr = transform();
    switch (t.prop) {
        case Prop::Position: tr.SetLocalPosition(v); break;
        case Prop::Anchored:
            // The handle is asked on each write, and a null answer skips it.
            if (UiLayout* l = layout_.Get()) l->anchoredPosition = Vec2(v.x, v.y);
            break;
        case Prop::Scale: tr.SetLocalScale(v); break;
        // Angles are blended in degrees and converted only here, so a step from 0 to 360 makes a
        // full turn.
        case Prop::Rotation: tr.SetLocalRotation(QuatFromEulerDegrees(v)); break;
        case Prop::Alpha: {
            const float e = EaseValue(t.ease, progress);
            // Clamped on writing, since overshooting curves and summed relative fades can leave
            // 0..1.
            for (const Fade& f : t.fades)
                if (UiGraphic* g = f.graphic.Get()) g->colour.a = std::clamp(f.from + (f.to - f.from) * e, 0.0f, 1.0f);
            break;
        }
    }
}

// Includes tracks that begin later, so a delayed step with its own start value can show it from
// the outset.
void TweenAnimation::ApplyStart() {
    // Backwards, so that the first step's start value wins where steps share a property.
    for (auto it = tracks_.rbegin(); it != tracks_.rend(); ++it) ApplyTrack(*it, 0.0f);
}

void TweenAnimation::ApplyAt(double s) {
    if (s <= 0) {
        ApplyStart();
        return;
    }
    // Steps that have begun, in order: a later step on the same property overrides.
    for (const Track& t : tracks_) {
        if (t.start > s) continue;
        // A step without length jumps to its end and avoids dividing by zero. One that starts at 1
        // s and lasts 2 s is at 0.5 when s is 2.
        const float progress = t.duration > 0 ? static_cast<float>(std::min(1.0, (s - t.start) / t.duration)) : 1.0f;
        ApplyTrack(t, progress);
    }
}

// ---- playing

float TweenAnimation::LoopDuration() const {
    // Before Resolve, the same timeline is summed from the steps without capturing scene values.
    // The result covers one pass, without `delay` or repeats.
    if (resolved_) return static_cast<float>(length_);
    double end = 0, previousStart = 0;
    for (const TweenStep& s : EffectiveSteps()) {
        const double start = (s.join ? previousStart : end) + std::max(0.0f, s.delay);
        previousStart = start;
        end = std::max(end, start + std::max(0.0f, s.duration));
    }
    return static_cast<float>(end);
}

void TweenAnimation::Advance(double seconds) {
    if (!playing_) return;
    if (!resolved_) Resolve();
    // time_ includes the initial delay and never runs backwards: negative or non-finite input adds
    // nothing.
    time_ += std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    const double local = time_ - std::max(0.0, static_cast<double>(delay));
    if (local < 0) return;
    // 0 loops plays once, like 1. A negative count skips the finishing branch below and repeats
    // until stopped.
    const double loopCount = loops == 0 ? 1.0 : static_cast<double>(loops);
    if (length_ <= 0) {
        // Any positive time would do, as the tracks all start at 0 with no duration; 0 itself
        // would apply the start values.
        ApplyAt(1);  // nothing to animate over: straight to the end
        Finish();
        return;
    }
    // Frame deltas are floats: fifty steps of 0.02 s fall short of 1 s by a few parts in 10^8,
    // and such a tween should end on its fiftieth frame, not its fifty-first.
    constexpr double kSlack = 1e-6;
    const double cycle = std::floor(local / length_ + kSlack);
    if (loops >= 0) {
        if (cycle >= loopCount) {
            // With yoyo, an even number of loops ends on a backward pass, so the last values shown
            // are the start values.
            const bool lastBackwards = yoyo && std::fmod(loopCount - 1.0, 2.0) == 1.0;
            ApplyAt(lastBackwards ? 0.0 : length_);
            Finish();
            return;
        }
    }
    // The slack can round the cycle up slightly early: with length 1 and local 0.9999995 the cycle
    // is 1 and the difference just below 0.
    double s = std::max(0.0, local - cycle * length_);
    // Odd cycles run backwards: with length 2, local 2.5 falls in cycle 1 at 0.5 and is shown at
    // 1.5.
    if (yoyo && std::fmod(cycle, 2.0) == 1.0) s = length_ - s;
    ApplyAt(s);
}

void TweenAnimation::Finish() {
    // The flags change before the listeners run, so one that calls Play or Restart starts a new
    // run whose state is not overwritten afterwards.
    playing_ = false;
    complete_ = true;
    onComplete.Invoke();
}

void TweenAnimation::Play() {
    touched_ = true;
    if (!resolved_) Resolve();
    // Only a finished tween goes back to its start; a paused one continues from time_.
    if (complete_) {
        time_ = 0;
        complete_ = false;
        ApplyStart();
    }
    playing_ = true;
}

void TweenAnimation::Pause() {
    touched_ = true;
    playing_ = false;
}

void TweenAnimation::Rewind() {
    touched_ = true;
    if (!resolved_) Resolve();
    time_ = 0;
    playing_ = false;
    complete_ = false;
    ApplyStart();
}

void TweenAnimation::Restart() {
    Rewind();
    playing_ = true;
}

void TweenAnimation::Complete() {
    touched_ = true;
    // Returning here keeps onComplete from firing a second time for the same run.
    if (complete_) return;
    if (!resolved_) Resolve();
    const bool lastBackwards = loops > 0 && yoyo && (loops - 1) % 2 == 1;
    // ApplyAt treats 0 as the start, so a tween without length needs a tiny positive time to reach
    // its end. An endless tween is left at its forward end.
    ApplyAt(lastBackwards ? 0.0 : std::max(length_, 1e-9));
    Finish();
}

void TweenAnimation::OnEnable() {
    // Restart sets touched_, so an OnStart that follows does not call Play as well.
    if (restartOnEnable) Restart();
}

void TweenAnimation::OnStart() {
    // touched_ is set by each control method, so a tween that was already paused or rewound is not
    // started here.
    if (playOnStart && !touched_) Play();
}

void TweenAnimation::OnFrame() {
    // Unscaled time keeps a tween running at normal speed when the game's time scale is changed.
    if (playing_) Advance(useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void TweenAnimation::Describe(TypeBuilder<TweenAnimation>& t) {
    t.Field("kind", &TweenAnimation::kind);
    t.Field("from", &TweenAnimation::from);
    t.Field("to", &TweenAnimation::to);
    t.Field("useFrom", &TweenAnimation::useFrom);
    t.Field("relative", &TweenAnimation::relative);
    t.Field("duration", &TweenAnimation::duration);
    t.Field("ease", &TweenAnimation::ease);
    t.Field("vibrato", &TweenAnimation::vibrato);
    t.Field("withChildren", &TweenAnimation::withChildren);
    t.Field("steps", &TweenAnimation::steps);
    t.Field("delay", &TweenAnimation::delay);
    t.Field("loops", &TweenAnimation::loops);
    t.Field("yoyo", &TweenAnimation::yoyo);
    t.Field("playOnStart", &TweenAnimation::playOnStart);
    t.Field("restartOnEnable", &TweenAnimation::restartOnEnable);
    t.Field("useRealTime", &TweenAnimation::useRealTime);
    t.Field("onComplete", &TweenAnimation::onComplete);
    t.Method("Play", &TweenAnimation::Play);
    t.Method("Pause", &TweenAnimation::Pause);
    t.Method("Rewind", &TweenAnimation::Rewind);
    t.Method("Restart", &TweenAnimation::Restart);
    t.Method("Complete", &TweenAnimation::Complete);
}

}  // namespace hw
