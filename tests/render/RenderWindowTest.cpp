// The 3D renderer drawn into a real window (Xvfb + llvmpipe under CTest) and checked by pixels.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderTestSupport.h"
#include "support/TempDir.h"
#include "platform/render/Renderer.h"

namespace hw {
namespace {

using test::ColourDistance;
using test::TempDir;
using test::DrawAndCapture;
using test::ToRgba8;

// Draws small scenes through Renderer into the shared test window, then checks pixels of the
// captured picture or the counters in Stats(). Tests start from this frame, with the camera six
// units back, looking level along +z, and fog off, and add items, materials or settings to it.
// PixelOf repeats the camera's projection so that a test can find the pixel of a world point.
// HW_REQUIRE_WINDOW has to come before the Renderer, since it either provides the window or skips
// the test. Apart from the screenshot test, frames go through DrawAndCapture, which sets the
// viewport to the window's size.
RenderFrame BaseFrame() {
    RenderFrame f;
    f.camera.position = {0, 1, -6};
    f.camera.target = {0, 1, 0};
    f.fog.enabled = false;
    f.sky.top = {0.10f, 0.30f, 0.90f};
    f.sky.horizon = {0.70f, 0.85f, 1.00f};
    f.light.direction = {0.2f, -0.6f, 0.8f};
    return f;
}

glm::mat4 At(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

// How two pictures of the same pieces compare: the pixels the pieces cover in the first (those
// away from the sky's horizon colour), and the pixels where the second differs from it.
struct Comparison {
    int covered = 0;
    int differing = 0;
};
Comparison Likeness(const PixelImage& first, const PixelImage& second, glm::vec3 horizon) {
    Comparison c;
    for (int y = 0; y < test::kHeight; ++y)
        for (int x = 0; x < test::kWidth; ++x) {
            if (ColourDistance(first.At(x, y), ToRgba8(horizon)) > 40) ++c.covered;
            if (ColourDistance(first.At(x, y), second.At(x, y)) > 24) ++c.differing;
        }
    return c;
}

// Where a world point lands in the captured picture (rows top-down).
glm::ivec2 PixelOf(const RenderFrame& f, glm::vec3 world) {
    // These have to match the camera matrices of the renderer, or the tests would sample the wrong
    // pixel.
    const glm::mat4 view = glm::lookAt(f.camera.position, f.camera.target, f.camera.up);
    const glm::mat4 proj = glm::perspective(glm::radians(f.camera.fovYDegrees),
                                            static_cast<float>(test::kWidth) / test::kHeight,
                                            f.camera.nearPlane, f.camera.farPlane);
    const glm::vec3 w = glm::project(world, view, proj, glm::vec4(0, 0, test::kWidth, test::kHeight));
    // glm::project counts y up from the bottom edge, the picture counts rows down from the top: a
    // y of 0.5 lands in row 239, 239.5 in row 0.
    return {static_cast<int>(w.x), test::kHeight - 1 - static_cast<int>(w.y)};
}

TEST(RenderWindow, RedBoxAtTheCentreAndSkyAtTheTop) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    RenderFrame f = BaseFrame();
    const MaterialId red = r.CreateMaterial({.colour = {1, 0, 0, 1}});
    f.items.push_back({.mesh = r.Meshes().Box({2, 2, 2}), .material = red, .world = At({0, 1, 0})});
    const PixelImage img = DrawAndCapture(*window, r, f);

    const Rgba8 centre = img.At(test::kWidth / 2, test::kHeight / 2);
    EXPECT_GT(centre.r, 150) << "centre is not red";
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 60);

    // Looking level, the top row sees the sky about 30 degrees up: nearer the zenith colour
    // than the horizon colour, which is also what the screen is cleared to.
    const Rgba8 top = img.At(test::kWidth / 2, 1);
    EXPECT_LT(ColourDistance(top, ToRgba8(f.sky.top)), ColourDistance(top, ToRgba8(f.sky.horizon)));
    EXPECT_GT(top.b, top.r + 60) << "top is not sky blue";
    // The row at eye height, left of the box, is on the far hills: the horizon's colour darkened
    // by them, still blue-grey.
    const Rgba8 hills = img.At(4, test::kHeight / 2);
    EXPECT_GT(ColourDistance(hills, ToRgba8(f.sky.horizon)), 12) << "no hills on the horizon";
    EXPECT_LT(ColourDistance(hills, ToRgba8(f.sky.horizon)), 240);
    EXPECT_GT(hills.b, hills.r) << "the hills are not hazed blue";
}

TEST(RenderWindow, FogHidesFarItemsInItsColour) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    RenderFrame f = BaseFrame();
    f.fog = {.enabled = true, .colour = {0.2f, 0.9f, 0.3f}, .start = 10.0f, .end = 50.0f};
    const MaterialId red = r.CreateMaterial({.colour = {1, 0, 0, 1}});
    struct Case { float z; bool fogged; };
    // The camera stands at z = -6, so the near faces are 105.5 and 7.5 away: one past the fog's
    // end at 50, the other before its start at 10.
    for (const Case c : {Case{100.0f, true}, Case{2.0f, false}}) {
        f.items = {{.mesh = r.Meshes().Box({30, 30, 1}), .material = red, .world = At({0, 1, c.z})}};
        const Rgba8 centre = DrawAndCapture(*window, r, f).At(test::kWidth / 2, test::kHeight / 2);
        if (c.fogged)
            EXPECT_LE(ColourDistance(centre, ToRgba8(f.fog.colour)), 6) << "z " << c.z;
        else
            EXPECT_GT(centre.r, 150) << "z " << c.z;
    }
}

TEST(RenderWindow, FloatingBoxShadowsTheGroundOnlyWithShadowsOn) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    RenderFrame f = BaseFrame();
    f.camera.position = {0, 8, -8};
    f.camera.target = {0, 0, 0};
    // The light falls straight down, so the shadow lies exactly below the box; there the 0.6 of
    // direct light is lost and the 0.3 of ambient light stays.
    f.light = {.direction = {0, -1, 0}, .colour = glm::vec3(0.6f), .ambient = glm::vec3(0.3f), .shadowExtent = 10};
    const MaterialId white = r.CreateMaterial({.colour = {0.8f, 0.8f, 0.8f, 1}});
    f.items = {{.mesh = r.Meshes().Plane({20, 20}), .material = white},
               {.mesh = r.Meshes().Box({1.5f, 0.5f, 1.5f}), .material = white, .world = At({0, 2, 0})}};
    // The box reaches 0.75 to each side, so x = 3 is clear of its shadow. Seen from above and
    // behind, the box does not hide the ground at the origin.
    const glm::ivec2 under = PixelOf(f, {0, 0, 0}), beside = PixelOf(f, {3, 0, 0});
    for (bool shadows : {true, false}) {
        f.light.shadows = shadows;
        const PixelImage img = DrawAndCapture(*window, r, f);
        const Rgba8 dark = img.At(under.x, under.y), lit = img.At(beside.x, beside.y);
        if (shadows)
            EXPECT_LT(dark.g, lit.g * 0.6) << "no shadow under the box";
        else
            EXPECT_LE(ColourDistance(dark, lit), 6) << "a shadow without shadows";
    }
}

// N boxes with one material, in a grid in front of the camera.
std::vector<DrawItem> Grid(Renderer& r, MaterialId mat, int n, bool isStatic) {
    std::vector<DrawItem> items;
    const MeshId box = r.Meshes().Box({0.5f, 0.5f, 0.5f});
    // Five to a row, with i / 5 as a whole number choosing the row: box 7 stands at x = -2 + 2 =
    // 0, y = 0.2 + 0.7 = 0.9.
    for (int i = 0; i < n; ++i)
        items.push_back({.mesh = box, .material = mat,
                         .world = At({-2.0f + static_cast<float>(i % 5), 0.2f + static_cast<float>(i / 5) * 0.7f, 0}),
                         .isStatic = isStatic});
    return items;
}

TEST(RenderWindow, StaticItemsOfOneMaterialCostOneDrawCall) {
    HW_REQUIRE_WINDOW(window);
    struct Case { bool isStatic; int count; int sceneCalls; int shadowCalls; };
    // Twenty dynamic boxes cost 20 calls in the scene and 20 in the shadow map, 41 with the sky;
    // made static they cost 3 in all.
    for (const Case c : {Case{true, 1, 1, 1}, Case{true, 20, 1, 1}, Case{false, 20, 20, 20}}) {
        // A new renderer for each case, so no merged batch carries over.
        Renderer r;
        RenderFrame f = BaseFrame();
        f.items = Grid(r, r.CreateMaterial({.colour = {0.9f, 0.5f, 0.1f, 1}}), c.count, c.isStatic);
        DrawAndCapture(*window, r, f);
        EXPECT_EQ(r.Stats().sceneDrawCalls, c.sceneCalls) << c.count << (c.isStatic ? " static" : " dynamic");
        EXPECT_EQ(r.Stats().shadowDrawCalls, c.shadowCalls) << c.count << (c.isStatic ? " static" : " dynamic");
        EXPECT_EQ(r.Stats().drawCalls, c.sceneCalls + c.shadowCalls + 1) << "plus the sky";
    }
}

TEST(RenderWindow, MergedStaticItemsLookLikeTheSeparateOnes) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    const MaterialId mat = r.CreateMaterial({.colour = {0.9f, 0.5f, 0.1f, 1}, .texture = "checker"});
    RenderFrame f = BaseFrame();
    f.items = Grid(r, mat, 20, false);
    const PixelImage separate = DrawAndCapture(*window, r, f);
    f.items = Grid(r, mat, 20, true);
    const PixelImage merged = DrawAndCapture(*window, r, f);
    ASSERT_EQ(r.Stats().sceneDrawCalls, 1);
    const auto [covered, differing] = Likeness(separate, merged, f.sky.horizon);
    EXPECT_GT(covered, 2000) << "the boxes are not in view";
    EXPECT_LT(differing, test::kWidth * test::kHeight / 200);
}

TEST(RenderWindow, StaticMergeIsRedoneOnlyWhenTheStaticSetChanges) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    const MaterialId mat = r.CreateMaterial({.colour = {0.9f, 0.5f, 0.1f, 1}});
    const MaterialId other = r.CreateMaterial({.colour = {0.1f, 0.5f, 0.9f, 1}});
    RenderFrame f = BaseFrame();
    f.items = Grid(r, mat, 10, true);
    // Kept as the last item, as the lines below reach it with back(); the grid in front keeps its
    // indices.
    f.items.push_back({.mesh = r.Meshes().Sphere(0.3f), .material = mat, .world = At({0, 2.5f, 0})});

    DrawAndCapture(*window, r, f);
    EXPECT_EQ(r.Stats().staticRebuilds, 1);
    f.items.back().world = At({0.5f, 2.5f, 0});  // a dynamic item moves
    Material recoloured = *r.FindMaterial(mat);
    recoloured.colour = {0.2f, 0.9f, 0.2f, 1};
    r.SetMaterial(mat, recoloured);  // a colour change is a uniform, not a merge
    const PixelImage green = DrawAndCapture(*window, r, f);
    EXPECT_EQ(r.Stats().staticRebuilds, 1);
    // The middle of the first box's near face: centre (-2, 0.2, 0), less half the depth of 0.5.
    const glm::ivec2 p = PixelOf(f, {-2, 0.2f, -0.25f});
    EXPECT_GT(green.At(p.x, p.y).g, green.At(p.x, p.y).r + 40) << "the batch kept its old colour";

    f.items[3].world = At({0, 0.2f, 2});  // a static item moves
    DrawAndCapture(*window, r, f);
    // The count runs on over the renderer's life: one for the first frame, one for the move and
    // one for the material change that follows.
    EXPECT_EQ(r.Stats().staticRebuilds, 2);
    f.items[4].material = other;  // and one changes material: two batches now
    DrawAndCapture(*window, r, f);
    EXPECT_EQ(r.Stats().staticRebuilds, 3);
    EXPECT_EQ(r.Stats().staticBatches, 2);
    EXPECT_EQ(r.Stats().sceneDrawCalls, 3);  // two batches and the sphere
    EXPECT_EQ(r.Stats().shadowDrawCalls, 2);  // every static caster in one batch, and the sphere
}

// Static items of plain white materials with different textures (a small PNG and a larger
// generated one), tilings and offsets merge into one draw that looks like the items drawn one by
// one: each keeps its own texture, repeat and placement.
TEST(RenderWindow, StaticItemsOfManyTexturesMergeAndKeepTheirLook) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    const MaterialId mats[] = {
        r.CreateMaterial({.texture = "checker", .textureTiling = {3, 2}}),
        r.CreateMaterial({.texture = "map_facade"}),
        r.CreateMaterial({.texture = "stripes", .textureOffset = {0.125f, 0}}),
        r.CreateMaterial({}),
    };
    const Color tints[] = {{1, 1, 1, 1}, {0.9f, 0.8f, 0.7f, 1}, {0.3f, 0.9f, 0.4f, 1}, {0.9f, 0.2f, 0.2f, 1}};
    auto items = [&](bool isStatic) {
        std::vector<DrawItem> out;
        const MeshId box = r.Meshes().Box({0.9f, 1.6f, 0.9f});
        for (int i = 0; i < 8; ++i)
            out.push_back({.mesh = box, .material = mats[i % 4], .world = At({-2.1f + 1.2f * static_cast<float>(i % 4), 0.9f + 1.7f * static_cast<float>(i / 4), 0}),
                           .tint = tints[i % 4], .isStatic = isStatic});
        return out;
    };
    RenderFrame f = BaseFrame();
    f.camera.position = {0, 1.8f, -7};
    f.camera.target = {0, 1.8f, 0};
    f.items = items(false);
    const PixelImage separate = DrawAndCapture(*window, r, f);
    f.items = items(true);
    const PixelImage merged = DrawAndCapture(*window, r, f);
    EXPECT_EQ(r.Stats().staticBatches, 1);
    EXPECT_EQ(r.Stats().sceneDrawCalls, 1);
    const auto [covered, differing] = Likeness(separate, merged, f.sky.horizon);
    EXPECT_GT(covered, 8000) << "the boxes are not in view";
    EXPECT_LT(differing, covered / 50) << "the merged items lost their own textures or placement";
}

// A static piece longer than a cell of the map (a road) is cut along the cells it crosses and
// joins what else merges there: it looks as it does drawn whole, its shadow included, and the
// part of it behind the camera is not drawn.
TEST(RenderWindow, ALongStaticPieceSplitsAlongTheCellsItCrosses) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    RenderFrame f = BaseFrame();
    f.camera.position = {0, 6, -9};
    f.camera.target = {0, 0, 8};
    f.light = {.direction = {-1, -1, 0}, .colour = glm::vec3(0.7f), .ambient = glm::vec3(0.3f), .shadowExtent = 20};
    const MaterialId road = r.CreateMaterial({.texture = "checker"});
    const MaterialId ground = r.CreateMaterial({.colour = {0.8f, 0.8f, 0.8f, 1}});
    // Along Z from far behind the camera to far ahead, floating over the ground so it casts.
    std::vector<glm::vec3> points;
    for (float z = -200; z <= 500; z += 5) points.push_back({0, 4, z});
    const MeshId beam = r.Meshes().Ribbon(points, 3, 3);
    auto frame = [&](bool isStatic) {
        f.items = {{.mesh = r.Meshes().Plane({60, 60}), .material = ground, .world = At({0, 0, 10})},
                   {.mesh = beam, .material = road, .isStatic = isStatic}};
    };
    frame(false);
    const PixelImage whole = DrawAndCapture(*window, r, f);
    frame(true);
    const PixelImage split = DrawAndCapture(*window, r, f);
    EXPECT_GE(r.Stats().staticCells, 5) << "the piece was not cut along the cells";
    EXPECT_LT(r.Stats().staticCellsDrawn, r.Stats().staticCells) << "the part behind the camera is drawn";
    int differing = 0, dark = 0;
    for (int y = 0; y < test::kHeight; ++y)
        for (int x = 0; x < test::kWidth; ++x) {
            if (ColourDistance(whole.At(x, y), split.At(x, y)) > 24) ++differing;
            if (split.At(x, y).g < 90) ++dark;
        }
    EXPECT_GT(dark, 500) << "neither the checker nor the shadow shows";
    // The light comes from +X and above: the shadow falls 4 m to the -X side, on ground the
    // camera sees past the piece's edge.
    const glm::ivec2 shade = PixelOf(f, {-5.2f, 0, 20}), sun = PixelOf(f, {-8.5f, 0, 20});
    EXPECT_LT(split.At(shade.x, shade.y).g, split.At(sun.x, sun.y).g * 0.7) << "the cut piece casts no shadow";
    EXPECT_LT(differing, test::kWidth * test::kHeight / 100) << "the cut piece does not look like the whole one";
}

// A texture larger than a layer of the array (a sign's fine print) is not squeezed into one: its
// static items keep a batch of their own and look as they do drawn one by one, while the small
// texture beside them still merges.
TEST(RenderWindow, ATextureLargerThanALayerKeepsItsOwnBatchAndItsDetail) {
    HW_REQUIRE_WINDOW(window);
    TempDir dir;
    // Columns two texels wide, black and white, across 512 texels: halved, they would blur grey.
    PixelImage wide(512, 64);
    for (int y = 0; y < wide.height; ++y)
        for (int x = 0; x < wide.width; ++x) {
            const std::uint8_t v = (x / 2) % 2 ? 255 : 0;
            wide.Set(x, y, {v, v, v, 255});
        }
    ASSERT_TRUE(WritePng(wide, (dir.Path() / "fineprint.png").string()));
    Renderer r(dir.Path().string());
    const MaterialId sign = r.CreateMaterial({.texture = "fineprint"}), wall = r.CreateMaterial({.texture = "checker"});
    RenderFrame f = BaseFrame();
    f.camera.position = {0, 1, -0.5f};  // close: the texels magnified
    const glm::mat4 facing = glm::rotate(At({0, 1, 0}), glm::radians(-90.0f), glm::vec3(1, 0, 0));
    auto items = [&](bool isStatic) {
        f.items = {{.mesh = r.Meshes().Plane({2.4f, 1.2f}), .material = sign, .world = facing, .isStatic = isStatic},
                   {.mesh = r.Meshes().Box({1, 1, 1}), .material = wall, .world = At({3, 1, 2}), .isStatic = isStatic}};
    };
    items(false);
    const PixelImage separate = DrawAndCapture(*window, r, f);
    items(true);
    const PixelImage merged = DrawAndCapture(*window, r, f);
    EXPECT_EQ(r.Stats().staticBatches, 2) << "the large texture should keep its own batch";
    int differing = 0, dark = 0, light = 0;
    for (int x = 0; x < test::kWidth; ++x) {
        const Rgba8 c = merged.At(x, test::kHeight / 2);
        dark += c.g < 60 ? 1 : 0;
        light += c.g > 160 ? 1 : 0;
        for (int y = 0; y < test::kHeight; ++y) differing += ColourDistance(separate.At(x, y), merged.At(x, y)) > 24 ? 1 : 0;
    }
    EXPECT_GT(dark, 60) << "the fine columns blurred";
    EXPECT_GT(light, 60) << "the fine columns blurred";
    EXPECT_LT(differing, test::kWidth * test::kHeight / 100);
}

// A plain white static material merged with others, then changed: the change shows in the next
// picture (the merge is redone once, leaving the material a batch of its own), and its later
// changes are uniforms again, with no merge.
TEST(RenderWindow, ChangingAMergedTextureShowsAtOnce) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    const MaterialId a = r.CreateMaterial({.texture = "checker"}), b = r.CreateMaterial({.texture = "stripes"});
    RenderFrame f = BaseFrame();
    const MeshId box = r.Meshes().Box({1.5f, 1.5f, 1.5f});
    f.items = {{.mesh = box, .material = a, .world = At({-1, 1, 0}), .isStatic = true},
               {.mesh = box, .material = b, .world = At({1, 1, 0}), .isStatic = true}};
    DrawAndCapture(*window, r, f);
    ASSERT_EQ(r.Stats().sceneDrawCalls, 1);
    const glm::ivec2 p = PixelOf(f, {-1, 1, -0.75f});
    r.SetMaterial(a, {.colour = {0.1f, 0.9f, 0.1f, 1}});
    const PixelImage green = DrawAndCapture(*window, r, f);
    EXPECT_EQ(r.Stats().staticRebuilds, 2);
    EXPECT_EQ(r.Stats().sceneDrawCalls, 2);
    int greenPixels = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            const Rgba8 c = green.At(p.x + dx, p.y + dy);
            greenPixels += c.g > c.r + 60 && c.g > c.b + 60 ? 1 : 0;
        }
    EXPECT_EQ(greenPixels, 13 * 13) << "the changed material still shows its old checker";
    r.SetMaterial(a, {.colour = {0.9f, 0.1f, 0.1f, 1}});
    const Rgba8 red = DrawAndCapture(*window, r, f).At(p.x, p.y);
    EXPECT_EQ(r.Stats().staticRebuilds, 2);
    EXPECT_GT(red.r, red.g + 60) << "the second change did not show";
}

TEST(RenderWindow, TextureOffsetScrollsWithoutRebuilding) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    Material m{.colour = Color::White(), .texture = "stripes", .emissive = true};
    const MaterialId mat = r.CreateMaterial(m);
    RenderFrame f = BaseFrame();
    // A plane lies flat with its normal along +y; a quarter turn about x points it to -z, at the
    // camera.
    glm::mat4 facing = glm::rotate(At({0, 1, 0}), glm::radians(-90.0f), glm::vec3(1, 0, 0));
    f.items = {{.mesh = r.Meshes().Plane({4, 4}), .material = mat, .world = facing, .isStatic = true}};
    const PixelImage before = DrawAndCapture(*window, r, f);
    m.textureOffset = {0.125f, 0.0f};  // half a stripe period
    r.SetMaterial(mat, m);
    const PixelImage after = DrawAndCapture(*window, r, f);
    // The offset has to reach the shader without touching the merged vertices, so the first
    // frame's merge is still the only one.
    EXPECT_EQ(r.Stats().staticRebuilds, 1);
    int flipped = 0;
    for (int x = 120; x < 200; ++x) {
        const bool darkBefore = before.At(x, test::kHeight / 2).g < 100;
        const bool darkAfter = after.At(x, test::kHeight / 2).g < 100;
        if (darkBefore != darkAfter) ++flipped;
    }
    EXPECT_GT(flipped, 50) << "half a period should swap most stripes";
}

// Static pieces gather in cells of the map: a cell behind the camera or past the fog (against a
// sky of the fog's colour) costs nothing, a far one draws its coarse meshes.
TEST(RenderWindow, StaticCellsOutOfSightCostNothingAndFarOnesAreCoarse) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    // The level is fixed here, because the distance at which coarse meshes take over depends on
    // it.
    r.SetSettings(SettingsFor(RenderQuality::High, false));
    RenderFrame f = BaseFrame();
    // Far enough that the case at 900 is dropped for the fog, not for lying beyond the far plane.
    f.camera.farPlane = 2000;
    f.fog = {.enabled = true, .colour = f.sky.horizon, .start = 100, .end = 600};
    const MaterialId green = r.CreateMaterial({.colour = {0.2f, 0.7f, 0.2f, 1}});
    // A sphere, because flat shapes have no coarser twin to switch to.
    const MeshId crown = r.Meshes().Sphere(2.0f);
    struct Case { const char* what; float z; bool drawn; bool coarse; };
    // From the camera at z = -6 these lie 26, 356 and 906 ahead and 294 behind; the fog is full
    // from 600.
    const Case cases[] = {{"near", 20, true, false}, {"far", 350, true, true}, {"past the fog", 900, false, false},
                          {"behind", -300, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.items.clear();
        for (int i = 0; i < 10; ++i)
            f.items.push_back({.mesh = crown, .material = green, .world = At({static_cast<float>(i) * 5.0f - 22.5f, 2, c.z}), .isStatic = true});
        DrawAndCapture(*window, r, f);
        EXPECT_EQ(r.Stats().staticCells, 1);
        EXPECT_EQ(r.Stats().staticCellsDrawn, c.drawn ? 1 : 0);
        EXPECT_EQ(r.Stats().sceneDrawCalls, c.drawn ? 1 : 0);
        EXPECT_EQ(r.Stats().coarseDraws, c.coarse ? 1 : 0);
    }
}

// Multisampling happens in the renderer's own buffer and is resolved into the window's: the
// picture is the same but for the edges.
TEST(RenderWindow, MultisampledPictureMatchesTheSingleSampledOne) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    RenderFrame f = BaseFrame();
    const MaterialId red = r.CreateMaterial({.colour = {1, 0, 0, 1}});
    // Turned half a radian about the vertical, so its top and bottom edges run at a slant and
    // cross pixels part way.
    f.items.push_back({.mesh = r.Meshes().Box({2, 2, 2}), .material = red,
                       .world = glm::rotate(At({0, 1, 0}), 0.5f, glm::vec3(0, 1, 0))});
    RenderSettings s = SettingsFor(RenderQuality::High, false);
    s.msaaSamples = 0;
    r.SetSettings(s);
    const PixelImage single = DrawAndCapture(*window, r, f);
    s.msaaSamples = 4;
    r.SetSettings(s);
    const PixelImage multi = DrawAndCapture(*window, r, f);
    EXPECT_GT(multi.At(test::kWidth / 2, test::kHeight / 2).r, 150);
    int differing = 0, blended = 0;
    for (int y = 0; y < test::kHeight; ++y)
        for (int x = 0; x < test::kWidth; ++x) {
            const int d = ColourDistance(single.At(x, y), multi.At(x, y));
            differing += d > 24 ? 1 : 0;
            // An edge pixel between the red box and the sky is a mix of both in the multisampled picture.
            const Rgba8 m = multi.At(x, y);
            // The box has next to no blue and the sky has plenty, so a middling blue with strong
            // red marks a mix. The last condition rules out pixels that looked the same without
            // multisampling.
            blended += (m.r > 120 && m.b > 60 && m.b < 200 && d > 8) ? 1 : 0;
        }
    EXPECT_LT(differing, test::kWidth * test::kHeight / 50);
    EXPECT_GT(blended, 10) << "no smoothed edges";
}

// A render scale below 1 draws the scene smaller and stretches it over the whole window: the
// same picture, softer at the edges, never a blank or a corner of it.
TEST(RenderWindow, ScaledSceneFillsTheWindow) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    RenderFrame f = BaseFrame();
    const MaterialId red = r.CreateMaterial({.colour = {1, 0, 0, 1}});
    // Off to one side, so a scene shrunk into a corner would put the box in the wrong place.
    f.items.push_back({.mesh = r.Meshes().Box({2, 2, 2}), .material = red, .world = At({1.5f, 1, 0})});
    RenderSettings s = SettingsFor(RenderQuality::High, false);
    s.msaaSamples = 0;
    r.SetSettings(s);
    const PixelImage full = DrawAndCapture(*window, r, f);
    for (float scale : {0.75f, 0.5f}) {
        SCOPED_TRACE(scale);
        s.renderScale = scale;
        r.SetSettings(s);
        const PixelImage scaled = DrawAndCapture(*window, r, f);
        int differing = 0;
        for (int y = 0; y < test::kHeight; ++y)
            for (int x = 0; x < test::kWidth; ++x) differing += ColourDistance(full.At(x, y), scaled.At(x, y)) > 40 ? 1 : 0;
        // Under 4 percent of the picture, 3072 pixels, may change by more than 40: room for softer
        // edges.
        EXPECT_LT(differing, test::kWidth * test::kHeight / 25);
        const glm::ivec2 box = PixelOf(f, {1.5f, 1, 0});
        EXPECT_GT(scaled.At(box.x, box.y).r, 150);
        EXPECT_GT(scaled.At(test::kWidth - 2, 1).b, 150) << "the top right corner is not sky";
    }
}

TEST(RenderWindow, EmissiveMaterialsIgnoreTheLight) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    RenderFrame f = BaseFrame();
    f.light.colour = glm::vec3(0.0f);
    // With direct and ambient light both at zero, a brightness above black can only come from the
    // material itself.
    f.light.ambient = glm::vec3(0.0f);
    struct Case { bool emissive; bool bright; };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        f.items = {{.mesh = r.Meshes().Box({2, 2, 2}), .material = r.CreateMaterial({.colour = {1, 1, 0, 1}, .emissive = c.emissive}),
                    .world = At({0, 1, 0})}};
        const Rgba8 centre = DrawAndCapture(*window, r, f).At(test::kWidth / 2, test::kHeight / 2);
        if (c.bright)
            EXPECT_GT(centre.r + centre.g, 480);
        else
            EXPECT_LT(centre.r + centre.g, 20);
    }
}

TEST(RenderWindow, BlendedItemsShowWhatIsBehindThem) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    RenderFrame f = BaseFrame();
    const MeshId box = r.Meshes().Box({2, 2, 0.2f});
    // The glass is listed first: blended items are drawn after the opaque ones regardless.
    f.items = {{.mesh = box, .material = r.CreateMaterial({.colour = {0, 0, 1, 0.5f}, .emissive = true}), .world = At({0, 1, -2})},
               {.mesh = box, .material = r.CreateMaterial({.colour = {1, 0, 0, 1}, .emissive = true}), .world = At({0, 1, 0})}};
    const Rgba8 centre = DrawAndCapture(*window, r, f).At(test::kWidth / 2, test::kHeight / 2);
    // Half of the blue glass over half of the red: 0.5 × 255 is about 128 in both channels. Both
    // are emissive, so light does not shift the mix.
    EXPECT_NEAR(centre.r, 128, 8);
    EXPECT_NEAR(centre.b, 128, 8);
}

TEST(RenderWindow, ItemsWithUnknownIdsAreSkippedAndCounted) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    RenderFrame f = BaseFrame();
    const MaterialId mat = r.CreateMaterial({});
    const MeshId box = r.Meshes().Box();
    // Three ids that match nothing, 999, 42 and -5, around one good item; the last is static, so
    // the merge has to cope with it as well.
    f.items = {{.mesh = 999, .material = mat}, {.mesh = box, .material = 42}, {.mesh = box, .material = mat},
               {.mesh = -5, .material = mat, .isStatic = true}};
    DrawAndCapture(*window, r, f);
    EXPECT_EQ(r.Stats().skippedItems, 3);
    EXPECT_EQ(r.Stats().sceneDrawCalls, 1);
}

TEST(RenderWindow, ScreenshotFileHoldsTheFrame) {
    HW_REQUIRE_WINDOW(window);
    Renderer r;
    RenderFrame f = BaseFrame();
    f.items = {{.mesh = r.Meshes().Box({2, 2, 2}), .material = r.CreateMaterial({.colour = {1, 0, 0, 1}}), .world = At({0, 1, 0})}};
    // Drawn step by step rather than with DrawAndCapture, because that presents before it returns
    // and the screenshot must be taken between EndFrame and Present.
    window->PollEvents();
    window->BeginFrame();
    f.camera.viewport = window->DrawableSize();
    r.Draw(f);
    window->EndFrame();
    const std::string path = ::testing::TempDir() + "render_shot.png";
    ASSERT_TRUE(window->SaveScreenshot(path));
    // Captured before Present, as the back buffer's contents are not defined after a swap.
    const PixelImage shown = window->Capture();
    window->Present();
    const PixelImage file = ReadImageFile(path);
    ASSERT_EQ(file.width, test::kWidth);
    ASSERT_EQ(file.height, test::kHeight);
    // PNG loses nothing, so the bytes must agree exactly.
    EXPECT_EQ(file.rgba, shown.rgba);
    EXPECT_GT(file.At(test::kWidth / 2, test::kHeight / 2).r, 150) << "rows are flipped or the frame is missing";
    EXPECT_GT(file.At(test::kWidth / 2, 1).b, 150);
}

}  // namespace
}  // namespace hw
