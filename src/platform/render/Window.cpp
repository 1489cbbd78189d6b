/*
 * Opens one SDL window with an OpenGL context and an ImGui context, and keeps all of it in an Impl
 * whose destructor can also undo a half-finished Open. PollEvents drains SDL's queue, hands each
 * event to ImGui and then to Translate, which turns it into at most one InputEvent and keeps the
 * tables of gamepads and fingers up to date. BeginFrame and EndFrame bracket the ImGui drawing,
 * and Capture has to read the back buffer after EndFrame and before Present swaps it away. The
 * rumble calls look pads up in the same table that the events maintain, so a pad is known only
 * after PollEvents has seen it arrive.
 */
#include "platform/render/Window.h"

// Index
// [SECTION] Open and close
// [SECTION] Events
// [SECTION] Frame
// [SECTION] Services

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "platform/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

// The drivers SDL loads for the window are unloaded again at SDL_Quit, and the leak checker
// then cannot tell their still-referenced allocations from leaks. The window pins every
// loaded library (below), which leaves D-Bus's process-long cache and the software driver's
// multisampled window buffer (llvmpipe loses it when the context goes) to silence. Any program
// that opens a Window under the sanitizers gets this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus\nleak:swrast_dri\n";
}

namespace {
// Keeps every library loaded so far mapped after dlclose, so leak reports can name them.
void PinLoadedLibraries() {
    dl_iterate_phdr([](dl_phdr_info* info, std::size_t, void*) {
        // The main program is listed with an empty name and needs no pinning. RTLD_NOLOAD loads
        // nothing new; it only finds the library again so that RTLD_NODELETE can be added to it.
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
            dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
    }, nullptr);
}
}  // namespace
#else
namespace {
void PinLoadedLibraries() {}
}  // namespace
#endif

namespace hw {

namespace {
// Must stay in ascending order: Font() returns the first size that is large enough. LoadFonts
// takes index 1 as ImGui's default font.
constexpr std::array<float, 6> kFontSizes{14, 18, 24, 32, 48, 64};
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Set by Open once SDL has started and cleared by ~Impl, so a failed Open leaves the way clear for
// another try.
bool gWindowOpen = false;
}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Record which ImGui back ends started, so the destructor shuts down only those.
    bool imguiSdl = false, imguiGl = false;
    std::vector<InputEvent> events;
    // Keyed by SDL's instance id, the id the later events of a pad carry. The map owns the open
    // handles.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    // The pad that Rumble uses when none is named; -1 when no pad is connected.
    SDL_JoystickID lastPad = -1;
    std::map<SDL_FingerID, int> fingers;  // finger -> slot, so pointer ids stay small
    // The fonts belong to ImGui's atlas and go with its context, so nothing here frees them.
    std::array<ImFont*, kFontSizes.size()> regular{}, bold{};

    // Undoes Open in reverse, skipping what was never made. The ImGui back ends go before the
    // ImGui context that holds their data, and the GL context outlives them because the OpenGL
    // back end deletes its textures and buffers through it.
    ~Impl() {
        for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
        if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
        if (imguiSdl) ImGui_ImplSDL2_Shutdown();
        if (ImGui::GetCurrentContext() != nullptr) ImGui::DestroyContext();
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        // Pairs with the SDL_InitSubSystem in Open; an Impl is created only after that call has
        // succeeded.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        gWindowOpen = false;
    }

    // Fills both font tables, one entry per size. Needs the ImGui context, and has to run before
    // the first frame, when the OpenGL back end uploads the atlas.
    void LoadFonts() {
        ImGuiIO& io = ImGui::GetIO();
        std::error_code ec;
        const bool haveRegular = std::filesystem::is_regular_file(kFontRegular, ec);
        const bool haveBold = std::filesystem::is_regular_file(kFontBold, ec);
        if (!haveRegular) Log::Warning(std::string("ui: font missing: ") + kFontRegular + " (install fonts-dejavu-core); using the built-in font");
        for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
            ImFontConfig cfg;
            cfg.OversampleH = 2;
            cfg.OversampleV = 1;
            if (haveRegular) {
                regular[i] = io.Fonts->AddFontFromFileTTF(kFontRegular, kFontSizes[i], &cfg);
                // Without the bold file, bold text shares the regular font of the same size.
                bold[i] = haveBold ? io.Fonts->AddFontFromFileTTF(kFontBold, kFontSizes[i], &cfg) : regular[i];
            }
            // Reached both when the file is missing and when loading it failed. The built-in font
            // then serves for regular and bold alike.
            if (regular[i] == nullptr) {
                ImFontConfig def;
                def.SizePixels = kFontSizes[i];
                regular[i] = bold[i] = io.Fonts->AddFontDefault(&def);
            }
        }
        io.FontDefault = regular[1];
    }

    // [SECTION] Events

    glm::ivec2 Size() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {w, h};
    }

    // Maps an SDL finger id, which can be any large number, to the lowest free slot. With slots 0
    // and 2 in use, the scan hits 0, moves on to 1, finds nobody there and returns 1.
    int FingerSlot(SDL_FingerID id, bool create) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        // A finger whose press was not seen gets -1, and Translate drops its event.
        if (!create) return -1;
        int slot = 0;
        for (bool taken = true; taken; ) {
            // The scan starts over after each hit, because the map is sorted by finger id and not
            // by slot.
            taken = false;
            for (auto& [f, s] : fingers)
                if (s == slot) { taken = true; ++slot; break; }
        }
        fingers.emplace(id, slot);
        return slot;
    }

    static MouseButton Button(Uint8 b) {
        switch (b) {
            case SDL_BUTTON_LEFT: return MouseButton::Left;
            case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
            case SDL_BUTTON_RIGHT: return MouseButton::Right;
            default: return MouseButton::None;
        }
    }

    // In this switch, break leads to the push_back at the end, while return drops the event.
    void Translate(const SDL_Event& e) {
        InputEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = InputEventType::Quit;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ev.type = InputEventType::FocusLost;
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ev.type = InputEventType::FocusGained;
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // For a size change SDL puts the new width in data1 and the new height in
                    // data2.
                    ev.type = InputEventType::Resize;
                    ev.size = {e.window.data1, e.window.data2};
                } else return;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                ev.type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
                // Scancodes name the key by its position on the keyboard, so a binding stays in
                // place when the user's layout changes.
                ev.name = SDL_GetScancodeName(e.key.keysym.scancode);
                ev.repeat = e.key.repeat != 0;
                // SDL gives an empty name for keys it does not know; nothing could be bound to
                // them.
                if (ev.name.empty()) return;
                break;
            case SDL_TEXTINPUT:
                ev.type = InputEventType::Text;
                // UTF-8 text, which can hold more than one character per event.
                ev.name = e.text.text;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry it
                ev.type = InputEventType::PointerMove;
                ev.position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                ev.delta = {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also makes mouse clicks out of touches; letting them through would report
                // each tap twice.
                if (e.button.which == SDL_TOUCH_MOUSEID) return;
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp;
                ev.button = Button(e.button.button);
                ev.position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                break;
            case SDL_MOUSEWHEEL:
                ev.type = InputEventType::Wheel;
                // Here delta counts wheel steps, not the pixels it holds for PointerMove.
                ev.delta = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // SDL reports fingers as fractions of the window, so they are scaled to pixels: x
                // 0.25 in a 1280 wide window becomes 320.
                const glm::vec2 size(Size());
                ev.type = e.type == SDL_FINGERDOWN ? InputEventType::PointerDown
                        : e.type == SDL_FINGERUP   ? InputEventType::PointerUp
                                                   : InputEventType::PointerMove;
                // Only a press may take a new slot; a move or release has to find the one its
                // press took.
                const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (slot < 0) return;
                ev.pointer = kTouchPointerBase + slot;
                ev.button = MouseButton::Left;
                ev.position = glm::vec2(e.tfinger.x, e.tfinger.y) * size;
                ev.delta = glm::vec2(e.tfinger.dx, e.tfinger.dy) * size;
                // Freed only after the slot went into the event, so the release carries the same
                // pointer id as the press and the next finger can reuse it.
                if (e.type == SDL_FINGERUP) fingers.erase(e.tfinger.fingerId);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: {
                SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
                if (pad == nullptr) return;
                // For this event `which` is a device index, whereas the removal, axis, button and
                // sensor events carry the instance id. The id is therefore asked from the opened
                // pad.
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (pads.count(id) != 0) {
                    // SDL counts the opens of a device, so this close gives back only the second
                    // one and the stored handle stays valid.
                    SDL_GameControllerClose(pad);  // already open: the add at start-up repeats
                    return;
                }
                pads[id] = pad;
                lastPad = id;
                // SDL sends no gyro events until the sensor is switched on.
                if (SDL_GameControllerHasSensor(pad, SDL_SENSOR_GYRO))
                    SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_GYRO, SDL_TRUE);
                const char* padName = SDL_GameControllerName(pad);
                Log::Info(std::string("input: gamepad connected: ") + (padName ? padName : "unnamed"));
                ev.type = InputEventType::GamepadAdded;
                ev.gamepad = id;
                ev.name = padName ? padName : "";
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = pads.find(e.cdevice.which);
                if (it == pads.end()) return;
                SDL_GameControllerClose(it->second);
                pads.erase(it);
                // Runs after the erase, so rbegin() is a pad still connected. SDL hands out rising
                // ids, which makes it the newest one left: with pads 0, 1 and 3, removing 3
                // selects 1.
                if (lastPad == e.cdevice.which) lastPad = pads.empty() ? -1 : pads.rbegin()->first;
                ev.type = InputEventType::GamepadRemoved;
                ev.gamepad = e.cdevice.which;
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                ev.type = InputEventType::GamepadAxis;
                ev.gamepad = e.caxis.which;
                const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
                ev.name = n ? n : "";
                // SDL's range is lopsided, -32768 to 32767. Dividing by 32767 takes the low end
                // slightly past -1, and the max cuts that off.
                ev.value = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                ev.type = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEventType::GamepadButtonDown
                                                             : InputEventType::GamepadButtonUp;
                ev.gamepad = e.cbutton.which;
                const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
                ev.name = n ? n : "";
                break;
            }
            case SDL_CONTROLLERSENSORUPDATE:
                if (e.csensor.sensor != SDL_SENSOR_GYRO) return;
                ev.type = InputEventType::GamepadGyro;
                ev.gamepad = e.csensor.which;
                ev.gyro = {e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]};
                break;
            default:
                return;
        }
        events.push_back(std::move(ev));
    }
};

// [SECTION] Open and close

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete; unique_ptr cannot delete the incomplete type the header
// declares.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowDef& def, std::string* error) {
    // Logs the reason and passes it on. Once impl exists, returning this null pointer also
    // destroys impl, which is the whole clean-up of a failed start.
    auto fail = [error](const std::string& why) -> std::unique_ptr<Window> {
        Log::Error("window: " + why);
        if (error != nullptr) *error = why;
        return nullptr;
    };
    // Tested before any Impl exists, so refusing a second window leaves the first one and its flag
    // alone.
    if (gWindowOpen) return fail("a window is already open (one at a time)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    auto impl = std::make_unique<Impl>();
    gWindowOpen = true;  // from here the Impl's destructor undoes everything

    // These attributes apply to windows created afterwards, so they have to come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= def.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const int w = std::max(def.width, 1), h = std::max(def.height, 1);

    // Tries the wanted sample count, then none. With 4, a refusal destroys the window and the
    // second round asks for 0; with 0 wanted, the first failure ends the loop.
    for (int samples : {def.msaaSamples, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, std::max(samples, 0));
        impl->window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (impl->window != nullptr) impl->context = SDL_GL_CreateContext(impl->window);
        if (impl->context != nullptr) break;
        // The window's pixel format is fixed at creation, so another sample count needs a new
        // window as well as a new context.
        if (impl->window != nullptr) SDL_DestroyWindow(impl->window);
        impl->window = nullptr;
        if (samples == 0) break;
    }
    if (impl->window == nullptr || impl->context == nullptr)
        return fail(std::string("cannot create an OpenGL 3.3 core window: ") + SDL_GetError());
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // epoxy gives the version as ten times the major plus the minor number, so 3.3 is 33. It asks
    // the current context, hence the call just before.
    if (epoxy_gl_version() < 33) return fail("the OpenGL driver offers less than 3.3");
    if (SDL_GL_SetSwapInterval(def.vsync ? 1 : 0) != 0)
        Log::Info("window: the driver refuses to set vsync; running without it");

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    impl->LoadFonts();
    impl->imguiSdl = ImGui_ImplSDL2_InitForOpenGL(impl->window, impl->context);
    impl->imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!impl->imguiSdl || !impl->imguiGl) return fail("cannot start the ImGui back ends");

    // Comes after the context is created, when the graphics driver's libraries have been loaded.
    PinLoadedLibraries();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              " on " + (renderer ? renderer : "unknown"));
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

const std::vector<InputEvent>& Window::PollEvents() {
    impl_->events.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // ImGui sees every event, even those Translate drops. Its answer is not used, so a click
        // on an ImGui window still reaches the caller too.
        ImGui_ImplSDL2_ProcessEvent(&e);
        impl_->Translate(e);
    }
    return impl_->events;
}

// [SECTION] Frame

void Window::BeginFrame() {
    // The back ends go first: they supply the display size, the time and the input that
    // ImGui::NewFrame reads.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void Window::EndFrame() {
    // Closes the ImGui frame and builds the draw data fetched below; nothing more can be added to
    // the frame after this.
    ImGui::Render();
    const glm::ivec2 size = DrawableSize();
    glViewport(0, 0, size.x, size.y);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

PixelImage Window::Capture() const {
    const glm::ivec2 size = DrawableSize();
    PixelImage image(size.x, size.y);
    if (image.Empty()) return image;
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The new picture is still in the back buffer; after a swap its contents are undefined.
    glReadBuffer(GL_BACK);
    // No padding between rows, as the size of bottomUp and the row arithmetic below assume.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> bottomUp(image.rgba.size());
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(size.x) * 4u;
    // OpenGL's first row is the bottom one. At height 720, output row 0 is copied from row 719.
    for (int y = 0; y < size.y; ++y) {
        const auto src = static_cast<std::size_t>(size.y - 1 - y) * row;
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(src), row,
                    image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    }
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the screen is opaque
    return image;
}

bool Window::SaveScreenshot(const std::string& path) const { return WritePng(Capture(), path); }

void Window::Present() { SDL_GL_SwapWindow(impl_->window); }

// [SECTION] Services

glm::ivec2 Window::Size() const { return impl_->Size(); }

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("window: cannot change full screen: ") + SDL_GetError());
}

bool Window::IsFullscreen() const {
    // The desktop flag includes the bit for plain full screen, so this is true for either kind.
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

void Window::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0)
        Log::Warning(std::string("window: cannot set the clipboard: ") + SDL_GetError());
}

std::string Window::ClipboardText() const {
    char* text = SDL_GetClipboardText();
    std::string result = text != nullptr ? text : "";
    // SDL allocated the text, so it is copied first and then released with SDL's own function,
    // which accepts null.
    SDL_free(text);
    return result;
}

bool Window::HasGamepad() const { return !impl_->pads.empty(); }

// With no pad connected lastPad is -1, which is not in the table, so the call below returns false.
bool Window::Rumble(float low, float high, int milliseconds) { return Rumble(impl_->lastPad, low, high, milliseconds); }

bool Window::Rumble(int gamepad, float low, float high, int milliseconds) {
    auto it = impl_->pads.find(gamepad);
    if (it == impl_->pads.end()) return false;
    // Maps 0..1 to the full 16-bit range, so 0.5 gives 32768. NaN would pass through clamp and has
    // no valid integer value, so it is caught first; infinity also counts as 0.
    auto strength = [](float f) {
        if (!std::isfinite(f)) return Uint16{0};
        return static_cast<Uint16>(std::lround(std::clamp(f, 0.0f, 1.0f) * 65535.0f));
    };
    return SDL_GameControllerRumble(it->second, strength(low), strength(high),
                                    static_cast<Uint32>(std::max(milliseconds, 0))) == 0;
}

// Picks the smallest loaded size not more than half a pixel below the request, so text is mostly
// scaled down: 14.5 gives 14, 15 gives 18 and 20 gives 24. Anything above 64.5 gets the 64 pixel
// font.
ImFont* Window::Font(float pixels, bool bold) const {
    const auto& set = bold ? impl_->bold : impl_->regular;
    for (std::size_t i = 0; i < kFontSizes.size(); ++i)
        if (kFontSizes[i] >= pixels - 0.5f) return set[i];
    return set.back();
}

}  // namespace hw
