/*
 * Supplies the world fixture and the helpers with which the UI tests build their trees. A Place
 * carries one element's layout values, Element() copies them to a new child object, and
 * MakeCanvas() creates the root above it.
 */
#pragma once
// Building interface trees in code for the UI tests.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace hw::test {

// Tests fill this by position in braces, so the order of the fields matters: swapping two of them
// would still compile, since all are Vec2, and would quietly change the layouts.
struct Place {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f, 0.0f};
    Vec2 size{100.0f, 100.0f};
};

// A canvas-space element at `p` (pivot at its centre unless given), `size` units big.
inline Place At(Vec2 centre, Vec2 size) { return {{0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size}; }

inline GameObject& Element(World& w, GameObject& parent, std::string name, const Place& p) {
    GameObject& o = w.CreateObject(std::move(name));
    o.SetParent(&parent);
    auto* l = o.AddComponent<UiLayout>();
    l->anchorMin = p.anchorMin;
    l->anchorMax = p.anchorMax;
    l->pivot = p.pivot;
    l->anchoredPosition = p.position;
    l->sizeDelta = p.size;
    return o;
}

inline GameObject& MakeCanvas(World& w, std::string name, int sortOrder = 0) {
    GameObject& o = w.CreateObject(std::move(name));
    o.AddComponent<Canvas>()->sortOrder = sortOrder;
    return o;
}

// A derived fixture that overrides SetUp must call this one first. The world is a member, so each
// test starts with its own.
class UiWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        RegisterUiTypes();
    }
    UiSystem& ui() { return UiSystem::Of(world); }
    World world;
};

}  // namespace hw::test
