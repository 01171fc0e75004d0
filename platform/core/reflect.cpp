// The class registry behind scene files, button bindings and the scene checker.
#include "platform/core/reflect.h"

#include <map>

#include "platform/core/engine.h"

namespace wh {
namespace {
// The vector owns the descriptions and both maps only point at them. The pointers survive growth
// of the vector because it moves the unique_ptrs, not the objects. The transparent std::less<>
// lets byName be searched with a string_view without building a string.
struct Registry {
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::map<std::string, const ClassInfo*, std::less<>> byName;
    std::map<std::type_index, const ClassInfo*> byType;
};
// Built on first use, so a class can be registered during static initialisation of another source
// file.
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

void detail::registerClassInfo(std::unique_ptr<ClassInfo> info) {
    Registry& r = registry();
    // The first registration of a type wins, and the later description is destroyed on return.
    if (r.byType.count(info->type)) return;
    // Both maps are filled before the move below, which leaves info empty.
    r.byName[info->name] = info.get();
    r.byType[info->type] = info.get();
    r.classes.push_back(std::move(info));
}

const ClassInfo* ClassRegistry::find(std::string_view name) {
    auto& m = registry().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::find(std::type_index type) {
    auto& m = registry().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::all() {
    std::vector<const ClassInfo*> out;
    for (auto& c : registry().classes) out.push_back(c.get());
    return out;
}

bool callOperation(Component& c, std::string_view name, std::optional<int> arg, ObjectRef object) {
    const ClassInfo* info = c.classInfo();
    const OpInfo* op = info ? info->op(name) : nullptr;
    if (!op) {
        Log::warning(componentTypeName(c) + " has no operation " + std::string(name));
        return false;
    }
    // A missing int reaches the operation as 0. The wrapper made by Describe picks the int or the
    // object and ignores the other. The true below means that the operation was found, not that it
    // achieved anything.
    Engine::current().invoke(c, op->name.c_str(), [&] { op->call(c, arg.value_or(0), object); });
    return true;
}

}  // namespace wh
