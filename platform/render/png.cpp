// PNG files of screenshots (stb_image_write, compiled here).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/render/frame.h"
#include "platform/render/png.h"

namespace wh {

bool writePng(const std::string& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba, std::string* why) {
    const auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (size.x < 1 || size.y < 1 ||
        rgba.size() < static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4)
        return fail("no picture to write");
    // Encoded in memory and written here, not by the encoder's own file writer, which does not look at what
    // fwrite and fclose say: a full disk would pass for a written picture.
    int length = 0;
    const std::unique_ptr<unsigned char, void (*)(void*)> png(
        stbi_write_png_to_mem(rgba.data(), size.x * 4, size.x, size.y, 4, &length), &std::free);
    if (!png || length <= 0) return fail("the picture could not be encoded");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail(std::strerror(errno));
    int error = 0;
    if (std::fwrite(png.get(), 1, static_cast<std::size_t>(length), f) != static_cast<std::size_t>(length) ||
        std::fflush(f) != 0)
        error = errno ? errno : EIO;
    if (std::fclose(f) != 0 && error == 0) error = errno ? errno : EIO;
    if (error == 0) return true;
    // A cut-off file is no picture; a device or anything else that is not a plain file stays.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    return fail(std::strerror(error));
}

}  // namespace wh
