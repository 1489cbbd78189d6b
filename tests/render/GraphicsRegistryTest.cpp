// The world's list of drawn pieces: the scene view walks it every frame and the static merge
// keys on its order, so switching a piece off and on must keep the others where they were.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace hw {
namespace {

TEST(GraphicsRegistry, SwitchingPiecesKeepsTheOthersInOrder) {
    World world(std::make_unique<ManualClock>(1.0 / 60.0));
    std::vector<MeshRenderer*> r;
    for (int i = 0; i < 5; ++i) r.push_back(world.CreateObject("Piece").AddComponent<MeshRenderer>());
    world.Step();
    const auto& list = world.Service<GraphicsRegistry>().Renderers();
    using List = std::vector<MeshRenderer*>;
    EXPECT_EQ(list, (List{r[0], r[1], r[2], r[3], r[4]}));
    r[2]->gameObject().SetActive(false);
    EXPECT_EQ(list, (List{r[0], r[1], r[3], r[4]}));
    r[4]->SetEnabled(false);
    r[0]->gameObject().SetActive(false);
    EXPECT_EQ(list, (List{r[1], r[3]}));
    r[2]->gameObject().SetActive(true);
    EXPECT_EQ(list, (List{r[1], r[3], r[2]}));
    world.Destroy(r[3]->gameObject());
    world.Step();
    EXPECT_EQ(list, (List{r[1], r[2]}));
}

}  // namespace
}  // namespace hw
