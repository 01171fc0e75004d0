// One declaration per class of its scene-settable fields and bindable operations. The scene loader,
// button bindings and the scene checker all read this same list.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace wh {

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Object,
    Component,
    Picture,
    Clip,
    List,
    Record
};

struct RecordInfo;
struct FieldType;

/// Type-erased access to a std::vector field.
struct ListOps {
    std::size_t (*size)(const void* list);
    void (*resize)(void* list, std::size_t n);
    void* (*at)(void* list, std::size_t i);
};

struct FieldType {
    FieldKind kind = FieldKind::Int;
    const ListOps* list = nullptr;                // List: how to reach the entries
    std::shared_ptr<const FieldType> element;     // List: the entry type
    const RecordInfo* record = nullptr;           // Record: its fields
    bool (*accepts)(const Component&) = nullptr;  // Component: whether a component fits the handle
    std::string componentType;                    // Component: expected class, for messages
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<void*(void*)> address;  // owner (as its own class) -> the member
    void* in(void* owner) const { return address(owner); }
};

/// A plain struct of fields (item records such as CatCustomization).
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

/// A bindable operation: no argument, one int, or one scene object.
struct OpInfo {
    enum class Arg { None, Int, Object };
    std::string name;
    Arg arg = Arg::None;
    std::function<void(Component&, int, ObjectRef)> call;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;  // null if not copyable
    void* (*self)(Component&) = nullptr;  // the component as its own class, for field addresses

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Elem = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
concept DescribedRecord = requires {
    T::describe;
};

template <class R>
const RecordInfo& recordInfo();

template <class T>
FieldType fieldTypeOf() {
    FieldType t;
    if constexpr (std::is_same_v<T, bool>)
        t.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<T, int>)
        t.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<T, float>)
        t.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<T, std::string>)
        t.kind = FieldKind::String;
    else if constexpr (std::is_same_v<T, glm::vec2>)
        t.kind = FieldKind::Vec2;
    else if constexpr (std::is_same_v<T, glm::vec3>)
        t.kind = FieldKind::Vec3;
    else if constexpr (std::is_same_v<T, glm::vec4>)
        t.kind = FieldKind::Vec4;
    else if constexpr (std::is_same_v<T, glm::quat>)
        t.kind = FieldKind::Quat;
    else if constexpr (std::is_same_v<T, ObjectRef>)
        t.kind = FieldKind::Object;
    else if constexpr (std::is_same_v<T, Picture>)
        t.kind = FieldKind::Picture;
    else if constexpr (std::is_same_v<T, AudioClip>)
        t.kind = FieldKind::Clip;
    else if constexpr (IsRef<T>::value) {
        using U = typename IsRef<T>::Target;
        t.kind = FieldKind::Component;
        if constexpr (std::is_same_v<U, Component>)
            t.accepts = [](const Component&) { return true; };
        else
            t.accepts = [](const Component& c) { return dynamic_cast<const U*>(&c) != nullptr; };
        t.componentType = typeid(U).name();
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Elem;
        static const ListOps ops{[](const void* l) { return static_cast<const T*>(l)->size(); },
                                 [](void* l, std::size_t n) { static_cast<T*>(l)->resize(n); },
                                 [](void* l, std::size_t i) -> void* { return &(*static_cast<T*>(l))[i]; }};
        t.kind = FieldKind::List;
        t.list = &ops;
        t.element = std::make_shared<FieldType>(fieldTypeOf<E>());
    } else if constexpr (DescribedRecord<T>) {
        t.kind = FieldKind::Record;
        t.record = &recordInfo<T>();
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the scene loader");
    }
    return t;
}

template <class C, class M, class Owner>
FieldInfo makeField(std::string name, M Owner::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = fieldTypeOf<M>();
    f.address = [member](void* owner) -> void* { return &(static_cast<C*>(owner)->*member); };
    return f;
}
}  // namespace detail

/// Collects the fields of a record type R (its static describe(Fields<R>&) lists them).
template <class R>
class Fields {
public:
    explicit Fields(std::vector<FieldInfo>& out) : out_(out) {}
    template <class M>
    Fields& field(std::string name, M R::*member) {
        out_.push_back(detail::makeField<R>(std::move(name), member));
        return *this;
    }

private:
    std::vector<FieldInfo>& out_;
};

/// Collects fields and operations of a component class C (its static describe(Describe<C>&)).
template <class C>
class Describe {
public:
    explicit Describe(ClassInfo& info) : info_(info) {}
    template <class M, class Owner>
    requires std::is_base_of_v<Owner, C> Describe& field(std::string name, M Owner::*member) {
        info_.fields.push_back(detail::makeField<C>(std::move(name), member));
        return *this;
    }
    template <class Owner>
    requires std::is_base_of_v<Owner, C> Describe& op(std::string name, void (Owner::*fn)()) {
        info_.ops.push_back(
            {std::move(name), OpInfo::Arg::None, [fn](Component& c, int, ObjectRef) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }
    template <class Owner>
    requires std::is_base_of_v<Owner, C> Describe& op(std::string name, void (Owner::*fn)(int)) {
        info_.ops.push_back(
            {std::move(name), OpInfo::Arg::Int, [fn](Component& c, int a, ObjectRef) { (static_cast<C&>(c).*fn)(a); }});
        return *this;
    }
    template <class Owner>
    requires std::is_base_of_v<Owner, C> Describe& op(std::string name, void (Owner::*fn)(ObjectRef)) {
        info_.ops.push_back({std::move(name), OpInfo::Arg::Object,
                             [fn](Component& c, int, ObjectRef o) { (static_cast<C&>(c).*fn)(o); }});
        return *this;
    }

private:
    ClassInfo& info_;
};

namespace detail {
template <class R>
const RecordInfo& recordInfo() {
    static const RecordInfo info = [] {
        RecordInfo r;
        r.name = typeid(R).name();
        Fields<R> f(r.fields);
        R::describe(f);
        return r;
    }();
    return info;
}
void registerClassInfo(std::unique_ptr<ClassInfo> info);
}  // namespace detail

/// The process-wide class list: name -> how to make, copy, fill and call.
class ClassRegistry {
public:
    static const ClassInfo* find(std::string_view name);
    static const ClassInfo* find(std::type_index type);
    static std::vector<const ClassInfo*> all();
};

/// Registers component class C under `name` (idempotent). C may have a static describe(Describe<C>&).
template <class C>
void registerClass(std::string name) {
    if (ClassRegistry::find(std::type_index(typeid(C)))) return;
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->type = typeid(C);
    if constexpr (std::is_default_constructible_v<C>)
        info->create = [] {
            auto c = std::make_unique<C>();
            detail::ComponentAccess::setHooks(*c);
            return c;
        };
    if constexpr (std::is_copy_constructible_v<C>)
        info->clone = [](const Component& c) { return std::make_unique<C>(static_cast<const C&>(c)); };
    info->self = [](Component& c) -> void* { return static_cast<void*>(static_cast<C*>(&c)); };
    if constexpr (requires(Describe<C> & d) { C::describe(d); }) {
        Describe<C> d(*info);
        C::describe(d);
    }
    detail::registerClassInfo(std::move(info));
}

/// The readable C++ name of a mangled type name (typeid(T).name()), for messages.
std::string demangle(const char* mangled);

/// Calls a bound operation by name on a component with its argument (the int or the object, whichever
/// the operation takes); false (with a warning) when it has none.
bool callOperation(Component& c, std::string_view op, std::optional<int> arg = std::nullopt, ObjectRef object = {});

}  // namespace wh
