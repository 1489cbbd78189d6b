/*
 * Lays out canvases on the screen, finds what lies under a point, and turns pointer events into
 * clicks and slider values. CanvasFrame starts a layout and ChildFrame derives each level below;
 * FrameOf follows one chain and VisitTree a whole tree through the same two, so their rects agree.
 * HitTest depends on ForEachElement visiting in draw order, because the last taker wins. A down
 * records its control in pointers_, moves update that record, and an up or cancel removes it.
 * Canvases and controls are held by Ref and looked up again at each use.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiLayout.h"

namespace hw {
namespace {

template <class T>
void AddLive(std::vector<Ref<T>>& list, T& item) {
    // Adding the same item twice leaves one entry, so a canvas is not drawn twice.
    const Ref<T> ref(&item);
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

template <class T>
void RemoveDead(std::vector<Ref<T>>& list, const T* item) {
    // Also sweeps out entries whose object is already gone.
    list.erase(std::remove_if(list.begin(), list.end(), [item](const Ref<T>& r) { return !r || r.Get() == item; }),
               list.end());
}

// Left and top edges are inside, right and bottom are not, so a point on the border of two
// touching rects belongs to just one.
bool Contains(const UiRect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// The object's path of sibling indices from its root (the root's index among the world's
// roots first): sorting by it gives hierarchy order.
std::vector<std::size_t> HierarchyKey(const World& world, const GameObject& object) {
    // The third child of the first child of the second root gets {1, 0, 2}. Compared element by
    // element, a parent's {1} sorts before it and a later sibling branch {1, 1} after it.
    std::vector<std::size_t> key;
    const GameObject* o = &object;
    for (; o->parent(); o = o->parent()) {
        const auto& siblings = o->parent()->children();
        key.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
    }
    const auto& roots = world.Roots();
    key.push_back(static_cast<std::size_t>(std::find(roots.begin(), roots.end(), o) - roots.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

// The outermost live canvas at or above `object`, or null.
Canvas* RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    // Climbs to the top and overwrites as it goes, so the outermost wins. A disabled canvas is
    // passed over, and one nested in it can then be the root.
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
    return root;
}

}  // namespace

// ---- screen and registration

void UiSystem::SetScreenSize(Vec2 pixels) {
    // The negated tests also refuse NaN. A zero size would reach the canvas scale and the division
    // in CanvasFrame.
    if (!(pixels.x > 0) || !(pixels.y > 0)) return;  // a minimised window reports 0 x 0: keep the last layout
    screen_ = pixels;
}

void UiSystem::AddCanvas(Canvas& canvas) { AddLive(canvases_, canvas); }
void UiSystem::RemoveCanvas(Canvas& canvas) { RemoveDead(canvases_, &canvas); }
void UiSystem::AddButton(Button& button) { AddLive(buttons_, button); }
void UiSystem::RemoveButton(Button& button) { RemoveDead(buttons_, &button); }

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
    struct Entry {
        Canvas* canvas;
        std::vector<std::size_t> key;
    };
    std::vector<Entry> entries;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.Get();
        // A nested canvas is visited as part of its root's tree; listing it here as well would
        // draw it twice. Its sortOrder plays no part in this sort.
        if (!c || !c->isActiveAndEnabled() || RootCanvasOf(c->gameObject()) != c) continue;
        entries.push_back({c, HierarchyKey(world_, c->gameObject())});
    }
    // sortOrder decides first and hierarchy order breaks ties. The keys are built beforehand, so
    // comparisons do not walk the tree.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.canvas);
    return out;
}

// ---- layout

UiRect UiSystem::Frame::Screen() const {
    // A frame maps a point to the screen as offset + scale * point. A negative scale swaps the
    // corners, so they are sorted again to keep width and height positive.
    const Vec2 a = offset + scale * min;
    const Vec2 b = offset + scale * max;
    const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Taken from y alone: a scale of (2, 1) gives 1, so stretching sideways does not enlarge text.
float UiSystem::Frame::PixelScale() const { return std::abs(scale.y); }

UiSystem::Frame UiSystem::CanvasFrame(const Canvas& canvas) const {
    const float s = canvas.PixelScale(screen_);
    Frame f;
    // The canvas spans the screen measured in its own units: 1920 x 1080 at a scale of 1.5 is 1280
    // x 720.
    f.max = screen_ / s;
    f.scale = Vec2(s);
    return f;
}

UiSystem::Frame UiSystem::ChildFrame(const Frame& parent, const GameObject& child) {
    Frame f;
    Vec2 pivotPoint;
    if (const UiLayout* layout = child.GetComponent<UiLayout>()) {
        const UiLayout::Placed placed = layout->Place(parent.min, parent.max);
        f.min = placed.min;
        f.max = placed.max;
        pivotPoint = placed.pivotPoint;
    } else {
        f.min = parent.min;
        f.max = parent.max;
        pivotPoint = (parent.min + parent.max) * 0.5f;
    }
    // The element's scale about its pivot, then the parent's map to the screen.
    const Vec3 s3 = child.transform().localScale();
    const Vec2 s(s3.x, s3.y);
    // Keeps the pivot still while scaling. With parent scale 2, parent offset 0, pivot 50 and s =
    // 0.5, the offset is 50 and the new scale 1, so the pivot maps to 100, as it did before.
    f.offset = parent.offset + parent.scale * (pivotPoint * (Vec2(1.0f) - s));
    f.scale = parent.scale * s;
    return f;
}

// Gives nothing for an inactive object or one without a live canvas. For the canvas's own object
// the chain is empty and the result is the canvas frame itself.
std::optional<UiSystem::Frame> UiSystem::FrameOf(const GameObject& object) const {
    if (!object.activeInHierarchy()) return std::nullopt;
    Canvas* canvas = RootCanvasOf(object);
    if (!canvas) return std::nullopt;
    // The chain from the canvas down, on the stack for the usual depths: a minimap or a gauge
    // asks every frame, and a list on the heap each time would allocate every frame.
    constexpr std::size_t kInline = 32;
    std::array<const GameObject*, kInline> near{};
    std::vector<const GameObject*> deep;
    std::size_t depth = 0;
    // Ends safely because RootCanvasOf found this canvas on the same parent chain.
    for (const GameObject* o = &object; o != &canvas->gameObject(); o = o->parent(), ++depth) {
        if (depth < kInline)
            near[depth] = o;
        else
            deep.push_back(o);
    }
    Frame f = CanvasFrame(*canvas);
    // The chain was stored from the object upwards, so it is read backwards to apply parents
    // first. At depth 34, indices 33 and 32 come from `deep` and the rest from `near`.
    for (std::size_t i = depth; i-- > 0;) f = ChildFrame(f, *(i < kInline ? near[i] : deep[i - kInline]));
    return f;
}

std::optional<UiRect> UiSystem::ScreenRect(const GameObject& object) const {
    if (auto f = FrameOf(object)) return f->Screen();
    return std::nullopt;
}

void UiSystem::VisitTree(GameObject& object, const Frame& frame,
                         const std::function<void(const Element&)>& visit) const {
    // The parent is visited before its children, which puts children on top in both drawing and
    // hit testing. Children are not clipped to the parent's rect.
    visit(Element{&object, frame, frame.Screen()});
    for (GameObject* child : object.children())
        if (child->activeInHierarchy()) VisitTree(*child, ChildFrame(frame, *child), visit);
}

void UiSystem::ForEachElement(const std::function<void(const Element&)>& visit) const {
    for (Canvas* canvas : CanvasesInDrawOrder()) VisitTree(canvas->gameObject(), CanvasFrame(*canvas), visit);
}

// ---- hit testing

UiSystem::Hit UiSystem::HitTest(Vec2 point) const {
    // Visits the whole interface without stopping at the first match, since the topmost taker is
    // known only at the end.
    Hit hit;
    ForEachElement([&](const Element& e) {
        if (!Contains(e.rect, point)) return;
        for (const auto& c : e.object->components()) {
            Component* comp = c.get();
            bool takes = false;
            if (auto* g = dynamic_cast<UiGraphic*>(comp))
                takes = g->raycastTarget && g->enabled();
            else if (auto* b = dynamic_cast<Button*>(comp))
                takes = b->enabled();
            else if (auto* s = dynamic_cast<Slider*>(comp))
                takes = s->enabled();
            // Buttons and sliders count while enabled even if not interactable, so a greyed-out
            // button still blocks what lies under it.
            if (takes) hit = {e.object, comp, e.rect};  // later elements are drawn over earlier ones
        }
    });
    return hit;
}

// Skips disabled controls but returns ones that are not interactable, so a press on such a button
// does not fall through to a control further up.
Behaviour* UiSystem::ControlFor(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent())
        for (const auto& c : o->components()) {
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->enabled()) return b;
            if (auto* s = dynamic_cast<Slider*>(c.get()); s && s->enabled()) return s;
        }
    return nullptr;
}

// ---- pointers

void UiSystem::DragSlider(Slider& slider, Vec2 position) {
    // Tested on each call because the slider can be switched off in the middle of a drag.
    if (!slider.interactable || !slider.isActiveAndEnabled()) return;
    if (auto rect = ScreenRect(slider.gameObject())) slider.SetValue(slider.ValueAtScreenX(*rect, position.x));
}

void UiSystem::PointerDown(int pointer, Vec2 position) {
    if (pointer == kMousePointer) mouse_ = position;
    pointers_.erase(pointer);  // a down without its up (lost event) starts over
    PointerState state;
    state.position = position;
    // This one hit test fixes the pointer's control for the whole press; moving onto another
    // control later does not change it.
    Behaviour* control = ControlFor(HitTest(position).object);
    if (auto* b = dynamic_cast<Button*>(control); b && b->interactable) {
        state.button = b;
        state.over = true;
    }
    Slider* slider = dynamic_cast<Slider*>(control);
    if (slider && slider->interactable) state.slider = slider;
    // Stored before the value changes, so a listener called by the slider already finds it being
    // dragged.
    pointers_[pointer] = state;
    if (slider) DragSlider(*slider, position);
}

void UiSystem::PointerMove(int pointer, Vec2 position) {
    if (pointer == kMousePointer) mouse_ = position;
    auto it = pointers_.find(pointer);
    // A move without a down only updates the mouse position used for hovering.
    if (it == pointers_.end()) return;
    it->second.position = position;
    // The slider follows even when the pointer has left its rect; only x matters.
    if (Slider* s = it->second.slider.Get()) DragSlider(*s, position);
    // Sliding off releases the pressed look and sliding back restores it. The click itself is
    // decided by a new hit test in PointerUp.
    if (Button* b = it->second.button.Get()) it->second.over = ControlFor(HitTest(position).object) == b;
}

void UiSystem::PointerUp(int pointer, Vec2 position) {
    if (pointer == kMousePointer) mouse_ = position;
    auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    // Copied because the entry is erased on the next line.
    const PointerState state = it->second;
    pointers_.erase(it);  // before the listeners run: they may press again or load a scene
    if (Slider* s = state.slider.Get()) DragSlider(*s, position);
    Button* b = state.button.Get();
    // Checked again because the button may have been disabled or destroyed since the down, or by a
    // slider listener just above.
    if (!b || !b->interactable || !b->isActiveAndEnabled()) return;
    if (ControlFor(HitTest(position).object) == b) b->onClick.Invoke();
}

// No click and no last slider step: a dragged slider keeps the value it had.
void UiSystem::PointerCancel(int pointer) { pointers_.erase(pointer); }

// The queued calls copy the position but hit test only when they run, so they see the layout of
// that moment.
void UiSystem::QueuePointerDown(int pointer, Vec2 position) {
    world_.QueueInput([this, pointer, position] { PointerDown(pointer, position); });
}
void UiSystem::QueuePointerMove(int pointer, Vec2 position) {
    world_.QueueInput([this, pointer, position] { PointerMove(pointer, position); });
}
void UiSystem::QueuePointerUp(int pointer, Vec2 position) {
    world_.QueueInput([this, pointer, position] { PointerUp(pointer, position); });
}
void UiSystem::QueuePointerCancel(int pointer) {
    world_.QueueInput([this, pointer] { PointerCancel(pointer); });
}

bool UiSystem::IsPressed(const Button& button) const {
    // Several pointers may hold one button; a single one still over it is enough.
    for (const auto& [id, state] : pointers_)
        if (state.over && state.button.Get() == &button) return button.isActiveAndEnabled();
    return false;
}

bool UiSystem::IsDragging(const Slider& slider) const {
    for (const auto& [id, state] : pointers_)
        if (state.slider.Get() == &slider) return true;
    return false;
}

// Tested afresh on each call, so the hover changes when the interface moves under a still mouse.
Behaviour* UiSystem::HoveredControl() const {
    if (!mouse_) return nullptr;
    return ControlFor(HitTest(*mouse_).object);
}

}  // namespace hw
