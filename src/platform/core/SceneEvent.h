#pragma once
// SceneEvent: an event whose listeners come from the scene file (bindings to a method of a
// component) and from code (AddListener).
//
// RemoveAllListeners removes the code listeners only; the scene's bindings stay. Invoke calls the
// listeners as they stood when it began (copy-on-write, so firing allocates nothing), and skips
// bindings whose target object is dead. A field that callers may replace as a whole is held as
// std::shared_ptr<SceneEvent>.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Handle.h"

namespace hw {

class Component;
class GameObject;

using EventArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, String };
const char* ArgKindName(ArgKind k);
ArgKind KindOf(const EventArg& a);

struct MethodInfo;

// One binding from the scene: call `method` of the `component` on `target` (or on the surviving
// object a handle names, such as "@AdsController", looked up when the event fires).
struct SceneBinding {
    Ref<GameObject> target;
    std::string handle;      // "AdsController" for "@AdsController"; empty for object targets
    std::string component;   // registered type name
    std::string method;
    bool hasConstant = false;
    EventArg constant;
    const MethodInfo* info = nullptr;
    // Calls the binding with `dynamicArg` unless it has a constant. False when the target is gone.
    bool Call(const EventArg& dynamicArg) const;
};

namespace detail {
template <class Fn>
class ListenerList {
public:
    void Add(Fn fn) {
        auto next = std::make_shared<std::vector<Fn>>(list_ ? *list_ : std::vector<Fn>{});
        next->push_back(std::move(fn));
        list_ = std::move(next);
    }
    void Clear() { list_.reset(); }
    std::shared_ptr<const std::vector<Fn>> Snapshot() const { return list_; }
    std::size_t Size() const { return list_ ? list_->size() : 0; }

private:
    std::shared_ptr<const std::vector<Fn>> list_;
};
void InvokeBindings(const std::shared_ptr<const std::vector<SceneBinding>>& bindings, const EventArg& arg);
}  // namespace detail

class SceneEvent {
public:
    void AddListener(std::function<void()> fn) { listeners_.Add(std::move(fn)); }
    void RemoveAllListeners() { listeners_.Clear(); }
    void AddBinding(SceneBinding b) { bindings_.Add(std::move(b)); }
    void Invoke() const {
        auto bindings = bindings_.Snapshot();
        auto listeners = listeners_.Snapshot();
        detail::InvokeBindings(bindings, EventArg{});
        if (listeners)
            for (const auto& fn : *listeners) fn();
    }
    std::size_t ListenerCount() const { return listeners_.Size(); }
    std::size_t BindingCount() const { return bindings_.Size(); }

private:
    detail::ListenerList<SceneBinding> bindings_;
    detail::ListenerList<std::function<void()>> listeners_;
};

// One-argument variant (a slider's float, a gate's int). A binding without a constant argument
// receives the invoked value.
template <class T>
class SceneEvent1 {
public:
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                  std::is_same_v<T, std::string>);
    void AddListener(std::function<void(T)> fn) { listeners_.Add(std::move(fn)); }
    void RemoveAllListeners() { listeners_.Clear(); }
    void AddBinding(SceneBinding b) { bindings_.Add(std::move(b)); }
    void Invoke(T value) const {
        auto bindings = bindings_.Snapshot();
        auto listeners = listeners_.Snapshot();
        if (bindings) detail::InvokeBindings(bindings, EventArg{value});
        if (listeners)
            for (const auto& fn : *listeners) fn(value);
    }
    std::size_t ListenerCount() const { return listeners_.Size(); }
    std::size_t BindingCount() const { return bindings_.Size(); }

private:
    detail::ListenerList<SceneBinding> bindings_;
    detail::ListenerList<std::function<void(T)>> listeners_;
};

}  // namespace hw
