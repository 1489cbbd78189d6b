/*
 * Checks where elements land on the screen. A table of anchor, pivot, margin and scale cases is
 * run row by row: each row builds a canvas, an optional parent and one element, then compares
 * ScreenRect with the expected pixels and with the rect that ForEachElement reports. Separate
 * tests then cover objects without a layout, objects that have no rect at all, and the order in
 * which canvases are drawn.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "platform/ui/Image.h"
#include "ui/UiScene.h"

namespace hw {
namespace {

using test::Place;

// `parent` and `element` are in canvas units, while `expected` is in screen pixels, so the two
// differ wherever the screen is not 1280 x 720. `parentScale` is read only when `parent` is set.
struct LayoutCase {
    const char* name;
    Vec2 screen;
    float match;
    std::optional<Place> parent;  // a parent element between the canvas and the one measured
    Vec3 parentScale;
    Place element;
    Vec3 scale;
    UiRect expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Failures then print the row's name instead of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// On a 1280 x 720 screen this gives x = 640 - 100 = 540 and y = 360 - 50 = 310.
const Place kCentred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}};

// An element's size is the span between its anchors plus `size`: stretched over 1280 with -40 it
// is 1240 wide, and centring leaves 20 on each side. With match 1 the scale is the screen's height
// over 720, so 1080 gives 1.5 and 200 x 100 becomes 300 x 150. With match 0 it is the width over
// 1280, so 2560 gives 2.
const LayoutCase kLayoutCases[] = {
    {"centred", {1280, 720}, 1, {}, {1, 1, 1}, kCentred, {1, 1, 1}, {540, 310, 200, 100}},
    {"stretched with margins", {1280, 720}, 1, {}, {1, 1, 1}, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}},
     {1, 1, 1}, {20, 10, 1240, 700}},
    {"top-left corner, pivot top-left", {1280, 720}, 1, {}, {1, 1, 1}, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
     {1, 1, 1}, {10, 20, 100, 50}},
    {"bottom-right corner, inset", {1280, 720}, 1, {}, {1, 1, 1}, {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
     {1, 1, 1}, {1170, 660, 100, 50}},
    {"top bar across the width", {1280, 720}, 1, {}, {1, 1, 1}, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}},
     {1, 1, 1}, {0, 0, 1280, 80}},
    {"full HD scales by height", {1920, 1080}, 1, {}, {1, 1, 1}, kCentred, {1, 1, 1}, {810, 465, 300, 150}},
    {"wide screen matched by width", {2560, 720}, 0, {}, {1, 1, 1}, kCentred, {1, 1, 1}, {1080, 260, 400, 200}},
    {"inside a parent, stretched with margins", {1280, 720}, 1, Place{{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}},
     {1, 1, 1}, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, {1, 1, 1}, {110, 110, 380, 180}},
    {"own scale about its pivot", {1280, 720}, 1, {}, {1, 1, 1}, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}},
     {2, 2, 1}, {540, 260, 200, 200}},
    {"parent's scale carries its children", {1280, 720}, 1, kCentred, {2, 2, 1},
     {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}}, {1, 1, 1}, {440, 260, 20, 20}},
};

class LayoutTable : public test::UiWorldTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, ScreenRect) {
    const LayoutCase& c = GetParam();
    ui().SetScreenSize(c.screen);
    GameObject& canvas = test::MakeCanvas(world, "Canvas");
    canvas.GetComponent<Canvas>()->match = c.match;
    GameObject* parent = &canvas;
    if (c.parent) {
        parent = &test::Element(world, canvas, "Parent", *c.parent);
        // A scale works about the pivot. The centred 200 x 100 parent doubled becomes 400 x 200 at
        // (440, 260), and a 10-unit child in its corner starts there and measures 20 pixels.
        parent->transform().SetLocalScale(c.parentScale);
    }
    GameObject& e = test::Element(world, *parent, "Element", c.element);
    e.transform().SetLocalScale(c.scale);

    const auto rect = ui().ScreenRect(e);
    // The rect is optional, so the test must stop here if there is none, before it is
    // dereferenced.
    ASSERT_TRUE(rect.has_value());
    EXPECT_NEAR(rect->x, c.expected.x, 1e-3f);
    EXPECT_NEAR(rect->y, c.expected.y, 1e-3f);
    EXPECT_NEAR(rect->w, c.expected.w, 1e-3f);
    EXPECT_NEAR(rect->h, c.expected.h, 1e-3f);

    // The walk the draw list and the hit test use lays it out the same way.
    bool visited = false;
    ui().ForEachElement([&](const UiSystem::Element& el) {
        if (el.object != &e) return;
        visited = true;
        EXPECT_NEAR(el.rect.x, rect->x, 1e-3f);
        EXPECT_NEAR(el.rect.w, rect->w, 1e-3f);
    });
    // The comparisons sit inside the callback, so without this check a walk that skipped the
    // element would pass.
    EXPECT_TRUE(visited);
}

// googletest accepts only letters, digits and underscores in these names, so "full HD scales by
// height" becomes full_HD_scales_by_height. Names must also stay unique after the replacement: two
// rows that differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Ui, LayoutTable, ::testing::ValuesIn(kLayoutCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

using LayoutTest = test::UiWorldTest;

TEST_F(LayoutTest, ObjectWithoutLayoutFillsItsParent) {
    GameObject& canvas = test::MakeCanvas(world, "Canvas");
    GameObject& panel = test::Element(world, canvas, "Panel", {{0, 0}, {0, 0}, {0, 0}, {30, 40}, {300, 200}});
    // Created directly instead of through Element(), which would give it a UiLayout and defeat the
    // test.
    GameObject& filler = world.CreateObject("Filler");
    filler.SetParent(&panel);
    const auto rect = ui().ScreenRect(filler);
    ASSERT_TRUE(rect);
    EXPECT_FLOAT_EQ(rect->x, 30);
    EXPECT_FLOAT_EQ(rect->y, 40);
    EXPECT_FLOAT_EQ(rect->w, 300);
    EXPECT_FLOAT_EQ(rect->h, 200);
}

// Three things take the rect away: no canvas above the object, a disabled canvas, and an inactive
// element. Enabling the canvas again brings the rect back with no other call.
TEST_F(LayoutTest, NoRectOutsideALiveCanvas) {
    GameObject& canvas = test::MakeCanvas(world, "Canvas");
    GameObject& e = test::Element(world, canvas, "E", test::At({50, 50}, {10, 10}));
    GameObject& loose = world.CreateObject("Loose");
    EXPECT_FALSE(ui().ScreenRect(loose));
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(ui().ScreenRect(e));
    EXPECT_TRUE(ui().CanvasesInDrawOrder().empty());
    canvas.GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_TRUE(ui().ScreenRect(e));
    e.SetActive(false);
    EXPECT_FALSE(ui().ScreenRect(e));
}

// Late is created first but drawn last because of its order 5; First and Second tie at 0 and keep
// their creation order. Inner's -10 would put it ahead of them all if it counted as a canvas of
// its own, so the size of 3 matters as much as the order.
TEST_F(LayoutTest, CanvasesDrawBySortOrderThenHierarchy) {
    GameObject& late = test::MakeCanvas(world, "Late", 5);
    GameObject& first = test::MakeCanvas(world, "First", 0);
    GameObject& second = test::MakeCanvas(world, "Second", 0);
    // A canvas inside another is only a container of the outer one.
    GameObject& inner = world.CreateObject("Inner");
    inner.SetParent(&first);
    inner.AddComponent<Canvas>()->sortOrder = -10;
    const auto order = ui().CanvasesInDrawOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(&order[0]->gameObject(), &first);
    EXPECT_EQ(&order[1]->gameObject(), &second);
    EXPECT_EQ(&order[2]->gameObject(), &late);
}

}  // namespace
}  // namespace hw
