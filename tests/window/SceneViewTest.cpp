// The scene view as the game relies on it: an object's right (+X) shows on the right of the
// screen, static pieces batch together (static renderers of any colour share one material per
// texture, and the textures share one array, so a field of trees and houses costs one draw call,
// while moving pieces keep materials of their own), and the plain pieces of a moving object tree
// draw as one merged mesh, a part that moves on its own as a merge of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneView.h"
#include "platform/render/Window.h"

namespace hw {
namespace {

int ColourDistanceOf(Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class SceneViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display (CTest runs this under xvfb-run)";
        Log::SetEcho(false);
        window = Window::Open({.title = "test", .width = 320, .height = 240, .vsync = false, .hidden = true});
        ASSERT_NE(window, nullptr);
        renderer = std::make_unique<Renderer>();
        view = std::make_unique<SceneView>(*renderer);
        GameObject& cam = world.CreateObject("Camera");
        cam.transform().SetPosition({0, 4, -12});
        cam.transform().LookAt({0, 0, 0});
        cam.AddComponent<SceneCamera>();
    }
    void TearDown() override { Log::SetEcho(true); }

    MeshRenderer& Piece(float x, Color colour, bool isStatic) {
        GameObject& o = world.CreateObject("Piece");
        o.isStatic = isStatic;
        o.transform().SetPosition({x, 0.5f, 0});
        auto* r = o.AddComponent<MeshRenderer>();
        r->SetColour(colour);
        return *r;
    }
    const RenderStats& Draw(PixelImage* picture = nullptr) {
        window->PollEvents();
        window->BeginFrame();
        view->Draw(world, window->DrawableSize());
        window->EndFrame();
        if (picture) *picture = window->Capture();
        window->Present();
        return renderer->Stats();
    }

    World world{std::make_unique<ManualClock>(1.0 / 60.0)};
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<SceneView> view;
};

// Seen from behind, a box to the camera's right (+X) is drawn right of the centre, with its
// faces outward (the mirrored view turns the winding round, so nothing is culled away).
TEST_F(SceneViewTest, RightOfTheCameraIsRightOnTheScreen) {
    GameObject& cam = *world.Find("Camera");
    cam.transform().SetPosition({0, 1, -10});
    cam.transform().LookAt({0, 1, 0});
    Piece(3, {1, 0, 0, 1}, false).gameObject().transform().SetPosition({3, 1, 0});
    Piece(-3, {0, 1, 0, 1}, true).gameObject().transform().SetPosition({-3, 1, 0});
    PixelImage p;
    Draw(&p);
    ASSERT_FALSE(p.Empty());
    // By hue: the faces seen may be in the sun's shade.
    int redRight = 0, redLeft = 0, greenLeft = 0, greenRight = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgba8 c = p.At(x, y);
            const bool right = x > p.width / 2;
            if (c.r > c.g + 50 && c.r > c.b + 50) ++(right ? redRight : redLeft);
            if (c.g > c.r + 50 && c.g > c.b + 50) ++(right ? greenRight : greenLeft);
        }
    EXPECT_GT(redRight, 200);
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(greenLeft, 200);
    EXPECT_EQ(greenRight, 0);
}

// Static pieces of every colour share a material (the colour travels as the item's tint), so a
// field of trees costs one batch; a textured piece joins it too, with a material of its own.
// Recolouring a static piece keeps its material and remerges.
TEST_F(SceneViewTest, StaticPiecesOfAnyColourShareOneBatch) {
    const Color green{0.2f, 0.6f, 0.2f, 1}, brown{0.5f, 0.3f, 0.1f, 1};
    std::vector<MeshRenderer*> trees;
    for (int i = 0; i < 12; ++i) trees.push_back(&Piece(static_cast<float>(i) - 6, i % 2 ? green : brown, true));
    Piece(0, green, false).gameObject().transform().SetPosition({0, 2.5f, 0});
    EXPECT_EQ(Draw().staticBatches, 1);
    EXPECT_EQ(renderer->Stats().sceneDrawCalls, 2);  // the batch and the moving piece
    EXPECT_EQ(trees[0]->gpuMaterial, trees[1]->gpuMaterial);
    const int rebuilds = renderer->Stats().staticRebuilds;

    PixelImage before, after;
    Draw(&before);
    trees[1]->SetColour({0.9f, 0.1f, 0.1f, 1});
    EXPECT_EQ(Draw(&after).staticBatches, 1);
    EXPECT_EQ(renderer->Stats().staticRebuilds, rebuilds + 1);
    EXPECT_EQ(trees[1]->gpuMaterial, trees[0]->gpuMaterial);
    int redder = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (after.At(x, y).r > before.At(x, y).r + 60 && after.At(x, y).r > after.At(x, y).g + 60) ++redder;
    EXPECT_GT(redder, 100) << "the recoloured tree kept its old colour";

    // A textured tree keeps the one batch (its texture is a layer of the batch's array) and shows
    // its texture: light and dark squares where the plain trees show one shade.
    trees[3]->SetTexture("checker");
    PixelImage checkered;
    EXPECT_EQ(Draw(&checkered).staticBatches, 1);
    EXPECT_NE(trees[3]->gpuMaterial, trees[0]->gpuMaterial);
    int changed = 0;
    for (int y = 0; y < checkered.height; ++y)
        for (int x = 0; x < checkered.width; ++x)
            changed += ColourDistanceOf(checkered.At(x, y), after.At(x, y)) > 60 ? 1 : 0;
    EXPECT_GT(changed, 60) << "the textured tree does not show its texture";
    // Switched off, it is gone from the next picture.
    trees[3]->SetEnabled(false);
    PixelImage hidden;
    Draw(&hidden);
    int left = 0;
    for (int y = 0; y < hidden.height; ++y)
        for (int x = 0; x < hidden.width; ++x) left += ColourDistanceOf(hidden.At(x, y), checkered.At(x, y)) > 60 ? 1 : 0;
    EXPECT_GT(left, 60) << "the switched-off tree still shows";
    trees[3]->SetEnabled(true);

    // A piece that stops being static gets a material of its own, with its colour.
    trees[5]->gameObject().isStatic = false;
    Draw();
    EXPECT_NE(trees[5]->gpuMaterial, trees[7]->gpuMaterial);
    EXPECT_EQ(renderer->FindMaterial(trees[5]->gpuMaterial)->colour, green);
}

// A height field's cover map lays the gravel over its grass where the map says so: two grounds
// side by side, one fully covered (a plain white map), one without; seen from above the covered
// one shows grey stones, the other stays green. The two take two materials. Low leaves the cover
// out: both stay grass.
TEST_F(SceneViewTest, TheCoverMapLaysGravelOverTheGrass) {
    GameObject& cam = *world.Find("Camera");
    cam.transform().SetPosition({0, 14, -0.5f});
    cam.transform().LookAt({0, 0, 0});
    std::vector<MeshRenderer*> grounds;
    for (float x : {-5.0f, 5.0f}) {
        GameObject& o = world.CreateObject("Ground");
        o.isStatic = true;
        o.transform().SetPosition({x, 0, 0});
        auto* r = o.AddComponent<MeshRenderer>();
        r->shape = MeshShape::HeightField;
        r->size = {10, 1, 10};
        r->samplesX = r->samplesZ = 3;
        r->heights.assign(9, 0.0f);
        r->uvMetres = 2.0f;
        r->SetTexture("grass");
        r->castShadow = false;
        grounds.push_back(r);
    }
    grounds[0]->coverMap = "white";
    grounds[0]->coverTexture = "gravel";
    // Low merges the grounds with the rest, as it draws no cover: back at Medium they must
    // show their cover again.
    for (RenderQuality q : {RenderQuality::Medium, RenderQuality::Low, RenderQuality::Medium}) {
        SCOPED_TRACE(q == RenderQuality::Low ? "low" : "medium");
        renderer->SetSettings(SettingsFor(q, true));
        PixelImage p;
        Draw(&p);
        ASSERT_FALSE(p.Empty());
        EXPECT_NE(grounds[0]->gpuMaterial, grounds[1]->gpuMaterial);
        // The camera's right (+X) is the right of the screen: the covered ground is on the left.
        int greenLeft = 0, greenRight = 0, greyLeft = 0;
        for (int y = p.height / 4; y < p.height * 3 / 4; ++y)
            for (int x = 0; x < p.width; ++x) {
                const Rgba8 c = p.At(x, y);
                const bool green = c.g > c.r + 25 && c.g > c.b + 25;
                const bool grey = std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 40 && c.r > 60;
                if (x < p.width / 2 - 10) {
                    greenLeft += green ? 1 : 0;
                    greyLeft += grey ? 1 : 0;
                } else if (x > p.width / 2 + 10) {
                    greenRight += green ? 1 : 0;
                }
            }
        EXPECT_GT(greenRight, 5000) << "the ground without a cover map is grass";
        if (q == RenderQuality::Low) {
            EXPECT_GT(greenLeft, 5000) << "Low draws the cover it leaves out";
        } else {
            EXPECT_LT(greenLeft, 200) << "the covered ground still shows its grass";
            EXPECT_GT(greyLeft, 5000) << "the covered ground shows no gravel";
        }
    }
}

// The plain pieces of one moving tree draw as one merged mesh with the root's matrix, in their
// own colours; a piece switched off drops out of the merge.
TEST_F(SceneViewTest, MovingTreeMergesIntoOneDraw) {
    GameObject& truck = world.CreateObject("Truck");
    std::vector<MeshRenderer*> parts;
    for (int i = 0; i < 8; ++i) {
        GameObject& part = world.CreateObject("Part");
        part.SetParent(&truck);
        part.transform().SetLocalPosition({static_cast<float>(i) - 3.5f, 0.5f, 0});
        auto* r = part.AddComponent<MeshRenderer>();
        r->SetColour(i % 2 ? Color{0.9f, 0.1f, 0.1f, 1} : Color{0.1f, 0.1f, 0.9f, 1});
        parts.push_back(r);
    }
    PixelImage p;
    Draw(&p);
    Draw(&p);
    EXPECT_EQ(view->mergedGroups(), 1);
    EXPECT_EQ(renderer->Stats().sceneDrawCalls, 1);
    int red = 0, blue = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgba8 c = p.At(x, y);
            red += c.r > c.b + 60 ? 1 : 0;
            blue += c.b > c.r + 60 && c.b > c.g + 60 ? 1 : 0;
        }
    EXPECT_GT(red, 300);
    EXPECT_GT(blue, 300);

    // Moving the whole tree keeps the merge; moving it on every frame too.
    for (int i = 0; i < 10; ++i) {
        truck.transform().SetPosition({0, 0, static_cast<float>(i) * 0.1f});
        Draw();
        EXPECT_EQ(view->mergedGroups(), 1);
    }
    const long long triangles = renderer->Stats().triangles;
    parts[2]->SetEnabled(false);
    Draw();
    EXPECT_EQ(view->mergedGroups(), 1);
    EXPECT_EQ(renderer->Stats().triangles, triangles - 2 * 12);  // one box less, seen and casting

    // A piece whose own offset changes in every frame: its tree is drawn piece by piece.
    for (int i = 0; i < 30; ++i) {
        parts[0]->offset = {0, static_cast<float>(i) * 0.01f, 0};
        Draw();
    }
    EXPECT_EQ(view->mergedGroups(), 0);
    EXPECT_EQ(view->unmergedGroups(), 1);
    EXPECT_EQ(renderer->Stats().sceneDrawCalls, 7);
}

// Counts the pixels of `p` in the box [x0, x1) x [y0, y1) that are clearly red.
int RedIn(const PixelImage& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) {
            const Rgba8 c = p.At(x, y);
            n += c.r > c.g + 60 && c.r > c.b + 60 ? 1 : 0;
        }
    return n;
}

// A part that moves against its parent in every frame (a wheel on its spring) merges on its
// own: the rest of the tree keeps its merge, the part is drawn where it is now in every frame,
// recoloured and switched off at once, and once it rests it merges with its tree again.
TEST_F(SceneViewTest, AMovingPartMergesOnItsOwnAndShowsWhereItIs) {
    GameObject& cam = *world.Find("Camera");
    cam.transform().SetPosition({0, 2, -10});
    cam.transform().LookAt({0, 2, 0});
    GameObject& truck = world.CreateObject("Truck");
    for (int i = 0; i < 6; ++i) {
        GameObject& part = world.CreateObject("Part");
        part.SetParent(&truck);
        part.transform().SetLocalPosition({static_cast<float>(i) - 2.5f, 0.5f, 2});
        part.AddComponent<MeshRenderer>()->SetColour({0.1f, 0.1f, 0.9f, 1});
    }
    GameObject& wheel = world.CreateObject("Wheel");
    wheel.SetParent(&truck);
    // Two pieces on the moving part, as a tyre and its rim.
    std::vector<MeshRenderer*> wheelPieces;
    for (float dx : {-0.3f, 0.3f}) {
        auto* r = wheel.AddComponent<MeshRenderer>();
        r->size = {0.6f, 0.6f, 0.6f};
        r->offset = {dx, 0, 0};
        r->SetColour({0.95f, 0.05f, 0.05f, 1});
        wheelPieces.push_back(r);
    }
    const int w = 320, h = 240;
    // Up and down on its spring, far enough that each place shows apart on the screen: the red
    // must be up in the picture when the wheel is up, down when it is down.
    PixelImage p;
    for (int i = 0; i < 40; ++i) {
        const bool up = i % 2 == 0;
        wheel.transform().SetLocalPosition({0, up ? 3.2f : 0.8f, 0});
        Draw(&p);
        ASSERT_FALSE(p.Empty());
        if (i < 4) continue;  // until it counts as moving
        SCOPED_TRACE(i);
        EXPECT_EQ(view->mergedGroups(), 2);
        EXPECT_EQ(view->unmergedGroups(), 0);
        EXPECT_EQ(renderer->Stats().sceneDrawCalls, 2) << "the tree's merge and the wheel's";
        const int top = RedIn(p, 0, 0, w, h / 2 - 8), bottom = RedIn(p, 0, h / 2 + 8, w, h);
        if (up) {
            EXPECT_GT(top, 150);
            EXPECT_EQ(bottom, 0) << "the wheel shows where it was";
        } else {
            EXPECT_GT(bottom, 150);
            EXPECT_EQ(top, 0) << "the wheel shows where it was";
        }
    }
    // Recoloured while it moves: the next picture has no red.
    wheelPieces[0]->SetColour({0.05f, 0.95f, 0.05f, 1});
    wheelPieces[1]->SetColour({0.05f, 0.95f, 0.05f, 1});
    wheel.transform().SetLocalPosition({0, 3.2f, 0});
    Draw(&p);
    EXPECT_EQ(RedIn(p, 0, 0, w, h), 0) << "the recoloured wheel kept its red";
    wheelPieces[0]->SetColour({0.95f, 0.05f, 0.05f, 1});
    wheelPieces[1]->SetColour({0.95f, 0.05f, 0.05f, 1});
    wheel.transform().SetLocalPosition({0, 0.8f, 0});
    Draw(&p);
    EXPECT_GT(RedIn(p, 0, h / 2 + 8, w, h), 150);
    // Switched off while it moves: gone from the next picture.
    wheel.SetActive(false);
    Draw(&p);
    EXPECT_EQ(RedIn(p, 0, 0, w, h), 0) << "the switched-off wheel still shows";
    wheel.SetActive(true);

    // At rest it joins its tree's merge again, where it stopped.
    for (int i = 0; i < 80; ++i) Draw(&p);
    EXPECT_EQ(view->mergedGroups(), 1);
    EXPECT_EQ(renderer->Stats().sceneDrawCalls, 1);
    EXPECT_GT(RedIn(p, 0, h / 2 + 8, w, h), 150);
    EXPECT_EQ(RedIn(p, 0, 0, w, h / 2 - 8), 0);
}

// A tree driving across the map keeps its merge: its pieces are placed against the root from
// their local values, so the float noise of the root's far-off place does not count as them
// moving, and the merged mesh follows the root.
TEST_F(SceneViewTest, ATreeFarAcrossTheMapKeepsItsMergeWhileItMoves) {
    GameObject& truck = world.CreateObject("Truck");
    for (int i = 0; i < 12; ++i) {
        GameObject& part = world.CreateObject("Part");
        part.SetParent(&truck);
        part.transform().SetLocalPosition({0.37f * static_cast<float>(i) - 2.1f, 0.53f, 0.11f * static_cast<float>(i)});
        part.transform().SetLocalRotation(QuatFromEulerDegrees({3.0f * static_cast<float>(i), 17.0f, 0}));
        part.AddComponent<MeshRenderer>()->SetColour({0.9f, 0.1f, 0.1f, 1});
    }
    GameObject& cam = *world.Find("Camera");
    PixelImage p;
    for (int i = 0; i < 60; ++i) {
        const Vec3 at(-731.3f + 1.37f * static_cast<float>(i), 3.1f, 917.7f - 0.93f * static_cast<float>(i));
        truck.transform().SetPosition(at);
        truck.transform().SetRotation(QuatFromEulerDegrees({0.7f * static_cast<float>(i), 11.0f * static_cast<float>(i), 0}));
        cam.transform().SetPosition(at + Vec3(0, 4, -12));
        cam.transform().LookAt(at);
        Draw(&p);
        EXPECT_EQ(view->unmergedGroups(), 0) << "frame " << i;
    }
    EXPECT_EQ(view->mergedGroups(), 1);
    EXPECT_GT(RedIn(p, 0, 0, p.width, p.height), 300) << "the merged tree does not follow its root";
}

}  // namespace
}  // namespace hw
