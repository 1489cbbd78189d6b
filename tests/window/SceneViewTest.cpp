// The scene view as the game relies on it: an object's right (+X) shows on the right of the
// screen, and static pieces batch by material (equal materials of static renderers share one
// id, so a field of trees costs a draw call per kind of tree, not per tree, while moving pieces
// keep materials of their own).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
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

TEST_F(SceneViewTest, EqualStaticMaterialsMergeAndRecolouringMovesOnePiece) {
    const Color green{0.2f, 0.6f, 0.2f, 1}, brown{0.5f, 0.3f, 0.1f, 1};
    std::vector<MeshRenderer*> trees;
    for (int i = 0; i < 12; ++i) trees.push_back(&Piece(static_cast<float>(i) - 6, i % 2 ? green : brown, true));
    MeshRenderer& moving = Piece(0, green, false);
    EXPECT_EQ(Draw().staticBatches, 2);
    EXPECT_EQ(renderer->Stats().sceneDrawCalls, 3);  // two batches and the moving piece

    // The moving piece recoloured: the batches keep their colour (it has a material of its own).
    moving.SetColour({0.9f, 0.1f, 0.1f, 1});
    Draw();
    EXPECT_EQ(renderer->FindMaterial(trees[1]->gpuMaterial)->colour, green);
    EXPECT_EQ(trees[1]->gpuMaterial, trees[3]->gpuMaterial);
    EXPECT_NE(moving.gpuMaterial, trees[1]->gpuMaterial);

    // A static piece recoloured to the other kind joins that batch; one to a new colour makes a
    // third; the others are untouched.
    trees[1]->SetColour(brown);
    EXPECT_EQ(Draw().staticBatches, 2);
    EXPECT_EQ(trees[1]->gpuMaterial, trees[0]->gpuMaterial);
    trees[3]->SetColour({0.1f, 0.1f, 0.9f, 1});
    EXPECT_EQ(Draw().staticBatches, 3);
    EXPECT_EQ(renderer->FindMaterial(trees[5]->gpuMaterial)->colour, green);

    // A piece that stops being static gets a material of its own.
    trees[5]->gameObject().isStatic = false;
    Draw();
    EXPECT_NE(trees[5]->gpuMaterial, trees[7]->gpuMaterial);
    EXPECT_EQ(renderer->FindMaterial(trees[5]->gpuMaterial)->colour, green);
}

}  // namespace
}  // namespace hw
