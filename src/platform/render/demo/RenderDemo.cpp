// render_demo: a small yard with a truck, its trolley, a road and barriers, plus a sample of
// the interface, to look at the renderer and the UI painter without the game.
//   render_demo [--screenshot out.png --frames 10] [--width 1280 --height 720] [--msaa 4] [--stats]
// Keys: F3 stats overlay, F11 full screen, Escape quits.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/StatsOverlay.h"
#include "platform/render/UiPainter.h"
#include "platform/render/Window.h"

using namespace hw;

namespace {

// Scales first, then turns about the vertical axis, then moves, so an object turns around its own
// origin wherever it stands. A yaw of 90 degrees swings local +z to world +x.
glm::mat4 At(glm::vec3 p, float yawDegrees = 0.0f, glm::vec3 scale = glm::vec3(1.0f)) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

// What is made once and used by every frame: the material ids and the items that do not move. main
// copies statics into each frame and appends the vehicles.
struct Yard {
    MaterialId grass, road, stripes, concrete, red, white, glass, tyre, hub, lamp, cargo, wood, leaf, trunk, steel;
    std::vector<DrawItem> statics;
};

// Creates the materials before the items that refer to them, then places the scenery. Needs a
// renderer that is ready to make meshes and materials.
Yard BuildYard(Renderer& r) {
    Yard y{};
    y.grass = r.CreateMaterial({.colour = Color::White(), .texture = "grass", .textureTiling = {60, 60}});
    y.road = r.CreateMaterial({.colour = Color::White(), .texture = "road", .textureTiling = {1, 1}});
    y.stripes = r.CreateMaterial({.colour = Color::White(), .texture = "stripes", .textureTiling = {2, 0.5f}});
    y.concrete = r.CreateMaterial({.colour = {0.72f, 0.72f, 0.70f, 1}, .texture = "concrete", .textureTiling = {4, 4}});
    y.red = r.CreateMaterial({.colour = {0.82f, 0.12f, 0.10f, 1}});
    y.white = r.CreateMaterial({.colour = {0.92f, 0.92f, 0.90f, 1}});
    y.glass = r.CreateMaterial({.colour = {0.12f, 0.18f, 0.26f, 1}});
    y.tyre = r.CreateMaterial({.colour = {0.09f, 0.09f, 0.10f, 1}});
    y.hub = r.CreateMaterial({.colour = {0.70f, 0.72f, 0.75f, 1}});
    y.lamp = r.CreateMaterial({.colour = {1.0f, 0.95f, 0.75f, 1}, .emissive = true});
    y.cargo = r.CreateMaterial({.colour = {0.25f, 0.45f, 0.80f, 1}});
    y.wood = r.CreateMaterial({.colour = {0.62f, 0.44f, 0.25f, 1}});
    y.leaf = r.CreateMaterial({.colour = {0.22f, 0.50f, 0.20f, 1}});
    y.trunk = r.CreateMaterial({.colour = {0.40f, 0.28f, 0.18f, 1}});
    y.steel = r.CreateMaterial({.colour = {0.35f, 0.37f, 0.40f, 1}});

    MeshLibrary& m = r.Meshes();
    // Everything placed here is marked static. The ground, the road and the concrete slab pass
    // false for cast, being flat surfaces with the rest of the scene on top.
    auto put = [&](MeshId mesh, MaterialId mat, glm::mat4 world, bool cast = true) {
        y.statics.push_back({.mesh = mesh, .material = mat, .world = world, .isStatic = true, .castShadow = cast});
    };
    put(m.Plane({600, 600}), y.grass, glm::mat4(1.0f), false);

    // A road that bends past the yard.
    std::vector<glm::vec3> line;
    // 61 points, 5 units apart, from z = -120 to z = 180. The sine bends the road up to 18 units
    // to either side, and the height of 0.02 keeps it from flickering against the grass. The tree
    // test below and the truck position in main repeat this curve, so all three must change
    // together.
    for (int i = 0; i <= 60; ++i) {
        const float z = -120.0f + static_cast<float>(i) * 5.0f;
        line.push_back({std::sin(z * 0.018f) * 18.0f, 0.02f, z});
    }
    put(m.Ribbon(line, 9.0f, 9.0f), y.road, glm::mat4(1.0f), false);

    // Barriers along both road edges.
    const MeshId barrier = m.Box({2.4f, 0.8f, 0.35f});
    const MeshId post = m.Box({0.25f, 0.9f, 0.25f});
    // Uses the neighbours on both sides, so it keeps clear of the ends: i runs over the even
    // numbers from 2 to 58, one pair of barriers every 10 units of z. The bound is written as i +
    // 2 because subtracting from an unsigned size could wrap.
    for (std::size_t i = 2; i + 2 < line.size(); i += 2) {
        // The road's direction at this point, taken from the point before to the point after.
        const glm::vec3 d = line[i + 1] - line[i - 1];
        // The barrier is long in x, so the extra 90 degrees lay it along the road. Where the road
        // runs straight along z, atan2 gives 0 and the yaw is 90.
        const float yaw = glm::degrees(std::atan2(d.x, d.z)) + 90.0f;
        // The direction turned a quarter in the ground plane; for a road along z this is the x
        // axis. Normalised so that 6.2 below is a true distance from the centre line.
        const glm::vec3 side = glm::normalize(glm::vec3(d.z, 0, -d.x));
        for (float s : {-6.2f, 6.2f}) {
            const glm::vec3 p = line[i] + side * s;
            // The heights suit boxes centred on their origin: the barrier hangs roughly from 0.37
            // to 1.17, while the post reaches from road height to about 0.92.
            put(barrier, y.stripes, At(p + glm::vec3(0, 0.75f, 0), yaw));
            put(post, y.steel, At(p + glm::vec3(0, 0.45f, 0), yaw));
        }
    }
    // A concrete yard with sheds and some trees.
    put(m.Box({26, 0.2f, 22}), y.concrete, At({-24, 0.1f, 8}), false);
    const MeshId shed = m.Box({8, 5, 6});
    // Sheds 8 wide at steps of 9, so a gap of 1 stays between them; the middle one is white.
    // Height 2.5 is half of 5, which stands them on the ground.
    for (int i = 0; i < 3; ++i) put(shed, i == 1 ? y.white : y.red, At({-32.0f + static_cast<float>(i) * 9.0f, 2.5f, 22}));
    const MeshId trunk = m.Cylinder(0.25f, 2.4f, 10);
    const MeshId crown = m.Sphere(1.6f, 14, 9);
    for (int i = 0; i < 24; ++i) {
        // Steps of 2.4 radians, about 137.5 degrees, scatter the trees around the origin without
        // lining them up in spokes. The layout is the same on every run.
        const float a = static_cast<float>(i) * 2.4f;
        // Different remainders for x and z vary the distances separately: 40 to 76 along x and 40
        // to 88 along z.
        const glm::vec3 p(std::cos(a) * (40.0f + static_cast<float>(i % 5) * 9.0f), 0, std::sin(a) * (40.0f + static_cast<float>(i % 7) * 8.0f));
        // Leaves out a tree whose x is within 10 of the road's centre at the same z, so fewer than
        // 24 may be planted.
        if (std::abs(p.x - std::sin(p.z * 0.018f) * 18.0f) < 10.0f) continue;
        put(trunk, y.trunk, At(p + glm::vec3(0, 1.2f, 0)));
        // The crown spans heights 1.6 to 4.8 and so covers the top of the trunk, which ends at
        // 2.4.
        put(crown, y.leaf, At(p + glm::vec3(0, 3.2f, 0)));
    }
    // Crates stacked in the yard.
    const MeshId crate = m.Box({1.2f, 1.2f, 1.2f});
    // Two layers of three: i % 3 is the column and i / 3 the layer. Crate 4 stands at x = -16.7
    // and y = 2.0. The lowest centre, 0.8, is the slab's top at 0.2 plus half a crate.
    for (int i = 0; i < 6; ++i) put(crate, y.wood, At({-18.0f + static_cast<float>(i % 3) * 1.3f, 0.8f + static_cast<float>(i / 3) * 1.2f, 2}));
    return y;
}

// The truck and its trolley: dynamic items, as the game moves them every frame.
void AddTruck(Renderer& r, const Yard& y, glm::mat4 base, float wheelSpin, std::vector<DrawItem>& out) {
    MeshLibrary& m = r.Meshes();
    // Parts are given in the truck's own space, with +z to the front and y = 0 on the ground; base
    // then carries the whole truck into the world.
    auto part = [&](MeshId mesh, MaterialId mat, glm::mat4 local, bool cast = true) {
        out.push_back({.mesh = mesh, .material = mat, .world = base * local, .castShadow = cast});
    };
    part(m.Box({2.3f, 0.5f, 7.4f}), y.steel, At({0, 0.95f, -0.4f}));           // chassis
    part(m.Box({2.4f, 2.1f, 2.2f}), y.red, At({0, 2.15f, 2.1f}));              // cab
    // Slightly wider than the cab, 2.42 against 2.4, so the glass shows on both sides instead of
    // fighting with the cab's faces for the same depth.
    part(m.Box({2.42f, 0.8f, 1.2f}), y.glass, At({0, 2.65f, 2.55f}));          // side windows
    // The cab's front is at z = 3.2, so the windscreen sticks out a little; the lamps below do the
    // same.
    part(m.Box({2.0f, 0.85f, 0.05f}), y.glass, At({0, 2.6f, 3.21f}));          // windscreen
    part(m.Box({2.5f, 0.35f, 0.3f}), y.steel, At({0, 0.95f, 3.35f}));          // bumper
    for (float x : {-0.8f, 0.8f}) part(m.Box({0.45f, 0.25f, 0.05f}), y.lamp, At({x, 1.45f, 3.22f}), false);
    part(m.Box({2.4f, 1.9f, 4.2f}), y.cargo, At({0, 2.15f, -1.6f}));           // box body
    const MeshId wheel = m.Wheel(0.55f, 0.45f, 24);
    // A turn about the axle, in radians.
    const glm::mat4 spin = glm::rotate(glm::mat4(1.0f), wheelSpin, glm::vec3(1, 0, 0));
    // Longer than the tyre is wide, 0.56 against 0.45, so the hub shows on both sides.
    const MeshId hub = m.Cylinder(0.26f, 0.56f, 16);
    // Cylinders stand upright, as the tree trunks use them; this lays the hub along the axle.
    const glm::mat4 onSide = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
    for (float z : {2.2f, -1.8f, -3.0f})
        for (float x : {-1.15f, 1.15f}) {
            // The spin stands to the right of the placement, so the wheel turns about its own
            // centre; the other way round it would circle the truck's origin. The height equals
            // the radius of 0.55, which sets the tyre on the ground.
            part(wheel, y.tyre, At({x, 0.55f, z}) * spin);
            part(hub, y.hub, At({x, 0.55f, z}) * onSide, false);
        }
}

// Appends the trolley in its own space, with the origin on the ground below the bed and the tow
// bar pointing to +z. The caller passes a base behind the truck, built from the truck's matrix so
// that the two move together.
void AddTrolley(Renderer& r, const Yard& y, glm::mat4 base, std::vector<DrawItem>& out) {
    MeshLibrary& m = r.Meshes();
    auto part = [&](MeshId mesh, MaterialId mat, glm::mat4 local) {
        out.push_back({.mesh = mesh, .material = mat, .world = base * local});
    };
    part(m.Box({2.2f, 0.3f, 4.5f}), y.steel, At({0, 0.8f, 0}));
    part(m.Box({0.15f, 0.15f, 2.0f}), y.steel, At({0, 0.75f, 3.1f}));          // tow bar
    for (float x : {-1.0f, 1.0f}) part(m.Box({0.1f, 0.5f, 4.5f}), y.wood, At({x, 1.2f, 0}));
    // The bed's top is at 0.95, and the heights of the load are that plus half of each piece: 1.45
    // for the crates, 1.5 for the drum.
    part(m.Box({1.0f, 1.0f, 1.0f}), y.wood, At({-0.5f, 1.45f, 1.2f}));
    part(m.Box({1.0f, 1.0f, 1.0f}), y.wood, At({0.5f, 1.45f, -0.4f}, 20.0f));
    part(m.Cylinder(0.45f, 1.1f, 16), y.cargo, At({0.0f, 1.5f, -1.6f}));
    for (float x : {-1.15f, 1.15f}) part(m.Wheel(0.5f, 0.4f, 24), y.tyre, At({x, 0.5f, -0.6f}));
}

// Appends the sample interface in pixels from the top left. Later commands are painted over
// earlier ones, so each panel comes before its contents. Positions at the right and bottom are
// worked out from size and follow the window when it is resized.
void AddInterface(std::vector<UiCommand>& ui, glm::vec2 size, float t, bool pressed) {
    // Swings between 0.35 and 0.65, starting at 0.5 when t is 0, with a period of about 9 seconds.
    const float fuel = 0.35f + 0.3f * (0.5f + 0.5f * std::sin(t * 0.7f));
    // Coins panel, top left.
    ui.push_back(UiImage{.rect = {20, 20, 250, 64}, .sprite = "rounded", .colour = {0.05f, 0.07f, 0.12f, 0.72f}});
    ui.push_back(UiImage{.rect = {30, 28, 48, 48}, .sprite = "coin"});
    ui.push_back(UiText{.rect = {88, 20, 170, 64}, .text = "12 450", .size = 34, .bold = true,
                        .horizontal = UiAlign::Start, .shadow = {0, 0, 0, 0.6f}});
    // Fuel and repair bars.
    ui.push_back(UiImage{.rect = {20, 96, 300, 110}, .sprite = "rounded", .colour = {0.05f, 0.07f, 0.12f, 0.72f}});
    ui.push_back(UiImage{.rect = {32, 108, 36, 36}, .sprite = "icon_fuel", .colour = {1.0f, 0.78f, 0.2f, 1}});
    ui.push_back(UiImage{.rect = {80, 116, 224, 20}, .sprite = "rounded", .colour = {0.2f, 0.2f, 0.24f, 1}});
    // Has the same rectangle as the dark track before it; fillAmount decides how much of the track
    // is covered.
    ui.push_back(UiImage{.rect = {80, 116, 224, 20}, .colour = {0.98f, 0.70f, 0.12f, 1}, .fill = UiFill::Horizontal, .fillAmount = fuel});
    ui.push_back(UiImage{.rect = {32, 156, 36, 36}, .sprite = "icon_repair", .colour = {0.5f, 0.9f, 0.5f, 1}});
    ui.push_back(UiImage{.rect = {80, 164, 224, 20}, .sprite = "rounded", .colour = {0.2f, 0.2f, 0.24f, 1}});
    ui.push_back(UiImage{.rect = {80, 164, 224, 20}, .colour = {0.35f, 0.85f, 0.35f, 1}, .fill = UiFill::Horizontal, .fillAmount = 0.8f});
    // Top-right buttons.
    const float right = size.x - 20.0f;
    const char* icons[] = {"icon_pause", "icon_radio", "icon_restart", "icon_home"};
    for (int i = 0; i < 4; ++i) {
        // Counts from the right edge, so the first icon ends up rightmost. In a 1280 wide window
        // it starts at x = 1188 and the next at 1116, with 10 pixels between the buttons.
        const UiRect r{right - 72.0f * static_cast<float>(i + 1), 20, 62, 62};
        const UiState state = i == 3 ? UiState::Disabled : UiState::Normal;
        ui.push_back(UiImage{.rect = r, .sprite = "circle", .colour = {0.05f, 0.07f, 0.12f, 0.75f}, .state = state});
        // A margin of 14 on both sides of 34 makes 62, which centres the icon. It takes the same
        // state as its circle so that both are tinted alike.
        ui.push_back(UiImage{.rect = {r.x + 14, r.y + 14, 34, 34}, .sprite = icons[i], .state = state});
    }
    // Task card with a start button, a radial timer and a slider.
    const UiRect card{size.x * 0.5f - 210.0f, size.y - 250.0f, 420, 200};
    ui.push_back(UiImage{.rect = card, .sprite = "rounded", .colour = {0.97f, 0.97f, 0.95f, 0.95f}});
    ui.push_back(UiText{.rect = {card.x + 20, card.y + 14, 300, 36}, .text = "Deliver the crates", .size = 26,
                        .colour = {0.1f, 0.12f, 0.18f, 1}, .bold = true, .horizontal = UiAlign::Start});
    ui.push_back(UiText{.rect = {card.x + 20, card.y + 50, 300, 44}, .text = "Tow the trolley to the depot before the timer runs out.",
                        .size = 16, .colour = {0.25f, 0.27f, 0.32f, 1}, .horizontal = UiAlign::Start, .vertical = UiAlign::Start, .wrap = true});
    // The timer ring is three layers: a full grey disc, a blue sector of 62 percent, and a smaller
    // disc in the card's colour that leaves a rim 12 pixels wide. The number goes on last.
    ui.push_back(UiImage{.rect = {card.x + 336, card.y + 18, 64, 64}, .sprite = "circle", .colour = {0.85f, 0.86f, 0.88f, 1}});
    ui.push_back(UiImage{.rect = {card.x + 336, card.y + 18, 64, 64}, .sprite = "circle", .colour = {0.15f, 0.6f, 0.95f, 1},
                         .fill = UiFill::Radial, .fillAmount = 0.62f});
    ui.push_back(UiImage{.rect = {card.x + 348, card.y + 30, 40, 40}, .sprite = "circle", .colour = {0.97f, 0.97f, 0.95f, 1}});
    ui.push_back(UiText{.rect = {card.x + 336, card.y + 18, 64, 64}, .text = "38", .size = 18, .colour = {0.1f, 0.12f, 0.18f, 1}, .bold = true});
    ui.push_back(UiText{.rect = {card.x + 20, card.y + 100, 120, 24}, .text = "Volume", .size = 16,
                        .colour = {0.25f, 0.27f, 0.32f, 1}, .horizontal = UiAlign::Start});
    ui.push_back(UiSlider{.rect = {card.x + 110, card.y + 100, 290, 24}, .value = 0.65f, .track = {0.8f, 0.81f, 0.84f, 1},
                          .knob = {1, 1, 1, 1}, .knobSprite = "joystick_knob"});
    // 110 pixels on either side of a 200 wide button centre it in the card.
    const UiRect button{card.x + 110, card.y + 138, 200, 50};
    ui.push_back(UiImage{.rect = button, .sprite = "rounded", .colour = {0.15f, 0.72f, 0.32f, 1},
                         .state = pressed ? UiState::Pressed : UiState::Normal});
    ui.push_back(UiText{.rect = button, .text = "START", .size = 26, .bold = true, .shadow = {0, 0, 0, 0.35f}});
    // Driving controls, bottom corners.
    ui.push_back(UiImage{.rect = {30, size.y - 210, 180, 180}, .sprite = "joystick_base"});
    // The knob shares the base's centre, 120 pixels from the left and from the bottom, so the
    // stick appears at rest.
    ui.push_back(UiImage{.rect = {85, size.y - 155, 70, 70}, .sprite = "joystick_knob"});
    ui.push_back(UiImage{.rect = {size.x - 190, size.y - 190, 160, 160}, .sprite = "wheel", .colour = {1, 1, 1, 0.85f},
                         .rotationDegrees = 15.0f * std::sin(t)});
    ui.push_back(UiImage{.rect = {size.x - 250, size.y - 110, 48, 64}, .sprite = "arrow", .colour = {1, 1, 1, 0.8f}});
}

}  // namespace

// Opens the window, builds the scene once and then runs the frame loop. Returns 1 when the window
// cannot be opened or the screenshot cannot be written.
int main(int argc, char** argv) {
    CLI::App app{"Haulway renderer demo"};
    std::string screenshot;
    int frames = 0, width = 1280, height = 720;
    int msaa = 4;
    bool stats = false;
    app.add_option("--screenshot", screenshot, "write a PNG of the last frame and exit");
    app.add_option("--frames", frames, "frames to draw before exiting (0: until closed)");
    app.add_option("--width", width, "window width")->check(CLI::Range(64, 8192));
    app.add_option("--height", height, "window height")->check(CLI::Range(64, 8192));
    app.add_option("--msaa", msaa, "multisample count (0 for none)")->check(CLI::Range(0, 16));
    app.add_flag("--stats", stats, "show the stats overlay");
    // This macro returns from main by itself, on wrong arguments as well as after --help.
    CLI11_PARSE(app, argc, argv);
    // A screenshot is taken on the last frame, so an endless run would never reach it; 10 frames
    // are used when no count is given.
    if (!screenshot.empty() && frames <= 0) frames = 10;

    std::string error;
    auto window = Window::Open({.title = "Haulway render demo", .width = width, .height = height, .msaaSamples = msaa}, &error);
    if (!window) {
        std::fprintf(stderr, "render_demo: %s\n", error.c_str());
        return 1;
    }
    {
        // Created only after Open has made the GL context current, and destroyed at the end of
        // this block, before the window. The painter keeps references to the window and to
        // sprites, so sprites is declared ahead of it.
        Renderer renderer;
        SpriteLibrary sprites;
        UiPainter painter(*window, sprites);
        StatsOverlay overlay;
        const Yard yard = BuildYard(renderer);

        RenderFrame frame;
        frame.sky = {.top = {0.22f, 0.45f, 0.82f}, .horizon = {0.74f, 0.83f, 0.93f}, .ground = {0.50f, 0.55f, 0.45f}};
        // The fog has the colour of the horizon, so the far ground fades into the sky before the
        // plane ends 300 units out.
        frame.fog = {.enabled = true, .colour = {0.74f, 0.83f, 0.93f}, .start = 70.0f, .end = 320.0f};
        frame.light.direction = {-0.45f, -1.0f, -0.35f};
        frame.light.shadowExtent = 30.0f;

        auto last = std::chrono::steady_clock::now();
        float t = 0.0f;
        bool running = true, pressed = false;
        // A count of 0 or less runs until the user closes the window. Clearing running ends the
        // loop at the next test, so the frame in which Escape arrives is still drawn.
        for (int n = 0; running && (frames <= 0 || n < frames); ++n) {
            for (const InputEvent& e : window->PollEvents()) {
                if (e.type == InputEventType::Quit) running = false;
                if (e.type == InputEventType::KeyDown && e.name == "Escape") running = false;
                if (e.type == InputEventType::KeyDown && e.name == "F3") stats = !stats;
                if (e.type == InputEventType::KeyDown && e.name == "F11") window->ToggleFullscreen();
                // Any press anywhere in the window shows the start button pressed; there is no hit
                // test.
                if (e.type == InputEventType::PointerDown) pressed = true;
                if (e.type == InputEventType::PointerUp) pressed = false;
            }
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            overlay.AddFrame(dt);
            // With a fixed number of frames the time stays at 0, so the picture does not depend on
            // how fast the machine draws.
            if (frames <= 0) t += dt;

            const glm::ivec2 size = window->DrawableSize();
            // The road's centre at z = 6 is about x = 1.94; taking off 1.6 puts the truck to one
            // side of it, at about 0.34.
            const glm::vec3 truckPos(std::sin(6.0f * 0.018f) * 18.0f - 1.6f, 0.0f, 6.0f);
            const glm::mat4 truck = At(truckPos, 8.0f);
            // Starts again from the static items, which drops the truck and trolley of the
            // previous frame before they are added anew.
            frame.items = yard.statics;
            AddTruck(renderer, yard, truck, t * 3.0f, frame.items);
            // Placed in the truck's space, 8.6 behind it and turned by -6 degrees, which leaves a
            // yaw of 2 degrees in the world.
            AddTrolley(renderer, yard, truck * At({0, 0, -8.6f}, -6.0f), frame.items);

            // Starts at -30 degrees and takes about 42 seconds for a full circle, 16 units out and
            // 7 above the target.
            const float orbit = glm::radians(-30.0f) + 0.15f * t;
            frame.camera.target = truckPos + glm::vec3(0, 0.2f, -2.5f);
            frame.camera.position = frame.camera.target + glm::vec3(std::sin(orbit) * 16.0f, 7.0f, std::cos(orbit) * 16.0f);
            frame.camera.fovYDegrees = 55.0f;
            // Set every frame so that the picture follows a resized window.
            frame.camera.viewport = size;

            window->BeginFrame();
            // The scene is drawn at once, while the interface commands are only collected by ImGui
            // and drawn in EndFrame, so they end up on top.
            renderer.Draw(frame);
            std::vector<UiCommand> ui;
            AddInterface(ui, glm::vec2(size), t, pressed);
            painter.Paint(ui);
            if (stats) overlay.Draw(renderer.Stats());
            window->EndFrame();
            // Taken after EndFrame so that the interface is in it, and before Present while the
            // back buffer still holds the picture. Closing the window before the last frame leaves
            // no file.
            if (!screenshot.empty() && n == frames - 1) {
                if (!window->SaveScreenshot(screenshot)) return 1;
                const RenderStats& s = renderer.Stats();
                std::printf("render_demo: wrote %s (%d draw calls, %lld triangles)\n", screenshot.c_str(), s.drawCalls, s.triangles);
            }
            window->Present();
        }
    }
    return 0;
}
