/*
 * Checks the widgets' own behaviour apart from clicks by path. Slider tests follow the value and
 * its notifications, an image test follows the fill amount from setter to draw command, and a
 * larger test builds three canvases and reads the draw list back, including how a button's state
 * changes its command. The last test covers how enumerations are read from JSON by name or by
 * number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/UiScene.h"
#include "support/NullLoadContext.h"

namespace hw {
namespace {

using test::At;

// Field codecs only touch the context for references; these tests pass none.
using NoRefs = test::NullLoadContext;

// ---- slider

class SliderTest : public test::UiWorldTest {
protected:
    void SetUp() override {
        UiWorldTest::SetUp();
        // The slider has no canvas and no layout: the tests of this fixture deal with its value
        // only, not with pointers or drawing.
        slider = world.CreateObject("S").AddComponent<Slider>();
        slider->onValueChanged.AddListener([this](float v) { seen.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> seen;
};

TEST_F(SliderTest, NotifiesOnlyWhenTheValueChanges) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);               // same value: silent
    slider->SetValueWithoutNotify(0.2f);  // silent by request
    slider->SetValue(2.0f);               // clamped to 1: a change
    slider->SetValue(3.0f);               // still 1: silent
    // NaN is unequal even to itself, so if it were stored, each later "same value" comparison
    // would report a change.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());  // taken as the minimum
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}

TEST_F(SliderTest, WholeNumbersAndRangeChangesKeepTheValueInside) {
    // The upper limit is raised first because it starts at 1, and 3.4 would otherwise be clamped
    // to 1.
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);  // 3
    slider->SetValue(3.2f);  // 3 again: silent
    slider->SetValue(6.6f);  // 7
    slider->SetMaxValue(5);  // pulls it in: 5, notified
    slider->SetMaxValue(10); // widening does not bring 7 back
    EXPECT_EQ(seen, (std::vector<float>{3.0f, 7.0f, 5.0f}));
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);
    // 5 within the range 0 to 10 is 0.5. The range has been widened again by now, so this is not 5
    // out of 5.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
}

TEST_F(SliderTest, SceneFieldOrderDoesNotMatter) {
    // "value" read before "maxValue": a setter that clamped at once would keep 1.
    const TypeInfo* info = TypeRegistry::Find("Slider");
    ASSERT_NE(info, nullptr);
    NoRefs ctx;
    // The value 7 must survive while the upper limit is still 1. Both fields are applied through
    // the registry's field descriptions instead of the setters, and doing so must not notify,
    // which the last check confirms.
    info->FindField("value")->apply(info->fieldsOf(*slider), JsonDocument::Parse("7.0").Root(), ctx);
    info->FindField("maxValue")->apply(info->fieldsOf(*slider), JsonDocument::Parse("10").Root(), ctx);
    EXPECT_FLOAT_EQ(slider->value(), 7.0f);
    EXPECT_TRUE(seen.empty());
}

// ---- image fill

TEST(ImageFill, AmountIsClampedAndDrawn) {
    struct Case {
        float set, expected;
    };
    const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {1.5f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
    // This test runs without the shared fixture, so it silences the log and creates its world
    // itself.
    Log::SetEcho(false);
    World world;
    GameObject& canvas = test::MakeCanvas(world, "Canvas");
    auto* bar = test::Element(world, canvas, "Bar", At({300, 50}, {400, 20})).AddComponent<Image>();
    bar->fillMethod = UiFill::Horizontal;
    std::vector<UiCommand> list;
    for (const Case& c : cases) {
        bar->SetFillAmount(c.set);
        EXPECT_EQ(bar->fillAmount(), c.expected) << c.set;
        // The same list is passed on each round and still holds one command, so building replaces
        // the old contents instead of adding to them. An amount of 0 also yields a command.
        UiSystem::Of(world).BuildDrawList(list);
        ASSERT_EQ(list.size(), 1u);
        const auto& cmd = std::get<UiImage>(list[0]);
        EXPECT_EQ(cmd.fillAmount, c.expected);
        EXPECT_EQ(cmd.fill, UiFill::Horizontal);
    }
}

// ---- draw list

using DrawListTest = test::UiWorldTest;

TEST_F(DrawListTest, CommandsInDrawOrderWithButtonStates) {
    ui().SetScreenSize({1920, 1080});  // canvas scale 1.5
    // The canvases are created in a different order from the one they are drawn in, so the list
    // can only come out right if it is sorted by sort order.
    GameObject& hud = test::MakeCanvas(world, "Hud", 0);
    GameObject& popup = test::MakeCanvas(world, "Popup", 1);
    GameObject& back = test::MakeCanvas(world, "Back", -1);

    auto* frame = test::Element(world, popup, "Frame", At({640, 360}, {400, 300})).AddComponent<Image>();
    frame->sprite.name = "panel";
    // Going up to the parent and down again to "Frame" ends at the frame's own object, so Ok
    // becomes its child.
    GameObject& okObject = test::Element(world, *frame->gameObject().parent()->FindChild("Frame"), "Ok",
                                         At({200, 250}, {120, 40}));
    okObject.AddComponent<Image>()->sprite.name = "button";
    auto* ok = okObject.AddComponent<Button>();
    auto* caption = test::Element(world, okObject, "Caption", At({60, 20}, {120, 40})).AddComponent<Text>();
    caption->text = "OK";
    caption->fontSize = 20;
    auto* coins = test::Element(world, hud, "Coins", At({100, 30}, {150, 40})).AddComponent<Text>();
    coins->text = "1000";
    test::Element(world, hud, "Hidden", At({10, 10}, {5, 5})).AddComponent<Image>();
    hud.FindChild("Hidden")->SetActive(false);
    auto* clear = test::Element(world, hud, "Clear", At({10, 10}, {5, 5})).AddComponent<Image>();
    clear->colour.a = 0;  // invisible, drawn as nothing (still a raycast target)
    test::Element(world, back, "Volume", At({640, 600}, {300, 40})).AddComponent<Slider>()->SetValue(0.25f);

    std::vector<UiCommand> list;
    // Five commands are expected: the slider, the coins text, the frame, the Ok image and its
    // caption. Hidden and Clear add none, and the Button adds none of its own; its state travels
    // in the command of the Image beside it.
    auto build = [&] {
        ui().BuildDrawList(list);
        ASSERT_EQ(list.size(), 5u);
    };
    build();
    // Back (-1), then Hud (0), then Popup (1): frame, its button, the button's caption.
    const auto& volume = std::get<UiSlider>(list[0]);
    EXPECT_FLOAT_EQ(volume.value, 0.25f);
    EXPECT_EQ(std::get<UiText>(list[1]).text, "1000");
    EXPECT_EQ(std::get<UiImage>(list[2]).sprite, "panel");
    const auto& button = std::get<UiImage>(list[3]);
    EXPECT_EQ(button.sprite, "button");
    EXPECT_EQ(button.state, UiState::Normal);
    const auto& label = std::get<UiText>(list[4]);
    EXPECT_FLOAT_EQ(label.size, 30.0f);  // 20 units at 1.5 pixels per unit
    EXPECT_FLOAT_EQ(label.rect.x, button.rect.x);
    // 120 units at 1.5 pixels per unit.
    EXPECT_FLOAT_EQ(button.rect.w, 180.0f);

    // Worked out before the next build, because `button` refers into `list`, which is then filled
    // anew. Pointer positions are screen pixels, like the rects in the list: the button starts at
    // x 870 and is 180 wide, so its centre is at x 960.
    const Vec2 centre(button.rect.x + button.rect.w / 2, button.rect.y + button.rect.h / 2);
    ui().PointerMove(UiSystem::kMousePointer, centre);
    build();
    EXPECT_EQ(std::get<UiImage>(list[3]).state, UiState::Hovered);
    ui().PointerDown(UiSystem::kMousePointer, centre);
    build();
    EXPECT_EQ(std::get<UiImage>(list[3]).state, UiState::Pressed);
    // The pointer is released first but stays over the button, so the last check also shows that
    // Disabled takes precedence over Hovered.
    ui().PointerUp(UiSystem::kMousePointer, centre);
    ok->interactable = false;
    build();
    EXPECT_EQ(std::get<UiImage>(list[3]).state, UiState::Disabled);
}

// ---- named enumerations in scene files

TEST(NamedEnum, ReadsNamesAndNumbersAndSaysWhatIsAccepted) {
    NoRefs ctx;
    using Codec = FieldCodec<UiFill>;
    UiFill f = UiFill::None;
    // Check returns something that tests false when the value is accepted and otherwise holds the
    // error text in `what`. Apply then does the actual conversion.
    EXPECT_FALSE(Codec::Check(JsonDocument::Parse(R"("Radial")").Root(), ctx));
    Codec::Apply(f, JsonDocument::Parse(R"("Radial")").Root(), ctx);
    EXPECT_EQ(f, UiFill::Radial);
    // A number selects the enumerator with that value, so 2 gives Vertical.
    EXPECT_FALSE(Codec::Check(JsonDocument::Parse("2").Root(), ctx));
    Codec::Apply(f, JsonDocument::Parse("2").Root(), ctx);
    EXPECT_EQ(f, UiFill::Vertical);
    const auto bad = Codec::Check(JsonDocument::Parse(R"("Diagonal")").Root(), ctx);
    ASSERT_TRUE(bad);
    // The messages list the accepted names with their numbers, so adding a fill method changes
    // both expected texts.
    EXPECT_EQ(bad->what, "unknown name \"Diagonal\"; expected one of None (0), Horizontal (1), Vertical (2), Radial (3)");
    const auto out = Codec::Check(JsonDocument::Parse("7").Root(), ctx);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->what, "value 7 is not one of None (0), Horizontal (1), Vertical (2), Radial (3)");
    // A boolean is neither a name nor a number and is refused, not taken as 1.
    EXPECT_TRUE(Codec::Check(JsonDocument::Parse("true").Root(), ctx));
    // Aliases.
    UiAlign a = UiAlign::Centre;
    // "Right" is a second name for End. Starting from Centre makes sure that the result comes from
    // the call.
    FieldCodec<UiAlign>::Apply(a, JsonDocument::Parse(R"("Right")").Root(), ctx);
    EXPECT_EQ(a, UiAlign::End);
}

}  // namespace
}  // namespace hw
