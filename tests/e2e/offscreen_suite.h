// A test suite that draws offscreen: the game registered, and one OpenGL ES 3 target and renderer of
// the given size shared by the suite's tests (opening a context is the slow part).
#pragma once
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "game/game.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"

namespace whtest {

template <class Base = ::testing::Test>
struct OffscreenSuite : Base {
    /// For SetUpTestSuite; with no context, `renderer` stays null and `error` says why.
    static void openOffscreen(glm::ivec2 size) {
        game::registerGame();
        target = wh::openOffscreen(size, error);
        if (target) renderer = wh::makeGles3Renderer(error);
    }
    static void TearDownTestSuite() {
        renderer.reset();
        target.reset();
    }
    static inline std::unique_ptr<wh::OffscreenTarget> target;
    static inline std::unique_ptr<wh::Renderer> renderer;
    static inline std::string error;
};

}  // namespace whtest
