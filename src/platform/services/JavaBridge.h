#pragma once
// The few Java-bridge calls the game makes on a phone, answered on the desktop from the device
// facts: the API level (android.os.Build$VERSION.SDK_INT) and the Intent constants of the share.
//
// Class handles are counted while open, so code that must release a handle on every path (even
// when a read throws) can be checked by OpenHandles().
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/services/DeviceInfo.h"

namespace hw {

// What a failed Java call throws; the message reads like the Java error it stands for.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JavaClass {
public:
    // The classes known here: "android.os.Build$VERSION" and "android.content.Intent".
    // Throws JavaException for any other. The first form answers from Services::Current().device.
    explicit JavaClass(std::string_view name);
    JavaClass(std::string_view name, const DeviceInfo& device);
    JavaClass(JavaClass&& other) noexcept;
    JavaClass& operator=(JavaClass&& other) noexcept;
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;
    ~JavaClass() { Dispose(); }

    // Build$VERSION: "SDK_INT" is the device's API level; throws JavaException when the device
    // profile says the read fails, or for an unknown field, or after Dispose.
    int GetStaticIntField(std::string_view field) const;
    // Intent: "ACTION_SEND", "EXTRA_SUBJECT", "EXTRA_TEXT" hold Android's constant texts.
    std::string GetStaticStringField(std::string_view field) const;

    // Releases the handle; safe to call more than once. Lets a caller release before rethrowing.
    void Dispose() noexcept;
    bool IsOpen() const { return open_; }
    const std::string& Name() const { return name_; }

    static int OpenHandles();

private:
    void RequireOpen(std::string_view field) const;

    std::string name_;
    int apiLevel_ = 0;
    bool apiReadFails_ = false;
    bool open_ = false;
};

// The share intent the game builds: action, MIME type and string extras.
class JavaIntent {
public:
    void SetAction(std::string action) { action_ = std::move(action); }
    void SetType(std::string type) { type_ = std::move(type); }
    void PutExtra(std::string key, std::string value) { extras_[std::move(key)] = std::move(value); }

    const std::string& Action() const { return action_; }
    const std::string& Type() const { return type_; }
    const std::map<std::string, std::string, std::less<>>& Extras() const { return extras_; }
    // Nullptr when the extra was never put.
    const std::string* Extra(std::string_view key) const;

private:
    std::string action_;
    std::string type_;
    std::map<std::string, std::string, std::less<>> extras_;
};

}  // namespace hw
