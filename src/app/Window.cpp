// The window front end: the SDL window, the OpenGL renderer, mouse, touch, keyboard and gamepad.
//
// Per loop: poll window events (UI pointers are queued for the frame's input phase), advance a
// play script if one runs, step the world (which draws in its phase 9), then present. While the
// window has lost focus the world is not stepped: the game holds still and time does not jump
// when it comes back.
#include <algorithm>
#include <optional>
#include <chrono>
#include <deque>
#include <iterator>
#include <ctime>
#include <stdexcept>
#include <thread>

#include "app/AdCards.h"
#include "app/DrivingFrontEnd.h"
#include "app/MenuKeys.h"
#include "app/Session.h"
#include "platform/ads/AdPlatform.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneView.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/StatsOverlay.h"
#include "platform/render/UiPainter.h"
#include "platform/render/Window.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

// Taken while the program starts (static initialisation), for the first picture's figure.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

std::string TimestampedName(const char* prefix) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return std::string(prefix) + buf + ".png";
}

}  // namespace

int RunWindow(const AppOptions& options) {
    AdCards adCards;  // outlives the session, whose ad networks present to it
    Session session(options, std::make_unique<SteadyClock>(), &adCards);
    World& world = session.world();

    WindowDef def;
    def.width = options.width;
    def.height = options.height;
    def.msaaSamples = 0;  // the renderer multisamples offscreen when the quality asks for it
    std::string error;
    std::unique_ptr<Window> window = Window::Open(def, &error);
    if (!window) throw std::runtime_error("cannot open the game window: " + error + " (--headless plays without one)");

    Services::Current().currentActivity.SetClipboardSink([&w = *window](const std::string& text) { w.SetClipboardText(text); });

    Renderer renderer;
    // The quality: --quality for this run, else the player's stored setting (the settings panel
    // may change it while the game runs; looked at twice a second), else the machine's.
    const std::optional<RenderQuality> asked = ParseRenderQuality(options.quality);
    std::optional<RenderQuality> applied;
    auto applyQuality = [&] {
        std::optional<int> stored;
        if (!asked && KeyValueStore::Current().HasKey(kGraphicsQualityKey)) stored = KeyValueStore::Current().GetInt(kGraphicsQualityKey);
        const RenderQuality q = asked ? *asked : ChooseRenderQuality(stored, renderer.IsSoftware());
        if (applied == q) return;
        applied = q;
        renderer.SetSettings(SettingsFor(q, renderer.IsSoftware()));
        Log::Info(std::string("render: ") + RenderQualityName(q) + " quality on " + renderer.GlRenderer());
    };
    applyQuality();
    SpriteLibrary sprites;
    UiPainter painter(*window, sprites);
    SceneView view(renderer);
    StatsOverlay stats;
    bool showStats = false;
    std::vector<UiCommand> uiCommands;
    std::vector<UiCommand> sceneUi;  // reused frame to frame
    DrivingFrontEnd driving;  // keyboard, gamepad and on-screen controls for the truck
    MenuKeys menuKeys;        // arrows, Enter, Escape and the pad's d-pad, A and B in the menus
    UiSystem& ui = UiSystem::Of(world);
    const glm::ivec2 startSize = window->Size();
    ui.SetScreenSize({static_cast<float>(startSize.x), static_cast<float>(startSize.y)});

    ScriptEnv env;
    env.world = &world;
    env.canScreenshot = true;
    env.adCards = &adCards;
    std::string keyScreenshot;  // F12, saved after the next frame
    // The log's notices, one after another: a store set aside, a link that did not open, a
    // shared text that went to the clipboard.
    std::deque<std::string> notices;
    std::string notice;
    std::size_t noticesSeen = 0;
    float noticeLeft = 0;  // seconds the current notice stays up

    bool firstPicture = true;
    auto drawFrame = [&] {
        window->BeginFrame();
        view.Draw(world, window->DrawableSize());
        // The driving controls and readout lie under the scene's interface, as they do for the
        // pointer: a popup or the loading screen covers them.
        uiCommands.clear();
        driving.AppendDrawList({static_cast<float>(window->Size().x), static_cast<float>(window->Size().y)}, uiCommands);
        ui.BuildDrawList(sceneUi);
        uiCommands.insert(uiCommands.end(), std::make_move_iterator(sceneUi.begin()), std::make_move_iterator(sceneUi.end()));
        UiNavigation::Of(world).AppendDrawList(uiCommands);
        adCards.Draw(Time::unscaledDeltaTime(), {static_cast<float>(window->Size().x), static_cast<float>(window->Size().y)},
                     AdPlatform::Current() ? &AdPlatform::Current()->first() : nullptr, uiCommands);
        for (std::string& n : Log::NoticesSince(noticesSeen)) notices.push_back(std::move(n));
        if (noticeLeft <= 0 && !notices.empty()) {
            notice = std::move(notices.front());
            notices.pop_front();
            // Long enough to read: three seconds and a little more per word.
            noticeLeft = 3.0f + 0.3f * static_cast<float>(std::count(notice.begin(), notice.end(), ' '));
        }
        if (noticeLeft > 0) {
            noticeLeft -= Time::unscaledDeltaTime();
            const float w = static_cast<float>(window->Size().x), h = static_cast<float>(window->Size().y);
            const float boxW = std::min(w - 40, 760.0f), boxH = notice.size() > 60 ? 96.0f : 56.0f;
            UiRect box{(w - boxW) / 2, h - 40 - boxH - 24, boxW, boxH};
            float fontSize = 20;
            // A scene keeps a place free for notices ("Canvas/NoticeArea"), clear of its controls;
            // without one they sit at the bottom.
            if (GameObject* area = world.Find("Canvas/NoticeArea"))
                if (const std::optional<UiSystem::Frame> frame = ui.FrameOf(*area)) {
                    box = frame->Screen();
                    fontSize = 16 * frame->PixelScale();
                }
            uiCommands.push_back(UiFillRect{box, {0.08f, 0.09f, 0.11f, 0.88f}, 12.0f});
            uiCommands.push_back(UiText{{box.x + 16, box.y + 6, box.w - 32, box.h - 12}, notice, fontSize, Color::White(),
                                        false, UiAlign::Centre, UiAlign::Centre, true});
        }
        painter.Paint(uiCommands);
        if (showStats) stats.Draw(renderer.Stats());
        window->EndFrame();
        if (!env.pendingScreenshot.empty()) {
            if (!window->SaveScreenshot(env.pendingScreenshot)) env.screenshotError = "cannot write " + env.pendingScreenshot;
            env.pendingScreenshot.clear();
        }
        if (!keyScreenshot.empty()) {
            if (window->SaveScreenshot(keyScreenshot))
                Log::Info("screenshot saved to " + keyScreenshot);
            else
                Log::Error("cannot write the screenshot " + keyScreenshot);
            keyScreenshot.clear();
        }
        window->Present();
        if (firstPicture) {
            firstPicture = false;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kProcessStart);
            Log::Info("Window: first picture " + std::to_string(ms.count()) + " ms after start");
            // The music renders in the background from now on, so the menu theme and the radio
            // are ready when they are first played; until now the cores drew the first picture.
            ClipLibrary::Prewarm();
        }
    };
    world.SetDrawCallback(drawFrame);

    if (!session.LoadStartScene()) return 2;
    bool focused = true;
    bool scriptRunning = session.HasScript();
    long long frame = 0;
    while (true) {
        bool quit = false;
        for (const InputEvent& e : window->PollEvents()) {
            // The menus take their keys first (not while a truck drives); then driving reads keys,
            // pads and pointers, and what it uses up goes no further.
            // A settings control waiting for a key or pad button takes the next press first.
            if (OfferToCapture(e, world)) continue;
            if (menuKeys.Handle(e, world)) continue;
            if (e.type != InputEventType::PointerDown && driving.Handle(e, world, ui)) continue;
            switch (e.type) {
                case InputEventType::Quit: quit = true; break;
                case InputEventType::Resize:
                    ui.SetScreenSize({static_cast<float>(e.size.x), static_cast<float>(e.size.y)});
                    break;
                case InputEventType::FocusLost:
                    focused = false;
                    ui.QueuePointerCancel(kMousePointer);
                    driving.FocusLost();
                    break;
                case InputEventType::FocusGained:
                    focused = true;
                    world.clock().NextRealDelta();  // drop the time spent away
                    break;
                case InputEventType::KeyDown:
                    if (e.repeat) break;
                    if (e.name == "F3") showStats = !showStats;
                    if (e.name == "F11") window->ToggleFullscreen();
                    if (e.name == "F12") {
                        std::filesystem::create_directories(session.dataDir() / "screenshots");
                        keyScreenshot = (session.dataDir() / "screenshots" / TimestampedName("haulway-")).string();
                    }
                    break;
                case InputEventType::PointerDown:
                    if (!adCards.PointerDown(e.position) && !driving.Handle(e, world, ui)) ui.QueuePointerDown(e.pointer, e.position);
                    break;
                case InputEventType::PointerMove: ui.QueuePointerMove(e.pointer, e.position); break;
                case InputEventType::PointerUp: ui.QueuePointerUp(e.pointer, e.position); break;
                default: break;
            }
        }
        if (quit || session.QuitRequested()) break;
        if (options.frames && frame >= *options.frames) break;
        if (scriptRunning && !session.AdvanceScript(env)) break;
        stats.AddFrame(Time::unscaledDeltaTime());
        if (frame % 30 == 0) applyQuality();
        if (focused || scriptRunning) {
            session.BeforeFrame();
            driving.BeforeStep(world, *window, Time::unscaledDeltaTime());
            world.Step();
            session.AfterFrame();
        } else {
            // Hold still but keep the picture alive (a window shown again must not be black).
            world.clock().NextRealDelta();
            drawFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ++frame;
    }
    world.SetDrawCallback(nullptr);
    return session.ScriptStatus();
}

}  // namespace hw
