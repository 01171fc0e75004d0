// Writing a picture read back from a target as a PNG file.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace wh {

/// Writes RGBA rows (from the top) as a PNG file; false when it could not be written (the whole file,
/// closed), with the reason in `why` when given. A file left cut off by a failed write is removed.
bool writePng(const std::string& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba,
              std::string* why = nullptr);

}  // namespace wh
