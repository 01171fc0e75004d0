// PNG files of screenshots (stb_image_write, compiled here).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/render/frame.h"
#include "platform/render/png.h"

namespace wh {

bool writePng(const std::string& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba) {
    if (size.x < 1 || size.y < 1 ||
        rgba.size() < static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4)
        return false;
    return stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4) != 0;
}

}  // namespace wh
