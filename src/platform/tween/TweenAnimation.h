#pragma once
// TweenAnimation: a scene-set animation of its own object: move, scale, rotate, punch or fade,
// one step or a sequence of steps, with delay, easing, loops and yoyo.
//
//   Rewind()   back to the start values, paused
//   Play()     runs on from where it is; a completed animation starts again from the start
//   Pause()    holds where it is
//   Restart()  Rewind() then Play()
//   Complete() jumps to the end values and fires onComplete
//
// Move acts on the UiLayout's anchoredPosition when the object has one (x, y), otherwise on
// the local position; Scale on the local scale; Rotate on the local rotation (Euler degrees);
// Fade on the colour alpha of the object's Images and Texts (and its descendants' with
// `withChildren`). Start values are taken from the object the first time the animation plays
// (or is rewound), so code may place the object after creating it; Rewind returns to them.
//
// Runs in OnFrame on game time, or on real time with `useRealTime` (so it moves while the game
// is paused). It only advances while its object is active and it is enabled. onComplete fires
// once per play-through, when the last loop ends; infinite loops never complete by themselves.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/SceneEvent.h"
#include "platform/tween/Easing.h"
#include "platform/ui/NamedEnum.h"

namespace hw {

class UiGraphic;
class UiLayout;

enum class TweenKind { Move, Scale, Rotate, PunchMove, PunchScale, Fade };

// A value in a scene file: a number (all three components; a fade's alpha), [x, y] (z keeps
// the object's own value) or [x, y, z].
struct TweenValue {
    Vec3 value{0.0f};
    int count = 3;  // components given
    TweenValue() = default;
    TweenValue(float x) : value(x), count(1) {}
    TweenValue(Vec3 v) : value(v), count(3) {}
    TweenValue(Vec2 v) : value(v, 0.0f), count(2) {}
    // This value with the components it lacks taken from `base`.
    Vec3 Over(Vec3 base) const { return count == 2 ? Vec3(value.x, value.y, base.z) : value; }
};

struct TweenStep {
    TweenKind kind = TweenKind::Move;
    TweenValue from;
    TweenValue to;
    // false: start where the object is when the step starts (where the previous step left it).
    bool useFrom = false;
    // from and to are offsets from where the object is. A punch's `to` is always its amount.
    bool relative = false;
    float duration = 1.0f;
    float delay = 0.0f;  // before the step
    Ease ease = Ease::OutQuad;
    bool join = false;   // start with the previous step instead of after it
    int vibrato = 4;     // punches: how many times it swings out and back
    bool withChildren = false;  // fades: also every descendant's Images and Texts

    static void Describe(TypeBuilder<TweenStep>& t);
};

class TweenAnimation final : public Behaviour {
public:
    // The animation as one step; used when `steps` is empty.
    TweenKind kind = TweenKind::Move;
    TweenValue from;
    TweenValue to;
    bool useFrom = false;
    bool relative = false;
    float duration = 1.0f;
    Ease ease = Ease::OutQuad;
    int vibrato = 4;
    bool withChildren = false;
    // Or a sequence.
    std::vector<TweenStep> steps;

    float delay = 0.0f;  // before the first loop
    int loops = 1;       // -1 loops forever; 0 counts as 1
    bool yoyo = false;   // every second loop plays backwards
    bool playOnStart = true;      // unless code controlled it before its first frame
    bool restartOnEnable = false; // play from the start each time the object is shown
    bool useRealTime = false;
    SceneEvent onComplete;

    void Play();
    void Pause();
    void Rewind();
    void Restart();
    void Complete();
    bool isPlaying() const { return playing_; }
    bool isComplete() const { return complete_; }
    // Seconds played since the start, the delay included.
    double elapsed() const { return time_; }
    // One loop's length, the steps' delays included, the animation's delay not.
    float LoopDuration() const;

    // Advances by `seconds` now (OnFrame does this with the frame's delta).
    void Advance(double seconds);

    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<TweenAnimation>& t);

private:
    enum class Prop { Position, Anchored, Scale, Rotation, Alpha };
    struct Fade {
        Ref<UiGraphic> graphic;
        float from = 1.0f, to = 1.0f;
    };
    struct Track {
        TweenKind kind = TweenKind::Move;
        Prop prop = Prop::Position;
        double start = 0;
        float duration = 0;
        Ease ease = Ease::Linear;
        int vibrato = 4;
        Vec3 a{0.0f}, b{0.0f};  // from and to; a punch's base and amount
        std::vector<Fade> fades;
    };
    std::vector<TweenStep> EffectiveSteps() const;
    void Resolve();
    void ApplyTrack(const Track& t, float progress);
    void ApplyStart();
    void ApplyAt(double s);
    void Finish();

    std::vector<Track> tracks_;
    double length_ = 0;  // one loop
    double time_ = 0;
    bool resolved_ = false;
    bool playing_ = false;
    bool complete_ = false;
    bool touched_ = false;  // code called a control before the first frame
    Ref<UiLayout> layout_;
};

template <>
std::span<const EnumName<TweenKind>> EnumNames<TweenKind>();
template <>
struct FieldCodec<TweenKind> : NamedEnumCodec<TweenKind> {};

template <>
struct FieldCodec<TweenValue> {
    static CheckResult Check(const JsonValue& v, const LoadContext&);
    static void Apply(TweenValue& out, const JsonValue& v, LoadContext&);
};

}  // namespace hw
