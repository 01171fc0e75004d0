// JSON helpers for scene files: parse errors with their position, RFC 6901 pointers, short value texts.
#include "platform/scene_io/detail/scene_json.h"

#include "platform/scene_io/scene_io.h"

namespace wh::sceneio {

Json parseJson(std::string_view text, const std::string& label) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 1: ..." -> drop the id.
        std::string why = e.what();
        if (const auto end = why.find("] "); why.rfind("[json.exception.", 0) == 0 && end != std::string::npos)
            why.erase(0, end + 2);
        throw SceneFileError(label, "", "malformed JSON: " + why);
    }
}

std::string pointerTo(const std::string& pointer, std::string_view key) {
    std::string out = pointer + "/";
    for (const char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string pointerTo(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

std::string describe(const Json& v) {
    constexpr std::size_t kMax = 40;
    std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
    return std::string(v.type_name()) + " " + text;
}

}  // namespace wh::sceneio
