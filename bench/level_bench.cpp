// Benchmark: one whole frame of a level scene (every script, every engine service, one physics step)
// in generated levels of 50, 500 and 5,000 items, with the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "game/level/Gamemanager.h"
#include "game/play/Uiscripts.h"
#include "game/registry.h"
#include "platform/ads/ads.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/indicator/indicator.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"

// Every heap allocation of the process is counted, so a frame's share can be read off.
namespace {
std::atomic<long long> g_allocations{0};

void* counted(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* countedAligned(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

std::string num(float v) { return std::to_string(v); }

// A level scene of the first environment, level 1, with `items` items on a grid 2 m apart: barrels,
// benches, pumpkins, balls and wooden boxes with box colliders, rigid bodies, push tags and indicators,
// resting on the ground. The cat stands on the ground facing a barrel.
std::string levelScene(int items) {
    std::string sounds, soundObjects;
    for (const char* s :
         {"TaskComplete", "LevelComplete", "LevelFailed", "AttackSound", "MissAttackSound", "BtnSound",
          "CoinCollectSound", "BoxDestroySound", "BarrelDestroySound", "PumpkinDestroySound", "BgSound",
          "BoyScreamSound", "GirlScreamSound", "touchsound", "ChickenSound", "DogSound", "DuckSound", "Ratsound"}) {
        sounds += std::string(", \"") + s + "\": \"#" + s + "\"";
        soundObjects += std::string(soundObjects.empty() ? "" : ", ") + R"({"id": ")" + s + R"(", "name": ")" + s +
                        R"(", "components": [{"type": "AudioSource", "clip": {"name": ")" + s + R"(", "length": 2}}]})";
    }
    std::string stages, levelList;
    for (int n = 1; n <= 5; ++n) {
        stages += R"({"id": "stage)" + std::to_string(n) + R"(", "name": "Stage)" + std::to_string(n) +
                  R"(", "active": )" + "false" +
                  R"(, "components": [{"type": "TasksScript", "touchbarrel": 50, "touchpot": 50, "touchbench": 50,
                   "touchball": 50, "touchpumpkin": 50, "touchbox": 50, "destroybarrel": 50, "destroypot": 50,
                   "destroybench": 50, "destroyball": 50, "destroypumpkin": 50, "destroybox": 50}]},)";
        levelList += std::string(n > 1 ? ", " : "") + R"({"STAGE": "#stage)" + std::to_string(n) + "\"}";
    }
    std::string starts, startList;
    for (int i = 0; i < 5; ++i) {
        starts += R"({"id": "sp)" + std::to_string(i) + R"(", "name": "Start)" + std::to_string(i) +
                  R"(", "position": [0, 0, -4]},)";
        startList += std::string(i ? ", " : "") + "\"#sp" + std::to_string(i) + "\"";
    }
    static const char* const kinds[] = {"Barrell", "Bench", "Pumpkin", "Ball", "WoodBox"};
    static const char* const tags[] = {"PushObjects", "PushObjectsCircle", "Push"};
    std::string itemObjects;
    int side = 1;
    while (side * side < items) ++side;
    for (int i = 0; i < items; ++i) {
        // The first item stands right in front of the cat; the rest fill a grid beyond it.
        const float x = i == 0 ? 0.0f : 2.0f * static_cast<float>(i % side) - static_cast<float>(side);
        const float z = i == 0 ? -2.5f : 2.0f + 2.0f * static_cast<float>(i / side);
        itemObjects += R"(, {"name": ")" + std::string(kinds[i % 5]) + "_" + std::to_string(i) + R"(", "tag": ")" +
                       tags[i % 3] + R"(", "position": [)" + num(x) + ", 0.31, " + num(z) +
                       R"(], "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}, {"type": "Rigidbody"}],
                       "children": [{"name": "Complete"}, {"name": "Piece", "active": false},
                                    {"name": "Marker", "components": [{"type": "Indicator"}]}]})";
    }
    return R"({"objects": [
  {"name": "Ads", "components": [{"type": "AdsSetup"}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -10], "components": [{"type": "Camera", "main": true}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [1000, 1, 1000]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Fire", "components": [{"type": "UiRect"}, {"type": "Button", "onClick": [{"target": "#gm", "op": "Attackbtn"}]}]},
    {"id": "hunger", "name": "Hunger", "components": [{"type": "Bar", "maxValue": 100, "value": 100}]},
    {"id": "s1", "name": "S1", "components": [{"type": "Bar"}]}, {"id": "s2", "name": "S2", "components": [{"type": "Bar"}]},
    {"id": "s3", "name": "S3", "components": [{"type": "Bar"}]},
    {"id": "t1", "name": "T1", "components": [{"type": "Text"}]}, {"id": "t2", "name": "T2", "components": [{"type": "Text"}]},
    {"id": "t3", "name": "T3", "components": [{"type": "Text"}]},
    {"id": "c1", "name": "C1", "components": [{"type": "Text"}]}, {"id": "c2", "name": "C2", "components": [{"type": "Text"}]},
    {"id": "c3", "name": "C3", "components": [{"type": "Text"}]},
    {"id": "cointext", "name": "CoinText", "components": [{"type": "Text"}]},
    {"id": "bonetext", "name": "BoneText", "components": [{"type": "Text"}]},
    {"id": "objtext", "name": "ObjectiveText", "components": [{"type": "Text"}]},
    {"id": "objpanel", "name": "Objectivepanel", "active": false}, {"id": "pausepanel", "name": "Pausepanel", "active": false},
    {"id": "completepanel", "name": "Completepanel", "active": false},
    {"id": "lowpanel", "name": "LowStaminapanel", "active": false}, {"id": "msg", "name": "msg", "active": false},
    {"id": "controller", "name": "Controls"},
    {"id": "tick1", "name": "Tick1", "active": false}, {"id": "tick2", "name": "Tick2", "active": false},
    {"id": "tick3", "name": "Tick3", "active": false},
    {"id": "effect", "name": "Effect", "active": false, "components": [{"type": "Image"}]},
    {"id": "complete", "name": "CompleteEffect", "active": false, "components": [{"type": "Image"}]},
    {"id": "coinCollector", "name": "CoinCollector"}, {"id": "coinAnim", "name": "CoinAnim"},
    {"id": "boneCollector", "name": "BoneCollector"}, {"id": "boneAnim", "name": "BoneAnim"}
  ]},
  {"name": "HUD", "components": [{"type": "Uiscripts", "controller": "#controller",
    "TCEffect": ["a", "b", "c", "d", "e", "f", "g", "h", "i"], "MCEffect": ["a", "b"],
    "effect": "#effect", "CompleteEffect": "#complete", "Objectivepanel": "#objpanel", "Pausepanel": "#pausepanel",
    "Completepanel": "#completepanel", "LowStaminapanel": "#lowpanel", "CoinCollector": "#coinCollector",
    "CoinAnim": "#coinAnim", "BoneCollector": "#boneCollector", "BoneAnim": "#boneAnim", "hungerslider": "#hunger",
    "Task1Slider": "#s1", "Task2Slider": "#s2", "Task3Slider": "#s3", "objectivetext": "#objtext",
    "cointext": "#cointext", "bonetext": "#bonetext", "Task1text": "#t1", "Task2text": "#t2", "Task3text": "#t3",
    "ObjectiveMissions": ["Touch the benches", "b", "c", "d", "e"], "Delayshowtext": 0.01,
    "task1counter": "#c1", "task2counter": "#c2", "task3counter": "#c3",
    "task1Tick": "#tick1", "task2Tick": "#tick2", "task3Tick": "#tick3", "Startpoint": [)" +
           startList + R"(], "msg": "#msg"}]},
  {"name": "Audio", "components": [{"type": "AudioManagerScript", "BOYSCREAM": ["a", "b", "c"], "GIRLSCREAM": ["a", "b", "c"])" +
           sounds + R"(}], "children": [)" + soundObjects + R"(]},
)" + stages +
           starts + R"(
  {"id": "rig", "name": "CatRig", "tag": "Player", "position": [0, 0, -4], "components": [
     {"type": "CapsuleCollider", "radius": 0.3, "height": 1.0, "center": [0, 0.5, 0]},
     {"type": "Rigidbody", "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true},
     {"type": "ItemsBreak"}], "children": [
    {"id": "cat0", "name": "CatModel", "tag": "Cat", "active": false},
    {"id": "p1", "name": "point1", "position": [0, 0.3, 0.4]},
    {"id": "p2", "name": "point2", "position": [0, 0.3, 0.4], "rotation": [0, 30, 0]},
    {"id": "p3", "name": "point3", "position": [0, 0.3, 0.4], "rotation": [0, -30, 0]}]},
  {"name": "COLLER", "children": [{"name": "Coller0", "active": false}]},
  {"name": "GLASSES", "children": [{"name": "Glasses0", "active": false}]},
  {"name": "LightGlow", "components": [{"type": "ParticleEffect", "loop": true, "playOnAwake": false}]},
  {"id": "gm", "name": "GameManager", "components": [{"type": "Gamemanager", "Player": "#rig",
    "point1": "#p1", "point2": "#p2", "point3": "#p3", "spawncoin": {"prefab": "coin"}, "Confetti": {"prefab": "coin"},
    "CatList": [{"Cat": "#cat0"}], "levelList": [)" +
           levelList + R"(]}]}
)" + itemObjects +
           "\n]}";
}

struct Level {
    std::unique_ptr<wh::Engine> engine;

    explicit Level(int items) {
        wh::Log::setEcho(false);
        game::registerGameClasses();
        engine = std::make_unique<wh::Engine>();
        wh::Engine& e = *engine;
        wh::installPhysics(e);
        wh::installAnim(e);
        wh::installAudio(e);
        wh::installRender(e);
        wh::installUi(e);
        wh::installInput(e);
        wh::installAds(e);
        wh::installIndicator(e);
        wh::prefs().setInt("Enviorment1", 1);
        wh::installSceneFiles(
            e, wh::SceneSource::memory({{"Splash", R"({"objects": []})"}, {"ENVIORMENT1", levelScene(items)}},
                                       {{"coin", R"({"name": "Coin", "tag": "Coin"})"}}));
        e.scenes().loadNow("ENVIORMENT1");
        // Objective panel confirmed: hunger drains. Then let the items settle and fall asleep.
        wh::prefs().setInt("START", 1);
        for (int i = 0; i < 300; ++i) frame();
    }
    ~Level() {
        engine.reset();
        wh::Log::clear();
    }

    // One frame of 0.02 s: exactly one physics step.
    void frame() {
        game::Uiscripts::instance->hungerslider->setValue(100.0f);  // never run out mid-benchmark
        engine->virtualClock()->advance(wh::Time::fixedDeltaTime);
        engine->frame();
    }
};

std::map<int, double> g_allocsPerFrame;

// One level at a time (one engine runs at a time), built once per size: the library calls a benchmark
// several times while it settles the iteration count, and the build and settling are not what we time.
std::unique_ptr<Level> g_level;
int g_levelItems = -1;

Level& levelWith(int items) {
    if (g_levelItems != items) {
        g_level.reset();
        g_level = std::make_unique<Level>(items);
        g_levelItems = items;
    }
    return *g_level;
}

void BM_LevelFrame(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    Level& level = levelWith(items);
    if (wh::Log::count("MissingReference") + wh::Log::count("Exception in") > 0)
        state.SkipWithError("the generated level reports script failures");
    if (game::Gamemanager::Instance->Temp != wh::find("Barrell_0"))
        state.SkipWithError("the cat does not face the first item");
    const long long before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) level.frame();
    const long long allocs = g_allocations.load(std::memory_order_relaxed) - before;
    const double perFrame = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = perFrame;
    state.counters["items"] = items;
    g_allocsPerFrame[items] = perFrame;
}
BENCHMARK(BM_LevelFrame)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The level manager's own share of a frame (counts, hunger, look-ahead), in the same levels: what the
// script adds on top of the engine's per-object work.
void BM_ActionLoop(benchmark::State& state) {
    Level& level = levelWith(static_cast<int>(state.range(0)));
    game::Gamemanager& manager = *game::Gamemanager::Instance;
    for (auto _ : state) level.engine->invoke(manager, "onFrame", [&] { manager.onFrame(); });
}
BENCHMARK(BM_ActionLoop)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_level.reset();
    for (const auto& [items, perFrame] : g_allocsPerFrame)
        std::printf("steady frame with %d items: %.2f heap allocations per frame\n", items, perFrame);
    return 0;
}
