#pragma once
// The minimap in a corner of the play screen: the roads, the fuel and repair stations, the start
// volumes of the tasks on offer, the route of a running task with its next gate (or its complete
// point after the last gate, or a gate the truck went past) and the way left to it, and the
// truck, an arrow turned to its heading. The close view follows the truck and turns with it,
// its heading up, a north mark on the frame's edge; the wide view shows the whole map, north
// up. ToggleZoom, bound to the zoom button, switches between them; the button's icon shows what
// the next press does.
//
// Sits on a play-screen element: the element's rect is the map's frame, and an Image before it
// on the object is its background. A scene may leave it out. The road centre lines are scene
// data (the map generator writes them); stations and tasks are looked up once, at the first
// late frame, when every object's start has run, so task points copied at the start are found
// too. The running task comes from the play screen's GuidanceDisplay (`guidance`), so the map,
// the arrow and the readout agree. Later each frame only reads what it found. Main thread only.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiCustomGraphic.h"

namespace hw {

class CheckPointsManager;
class GuidanceDisplay;
class FuelRepairManager;
class Image;
class PickableItems;

// One road as the minimap draws it: its centre line on the ground (world x, z) and its width.
struct MinimapRoad {
    std::vector<Vec2> points;
    float width = 8.0f;  // metres
    Color colour = Color::White();

    static void Describe(TypeBuilder<MinimapRoad>& t);
};

enum class MinimapMark : std::int32_t { Fuel, Repair, Task, Gate, Truck };

class Minimap final : public UiCustomGraphic {
public:
    std::vector<MinimapRoad> roads;
    // The map's extent on the ground (world x, z), which the wide view shows whole.
    static constexpr float kDefaultHalfSize = 750.0f;  // the bounds when a scene gives none
    Vec2 mapMin{-kDefaultHalfSize, -kDefaultHalfSize};
    Vec2 mapMax{kDefaultHalfSize, kDefaultHalfSize};
    float closeMetres = 260.0f;  // ground across the frame's shorter side in the close view
    bool wideView = false;       // the view shown; the scene sets the first one
    bool headingUp = true;       // the close view turns with the truck
    Ref<GuidanceDisplay> guidance;  // the running task's route and next gate; unset: none shown
    Color routeColour{0.30f, 0.79f, 0.94f, 1.0f};
    // The zoom button's icon: zoomOutSprite while a press widens the view, zoomInSprite while
    // it closes in again.
    Ref<Image> zoomIcon;
    SpriteRef zoomInSprite;
    SpriteRef zoomOutSprite;

    // A mark on the map: where it sits in the frame, 0..1 across and down.
    struct Mark {
        MinimapMark kind = MinimapMark::Truck;
        Vec2 at{0.5f};
        float headingDegrees = 0.0f;  // the truck's: clockwise from the frame's up
        bool pinned = false;          // a gate outside the frame, held at its edge toward it
    };
    // This frame's marks, drawn in this order (the truck last, on top). Marks that fall outside
    // the frame are left out, except the next gate, which is pinned to the edge. Valid until
    // the next late frame.
    std::span<const Mark> marks() const { return marks_; }
    // Where a point of the ground (world x, z) sits in the frame in this frame's view: 0..1
    // across and down (north up: west to east and north to south; heading up: turned with the
    // truck); outside 0..1 it is off the map.
    Vec2 ToFrame(Vec2 groundXZ) const;
    Vec2 viewCentre() const { return viewCentre_; }
    float viewMetres() const { return viewMetres_; }  // across the frame's shorter side
    // The view's turn: the compass heading (clockwise from north) that points up the frame.
    float viewHeadingDegrees() const { return viewHeading_; }
    // The north mark, on the frame's edge toward north (0..1 across and down).
    Vec2 northMark() const { return northAt_; }
    // The way left to the next gate, as the label beside its mark reads ("240 m"); empty
    // while no task runs.
    const char* gateLabel() const { return gateLabel_; }

    // ---- scene-bindable
    void ToggleZoom();

    void OnStart() override;
    void OnLateFrame() override;
    void AppendDrawCommands(const UiRect& rect, float pixelScale, std::vector<UiCommand>& out) const override;

    static void Describe(TypeBuilder<Minimap>& t);

    // How far in from the frame's edge a pinned gate sits, as a part of the frame.
    static constexpr float kPinInset = 0.07f;

private:
    void FindMarkedThings();
    void UpdateView();
    void AddMark(MinimapMark kind, Vec3 position);
    void AddPinnedMark(MinimapMark kind, Vec3 position);
    void ShowZoomIcon();

    struct Box {
        Vec2 min{0.0f}, max{0.0f};
    };
    std::vector<Box> roadBounds_;
    std::vector<Ref<FuelRepairManager>> stations_;
    std::vector<Ref<CheckPointsManager>> checkpointTasks_;
    std::vector<Ref<PickableItems>> deliveryTasks_;
    bool found_ = false;
    std::vector<Vec2> route_;  // the running task's control points on the ground
    const void* routeOf_ = nullptr;

    std::vector<Mark> marks_;
    Vec2 viewCentre_{0.0f};
    float viewMetres_ = 1.0f;
    Vec2 span_{1.0f};           // ground metres across and down the frame
    Vec2 frameSize_{1.0f};      // the frame's size in canvas units (its aspect)
    float viewHeading_ = 0.0f;
    Vec2 turn_{1.0f, 0.0f};     // cos and sin of the view's turn
    Vec2 northAt_{0.5f, 0.0f};
    char gateLabel_[24] = "";
};

}  // namespace hw
