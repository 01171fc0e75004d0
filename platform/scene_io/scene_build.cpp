// The model -> engine objects and components, with creation deferred; then references are written.
#include "platform/core/engine_internal.h"
#include "platform/scene_io/detail/scene_model.h"

namespace wh::sceneio {
namespace {
constexpr SceneId kNoScene = 0;  // scene ids start at 1, so finishBuild(kNoScene) only leaves building mode
}

void buildModel(Engine& e, SceneId id, Model& m) {
    std::vector<ObjectRef> made(m.objects.size());
    std::vector<ObjectRef> roots;
    const SceneId wasActive = e.activeSceneId();
    EngineInternal::setActiveScene(e, id);  // parentless objects go to the active scene
    EngineInternal::beginBuild(e);

    auto build = [&](auto& self, int index, ObjectRef parent) -> void {
        ModelObject& mo = m.objects[static_cast<std::size_t>(index)];
        ObjectRef r = e.createObject(mo.name, parent);
        made[static_cast<std::size_t>(index)] = r;
        if (!parent.get()) roots.push_back(r);
        SceneObject& o = *r;
        o.setTag(mo.tag);
        o.setLocalPosition(mo.position);
        o.setLocalRotation(mo.rotation);
        o.setLocalScale(mo.scale);
        o.setActive(mo.active);  // before the children, so they see whether their parent is active
        for (ModelComponent& c : mo.components) {
            const ComponentRef ref = o.addComponent(std::move(c.made));
            c.id = ref.id();
            if (!c.enabled) c.raw->setEnabled(false);
        }
        for (int child : mo.children) self(self, child, r);
    };

    try {
        for (int r : m.roots) build(build, r, {});
        if (!m.templates.empty()) {
            ObjectRef holder = e.createObject(kTemplateHolder);
            roots.push_back(holder);
            holder->setActive(false);
            for (int t : m.templates) build(build, t, holder);
        }
        for (const Link& l : m.links) {
            void* at = addressOf(m, l.slot);
            const ModelObject& target = m.objects[static_cast<std::size_t>(l.object)];
            if (l.slot.type->kind == FieldKind::Component)
                *static_cast<ComponentRef*>(at) =
                    ComponentRef(target.components[static_cast<std::size_t>(l.component)].id);
            else
                *static_cast<ObjectRef*>(at) = made[static_cast<std::size_t>(l.object)];
        }
    } catch (...) {
        // Switched off first, so the caller's finishBuild does not create what is about to go.
        for (const ObjectRef& r : roots)
            if (SceneObject* o = r.get()) {
                o->setActive(false);
                e.destroy(r);
            }
        EngineInternal::setActiveScene(e, wasActive);
        EngineInternal::finishBuild(e, kNoScene);
        throw;
    }
    EngineInternal::setActiveScene(e, wasActive);
    EngineInternal::finishBuild(e, kNoScene);
}

}  // namespace wh::sceneio
