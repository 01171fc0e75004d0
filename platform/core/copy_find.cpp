// Template copies (with inner references pointed at the copy) and finding objects by name and tag.
#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace wh {

// Copies the subtree depth first and records a pair (source id, copy id) for the objects and
// components it copies. The component clones still hold the source's references; instantiate
// rewrites them from these pairs afterwards. The caller must hold building_ above zero, or attach
// would run onCreate on a half-built tree. The returned top object is in neither a parent's child
// list nor a scene's root list; linking it is up to the caller.
ObjectRef Engine::copyTree(const SceneObject& src, SceneId scene, std::vector<std::pair<Id, Id>>& objMap,
                           std::vector<std::pair<Id, Id>>& compMap) {
    ObjectRef ref = newObject(src.name_, scene);
    {
        SceneObject& o = *ref;
        o.tag_ = src.tag_;
        o.activeSelf_ = src.activeSelf_;
        o.localPosition_ = src.localPosition_;
        o.localRotation_ = src.localRotation_;
        o.localScale_ = src.localScale_;
        o.worldKnown_ = false;
    }
    objMap.emplace_back(src.id_, ref.id());
    for (Id id : src.components_) {
        const Component* c = componentAt(id);
        if (!c) continue;
        // The typeid of the dereferenced pointer is the dynamic type, so a component without a
        // class_ can still be found in the registry under its real class.
        const ClassInfo* info = c->class_ ? c->class_ : ClassRegistry::find(std::type_index(typeid(*c)));
        if (!info || !info->clone) {
            Log::warning("cannot copy component " + componentTypeName(*c) + " of " + src.name_);
            continue;
        }
        ComponentRef nc = attach(*ref, info->clone(*c));
        compMap.emplace_back(id, nc.id());
    }
    for (const ObjectRef& ch : src.children_) {
        const SceneObject* x = ch.get();
        if (!x) continue;
        ObjectRef copy = copyTree(*x, scene, objMap, compMap);
        // The child's own subtree is complete before it is linked here. Its transform is touched
        // only once the parent is set, since its place in the world now depends on that parent.
        copy->parent_ = ref;
        copy->touchTransform();
        ref->children_.push_back(copy);
    }
    return ref;
}

namespace {
using IdMap = std::vector<std::pair<Id, Id>>;
// An id with no pair comes back unchanged, so a reference to something outside the copied tree
// keeps pointing at the original, and an empty reference stays empty.
Id remap(const IdMap& m, Id id) {
    for (const auto& [from, to] : m)
        if (from == id) return to;
    return id;
}
// Rewrites the references inside one field in place, where p is the field's storage. Lists and
// records recurse down to their elements, so a list of records holding object references is
// covered too; other kinds hold no ids and are left as they are.
void remapValue(void* p, const FieldType& t, const IdMap& objs, const IdMap& comps) {
    switch (t.kind) {
        case FieldKind::Object: {
            auto* r = static_cast<ObjectRef*>(p);
            *r = ObjectRef(remap(objs, r->id()));
            break;
        }
        case FieldKind::Component: {
            auto* r = static_cast<ComponentRef*>(p);
            *r = ComponentRef(remap(comps, r->id()));
            break;
        }
        case FieldKind::List:
            for (std::size_t i = 0, n = t.list->size(p); i < n; ++i)
                remapValue(t.list->at(p, i), *t.element, objs, comps);
            break;
        case FieldKind::Record:
            for (const FieldInfo& f : t.record->fields) remapValue(f.in(p), f.type, objs, comps);
            break;
        default:
            break;
    }
}
}  // namespace

// Works in two passes: copyTree builds the tree, then the references are remapped. The copy lands
// in the parent's scene, or in the active scene when there is no parent. An empty source throws,
// while an empty parent just makes the copy a root.
ObjectRef Engine::instantiate(ObjectRef source, ObjectRef parent) {
    const SceneObject* src = source.get();
    if (!src) detail::throwMissing("template object");
    SceneObject* p = parent.get();
    const SceneId scene = p ? p->scene_ : activeScene_;
    IdMap objMap, compMap;
    ++building_;
    ObjectRef copy = copyTree(*src, scene, objMap, compMap);
    // Runs only after the whole tree is copied, because a component may refer to a sibling or
    // child that is copied later than itself.
    for (const auto& [from, to] : compMap) {
        Component* c = componentAt(to);
        if (!c || !c->class_ || !c->class_->self) continue;
        void* self = c->class_->self(*c);
        for (const FieldInfo& f : c->class_->fields) remapValue(f.in(self), f.type, objMap, compMap);
    }
    SceneObject& o = *copy;
    if (p) {
        o.parent_ = parent;
        o.touchTransform();
        p->children_.push_back(copy);
    } else {
        adoptAsRoot(o);
    }
    o.setActiveInHierarchyRecursive(p ? p->activeInHierarchy_ : true);
    --building_;
    // Inside a larger build the scripts are not created yet; whoever brings building_ back to zero
    // has to do that.
    if (building_ == 0) createTree(o);
    return copy;
}

ObjectRef Engine::instantiate(ObjectRef source, glm::vec3 position, glm::quat rotation, ObjectRef parent) {
    const SceneObject* src = source.get();
    if (!src) detail::throwMissing("template object");
    // Place the copy before its scripts are created, so their creation sees the final transform.
    ++building_;
    // The outer count keeps the inner call from creating scripts: building_ goes 0 to 1 here, to 2
    // and back to 1 inside, so only the check below sees 0 and runs createTree.
    ObjectRef copy = instantiate(source, parent);
    copy->setPosition(position);
    copy->setRotation(rotation);
    --building_;
    if (building_ == 0) createTree(*copy);
    return copy;
}

// Depth first, an object before its children. An inactive object hides its whole subtree from the
// search.
ObjectRef Engine::findInTree(const SceneObject& o, std::string_view name) const {
    if (!o.activeInHierarchy_) return {};
    if (o.name_ == name) return o.self();
    for (const ObjectRef& c : o.children_)
        if (const SceneObject* x = c.get())
            if (ObjectRef r = findInTree(*x, name); r.id().index) return r;
    return {};
}

// A plain name is searched through whole trees, a path only from a root: "A/B/C" needs a root
// named "A", whose findChild then gets "B/C". If the object found there is inactive, the search
// goes on with the next root.
ObjectRef Engine::find(std::string_view name) const {
    const auto slash = name.find('/');
    for (const SceneInfo& s : sceneList_) {
        for (const ObjectRef& r : s.roots) {
            const SceneObject* o = r.get();
            if (!o) continue;
            if (slash != std::string_view::npos) {
                if (o->name_ != name.substr(0, slash)) continue;
                ObjectRef found = o->findChild(name.substr(slash + 1));
                if (const SceneObject* f = found.get(); f && f->activeInHierarchy_) return found;
            } else if (ObjectRef found = findInTree(*o, name); found.id().index) {
                return found;
            }
        }
    }
    return {};
}

// With first set, a non-empty out ends the walk at once, including the recursion still open in the
// callers.
void Engine::collectTag(const SceneObject& o, std::string_view tag, std::vector<ObjectRef>& out, bool first) const {
    if (!o.activeInHierarchy_ || (first && !out.empty())) return;
    if (o.tag_ == tag) {
        out.push_back(o.self());
        if (first) return;
    }
    for (const ObjectRef& c : o.children_)
        if (const SceneObject* x = c.get()) collectTag(*x, tag, out, first);
}

// The same vector is passed for the roots of the different scenes, so after a hit the remaining
// roots cost one check each.
ObjectRef Engine::findWithTag(std::string_view tag) const {
    std::vector<ObjectRef> out;
    for (const SceneInfo& s : sceneList_)
        for (const ObjectRef& r : s.roots)
            if (const SceneObject* o = r.get()) collectTag(*o, tag, out, true);
    return out.empty() ? ObjectRef{} : out.front();
}

// Results come in scene order, then root order, then parent before child. Inactive objects are
// left out together with what is below them.
std::vector<ObjectRef> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<ObjectRef> out;
    for (const SceneInfo& s : sceneList_)
        for (const ObjectRef& r : s.roots)
            if (const SceneObject* o = r.get()) collectTag(*o, tag, out, false);
    return out;
}

}  // namespace wh
