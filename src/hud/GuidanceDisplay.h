#pragma once
// The guidance on the play screen, top centre, while a task runs: a bold arrow on a dark disc
// that points the way to the next gate (up is the truck's heading; it leads round the corners
// of the route, and straight back at a gate the truck went past), the gate to come and how far
// it is along the route ("Gate 3/8 · 240 m", "Finish · 18 m"), and a cue under it: the next
// street corner ("Turn right in 50 m", to where the truck should start turning at full lock;
// "Turn right now" as it comes there, earlier the faster it comes), or where the route is driven
// backwards ("Stop in 12 m, then back up", "Back up"). The arrow turns amber while
// backing up or turning back for a missed gate.
//
// While no task runs and no popup or panel of `covers` is up, the same place tells a player near
// a task's start volume how to take it ("Town Run: drive into the lit column and stop"). A
// level's brief says what to do first: the hint waits until it is gone.
//
// Sits on an always-active play-screen object; `panel` and `hint` are its children it shows
// and hides. The minimap and the route ribbon read the same reading through guidance().
#include <string>
#include <vector>

#include "hud/RouteGuide.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiCustomGraphic.h"

namespace hw {

class CheckPointsManager;
class PickableItems;
class Text;

// The arrow itself: a sprite turned `degrees` clockwise from straight up, on a dark disc.
class GuidanceArrow final : public UiCustomGraphic {
public:
    SpriteRef sprite;
    Color colour{0.36f, 0.90f, 0.45f, 1.0f};
    Color backing{0.05f, 0.08f, 0.12f, 0.88f};
    float degrees = 0.0f;  // as drawn: 0 straight ahead, 90 to the right, 180 behind

    void AppendDrawCommands(const UiRect& rect, float pixelScale, std::vector<UiCommand>& out) const override;
    static void Describe(TypeBuilder<GuidanceArrow>& t);
};

class GuidanceDisplay final : public Behaviour {
public:
    Ref<GameObject> panel;  // shown while a task's guidance runs
    Ref<GuidanceArrow> arrow;
    Ref<Text> distanceText;
    Ref<Text> cueText;
    Ref<GameObject> hint;   // shown near a task on offer while none runs
    Ref<Text> hintText;
    Ref<GameObject> popup;  // while it shows, the hint does not
    std::vector<Ref<GameObject>> covers;  // nor while any of these does (a level's brief and end)
    float hintMetres = 80.0f;
    // The turnaround cue shows from this far ahead.
    float cueMetres = 45.0f;
    Color aheadColour{0.36f, 0.90f, 0.45f, 1.0f};
    Color backColour{1.0f, 0.72f, 0.0f, 1.0f};

    const RouteNow& guidance();

    void OnLateFrame() override;
    static void Describe(TypeBuilder<GuidanceDisplay>& t);

private:
    void ShowGuidance(const RouteNow& now);
    void ShowHint();

    RouteGuide guide_;
    bool foundTasks_ = false;
    std::vector<Ref<CheckPointsManager>> checkpointTasks_;
    std::vector<Ref<PickableItems>> deliveryTasks_;
    const Behaviour* hinted_ = nullptr;
};

}  // namespace hw
