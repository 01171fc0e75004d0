// What the fuzz targets share: one engine with every service and the game's classes, made once per
// process (an engine per input would spend the run on set-up), with the log kept quiet.
#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "game/game.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"

namespace fuzz {

inline wh::Engine& engine() {
    static std::unique_ptr<wh::Engine> e = [] {
        wh::Log::setEcho(false);
        game::registerGame();
        auto made = std::make_unique<wh::Engine>();
        wh::installServices(*made);
        return made;
    }();
    // The in-memory log is bounded, but clearing keeps each input's work the same.
    wh::Log::clear();
    return *e;
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace fuzz
