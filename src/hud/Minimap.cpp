#include "hud/Minimap.h"

#include <algorithm>
#include <cmath>

#include "gameplay/FuelRepairManager.h"
#include "gameplay/GameController.h"
#include "hud/HudQueries.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/spline/PathSpline.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "hud/GuidanceDisplay.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "tasks/CheckPointsManager.h"
#include "tasks/PickableItems.h"

namespace hw {

namespace {

Vec2 Ground(Vec3 p) { return {p.x, p.z}; }

bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The player's truck: the controller's, or whichever vehicle the player drives in a scene
// without a controller.
const GameObject* TruckObject() {
    if (const GameController* gc = GameController::_Instance.Get())
        if (const GameObject* truck = gc->_SpawnPlayerCar.Get()) return truck;
    if (const PlayerVehicle* vehicle = PlayerVehicle::Active()) return &vehicle->gameObject();
    return nullptr;
}

using hud::FindAll;
using hud::OnOffer;

// ---- what the marks look like: sprite, tint, size in canvas units (close view), backing disc
struct MarkLook {
    const char* sprite;
    Color colour;
    float size;
    bool disc;
};
MarkLook LookOf(MinimapMark kind) {
    switch (kind) {
        case MinimapMark::Fuel: return {"icon_fuel", Color{0.914f, 0.769f, 0.416f, 1}, 17.0f, true};
        case MinimapMark::Repair: return {"icon_repair", Color{0.957f, 0.635f, 0.380f, 1}, 17.0f, true};
        case MinimapMark::Task: return {"hud_flag", Color{1.0f, 0.820f, 0.400f, 1}, 17.0f, true};
        case MinimapMark::Gate: return {"hud_ring", Color{0.298f, 0.788f, 0.941f, 1}, 18.0f, false};
        case MinimapMark::Truck: return {"hud_arrow", Color::White(), 18.0f, true};
    }
    return {"circle", Color::White(), 10.0f, false};
}
constexpr float kWideMarkScale = 0.75f;  // marks are smaller over the whole map
constexpr float kMinRoadUnits = 1.6f;   // the thinnest road line, canvas units
constexpr float kClipInset = 6.0f;      // keeps lines off the frame's rounded corners
constexpr float kWideMargin = 1.08f;    // the wide view shows a little beyond the map's edge
constexpr float kRouteUnits = 3.5f;     // the running task's route, canvas units
constexpr float kNorthUnits = 18.0f;    // the north mark's disc

}  // namespace

void MinimapRoad::Describe(TypeBuilder<MinimapRoad>& t) {
    t.Field("points", &MinimapRoad::points);
    t.Field("width", &MinimapRoad::width);
    t.Field("colour", &MinimapRoad::colour);
}

void Minimap::Describe(TypeBuilder<Minimap>& t) {
    t.Field("roads", &Minimap::roads);
    t.Field("mapMin", &Minimap::mapMin);
    t.Field("mapMax", &Minimap::mapMax);
    t.Field("closeMetres", &Minimap::closeMetres);
    t.Field("wideView", &Minimap::wideView);
    t.Field("headingUp", &Minimap::headingUp);
    t.Field("guidance", &Minimap::guidance);
    t.Field("routeColour", &Minimap::routeColour);
    t.Field("zoomIcon", &Minimap::zoomIcon);
    t.Field("zoomInSprite", &Minimap::zoomInSprite);
    t.Field("zoomOutSprite", &Minimap::zoomOutSprite);
    t.Method("ToggleZoom", &Minimap::ToggleZoom);
    t.Check([](const JsonValue& fields) -> CheckResult {
        if (fields["roads"].Size() == 0) return Problem("a minimap needs at least one road to draw", "/roads");
        // Bounds not given keep their defaults.
        const auto axis = [&](const char* name, int i, float fallback) {
            const JsonValue v = fields[name];
            return v.Size() == 2 ? v[static_cast<std::size_t>(i)].AsFloat() : fallback;
        };
        for (int i = 0; i < 2; ++i) {
            const float lo = axis("mapMin", i, -kDefaultHalfSize), hi = axis("mapMax", i, kDefaultHalfSize);
            if (!(lo < hi))
                return Problem(std::string("the map's bounds are inverted: mapMin's ") + (i == 0 ? "x" : "z") + " (" +
                                   std::to_string(lo) + ") is not below mapMax's (" + std::to_string(hi) + ")",
                               fields.Has("mapMax") ? "/mapMax" : "/mapMin");
        }
        return std::nullopt;
    });
}

void Minimap::OnStart() {
    roadBounds_.clear();
    for (const MinimapRoad& road : roads) {
        Box b{Vec2(INFINITY), Vec2(-INFINITY)};
        for (const Vec2& p : road.points) {
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
        const Vec2 half(road.width * 0.5f);
        roadBounds_.push_back({b.min - half, b.max + half});
    }
    ShowZoomIcon();
    UpdateView();
}

void Minimap::ToggleZoom() {
    wideView = !wideView;
    ShowZoomIcon();
    UpdateView();
}

void Minimap::ShowZoomIcon() {
    if (Image* icon = zoomIcon.Get()) icon->sprite = wideView ? zoomInSprite : zoomOutSprite;
}

void Minimap::FindMarkedThings() {
    const World& w = world();
    FindAll(w, stations_);
    FindAll(w, checkpointTasks_);
    FindAll(w, deliveryTasks_);
    marks_.reserve(stations_.size() + checkpointTasks_.size() + deliveryTasks_.size() + 2);
    route_.reserve(256);
    found_ = true;
}

void Minimap::UpdateView() {
    if (auto frame = UiSystem::Of(world()).FrameOf(gameObject())) {
        const Vec2 size = frame->max - frame->min;
        if (size.x > 0 && size.y > 0) frameSize_ = size;
    }
    const Vec2 extent = glm::max(mapMax - mapMin, Vec2(1.0f));
    const GameObject* truck = TruckObject();
    const Vec2 truckAt = truck ? Ground(truck->transform().position()) : Vec2(NAN);
    const float shorter = std::min(frameSize_.x, frameSize_.y);
    if (wideView) {
        // The whole map in the frame, with a little of its edge to spare.
        viewCentre_ = (mapMin + mapMax) * 0.5f;
        viewMetres_ = std::max(extent.x * shorter / frameSize_.x, extent.y * shorter / frameSize_.y) * kWideMargin;
    } else {
        viewCentre_ = Finite(truckAt) ? truckAt : (mapMin + mapMax) * 0.5f;
        viewMetres_ = std::max(closeMetres, 1.0f);
    }
    // Heading up in the close view: the ground turns round the truck so that its heading
    // points up the frame.
    viewHeading_ = 0.0f;
    if (!wideView && headingUp && truck) {
        const Vec3 forward = truck->transform().forward();
        const float heading = glm::degrees(std::atan2(forward.x, forward.z));
        if (std::isfinite(heading) && (std::abs(forward.x) + std::abs(forward.z)) > 1e-4f) viewHeading_ = heading;
    }
    const float turn = glm::radians(viewHeading_);
    turn_ = {std::cos(turn), std::sin(turn)};
    // The view's metres span the shorter side; the longer side shows more ground.
    span_ = viewMetres_ * frameSize_ / shorter;
}

Vec2 Minimap::ToFrame(Vec2 groundXZ) const {
    const Vec2 g = groundXZ - viewCentre_;
    // Turned by the view's heading: the ground straight ahead of it comes out straight up.
    const Vec2 d(g.x * turn_.x - g.y * turn_.y, g.x * turn_.y + g.y * turn_.x);
    return {0.5f + d.x / span_.x, 0.5f - d.y / span_.y};  // north (+z) is up when not turned
}

void Minimap::AddMark(MinimapMark kind, Vec3 position) {
    const Vec2 at = ToFrame(Ground(position));
    if (!Finite(at) || at.x < 0 || at.x > 1 || at.y < 0 || at.y > 1) return;
    marks_.push_back({kind, at, 0.0f, false});
}

void Minimap::AddPinnedMark(MinimapMark kind, Vec3 position) {
    Vec2 at = ToFrame(Ground(position));
    if (!Finite(at)) return;
    // Outside the frame: slide it in along the line from the frame's centre, so it says which
    // way to drive.
    const Vec2 d = at - Vec2(0.5f);
    const float reach = 0.5f - kPinInset;
    const float over = std::max(std::abs(d.x), std::abs(d.y));
    const bool pinned = over > reach;
    if (pinned) at = Vec2(0.5f) + d * (reach / over);
    marks_.push_back({kind, at, 0.0f, pinned});
}

void Minimap::OnLateFrame() {
    if (!found_) FindMarkedThings();
    UpdateView();
    marks_.clear();
    for (const Ref<FuelRepairManager>& ref : stations_)
        if (const FuelRepairManager* s = ref.Get(); s && s->gameObject().activeInHierarchy())
            AddMark(s->_isFuelPoint ? MinimapMark::Fuel : MinimapMark::Repair, s->transform().position());
    for (const Ref<CheckPointsManager>& ref : checkpointTasks_)
        if (const CheckPointsManager* t = ref.Get(); OnOffer(t)) AddMark(MinimapMark::Task, t->transform().position());
    for (const Ref<PickableItems>& ref : deliveryTasks_)
        if (const PickableItems* t = ref.Get(); OnOffer(t)) AddMark(MinimapMark::Task, t->transform().position());
    // A running task: its route, and its next gate (the complete point after the last one, a
    // missed gate while the truck is sent back to it) with the way left to it.
    gateLabel_[0] = '\0';
    GuidanceDisplay* display = guidance.Get();
    const RouteNow* now = display ? &display->guidance() : nullptr;
    if (now && now->running && now->path) {
        if (routeOf_ != now->path) {
            route_.clear();
            for (int i = 0; i < now->path->ControlPointCount(); ++i) route_.push_back(Ground(now->path->GetControlPointWorldPosition(i)));
            routeOf_ = now->path;
        }
        AddPinnedMark(MinimapMark::Gate, now->target);
        DistanceText(now->targetMetres, gateLabel_, sizeof gateLabel_);
    } else {
        route_.clear();
        routeOf_ = nullptr;
    }
    if (const GameObject* truck = TruckObject()) {
        const Vec3 forward = truck->transform().forward();
        const float heading = glm::degrees(std::atan2(forward.x, forward.z));
        AddPinnedMark(MinimapMark::Truck, truck->transform().position());
        if (!marks_.empty() && marks_.back().kind == MinimapMark::Truck)
            marks_.back().headingDegrees = std::isfinite(heading) ? heading - viewHeading_ : 0.0f;
    }
    // North: toward +z from the middle, on the edge.
    const Vec2 up = ToFrame(viewCentre_ + Vec2(0.0f, 1.0f)) - Vec2(0.5f);
    const float reach = 0.5f - kPinInset;
    const float over = std::max(std::abs(up.x), std::abs(up.y));
    northAt_ = over > 1e-9f ? Vec2(0.5f) + up * (reach / over) : Vec2(0.5f, kPinInset);
}

void Minimap::AppendDrawCommands(const UiRect& rect, float pixelScale, std::vector<UiCommand>& out) const {
    if (!(rect.w > 0 && rect.h > 0) || !(pixelScale > 0)) return;
    auto toScreen = [&](Vec2 at) { return Vec2(rect.x + at.x * rect.w, rect.y + at.y * rect.h); };
    const float inset = kClipInset * pixelScale;
    out.emplace_back(std::in_place_type<UiPushClip>, UiPushClip{UiRect{rect.x + inset, rect.y + inset, rect.w - 2 * inset, rect.h - 2 * inset}});

    const float pixelsPerMetre = rect.w / span_.x;
    // The ground in view, turned or not, lies within the frame's circle round the centre.
    const float radius = glm::length(span_) * 0.5f;
    const Vec2 viewMin = viewCentre_ - Vec2(radius), viewMax = viewCentre_ + Vec2(radius);
    for (std::size_t i = 0; i < roads.size() && i < roadBounds_.size(); ++i) {
        const Box& b = roadBounds_[i];
        if (b.max.x < viewMin.x || b.min.x > viewMax.x || b.max.y < viewMin.y || b.min.y > viewMax.y) continue;
        const MinimapRoad& road = roads[i];
        UiPolyline line;
        line.points.reserve(road.points.size());
        for (const Vec2& p : road.points) line.points.push_back(toScreen(ToFrame(p)));
        line.colour = road.colour;
        line.thickness = std::max(kMinRoadUnits * pixelScale, road.width * pixelsPerMetre);
        out.emplace_back(std::in_place_type<UiPolyline>, std::move(line));
    }

    if (route_.size() >= 2) {
        UiPolyline line;
        line.points.reserve(route_.size());
        for (const Vec2& p : route_) line.points.push_back(toScreen(ToFrame(p)));
        line.colour = routeColour;
        line.thickness = std::max(kRouteUnits * pixelScale, 4.0f * pixelsPerMetre);
        out.emplace_back(std::in_place_type<UiPolyline>, std::move(line));
    }

    const float markScale = (wideView ? kWideMarkScale : 1.0f) * pixelScale;
    for (const Mark& m : marks_) {
        const MarkLook look = LookOf(m.kind);
        const float size = look.size * markScale;
        const Vec2 c = toScreen(m.at);
        if (look.disc) {
            const float d = size * 1.3f;
            out.emplace_back(std::in_place_type<UiImage>, UiImage{.rect = {c.x - d / 2, c.y - d / 2, d, d}, .sprite = "circle",
                                  .colour = {0.05f, 0.08f, 0.12f, 0.85f}});
        }
        UiImage icon{.rect = {c.x - size / 2, c.y - size / 2, size, size}, .sprite = look.sprite, .colour = look.colour,
                     .preserveAspect = true};
        if (m.kind == MinimapMark::Truck) icon.rotationDegrees = m.headingDegrees;
        out.emplace_back(std::in_place_type<UiImage>, std::move(icon));
        if (m.kind == MinimapMark::Gate && gateLabel_[0]) {
            // The way left, beside the gate on its far side from the truck (where the route to
            // it does not run); a gate held at the edge has it inward. Kept inside the frame.
            const float w = 58.0f * pixelScale, h = 20.0f * pixelScale;
            Vec2 away = m.at - Vec2(0.5f);
            away = glm::length(away) > 1e-4f ? glm::normalize(away) : Vec2(0.0f, -1.0f);
            if (m.pinned) away = -away;
            const Vec2 centre = c + away * Vec2(size * 0.5f + w * 0.5f, size * 0.5f + h * 0.5f);
            const float x = std::clamp(centre.x - w / 2, rect.x + inset, rect.x + rect.w - inset - w);
            const float y = std::clamp(centre.y - h / 2, rect.y + inset, rect.y + rect.h - inset - h);
            out.emplace_back(std::in_place_type<UiFillRect>,
                             UiFillRect{UiRect{x, y, w, h}, Color{0.05f, 0.08f, 0.12f, 0.85f}, 4.0f * pixelScale});
            out.emplace_back(std::in_place_type<UiText>, UiText{.rect = {x, y, w, h}, .text = gateLabel_,
                                                                .size = 15.0f * pixelScale, .colour = look.colour, .bold = true});
        }
    }
    {
        const float d = kNorthUnits * pixelScale;
        const Vec2 c = toScreen(northAt_);
        out.emplace_back(std::in_place_type<UiImage>, UiImage{.rect = {c.x - d / 2, c.y - d / 2, d, d}, .sprite = "circle",
                                                              .colour = {0.90f, 0.22f, 0.27f, 0.95f}});
        out.emplace_back(std::in_place_type<UiText>, UiText{.rect = {c.x - d / 2, c.y - d / 2, d, d}, .text = "N",
                                                            .size = 14.0f * pixelScale, .colour = Color::White(), .bold = true});
    }
    out.emplace_back(std::in_place_type<UiPopClip>);
}

}  // namespace hw
