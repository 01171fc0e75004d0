// The kit for building a model in code from unit meshes: place a mesh, add joints and parts (plain,
// tinted, mirrored in pairs). Tests and tools build with it; the game reads its models from files.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/render/models.h"

namespace wh {

/// Translate, turn (Y, then X, then Z, in degrees) and scale a unit mesh.
inline glm::mat4 place(glm::vec3 pos, glm::vec3 size, glm::vec3 degrees) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pos);
    if (degrees.y != 0.0f) m = glm::rotate(m, glm::radians(degrees.y), {0, 1, 0});
    if (degrees.x != 0.0f) m = glm::rotate(m, glm::radians(degrees.x), {1, 0, 0});
    if (degrees.z != 0.0f) m = glm::rotate(m, glm::radians(degrees.z), {0, 0, 1});
    return glm::scale(m, size);
}

struct Builder {
    Model& m;
    Builder& joint(Joint j, Joint parent, glm::vec3 pivot) {
        m.joints[static_cast<std::size_t>(j)] = {parent, pivot};
        return *this;
    }
    Builder& part(Shape k, Joint j, glm::vec3 pos, glm::vec3 size, glm::vec4 color, glm::vec3 degrees = {}) {
        m.parts.push_back({k, j, place(pos, size, degrees), color});
        return *this;
    }
    // Parts on the root joint: still things (scenery, items, the menu's room) have no other.
    Builder& box(glm::vec3 pos, glm::vec3 size, glm::vec4 color, glm::vec3 degrees = {}) {
        return part(Shape::Box, Joint::Root, pos, size, color, degrees);
    }
    Builder& shape(Shape k, glm::vec3 pos, glm::vec3 size, glm::vec4 color, glm::vec3 degrees = {}) {
        return part(k, Joint::Root, pos, size, color, degrees);
    }
    // A part in the renderer's colour times `shade`.
    Builder& tinted(Shape k, Joint j, glm::vec3 pos, glm::vec3 size, float shade = 1.0f, glm::vec3 degrees = {}) {
        m.parts.push_back({k, j, place(pos, size, degrees), glm::vec4(1.0f), shade});
        return *this;
    }
    Builder& tintedPair(Shape k, Joint l, Joint r, glm::vec3 pos, glm::vec3 size, float shade = 1.0f,
                        glm::vec3 degrees = {}) {
        tinted(k, l, {-pos.x, pos.y, pos.z}, size, shade, {degrees.x, -degrees.y, -degrees.z});
        return tinted(k, r, pos, size, shade, degrees);
    }
    // Both sides: `pos.x` and the Y and Z turns mirrored for the right-hand one.
    Builder& pair(Shape k, Joint left, Joint right, glm::vec3 pos, glm::vec3 size, glm::vec4 color,
                  glm::vec3 degrees = {}) {
        part(k, left, {-pos.x, pos.y, pos.z}, size, color, {degrees.x, -degrees.y, -degrees.z});
        return part(k, right, pos, size, color, degrees);
    }
};

}  // namespace wh
