// The UI painter drawn into the test window and checked by pixels.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/UiPainter.h"

namespace hw {
namespace {

// Each test hands a list of UI commands to Paint, which draws them over black and returns the
// picture, and then checks chosen pixels or the bounds of what was drawn. IsGreen and IsBlack
// judge single pixels, while FindInk measures text, whose exact pixels depend on the font. Most
// tests use pure green on black, so a sample is either plainly hit or plainly missed. The
// number-wrapping test paints nothing and calls KeepNumbersWhole directly on character pointers.
const Color kBlack{0, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

// Paints `commands` over a black screen and returns the picture.
PixelImage Paint(Window& window, SpriteLibrary& sprites, std::vector<UiCommand> commands) {
    // Built anew for each picture, so nothing a painter holds carries over to the next call; the
    // window and the sprites belong to the caller and are shared between calls.
    UiPainter painter(window, sprites);
    // The black goes in front of the caller's commands, so it lies beneath them and comes before
    // any clip they push. The list is taken by value, so the caller's own is not changed.
    commands.insert(commands.begin(), UiFillRect{.rect = {0, 0, test::kWidth, test::kHeight}, .colour = kBlack});
    // The lambda refers to the local painter and command list, so it has to run before this call
    // returns.
    return test::DrawAndCapture(window, nullptr, RenderFrame{}, [&] { painter.Paint(commands); });
}

// The limits leave a wide gap between green and black: a half-covered edge pixel with green near
// 128 passes neither test, so samples must sit clear of soft edges.
bool IsGreen(Rgba8 c) { return c.g > 200 && c.r < 40 && c.b < 40; }
bool IsBlack(Rgba8 c) { return c.r < 10 && c.g < 10 && c.b < 10; }

// The bounding box of pixels brighter than black: where something was drawn.
struct Ink {
    // The box starts inside out, so the first pixel found sets all four sides through min and max.
    // With nothing found maxX stays -1, which is what Any() tests; check it before using the other
    // values.
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
    bool Any() const { return maxX >= 0; }
    // Both bounds are pixels that were hit, so columns 10 to 109 give 59.5.
    float CentreX() const { return (minX + maxX) * 0.5f; }
};
Ink FindInk(const PixelImage& img) {
    Ink ink;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!IsBlack(img.At(x, y))) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

TEST(UiPainter, FilledRectCoversExactlyItsRect) {
    HW_REQUIRE_WINDOW(window);
    SpriteLibrary sprites;
    const PixelImage img = Paint(*window, sprites, {UiFillRect{.rect = {50, 40, 100, 60}, .colour = kGreen}});
    EXPECT_TRUE(IsGreen(img.At(100, 70)));
    EXPECT_TRUE(IsGreen(img.At(50, 40)));
    // The last pixel inside: 50 + 100 - 1 = 149 and 40 + 60 - 1 = 99. The far edges, 150 and 100,
    // are already outside, as the loop below checks one pixel beyond each side.
    EXPECT_TRUE(IsGreen(img.At(149, 99)));
    for (glm::ivec2 out : {glm::ivec2{49, 70}, glm::ivec2{150, 70}, glm::ivec2{100, 39}, glm::ivec2{100, 100}})
        EXPECT_TRUE(IsBlack(img.At(out.x, out.y))) << out.x << "," << out.y;
}

TEST(UiPainter, FillAmountShowsThePartFromItsOrigin) {
    HW_REQUIRE_WINDOW(window);
    SpriteLibrary sprites;
    struct Case {
        const char* name;
        UiFill fill;
        float amount;
        bool reversed;
        // Fractions run from the top left with y downwards, so {0.5, 0.9} is near the bottom. A
        // radial fill starts at the top: a clockwise quarter covers the upper right, {0.75, 0.25}.
        std::vector<glm::vec2> filled, empty;  // as fractions of the rect
    };
    const std::vector<Case> cases = {
        {"none", UiFill::None, 0.3f, false, {{0.5f, 0.5f}, {0.2f, 0.5f}, {0.8f, 0.5f}}, {}},
        {"left half", UiFill::Horizontal, 0.5f, false, {{0.25f, 0.5f}}, {{0.75f, 0.5f}}},
        {"right half", UiFill::Horizontal, 0.5f, true, {{0.75f, 0.5f}}, {{0.25f, 0.5f}}},
        {"bottom quarter", UiFill::Vertical, 0.25f, false, {{0.5f, 0.9f}}, {{0.5f, 0.6f}, {0.5f, 0.1f}}},
        {"top quarter", UiFill::Vertical, 0.25f, true, {{0.5f, 0.1f}}, {{0.5f, 0.4f}, {0.5f, 0.9f}}},
        {"clockwise quarter", UiFill::Radial, 0.25f, false, {{0.75f, 0.25f}}, {{0.25f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}},
        {"anticlockwise quarter", UiFill::Radial, 0.25f, true, {{0.25f, 0.25f}}, {{0.75f, 0.25f}, {0.75f, 0.75f}}},
        {"three quarters", UiFill::Radial, 0.75f, false, {{0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}, {{0.25f, 0.25f}}},
        {"nothing", UiFill::Horizontal, 0.0f, false, {}, {{0.05f, 0.5f}, {0.5f, 0.5f}}},
    };
    const UiRect rect{60, 40, 160, 160};
    // No sample is farther than 0.45 of the side from the centre, so the same points serve for a
    // circle filling the square as for a plain rect.
    for (const char* sprite : {"", "circle"}) {
        for (const Case& c : cases) {
            const PixelImage img = Paint(*window, sprites, {UiImage{.rect = rect, .sprite = sprite, .colour = kGreen, .fill = c.fill,
                                                                    .fillAmount = c.amount, .fillReversed = c.reversed}});
            // Turns a fraction into a pixel: {0.25, 0.5} becomes x = 60 + 0.25 * 160 = 100 and y =
            // 40 + 0.5 * 160 = 120.
            auto at = [&](glm::vec2 f) { return img.At(static_cast<int>(rect.x + f.x * rect.w), static_cast<int>(rect.y + f.y * rect.h)); };
            for (glm::vec2 f : c.filled) EXPECT_TRUE(IsGreen(at(f))) << c.name << " sprite '" << sprite << "' at " << f.x << "," << f.y;
            for (glm::vec2 f : c.empty) EXPECT_TRUE(IsBlack(at(f))) << c.name << " sprite '" << sprite << "' at " << f.x << "," << f.y;
        }
    }
}

TEST(UiPainter, PressedIsDarkerAndDisabledIsGreyed) {
    HW_REQUIRE_WINDOW(window);
    SpriteLibrary sprites;
    // Samples the middle of the image, 60 + 200 / 2 and 60 + 80 / 2, away from the rounded
    // corners.
    auto centreOf = [&](UiState state) {
        return Paint(*window, sprites, {UiImage{.rect = {60, 60, 200, 80}, .sprite = "rounded", .colour = {0.2f, 0.8f, 0.3f, 1}, .state = state}})
            .At(160, 100);
    };
    const Rgba8 normal = centreOf(UiState::Normal), pressed = centreOf(UiState::Pressed), disabled = centreOf(UiState::Disabled);
    // The green of 0.8 comes out as 0.8 * 255 = 204, so the normal state leaves the colour as
    // given.
    EXPECT_NEAR(normal.g, 204, 3);
    EXPECT_LT(pressed.g, normal.g - 30);
    EXPECT_LT(pressed.r + pressed.g + pressed.b, normal.r + normal.g + normal.b);
    // Grey means the channels lie close together. Normal gives about 204 - 51 = 153, so disabled
    // must stay below 38; the absolute value keeps a red above the green from passing as a small
    // spread.
    const int spreadNormal = normal.g - normal.r, spreadDisabled = std::abs(disabled.g - disabled.r);
    EXPECT_LT(spreadDisabled, spreadNormal / 4) << "disabled keeps its colour";
}

TEST(UiPainter, TextIsAlignedInsideItsRect) {
    HW_REQUIRE_WINDOW(window);
    SpriteLibrary sprites;
    struct Case { UiAlign h; UiAlign v; float minCx, maxCx; int minY, maxY; };
    const UiRect rect{10, 10, 300, 220};
    // The bands follow from the rect, which spans 10 to 310 across and 10 to 230 down. Its centre
    // is (160, 120), so centred text must have its middle within 10 px of 160 and its ink within
    // 20 px of 120.
    for (const Case c : {Case{UiAlign::Start, UiAlign::Start, 10, 110, 10, 50}, Case{UiAlign::Centre, UiAlign::Centre, 150, 170, 100, 140},
                         Case{UiAlign::End, UiAlign::End, 210, 310, 190, 230}}) {
        const Ink ink = FindInk(Paint(*window, sprites, {UiText{.rect = rect, .text = "Haulway", .size = 32, .horizontal = c.h, .vertical = c.v}}));
        ASSERT_TRUE(ink.Any());
        EXPECT_GE(ink.CentreX(), c.minCx);
        EXPECT_LE(ink.CentreX(), c.maxCx);
        EXPECT_GE(ink.minX, 10);
        EXPECT_LE(ink.maxX, 310);
        EXPECT_GE(ink.minY, c.minY);
        EXPECT_LE(ink.maxY, c.maxY);
    }
}

TEST(UiPainter, WrappedTextStaysInsideTheWidthOnMoreLines) {
    HW_REQUIRE_WINDOW(window);
    SpriteLibrary sprites;
    const std::string text = "Tow the trolley to the depot before the timer runs out";
    // Painted without asking for wrapping, to learn the ink height of a single line; only its
    // vertical extent is used.
    const Ink one = FindInk(Paint(*window, sprites, {UiText{.rect = {0, 0, 320, 240}, .text = text, .size = 14}}));
    const Ink wrapped = FindInk(Paint(*window, sprites, {UiText{.rect = {100, 0, 120, 240}, .text = text, .size = 14, .wrap = true}}));
    ASSERT_TRUE(one.Any() && wrapped.Any());
    EXPECT_GE(wrapped.minX, 100);
    EXPECT_LE(wrapped.maxX, 220);
    // More than three times the single line's ink height can't come from one line, so the text
    // really was broken up and not just cut at the edge.
    EXPECT_GT(wrapped.maxY - wrapped.minY, 3 * (one.maxY - one.minY));
}

// Figures stay whole when a line wraps: a break the font puts after a number's comma or point
// goes back to the space before the number.
TEST(UiPainter, WrappingNeverSplitsANumber) {
    struct Case {
        const char* text;
        // Both numbers are offsets from the start of the text, and the line ends just before them.
        // In the first case 11 is the 0 after "1,", and 8 is the space before the 1, so that space
        // is left off the line.
        std::size_t fontBreak;  // where the font would end the line
        std::size_t expected;
    } cases[] = {
        {"you have 1,000: more", 11, 8},   // "you have 1," -> "you have"
        {"costs 22,500 coins", 9, 5},      // "costs 22," -> "costs"
        {"speed 2.5 km", 8, 5},            // "speed 2." -> "speed"
        {"1,000 alone", 2, 2},             // no space before the number on the line: kept
        {"ends, then", 5, 5},              // a comma after a word is a fine place
        {"a 1, 2 and", 4, 4},              // a comma followed by a space
        {"at the end 1,", 13, 13},         // the line's end
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        const char* begin = text.data();
        // The function takes and returns pointers into the text, so subtracting the start gives
        // the offset to compare.
        EXPECT_EQ(KeepNumbersWhole(begin, begin + c.fontBreak, begin + text.size()) - begin,
                  static_cast<std::ptrdiff_t>(c.expected))
            << c.text;
    }
}

TEST(UiPainter, SliderKnobFollowsTheValue) {
    HW_REQUIRE_WINDOW(window);
    SpriteLibrary sprites;
    // Below any column a knob can have, so the first value passes the check that the knob moves
    // right.
    float previous = -1.0f;
    for (float value : {0.0f, 0.5f, 1.0f}) {
        const PixelImage img = Paint(*window, sprites, {UiSlider{.rect = {20, 100, 280, 40}, .value = value, .track = {0, 0, 1, 1}, .fill = {1, 0, 0, 1},
                                                                 .knob = {0, 1, 0, 1}, .knobSprite = ""}});
        float sum = 0;
        int count = 0;
        for (int x = 0; x < test::kWidth; ++x)
            if (IsGreen(img.At(x, 120))) { sum += static_cast<float>(x); ++count; }
        // Guards the division below, and fails when only a sliver of the knob shows.
        ASSERT_GT(count, 20) << "no knob at value " << value;
        const float knobX = sum / static_cast<float>(count);
        // The knob's centre stays half the slider's height, 20 px, inside each end: it runs from
        // 20 + 20 = 40 to 300 - 20 = 280. A value of 0.5 puts it at 160.
        EXPECT_NEAR(knobX, 40.0f + 240.0f * value, 3.0f);
        EXPECT_GT(knobX, previous);
        previous = knobX;
        // Filled (red) left of the knob, track (blue) right of it.
        if (value == 0.5f) {
            EXPECT_GT(img.At(60, 120).r, 200);
            EXPECT_GT(img.At(260, 120).b, 200);
        }
    }
}

TEST(UiPainter, ClipCutsWhatIsDrawnInside) {
    HW_REQUIRE_WINDOW(window);
    SpriteLibrary sprites;
    // The clip leaves x and y from 100 to 149. The second pop has no push to match, and the small
    // rect after it must still be drawn, outside the old clip.
    const PixelImage img = Paint(*window, sprites, {UiPushClip{{100, 100, 50, 50}}, UiFillRect{.rect = {0, 0, 320, 240}, .colour = kGreen},
                                                    UiPopClip{}, UiPopClip{}, UiFillRect{.rect = {0, 0, 10, 10}, .colour = kGreen}});
    EXPECT_TRUE(IsGreen(img.At(120, 120)));
    EXPECT_TRUE(IsBlack(img.At(90, 120)));
    EXPECT_TRUE(IsBlack(img.At(160, 160)));
    EXPECT_TRUE(IsGreen(img.At(5, 5))) << "the clip outlived its pop";
}

TEST(UiPainter, UnknownSpriteDrawsAPlainRect) {
    HW_REQUIRE_WINDOW(window);
    SpriteLibrary sprites;
    EXPECT_EQ(sprites.Find("no_such_sprite"), nullptr);
    // The lookup above finds nothing, yet the image must still appear in its own colour.
    const PixelImage img = Paint(*window, sprites, {UiImage{.rect = {40, 40, 40, 40}, .sprite = "no_such_sprite", .colour = kGreen}});
    EXPECT_TRUE(IsGreen(img.At(60, 60)));
}

TEST(UiPainter, PillEndsAreAsCrispAsItsLongSides) {
    // A rounded sprite stretched into a pill keeps its corners and stretches the middle. Across
    // the middle of an end the edge must fade in as it does across the middle of a long side:
    // a blurrier end (a minified middle slice) shows as a dark notch sticking out of the pill.
    HW_REQUIRE_WINDOW(window);
    SpriteLibrary sprites;
    // The odd height has one exact middle row: 77 gives 20 + 38 = 58, halfway between rows 20 and
    // 96.
    for (int height : {70, 77, 90, 110}) {
        const UiRect rect{40, 20, 240, static_cast<float>(height)};
        const PixelImage img =
            Paint(*window, sprites, {UiImage{.rect = rect, .sprite = "rounded", .colour = kGreen}});
        const int midX = 160, midY = 20 + height / 2;
        // Runs from two pixels outside the edge to three inside, comparing the same depth on both
        // sides, so the fade itself may have any shape as long as the two match.
        for (int step = -2; step < 4; ++step) {
            const int side = img.At(midX, 20 + step).g;  // into the pill from the top
            const int end = img.At(40 + step, midY).g;   // into the pill from the left end
            EXPECT_NEAR(end, side, 12) << "pill " << height << " px high, " << step << " px in";
        }
    }
}

TEST(UiPainter, NonFiniteValuesFromDataDrawNothing) {
    HW_REQUIRE_WINDOW(window);
    SpriteLibrary sprites;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each of the first five commands has a NaN or an infinity in a different place. The good rect
    // comes last, so it shows only if the painter gets past them all.
    const PixelImage img = Paint(*window, sprites, {
        UiFillRect{.rect = {nan, 0, 100, 100}, .colour = kGreen},
        UiImage{.rect = {0, 0, 100, 100}, .sprite = "circle", .colour = kGreen, .fill = UiFill::Radial, .fillAmount = nan},
        UiImage{.rect = {0, 0, inf, 100}, .colour = kGreen},
        UiText{.rect = {0, 0, 320, 240}, .text = "nan", .size = nan},
        UiSlider{.rect = {0, 150, 300, 40}, .value = nan, .fill = {0, 1, 0, 1}, .knob = {0, 0, 0, 1}, .knobSprite = ""},
        UiFillRect{.rect = {200, 20, 20, 20}, .colour = kGreen},
    });
    EXPECT_TRUE(IsGreen(img.At(210, 30))) << "a bad command stopped the rest";
    // This point lies in the area of the circle, the infinitely wide image and the text, so any of
    // them being drawn there would show.
    EXPECT_TRUE(IsBlack(img.At(50, 50)));
    // Only green is ruled out, since the slider may still draw its track; the knob is black so
    // that it can't be taken for the green fill.
    EXPECT_FALSE(IsGreen(img.At(100, 170))) << "a NaN slider value filled the track";
}

}  // namespace
}  // namespace hw
