// Keyboard and gamepad focus: moving between the controls that can be pressed, pressing through
// the hit test, back presses to the topmost cancel control, sliders stepped by Left and Right.
#include <gtest/gtest.h>

#include "UiScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiNavigation.h"

namespace hw::test {
namespace {

// Each button appends its name to pressed, so one string shows which controls were pressed and in
// what order.
class UiNavigationTest : public UiWorldTest {
protected:
    // A grid of buttons on a 1280 x 720 canvas:
    //   A (200,200)   B (600,200)
    //   C (200,400)   D (620,420)      S: a slider at (1000,400)
    void SetUp() override {
        UiWorldTest::SetUp();
        canvas = &MakeCanvas(world, "Canvas");
        // D is 20 units off B's column and C's row, so moves to and from it must accept a control
        // that is not exactly in line.
        for (auto [name, x, y] : {std::tuple{"A", 200.f, 200.f}, {"B", 600.f, 200.f}, {"C", 200.f, 400.f}, {"D", 620.f, 420.f}})
            Add(name, {x, y});
        GameObject& s = Element(world, *canvas, "S", At({1000, 400}, {300, 40}));
        slider = s.AddComponent<Slider>();
        // Starting halfway leaves the slider room to step both ways.
        slider->SetValue(0.5f);
    }
    // The position is the button's centre: A at x = 200, 160 wide, spans 120 to 280. Without a
    // parent the button goes on the canvas.
    GameObject& Add(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
        GameObject& o = Element(world, parent ? *parent : *canvas, name, At(at, {160, 60}));
        o.AddComponent<Image>();
        // The listener captures its own copy of name, because the parameter may refer to a
        // temporary string that is gone by the time of the press.
        o.AddComponent<Button>()->onClick.AddListener([this, name] { pressed += name; });
        return o;
    }
    // Asks for the focus afresh on each call, so a test sees it change after a control is disabled
    // or hidden, with no key press between. A dash stands for no focus.
    std::string FocusName() {
        Behaviour* f = nav().Focused();
        return f ? f->gameObject().name : "-";
    }
    UiNavigation& nav() { return UiNavigation::Of(world); }

    GameObject* canvas = nullptr;
    Slider* slider = nullptr;
    std::string pressed;
};

TEST_F(UiNavigationTest, ArrowsMoveToTheNearestControlThatWay) {
    using D = UiNavigation::Direction;
    nav().Move(D::Down);
    EXPECT_EQ(FocusName(), "A") << "nothing focused: the first in reading order";
    EXPECT_TRUE(nav().focusVisible());
    // The walk includes the edges: Up and Left at A find nothing that way and leave the focus
    // there, without wrapping round.
    const std::pair<D, const char*> path[] = {{D::Right, "B"}, {D::Down, "D"}, {D::Left, "C"}, {D::Up, "A"},
                                              {D::Up, "A"}, {D::Left, "A"}, {D::Down, "C"}, {D::Right, "D"},
                                              {D::Right, "S"}};
    for (auto [dir, want] : path) {
        nav().Move(dir);
        EXPECT_EQ(FocusName(), want);
    }
    nav().Move(D::Right);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f) << "a focused slider steps instead";
    // Two steps of 0.1 take 0.6 to 0.4. Left changes the value and does not lead back to D, so the
    // focus is still on S.
    nav().Move(D::Left);
    nav().Move(D::Left);
    EXPECT_FLOAT_EQ(slider->value(), 0.4f);
    EXPECT_EQ(FocusName(), "S");
}

TEST_F(UiNavigationTest, EnterPressesTheFocusedControlOrTheDefaultOne) {
    // Nothing is focused yet, so the first Submit has to fall back on the default control, which
    // then takes the focus.
    world.Find("Canvas/C")->AddComponent<UiNavHint>()->isDefault = true;
    ASSERT_TRUE(nav().Submit());
    EXPECT_EQ(pressed, "C");
    EXPECT_EQ(FocusName(), "C");
    nav().Move(UiNavigation::Direction::Up);
    ASSERT_TRUE(nav().Submit());
    EXPECT_EQ(pressed, "CA");
    world.Find("Canvas/A")->GetComponent<Button>()->SetInteractable(false);
    EXPECT_EQ(FocusName(), "-") << "a control that cannot be pressed loses the focus";
    ASSERT_TRUE(nav().Submit());
    EXPECT_EQ(pressed, "CAC") << "back to the default";
}

TEST_F(UiNavigationTest, APopupKeepsTheFocusAndTheBackPressToItself) {
    // A's cancel mark stays on throughout, so it competes with the popup's Close later.
    world.Find("Canvas/A")->AddComponent<UiNavHint>()->isCancel = true;
    EXPECT_TRUE(nav().Cancel());
    EXPECT_EQ(pressed, "A");
    // A popup over everything: a backdrop that takes the pointer, an OK and a close.
    GameObject& popup = Element(world, *canvas, "Popup", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    popup.AddComponent<Image>();
    Add("Ok", {640, 360}, &popup);
    Add("Close", {900, 200}, &popup).AddComponent<UiNavHint>()->isCancel = true;
    pressed.clear();
    // Close lies higher than Ok, at y = 200 against 360, so it comes first in reading order.
    nav().Move(UiNavigation::Direction::Down);
    EXPECT_EQ(FocusName(), "Close");
    // The four buttons underneath are still active and interactable; only the backdrop covering
    // them keeps the moves inside the popup.
    for (auto dir : {UiNavigation::Direction::Left, UiNavigation::Direction::Down, UiNavigation::Direction::Up}) {
        nav().Move(dir);
        EXPECT_TRUE(FocusName() == "Ok" || FocusName() == "Close") << FocusName();
    }
    EXPECT_TRUE(nav().Cancel());
    EXPECT_EQ(pressed, "Close") << "the topmost cancel control, not the covered one";
    // With the popup gone A is uncovered, and the back press reaches it again.
    popup.SetActive(false);
    EXPECT_TRUE(nav().Cancel());
    EXPECT_EQ(pressed, "CloseA");
    // No active cancel control is left, so Cancel reports that it pressed nothing.
    world.Find("Canvas/A")->SetActive(false);
    EXPECT_FALSE(nav().Cancel());
}

TEST_F(UiNavigationTest, AQuestionThatComesUpTakesAHeldFocusToItsSafeAnswer) {
    using D = UiNavigation::Direction;
    nav().Move(D::Down);
    nav().Move(D::Right);
    ASSERT_EQ(FocusName(), "B");
    // A question beside B (B stays pressable, as a top bar's button does over a panel).
    GameObject& question = Element(world, *canvas, "Question", At({400, 560}, {500, 200}));
    question.AddComponent<Image>();
    Add("Yes", {100, 100}, &question);
    // The default mark is what makes No the answer that draws the focus.
    Add("No", {350, 100}, &question).AddComponent<UiNavHint>()->isDefault = true;
    EXPECT_EQ(FocusName(), "No") << "the safe answer, not the control that opened the question";
    ASSERT_TRUE(nav().Submit());
    EXPECT_EQ(pressed, "No");
    // This move follows the automatic jump to No. Asking twice afterwards checks that the jump
    // happens once per appearance and does not pull the focus back on a later query.
    nav().Move(D::Left);
    EXPECT_EQ(FocusName(), "Yes") << "the player may still move to the other answer";
    EXPECT_EQ(FocusName(), "Yes") << "and the focus stays there";
    // Hiding the question drops the focus altogether; it does not return to B.
    question.SetActive(false);
    EXPECT_EQ(FocusName(), "-");
    question.SetActive(true);
    EXPECT_EQ(FocusName(), "No") << "asked again: the safe answer again";
}

TEST_F(UiNavigationTest, TheRingShowsAfterKeysAndHidesForThePointer) {
    std::vector<UiCommand> out;
    nav().AppendDrawList(out);
    EXPECT_TRUE(out.empty());
    nav().Move(UiNavigation::Direction::Down);
    nav().AppendDrawList(out);
    ASSERT_FALSE(out.empty());
    // The ring is expected as the last command, a rectangle with an outline, and its edges must
    // lie outside the button's on both sides.
    const auto* ring = std::get_if<UiFillRect>(&out.back());
    ASSERT_NE(ring, nullptr);
    EXPECT_GT(ring->outline, 0.0f);
    EXPECT_LT(ring->rect.x, 120.0f);  // around A (120..280)
    EXPECT_GT(ring->rect.x + ring->rect.w, 280.0f);
    nav().PointerUsed();
    // AppendDrawList adds to what the list holds, so the earlier ring must be cleared for the
    // empty check to mean anything.
    out.clear();
    nav().AppendDrawList(out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace hw::test
