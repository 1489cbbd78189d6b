// The scene view as the game relies on it: an object's right (+X) shows on the right of the
// screen, static pieces batch by texture (static renderers of any colour share one material,
// so a field of trees costs one draw call, while moving pieces keep materials of their own),
// and the plain pieces of a moving object tree draw as one merged mesh.
#include <gtest/gtest.h>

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
// field of trees costs one batch; a textured piece needs its own. Recolouring a static piece
// keeps its material and remerges.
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

    trees[3]->SetTexture("checker");
    EXPECT_EQ(Draw().staticBatches, 2);
    EXPECT_NE(trees[3]->gpuMaterial, trees[0]->gpuMaterial);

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
    for (RenderQuality q : {RenderQuality::Medium, RenderQuality::Low}) {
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

    // A piece that moves against its root in every frame: drawn piece by piece.
    for (int i = 0; i < 30; ++i) {
        parts[0]->gameObject().transform().SetLocalPosition({-3.5f, 0.5f + static_cast<float>(i) * 0.05f, 0});
        Draw();
    }
    EXPECT_EQ(view->mergedGroups(), 0);
    EXPECT_EQ(view->unmergedGroups(), 1);
    EXPECT_EQ(renderer->Stats().sceneDrawCalls, 7);
}

}  // namespace
}  // namespace hw
