// Outside text files: regular files only, read up to a cap.
#include "platform/core/files.h"

#include <filesystem>
#include <fstream>

namespace wh {

ReadFailure readTextFile(const std::string& path, std::string& out, std::string& why, std::size_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        why = "no such file";
        return ReadFailure::Missing;
    }
    if (!fs::is_regular_file(st)) {
        why = "not a regular file";
        return ReadFailure::NotRegular;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        why = "cannot read the file";
        return ReadFailure::Unreadable;
    }
    if (size > maxBytes) {
        why = "larger than " + std::to_string(maxBytes >> 20) + " MB";
        return ReadFailure::TooLarge;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read the file";
        return ReadFailure::Unreadable;
    }
    // Read at most one byte past the cap: a file that grew since its size was read is still refused.
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        why = "cannot read the file";
        return ReadFailure::Unreadable;
    }
    char extra = 0;
    if (in.get(extra) && out.size() >= maxBytes) {
        why = "larger than " + std::to_string(maxBytes >> 20) + " MB";
        return ReadFailure::TooLarge;
    }
    return ReadFailure::None;
}

}  // namespace wh
