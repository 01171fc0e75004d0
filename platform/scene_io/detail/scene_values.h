// JSON leaves -> field values (integers, numbers, vectors, rotations, clips), each refusal a
// SceneFileError naming file and pointer. Private to scene_io.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/core/reflect.h"
#include "platform/scene_io/detail/scene_json.h"

namespace wh::sceneio {

[[noreturn]] void fail(const std::string& file, const std::string& pointer, std::string message);

/// A whole number within int32 (2.0 counts; 2.5 and 3e9 do not).
int readInt(const Json& v, const std::string& file, const std::string& ptr);
/// Any number within float range.
float readFloat(const Json& v, const std::string& file, const std::string& ptr, const std::string& expected);
/// A clip name, { "name": NAME, "length": SECONDS } or null.
AudioClip readClip(const Json& v, const std::string& file, const std::string& ptr);

/// An array of exactly N numbers.
template <int N>
glm::vec<N, float> readVec(const Json& v, const std::string& file, const std::string& ptr,
                           const std::string& expected) {
    if (!v.is_array() || v.size() != N) fail(file, ptr, "expected " + expected + ", got " + describe(v));
    glm::vec<N, float> out(0.0f);
    for (int i = 0; i < N; ++i) {
        const auto at = static_cast<std::size_t>(i);
        out[i] = readFloat(v[at], file, pointerTo(ptr, at), "a number");
    }
    return out;
}

/// Euler angles in degrees (pitch, yaw, roll), as SceneObject::setEulerAngles reads them.
inline glm::quat eulerDegrees(glm::vec3 degrees) { return glm::quat(glm::radians(degrees)); }

}  // namespace wh::sceneio
