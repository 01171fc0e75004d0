// JSON helpers shared by the scene reader and the build list: parsing with positions, JSON pointers,
// short descriptions of values for messages. Private to scene_io.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace wh::sceneio {

// Ordered, so that the first error of a file is the first in reading order.
using Json = nlohmann::ordered_json;

/// Parses `text`; a malformed text throws SceneFileError(label, "", "malformed JSON: ... line L, column C ...").
Json parseJson(std::string_view text, const std::string& label);

/// `pointer` extended by one object key (escaped as RFC 6901 says) or one array index.
std::string pointerTo(const std::string& pointer, std::string_view key);
std::string pointerTo(const std::string& pointer, std::size_t index);

/// "string \"fast\"", "number 2.5", "array [1,2]" ... cut short for long values.
std::string describe(const Json& v);

}  // namespace wh::sceneio
