// The engine core's public header: objects, components, handles, lifecycle, time, routines, random
// numbers, the debug log and scenes. Game scripts include this (and the service headers they need).
#pragma once
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace wh {

// Shorthands for scripts: the running engine's services.
inline Engine& engine() { return Engine::current(); }
inline const Time& gameTime() { return Engine::current().time(); }
inline Random& random() { return Engine::current().random(); }
inline SceneManager& scenes() { return Engine::current().scenes(); }
inline ObjectRef find(std::string_view nameOrPath) { return Engine::current().find(nameOrPath); }
inline ObjectRef findWithTag(std::string_view tag) { return Engine::current().findWithTag(tag); }
inline std::vector<ObjectRef> findAllWithTag(std::string_view tag) { return Engine::current().findAllWithTag(tag); }
inline ObjectRef instantiate(ObjectRef source, ObjectRef parent = {}) {
    return Engine::current().instantiate(source, parent);
}
inline ObjectRef instantiate(ObjectRef source, glm::vec3 position, glm::quat rotation, ObjectRef parent = {}) {
    return Engine::current().instantiate(source, position, rotation, parent);
}
inline void destroy(ObjectRef object) { Engine::current().destroy(object); }
inline void destroy(ComponentRef component) { Engine::current().destroy(component); }

}  // namespace wh
