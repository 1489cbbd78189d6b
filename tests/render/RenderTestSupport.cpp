#include "RenderTestSupport.h"

#include <cstdlib>
#include <memory>

#include "platform/core/Log.h"

namespace hw::test {

namespace {
struct Holder {
    std::unique_ptr<Window> window;
    std::string why;
    bool tried = false;
};
Holder& TheHolder() {
    static Holder h;
    return h;
}
// Closes the window before static destruction, while SDL and the GL driver are still whole.
class CloseWindow : public ::testing::Environment {
public:
    void TearDown() override { TheHolder().window.reset(); }
};
[[maybe_unused]] ::testing::Environment* const gCloseWindow = ::testing::AddGlobalTestEnvironment(new CloseWindow);

}  // namespace

Window* TestWindow(std::string& why) {
    Holder& h = TheHolder();
    if (!h.tried) {
        h.tried = true;
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            h.why = "no DISPLAY: the window tests need an X server (CTest wraps them in xvfb-run; "
                    "install xvfb, or run `xvfb-run -a test_render`)";
        } else {
            Log::SetEcho(false);
            std::string error;
            h.window = Window::Open({.title = "test_render", .width = kWidth, .height = kHeight,
                                     .resizable = false, .vsync = false, .msaaSamples = 0},
                                    &error);
            // A display that exists but gives no GL 3.3 window is a failure, not a skip.
            if (!h.window) ADD_FAILURE() << "cannot open the test window: " << error;
            h.why = "the test window did not open: " + error;
        }
    }
    why = h.why;
    return h.window.get();
}

}  // namespace hw::test
