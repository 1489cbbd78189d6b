/*
 * Drives pointer handling against small element trees built in code, through three entrances:
 * pointer calls made straight into UiSystem, queued pointer events that wait for a world step, and
 * UiInput calls that name an object by its path. One fixture supplies image and button builders on
 * top of the shared world fixture; a second extends it with a prepared menu whose controls refuse
 * a press for different reasons. Buttons report through int counters, so a test can check both the
 * returned result and whether a listener really ran.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/GameObjectControl.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "ui/UiScene.h"

namespace hw {
namespace {

using test::At;

class HitTest : public test::UiWorldTest {
protected:
    // `centre` is measured from the parent's top-left corner, because At() anchors both ends to
    // {0, 0}. A child at {10, 10} with size {20, 20} therefore starts exactly at that corner.
    GameObject& ImageAt(GameObject& parent, std::string name, Vec2 centre, Vec2 size) {
        GameObject& o = test::Element(world, parent, std::move(name), At(centre, size));
        o.AddComponent<Image>();
        return o;
    }
    // The listener keeps the raw `clicks` pointer, so the counter must outlive the last click on
    // the button. The Image from ImageAt gives the hit test something to land on.
    GameObject& ButtonAt(GameObject& parent, std::string name, Vec2 centre, Vec2 size, int* clicks) {
        GameObject& o = ImageAt(parent, std::move(name), centre, size);
        o.AddComponent<Button>()->onClick.AddListener([clicks] { ++*clicks; });
        return o;
    }
};

// A covers 50..150 on both axes and B covers 100..200, so (120, 120) lies in both and the later
// sibling wins. AChild covers 50..70, which puts (60, 60) on the child and (80, 80) on A alone.
TEST_F(HitTest, TopmostRaycastTargetWins) {
    GameObject& canvas = test::MakeCanvas(world, "Canvas");
    GameObject& a = ImageAt(canvas, "A", {100, 100}, {100, 100});
    GameObject& b = ImageAt(canvas, "B", {150, 150}, {100, 100});  // later sibling: drawn over A
    GameObject& child = ImageAt(a, "AChild", {10, 10}, {20, 20});  // a child is drawn over its parent

    EXPECT_EQ(ui().HitTest({120, 120}).object, &b);
    EXPECT_EQ(ui().HitTest({60, 60}).object, &child);
    EXPECT_EQ(ui().HitTest({80, 80}).object, &a);
    // Outside both images the result itself converts to false, so callers can test it before using
    // `object`.
    EXPECT_FALSE(ui().HitTest({400, 400}));

    b.GetComponent<Image>()->raycastTarget = false;  // drawn, but lets the pointer through
    EXPECT_EQ(ui().HitTest({120, 120}).object, &a);
    // Each way of taking B out of the hit test is undone before the next is tried, so a failed
    // check points at one cause.
    b.GetComponent<Image>()->raycastTarget = true;
    b.SetActive(false);
    EXPECT_EQ(ui().HitTest({120, 120}).object, &a);
    b.SetActive(true);
    b.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(ui().HitTest({120, 120}).object, &a);
}

// Both images contain the screen's centre. Shade wins at first because its canvas has sort order
// 10 against 0, although that canvas was created first.
TEST_F(HitTest, HigherSortOrderCanvasIsOnTopWhateverItsPlace) {
    GameObject& popup = test::MakeCanvas(world, "Popup", 10);
    GameObject& hud = test::MakeCanvas(world, "Hud", 0);
    GameObject& shade = ImageAt(popup, "Shade", {640, 360}, {1280, 720});
    ImageAt(hud, "Bar", {640, 360}, {200, 50});
    EXPECT_EQ(ui().HitTest({640, 360}).object, &shade);
    // The order is a plain field, so the next hit test has to pick up the new value with no other
    // call in between: -1 now puts Popup below Hud.
    popup.GetComponent<Canvas>()->sortOrder = -1;
    EXPECT_EQ(ui().HitTest({640, 360}).object->name, "Bar");
}

TEST_F(HitTest, ClickGoesToTheNearestControlAboveTheHitElement) {
    GameObject& canvas = test::MakeCanvas(world, "Canvas");
    int clicks = 0;
    GameObject& button = ButtonAt(canvas, "Button", {200, 200}, {200, 80}, &clicks);
    // Anchors from {0, 0} to {1, 1} with no extra size make the label cover the button's rect
    // exactly, so a press at the button's centre meets the text first.
    GameObject& label = test::Element(world, button, "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* text = label.AddComponent<Text>();
    text->text = "Play";
    text->raycastTarget = true;
    EXPECT_EQ(ui().HitTest({200, 200}).object, &label);
    // The hit element has no control of its own; ControlFor climbs from it to the parent that
    // does, and that is how a press on the label reaches the button.
    EXPECT_EQ(UiSystem::ControlFor(&label), button.GetComponent<Button>());

    ui().PointerDown(0, {200, 200});
    ui().PointerUp(0, {200, 200});
    EXPECT_EQ(clicks, 1);

    // Not interactable: the press is taken (nothing behind it gets it) but does nothing.
    button.GetComponent<Button>()->interactable = false;
    ui().PointerDown(0, {200, 200});
    ui().PointerUp(0, {200, 200});
    EXPECT_EQ(clicks, 1);
}

// The button spans x 150..250 and Other spans 550..650. Releasing over Other must not click it
// either, because the press did not begin there. Pointer id 3 shows that the tracking is not tied
// to id 0, and the same id has to be used for down, move and up.
TEST_F(HitTest, ClickNeedsDownAndUpOnTheSameButton) {
    GameObject& canvas = test::MakeCanvas(world, "Canvas");
    int clicks = 0, other = 0;
    Button* b = ButtonAt(canvas, "Button", {200, 200}, {100, 100}, &clicks).GetComponent<Button>();
    ButtonAt(canvas, "Other", {600, 200}, {100, 100}, &other);

    ui().PointerDown(3, {200, 200});
    EXPECT_TRUE(b->pressed());
    ui().PointerMove(3, {600, 200});  // slides off: no longer pressed
    EXPECT_FALSE(b->pressed());
    ui().PointerUp(3, {600, 200});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(other, 0);

    // Leaving the button only suspends the press. While the pointer stays down, coming back
    // restores it, and the release need not be at the point of the press: (210, 190) counts as
    // well as (200, 200).
    ui().PointerDown(3, {200, 200});
    ui().PointerMove(3, {600, 200});
    ui().PointerMove(3, {210, 190});  // and back on
    EXPECT_TRUE(b->pressed());
    ui().PointerUp(3, {210, 190});
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(HitTest, WindowPointerEventsArriveInTheInputPhase) {
    GameObject& canvas = test::MakeCanvas(world, "Canvas");
    int clicks = 0;
    ButtonAt(canvas, "Button", {200, 200}, {100, 100}, &clicks);
    // Queued events only take effect when the world steps. The down and the up are both handled,
    // in order, within that one step, so a quick tap between two steps still counts as a click.
    ui().QueuePointerDown(0, {200, 200});
    ui().QueuePointerUp(0, {200, 200});
    EXPECT_EQ(clicks, 0);
    world.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(HitTest, SliderFollowsItsPointer) {
    GameObject& canvas = test::MakeCanvas(world, "Canvas");
    // 240 x 40 at (100, 100): the knob's centre travels from x 120 to x 320.
    GameObject& o = test::Element(world, canvas, "Slider", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {240, 40}});
    auto* slider = o.AddComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    ui().PointerDown(0, {120, 120});  // at the left end: already 0, no change
    // The knob travels 200 units, so x 220 gives (220 - 120) / 200 = 0.5. Only x matters, which is
    // why the move to y 130 is silent.
    ui().PointerMove(0, {220, 120});
    ui().PointerMove(0, {220, 130});  // same x: no change
    ui().PointerMove(0, {900, 130});  // past the end: clamped
    // The drag belongs to the pointer that began it and survives leaving the slider's rect, whose
    // right edge is at x 340.
    EXPECT_TRUE(ui().IsDragging(*slider));
    ui().PointerUp(0, {900, 130});
    ui().PointerMove(0, {120, 120});  // released: no longer follows
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);

    // A press at the left end would set 0, so a value still at 1 proves that the press was
    // ignored.
    slider->interactable = false;
    ui().PointerDown(0, {120, 120});
    ui().PointerUp(0, {120, 120});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

// ---- clicking by path

class ClickPath : public HitTest {
protected:
    void SetUp() override {
        // The base set-up must come first: it clears the log and registers the UI types.
        HitTest::SetUp();
        GameObject& canvas = test::MakeCanvas(world, "Canvas");
        GameObject& panel = test::Element(world, canvas, "Panel", At({640, 360}, {1280, 720}));
        ButtonAt(panel, "Hidden", {100, 100}, {100, 50}, &clicks);
        // Only the panel is switched off. Hidden stays active itself, so the expected message
        // names the ancestor that hides it.
        panel.SetActive(false);
        // The menu stretches over the whole canvas, so the positions of its children can be read
        // as canvas positions.
        GameObject& menu = test::Element(world, canvas, "Menu", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        ButtonAt(menu, "Play", {200, 100}, {160, 60}, &clicks);
        GameObject& caption = test::Element(world, *menu.FindChild("Play"), "Caption", At({80, 30}, {100, 30}));
        caption.AddComponent<Text>()->text = "Play";
        ButtonAt(menu, "Locked", {200, 200}, {160, 60}, &clicks).GetComponent<Button>()->interactable = false;
        ButtonAt(menu, "Covered", {200, 300}, {160, 60}, &clicks);
        // Being a later sibling, Cover is drawn over Covered. It spans 50..350 by 250..350 and so
        // contains the whole button, which spans 120..280 by 270..330.
        ImageAt(menu, "Cover", {200, 300}, {300, 100});
        ButtonAt(menu, "Gone", {1500, 100}, {100, 50}, &clicks);
        test::Element(world, menu, "Label", At({600, 100}, {100, 30})).AddComponent<Text>()->text = "Coins";
        ButtonAt(menu, "Off", {600, 400}, {100, 50}, &clicks).GetComponent<Button>()->SetEnabled(false);
        ButtonAt(menu, "Flat", {600, 500}, {100, 0}, &clicks);
        // A slider for the slider-by-path cases: range 0..10, its right end covered.
        GameObject& s = test::Element(world, menu, "Volume", {{0, 0}, {0, 0}, {0, 0}, {800, 600}, {240, 40}});
        slider = s.AddComponent<Slider>();
        slider->SetMaxValue(10);
        // The knob's centre runs from x 820 to 1020, that is 820 + 20 per unit of value. The cover
        // starts at x 920, so values above 5 put the centre beneath it.
        ImageAt(menu, "VolumeCover", {980, 620}, {120, 40});
    }
    // The fixture's buttons share this one counter, so it tells how many clicks went through but
    // not which button took them.
    int clicks = 0;
    Slider* slider = nullptr;
};

struct ClickCase {
    const char* path;
    const char* error;  // expected message
};

// The messages are compared in full, so a change of wording must be made here too. For a missing
// object the text names the deepest part of the path that was found; when even the root is missing
// there is nothing to name and the text is shorter.
TEST_F(ClickPath, FailsWithTheReason) {
    const ClickCase cases[] = {
        {"Canvas/Menu/Nope", "click \"Canvas/Menu/Nope\": no object \"Nope\" under \"Canvas/Menu\""},
        {"Canvas/Menu/Play/Caption/Deeper", "click \"Canvas/Menu/Play/Caption/Deeper\": no object \"Deeper\" under \"Canvas/Menu/Play/Caption\""},
        {"Nowhere/Button", "click \"Nowhere/Button\": no such object"},
        {"Canvas/Panel/Hidden", "click \"Canvas/Panel/Hidden\": hidden: \"Canvas/Panel\" is inactive"},
        {"Canvas/Menu/Locked", "click \"Canvas/Menu/Locked\": not interactable (Button)"},
        {"Canvas/Menu/Covered", "click \"Canvas/Menu/Covered\": covered by \"Canvas/Menu/Cover\" (Image)"},
        {"Canvas/Menu/Label", "click \"Canvas/Menu/Label\": has no Button or Slider to press"},
        {"Canvas/Menu/Off", "click \"Canvas/Menu/Off\": its Button is disabled"},
        {"Canvas/Menu/Flat", "click \"Canvas/Menu/Flat\": has an empty rect"},
        {"Canvas/Menu/Gone", "click \"Canvas/Menu/Gone\": off screen (its centre is at 1500, 100 on a 1280 x 720 screen)"},
    };
    for (const ClickCase& c : cases) {
        const UiResult r = UiInput::ClickPath(world, c.path);
        EXPECT_FALSE(r) << c.path;
        EXPECT_EQ(r.error, c.error);
    }
    // One check after the loop covers all the cases: a refused click must not run a listener.
    EXPECT_EQ(clicks, 0);
}

TEST_F(ClickPath, PressesLikeAPlayer) {
    EXPECT_TRUE(UiInput::ClickPath(world, "Canvas/Menu/Play"));
    EXPECT_EQ(clicks, 1);
    // A label inside the button clicks the button.
    EXPECT_TRUE(UiInput::ClickPath(world, "Canvas/Menu/Play/Caption"));
    EXPECT_EQ(clicks, 2);
    // Once the cover goes, the button under it can be clicked.
    world.Find("Canvas/Menu/Cover")->SetActive(false);
    EXPECT_TRUE(UiInput::ClickPath(world, "Canvas/Menu/Covered"));
    EXPECT_EQ(clicks, 3);
    // The script's press leaves the mouse's state alone.
    EXPECT_FALSE(world.Find("Canvas/Menu/Play")->GetComponent<Button>()->pressed());
}

// An object that is inactive itself gets a different message from one hidden by an ancestor, as in
// the Panel case above.
TEST_F(ClickPath, HiddenObjectItself) {
    world.Find("Canvas/Menu/Play")->SetActive(false);
    EXPECT_EQ(UiInput::ClickPath(world, "Canvas/Menu/Play").error,
              "click \"Canvas/Menu/Play\": hidden (the object is inactive)");
}

// The knob for 2.5 is at x 820 + 50 = 870, clear of the cover that starts at 920; the one for 8 is
// at 980, beneath it. The refused calls must leave the listener silent, so `seen` ends with the
// single value 2.5.
TEST_F(ClickPath, SetsSlidersWhereTheKnobCanBeReached) {
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    EXPECT_TRUE(UiInput::SetSliderPath(world, "Canvas/Menu/Volume", 2.5f));
    // The knob for 8 lands under the cover.
    EXPECT_EQ(UiInput::SetSliderPath(world, "Canvas/Menu/Volume", 8).error,
              "set slider \"Canvas/Menu/Volume\": covered by \"Canvas/Menu/VolumeCover\" (Image)");
    EXPECT_EQ(UiInput::SetSliderPath(world, "Canvas/Menu/Volume", 11).error,
              "set slider \"Canvas/Menu/Volume\": value 11 is outside the slider's range 0 to 10");
    EXPECT_EQ(UiInput::SetSliderPath(world, "Canvas/Menu/Play", 1).error,
              "set slider \"Canvas/Menu/Play\": has no Slider (its control is a Button)");
    EXPECT_EQ(seen, std::vector<float>{2.5f});
}

TEST_F(ClickPath, ButtonBindingShowsAndHidesAPanelThroughGameObjectControl) {
    GameObject* panel = world.Find("Canvas/Panel");
    panel->AddComponent<GameObjectControl>();
    // Fills in by hand a binding that calls SetActive with a fixed argument. `info` holds the
    // looked-up method, and the type must be registered by then because the result of Find is
    // dereferenced at once.
    auto bind = [&](const char* button, bool show) {
        SceneBinding b;
        b.target = panel;
        b.component = "GameObjectControl";
        b.method = "SetActive";
        b.hasConstant = true;
        b.constant = show;
        b.info = TypeRegistry::Find("GameObjectControl")->FindMethod("SetActive");
        world.Find(button)->GetComponent<Button>()->onClick.AddBinding(b);
    };
    bind("Canvas/Menu/Play", true);     // opens the panel while it is hidden
    bind("Canvas/Panel/Hidden", false); // the panel's own close button
    // The order matters: Hidden cannot be clicked until this click has opened its panel, so a
    // failure here ends the test.
    ASSERT_TRUE(UiInput::ClickPath(world, "Canvas/Menu/Play"));
    EXPECT_TRUE(panel->activeInHierarchy());
    // Play is drawn later and overlaps Hidden from x 120 to 150, but the click lands on Hidden's
    // centre at x 100, which is free. The binding then switches off the parent of the very button
    // being clicked.
    ASSERT_TRUE(UiInput::ClickPath(world, "Canvas/Panel/Hidden"));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(UiInput::ClickPath(world, "Canvas/Panel/Hidden").error,
              "click \"Canvas/Panel/Hidden\": hidden: \"Canvas/Panel\" is inactive");
    EXPECT_EQ(clicks, 2);  // the code listeners ran beside the bindings
}

}  // namespace
}  // namespace hw
