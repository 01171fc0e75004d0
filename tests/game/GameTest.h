// What game-script tests share: a fresh engine with every service and the game's classes, log lines
// kept in memory instead of echoed.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "game/registry.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"

namespace gametest {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        wh::Log::setEcho(false);
        wh::Log::clear();
        game::registerGameClasses();
        e = std::make_unique<wh::Engine>();
        wh::installServices(*e);
    }
    void TearDown() override {
        e.reset();
        wh::Log::setEcho(true);
    }

    std::unique_ptr<wh::Engine> e;
};

}  // namespace gametest
