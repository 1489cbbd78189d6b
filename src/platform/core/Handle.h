#pragma once
// Weak handles that cannot dangle.
//
// Every engine object (game objects and components) registers in one process-wide slot table.
// A handle is {slot index, generation}; the generation rises each time the slot is freed, so a
// handle to a destroyed object tests false instead of pointing at reused memory. Index 0 is the
// null handle. The table is main-thread only, like the objects it tracks.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace hw {

struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(HandleId, HandleId) = default;
};

class EngineObject;

class HandleTable {
public:
    static HandleId Register(EngineObject* object);
    static void Release(HandleId id);
    // The live object of the handle, or nullptr.
    static EngineObject* Lookup(HandleId id);
    static std::size_t LiveCount();
};

// Base of everything a handle can point to.
class EngineObject {
public:
    EngineObject() : handle_(HandleTable::Register(this)) {}
    virtual ~EngineObject() { HandleTable::Release(handle_); }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    HandleId Handle() const { return handle_; }

private:
    HandleId handle_;
};

// Thrown when a dead handle is dereferenced; the message names the type.
class DeadHandleError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

std::string DemangledTypeName(const char* mangled);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const EngineObject*>(object)->Handle() : HandleId{}) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The object, or nullptr once it is destroyed. Valid until the object's destroy runs at the
    // end of a frame; hold the Ref, not the pointer, across frames.
    T* Get() const {
        EngineObject* o = HandleTable::Lookup(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    HandleId Id() const { return id_; }
    void Reset() { id_ = {}; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

private:
    T& Checked() const {
        T* p = Get();
        if (!p)
            throw DeadHandleError("dead handle to " + DemangledTypeName(typeid(T).name()) +
                                  ": the object was destroyed or its scene unloaded; test the handle before use");
        return *p;
    }
    HandleId id_;
};

}  // namespace hw
