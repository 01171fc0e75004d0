// JSON leaves -> field values: whole numbers in int32, finite floats, clips.
#include "platform/scene_io/detail/scene_values.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/scene_io/scene_io.h"

namespace wh::sceneio {

// Turns JSON leaves into checked field values, or throws a SceneFileError carrying the file and
// the JSON pointer of the bad value. Each reader tests the JSON type and range before it narrows,
// and relies on fail never returning. readClip builds on readFloat for its length and extends the
// pointer, so an error names the exact member.
void fail(const std::string& file, const std::string& pointer, std::string message) {
    throw SceneFileError(file, pointer, std::move(message));
}

int readInt(const Json& v, const std::string& file, const std::string& ptr) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    const std::string range = "an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
    // Unsigned goes first because is_number_integer is also true for unsigned values, and reading
    // a huge one as int64 could wrap past the range check.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi))
            fail(file, ptr, "expected " + range + ", got " + describe(v));
        return static_cast<int>(v.get<std::uint64_t>());
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < lo || i > hi) fail(file, ptr, "expected " + range + ", got " + describe(v));
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // A float spelling of a whole number is accepted: 3.0 gives 3, while 2.5 fails here.
        if (!std::isfinite(d) || std::floor(d) != d) fail(file, ptr, "expected an integer, got " + describe(v));
        // Must precede the cast, since converting an out-of-range double to int is undefined.
        if (d < lo || d > hi) fail(file, ptr, "expected " + range + ", got " + describe(v));
        return static_cast<int>(d);
    }
    fail(file, ptr, "expected an integer, got " + describe(v));
}

float readFloat(const Json& v, const std::string& file, const std::string& ptr, const std::string& expected) {
    if (!v.is_number()) fail(file, ptr, "expected " + expected + ", got " + describe(v));
    const double d = v.get<double>();
    // Compared as double before narrowing, so 1e39 is reported rather than cast out of range.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
        fail(file, ptr, "expected a number within float range, got " + describe(v));
    return static_cast<float>(d);
}

AudioClip readClip(const Json& v, const std::string& file, const std::string& ptr) {
    if (v.is_null()) return {};
    if (v.is_string()) return AudioClip{v.get<std::string>(), 0.0f};
    const std::string expected = "a clip name or {\"name\": NAME, \"length\": SECONDS}";
    if (!v.is_object()) fail(file, ptr, "expected " + expected + ", got " + describe(v));
    AudioClip clip;
    // Tracks the key, not its text: {"name": ""} passes, {"length": 2} fails after the loop.
    bool named = false;
    for (const auto& [key, x] : v.items()) {
        const std::string p = pointerTo(ptr, key);
        if (key == "name") {
            if (!x.is_string()) fail(file, p, "expected a clip name (string), got " + describe(x));
            clip.name = x.get<std::string>();
            named = true;
        } else if (key == "length") {
            clip.length = readFloat(x, file, p, "a length in seconds");
            if (clip.length < 0.0f) fail(file, p, "expected a length of 0 seconds or more, got " + describe(x));
        } else {
            fail(file, p, "unknown key \"" + key + "\"; a clip has \"name\" and \"length\"");
        }
    }
    if (!named) fail(file, ptr, "expected " + expected + ", got " + describe(v));
    return clip;
}

}  // namespace wh::sceneio
