// Handles to scene objects and components: small values that read as none once their target is gone.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace wh {

class SceneObject;
class Component;

/// Thrown when an empty handle is dereferenced or a list is read past its end. The engine catches it at
/// the boundary of the running callback, logs one warning line and goes on with the next callback.
struct MissingReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Slot index + 1 (so a zero id is none) and the slot's generation when the handle was made.
/// Generations come from one process-wide counter, so a stale id never matches a later object.
struct Id {
    std::uint32_t index = 0;
    std::uint32_t gen = 0;
    bool isNone() const { return index == 0; }
    bool operator==(const Id&) const = default;
};

namespace detail {
SceneObject* resolveObject(Id id);
Component* resolveComponent(Id id);
[[noreturn]] void throwMissing(const char* what);
}  // namespace detail

/// A handle to a scene object. Tests false once the object was removed or its scene unloaded.
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(Id id) : id_(id) {}

    bool valid() const { return detail::resolveObject(id_) != nullptr; }
    explicit operator bool() const { return valid(); }
    /// Throws MissingReference when the object is gone.
    SceneObject* operator->() const { return &**this; }
    SceneObject& operator*() const {
        SceneObject* o = detail::resolveObject(id_);
        if (!o) detail::throwMissing("scene object");
        return *o;
    }
    /// nullptr when gone; for engine code that must branch instead of throw.
    SceneObject* get() const { return detail::resolveObject(id_); }
    Id id() const { return id_; }
    bool operator==(const ObjectRef& o) const { return id_ == o.id_; }

private:
    Id id_;
};

/// Untyped component handle; Ref<T> adds the type. Layout is one Id so typed handles share it.
class ComponentRef {
public:
    ComponentRef() = default;
    explicit ComponentRef(Id id) : id_(id) {}
    bool valid() const { return detail::resolveComponent(id_) != nullptr; }
    explicit operator bool() const { return valid(); }
    Component* get() const { return detail::resolveComponent(id_); }
    Id id() const { return id_; }
    bool operator==(const ComponentRef& o) const { return id_ == o.id_; }
    /// The object the component sits on (none when the component is gone).
    ObjectRef object() const;

protected:
    Id id_;
};

/// A typed component handle. Made only from a component of type T (or derived), so the cast is safe.
template <class T>
class Ref : public ComponentRef {
public:
    Ref() = default;
    explicit Ref(Id id) : ComponentRef(id) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : ComponentRef(other.id()) {}

    T* get() const { return static_cast<T*>(detail::resolveComponent(id_)); }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) detail::throwMissing("component");
        return *p;
    }
};

/// Reads a list entry; past the end (or negative) it throws MissingReference like an empty handle.
template <class List>
auto& at(List& list, long long i) {
    if (i < 0 || static_cast<unsigned long long>(i) >= list.size())
        throw MissingReference("list index " + std::to_string(i) + " is outside a list of " +
                               std::to_string(list.size()));
    return list[static_cast<std::size_t>(i)];
}

}  // namespace wh
