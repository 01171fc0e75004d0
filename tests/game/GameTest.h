// What game-script tests share: an engine set up exactly as the program sets one up (the game's
// classes, then every service in the runner's order), log lines kept in memory instead of echoed.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/game.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"

namespace gametest {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        wh::Log::setEcho(false);
        game::registerGame();
        restart();
    }
    void TearDown() override {
        e.reset();
        wh::Log::setEcho(true);
    }

    /// Replaces the engine by a fresh one with this seed and every service, with the preferences in
    /// memory; the log starts empty.
    void restart(std::uint64_t seed = 1) {
        e.reset();
        wh::EngineConfig config;
        config.seed = seed;
        e = std::make_unique<wh::Engine>(config);
        wh::installServices(*e);
        wh::Log::clear();
    }

    std::unique_ptr<wh::Engine> e;
};

}  // namespace gametest
