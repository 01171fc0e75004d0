// The game's hooks: one set for the process, filled by the game at start.
#include "platform/app/game_hooks.h"

#include <utility>

namespace wh {

namespace {
GameHooks& hooks() {
    static GameHooks h;
    return h;
}
}  // namespace

void setGameHooks(GameHooks h) { hooks() = std::move(h); }

const GameHooks& gameHooks() { return hooks(); }

std::string answerGameProbe(Engine& e, std::string_view question) {
    const std::size_t space = question.find(' ');
    const std::string_view name = question.substr(0, space);
    const std::string_view args = space == std::string_view::npos ? std::string_view{} : question.substr(space + 1);
    const auto it = hooks().probeQueries.find(name);
    return it == hooks().probeQueries.end() ? std::string() : it->second(e, args);
}

}  // namespace wh
