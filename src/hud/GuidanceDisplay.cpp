/*
 * Turns the route reading of the current frame into the arrow, distance line and cue, or, with no
 * task running, into a hint about the nearest task on offer. OnLateFrame picks one of the two each
 * frame, so panel and hint are not both switched on by it. The reading comes from guidance(),
 * which other screen pieces may call first. Text and active flags are touched only when they
 * change.
 */
#include "hud/GuidanceDisplay.h"

#include <cstdio>
#include <cstring>

#include "hud/HudQueries.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "tasks/CheckPointsManager.h"
#include "tasks/PickableItems.h"
#include "tasks/TaskPopup.h"

namespace hw {

namespace {

// Sets the text only when it differs, into the capacity the string already has.
void Write(Text* text, const char* value) {
    if (text && text->text != value) text->text.assign(value, std::strlen(value));
}

// Compares the object's own flag, not activeInHierarchy, so an inactive parent does not cause a
// SetActive call every frame.
void Show(GameObject* object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

using hud::FindAll;
using hud::OnOffer;

}  // namespace

void GuidanceArrow::Describe(TypeBuilder<GuidanceArrow>& t) {
    t.Field("sprite", &GuidanceArrow::sprite);
    t.Field("colour", &GuidanceArrow::colour);
    t.Field("backing", &GuidanceArrow::backing);
    t.Field("degrees", &GuidanceArrow::degrees);
}

void GuidanceArrow::AppendDrawCommands(const UiRect& rect, float, std::vector<UiCommand>& out) const {
    // Written as a negated test so that a NaN size is rejected too.
    if (!(rect.w > 0 && rect.h > 0)) return;
    out.emplace_back(std::in_place_type<UiImage>, UiImage{.rect = rect, .sprite = "circle", .colour = backing});
    // A tenth of the shorter side on each edge: a 100 by 80 rect gives 8, leaving 84 by 64 for the
    // sprite.
    const float inset = std::min(rect.w, rect.h) * 0.1f;
    out.emplace_back(std::in_place_type<UiImage>,
                     UiImage{.rect = {rect.x + inset, rect.y + inset, rect.w - 2 * inset, rect.h - 2 * inset},
                             .sprite = sprite.name, .colour = colour, .preserveAspect = true, .rotationDegrees = degrees});
}

// Lists only the scene's references and settings; the task lists, the route guide and hinted_ are
// run-time state.
void GuidanceDisplay::Describe(TypeBuilder<GuidanceDisplay>& t) {
    t.Field("panel", &GuidanceDisplay::panel);
    t.Field("arrow", &GuidanceDisplay::arrow);
    t.Field("distanceText", &GuidanceDisplay::distanceText);
    t.Field("cueText", &GuidanceDisplay::cueText);
    t.Field("hint", &GuidanceDisplay::hint);
    t.Field("hintText", &GuidanceDisplay::hintText);
    t.Field("popup", &GuidanceDisplay::popup);
    t.Field("covers", &GuidanceDisplay::covers);
    t.Field("hintMetres", &GuidanceDisplay::hintMetres);
    t.Field("cueMetres", &GuidanceDisplay::cueMetres);
    t.Field("aheadColour", &GuidanceDisplay::aheadColour);
    t.Field("backColour", &GuidanceDisplay::backColour);
}

// RouteGuide works the reading out once per world frame, so callers in the same frame get the same
// one, whatever their order.
const RouteNow& GuidanceDisplay::guidance() { return guide_.Read(world()); }

void GuidanceDisplay::OnLateFrame() {
    const RouteNow& now = guidance();
    Show(panel.Get(), now.running);
    if (now.running) {
        Show(hint.Get(), false);
        // Forgetting the task makes ShowHint write its text again once the run is over.
        hinted_ = nullptr;
        ShowGuidance(now);
    } else {
        ShowHint();
    }
}

void GuidanceDisplay::ShowGuidance(const RouteNow& now) {
    char distance[32];
    DistanceText(now.targetMetres, distance, sizeof distance);
    char line[64];
    if (now.toFinish && !now.missedGate)
        std::snprintf(line, sizeof line, "Finish \xC2\xB7 %s", distance);
    else
        std::snprintf(line, sizeof line, "Gate %d/%d \xC2\xB7 %s", now.gatesPassed + 1, now.gateCount, distance);
    // The gate number counts from one: with 2 of 8 gates passed the line reads "Gate 3/8".
    Write(distanceText.Get(), line);

    // Stays empty when no case below applies, which clears the last cue. The order is the
    // priority: a missed gate outranks backing up, then a near turnaround, then a corner.
    char cue[64] = "";
    if (now.missedGate) {
        std::snprintf(cue, sizeof cue, "Turn back to the gate");
    } else if (now.backUp) {
        std::snprintf(cue, sizeof cue, "Back up");
    } else if (now.turnaroundMetres >= 0 && now.turnaroundMetres <= cueMetres) {
        DistanceText(now.turnaroundMetres, distance, sizeof distance);
        std::snprintf(cue, sizeof cue, "Stop in %s, then back up", distance);
    } else if (now.turnSide != 0) {
        const char* side = now.turnSide > 0 ? "right" : "left";
        if (now.turnNow) {
            std::snprintf(cue, sizeof cue, "Turn %s now", side);
        } else {
            DistanceText(now.turnMetres, distance, sizeof distance);
            std::snprintf(cue, sizeof cue, "Turn %s in %s", side, distance);
        }
    }
    Write(cueText.Get(), cue);

    if (GuidanceArrow* a = arrow.Get()) {
        // The bearing is already relative to the truck's heading, so -90 points left.
        a->degrees = now.bearingDegrees;
        a->colour = now.backUp || now.missedGate ? backColour : aheadColour;
    }
}

void GuidanceDisplay::ShowHint() {
    GameObject* h = hint.Get();
    if (!h) return;
    // The scene is searched once, on the first frame that needs a hint; later frames only follow
    // the kept references.
    if (!foundTasks_) {
        FindAll(world(), checkpointTasks_);
        FindAll(world(), deliveryTasks_);
        foundTasks_ = true;
    }
    const GameObject* p = popup.Get();
    bool covered = p && p->activeInHierarchy();
    for (const Ref<GameObject>& ref : covers)
        if (const GameObject* c = ref.Get(); c && c->activeInHierarchy()) covered = true;
    const GameObject* truck = task::PlayerTruckObject();
    const Behaviour* nearest = nullptr;
    const std::string* title = nullptr;
    if (truck && !covered) {
        const Vec3 at = truck->transform().position();
        // Doubles as the range limit: with 80, tasks at 90, 60 and 45 metres are refused, taken,
        // then replaced by the last. On a tie the earlier one stays.
        float best = hintMetres;
        auto consider = [&](const Behaviour* task, const std::string& name) {
            if (!OnOffer(task)) return;
            const Vec3 d = task->transform().position() - at;
            // Measured on the ground plane, so a difference in height does not count.
            const float metres = glm::length(Vec2(d.x, d.z));
            if (metres < best) {
                best = metres;
                nearest = task;
                title = &name;
            }
        };
        for (const Ref<CheckPointsManager>& ref : checkpointTasks_)
            if (const CheckPointsManager* t = ref.Get()) consider(t, t->_itemtitle);
        for (const Ref<PickableItems>& ref : deliveryTasks_)
            if (const PickableItems* t = ref.Get()) consider(t, t->_itemtitle);
    }
    Show(h, nearest != nullptr);
    // The string is built only when the nearest task changes, not every frame.
    if (nearest && nearest != hinted_ && title)
        if (Text* t = hintText.Get()) t->SetText(*title + ": drive into the lit column and stop to see the task");
    // Null when covered or out of range, so the text is set afresh when the hint returns.
    hinted_ = nearest;
}

}  // namespace hw
