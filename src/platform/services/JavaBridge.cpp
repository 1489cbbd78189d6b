/*
 * Answers static field reads for two Java classes and counts the handles open on them. A
 * constructor that accepts the name raises g_openHandles, a move passes the open state on without
 * touching the count, and Dispose lowers it once per open handle. Reads check the handle before
 * the field, so a released handle fails whatever the field.
 */
#include "platform/services/JavaBridge.h"

#include "platform/services/Services.h"

namespace hw {
namespace {

constexpr std::string_view kVersionClass = "android.os.Build$VERSION";
constexpr std::string_view kIntentClass = "android.content.Intent";

int g_openHandles = 0;

}  // namespace

JavaClass::JavaClass(std::string_view name) : JavaClass(name, Services::Current().device) {}

// Copies the two facts, so changing the device later does not alter an existing handle.
JavaClass::JavaClass(std::string_view name, const DeviceInfo& device)
    : name_(name), apiLevel_(device.apiLevel), apiReadFails_(device.apiReadFails) {
    // Throwing before open_ is set leaves the count unchanged for a refused name.
    if (name != kVersionClass && name != kIntentClass)
        throw JavaException("java.lang.ClassNotFoundException: " + name_);
    open_ = true;
    ++g_openHandles;
}

JavaClass::JavaClass(JavaClass&& other) noexcept
    : name_(std::move(other.name_)), apiLevel_(other.apiLevel_), apiReadFails_(other.apiReadFails_), open_(other.open_) {
    // The source gives up the handle; otherwise both destructors would lower the count.
    other.open_ = false;
}

JavaClass& JavaClass::operator=(JavaClass&& other) noexcept {
    if (this != &other) {
        // Releases the handle held here before open_ is overwritten, or the count would stay one
        // too high.
        Dispose();
        name_ = std::move(other.name_);
        apiLevel_ = other.apiLevel_;
        apiReadFails_ = other.apiReadFails_;
        open_ = other.open_;
        other.open_ = false;
    }
    return *this;
}

void JavaClass::Dispose() noexcept {
    if (!open_) return;
    open_ = false;
    --g_openHandles;
}

int JavaClass::OpenHandles() { return g_openHandles; }

void JavaClass::RequireOpen(std::string_view field) const {
    if (!open_)
        throw JavaException("java.lang.IllegalStateException: " + name_ + "." + std::string(field) +
                            " read through a released class handle");
}

int JavaClass::GetStaticIntField(std::string_view field) const {
    RequireOpen(field);
    if (name_ == kVersionClass && field == "SDK_INT") {
        if (apiReadFails_)
            throw JavaException("java.lang.RuntimeException: reading " + name_ + ".SDK_INT failed on this device");
        return apiLevel_;
    }
    throw JavaException("java.lang.NoSuchFieldError: no static int field " + std::string(field) + " in " + name_);
}

std::string JavaClass::GetStaticStringField(std::string_view field) const {
    RequireOpen(field);
    if (name_ == kIntentClass) {
        if (field == "ACTION_SEND") return "android.intent.action.SEND";
        if (field == "EXTRA_SUBJECT") return "android.intent.extra.SUBJECT";
        if (field == "EXTRA_TEXT") return "android.intent.extra.TEXT";
    }
    throw JavaException("java.lang.NoSuchFieldError: no static String field " + std::string(field) + " in " + name_);
}

const std::string* JavaIntent::Extra(std::string_view key) const {
    // The map's transparent comparator takes the view without building a string. The result points
    // into extras_, so it must not outlive the intent.
    const auto it = extras_.find(key);
    return it == extras_.end() ? nullptr : &it->second;
}

}  // namespace hw
