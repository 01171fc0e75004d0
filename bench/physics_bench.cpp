// Benchmark: three 3-unit ray casts through the physics world against a linear scan over the same
// bodies' bounding boxes, and one physics step, at 100, 1,000 and 10,000 bodies; ratios printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "tests/support/bench_run.h"

namespace {

constexpr float kSpacing = 3.0f;
constexpr float kRayLength = 3.0f;

struct Box {
    glm::vec3 min, max;
};

struct Ray {
    glm::vec3 origin, direction;
};

// A level-like world of n bodies: one ground slab, then a grid of unit boxes 3 m apart with a ball
// resting on the ground in every tenth cell. The grid keeps each body's bounding box for the scan.
struct World {
    wh::Engine engine;
    std::vector<Box> boxes;
    std::vector<wh::Ref<wh::Rigidbody>> balls;
    Ray rays[3];

    explicit World(int n) {
        wh::installPhysics(engine);
        const int cells = n - 1;
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cells))));
        const float extent = static_cast<float>(side) * kSpacing;
        add(glm::vec3(extent / 2, -0.5f, extent / 2), glm::vec3(extent + 10, 1, extent + 10), false);
        for (int i = 0; i < cells; ++i) {
            const glm::vec3 p(static_cast<float>(i % side) * kSpacing, 0.5f, static_cast<float>(i / side) * kSpacing);
            add(p, glm::vec3(1.0f), i % 10 == 5);
        }
        // From a gap in the middle of the grid: one ray meets the next box 1 m away, one runs its full
        // length down an empty lane, one comes down onto a box's top from 2 m above it.
        const float mid = static_cast<float>(side / 2) * kSpacing;
        rays[0] = {{mid + kSpacing / 2, 0.5f, mid}, {1, 0, 0}};
        rays[1] = {{mid + kSpacing / 2, 0.5f, mid + kSpacing / 2}, {0, 0, 1}};
        rays[2] = {{mid, 3.0f, mid}, {0, -1, 0}};
    }

    void add(glm::vec3 p, glm::vec3 size, bool ball) {
        wh::ObjectRef o = engine.createObject("Body");
        o->setPosition(p);
        if (ball) {
            o->addComponent<wh::SphereCollider>(0.5f);
            balls.push_back(o->addComponent<wh::Rigidbody>());
        } else {
            o->addComponent<wh::BoxCollider>(size);
        }
        boxes.push_back({p - size * 0.5f, p + size * 0.5f});
    }

    void step() {
        wh::PhysicsWorld& w = wh::physics();
        w.fixedStep(engine, wh::Time::fixedDeltaTime);
        w.afterFixedStep(engine);
    }
};

// Closest box along the ray within its length (slab test), or -1: what a world without a broadphase does.
int scan(const std::vector<Box>& boxes, const Ray& r) {
    int best = -1;
    float bestT = kRayLength;
    const glm::vec3 inv(1.0f / r.direction.x, 1.0f / r.direction.y, 1.0f / r.direction.z);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const glm::vec3 t0 = (boxes[i].min - r.origin) * inv, t1 = (boxes[i].max - r.origin) * inv;
        const glm::vec3 lo = glm::min(t0, t1), hi = glm::max(t0, t1);
        const float enter = std::max({lo.x, lo.y, lo.z, 0.0f});
        const float leave = std::min({hi.x, hi.y, hi.z});
        if (enter <= leave && enter <= bestT) {
            bestT = enter;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void BM_RayCasts(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    wh::PhysicsWorld& w = wh::physics();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : world.rays) {
            const auto hit = w.rayCast(r.origin, r.direction, kRayLength);
            hits += hit.has_value();
            benchmark::DoNotOptimize(hit);
        }
    if (hits != 2 * static_cast<int>(state.iterations())) state.SkipWithError("the rays did not hit as planned");
}

void BM_LinearScan(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : world.rays) {
            const int hit = scan(world.boxes, r);
            hits += hit >= 0;
            benchmark::DoNotOptimize(hit);
        }
    if (hits != 2 * static_cast<int>(state.iterations())) state.SkipWithError("the scan did not hit as planned");
}

// A level at rest: the balls have settled and sleep.
void BM_StepAtRest(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    for (int i = 0; i < 250; ++i) world.step();
    for (auto _ : state) world.step();
}

// The same world with every ball rolling to and fro (the velocity writes are timed too).
void BM_StepAwake(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        if (n++ % 25 == 0) {
            const float vx = (n / 25) % 2 ? -0.5f : 0.5f;
            for (auto& b : world.balls) b->setVelocity({vx, 0, 0});
        }
        world.step();
    }
}

BENCHMARK(BM_RayCasts)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LinearScan)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StepAtRest)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAwake)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    wh::Log::setEcho(false);
    return benchutil::run(argc, argv, [](const benchutil::BestTimes& reporter) {
        std::printf("\n%8s %16s %16s %11s %14s %14s\n", "bodies", "3 rays (ns)", "3-ray scan (ns)", "scan/rays",
                    "step rest (us)", "step awake (us)");
        std::optional<double> firstRays, firstScan;
        for (int n : {100, 1000, 10000}) {
            const auto rays = reporter.at("BM_RayCasts", n), scanned = reporter.at("BM_LinearScan", n);
            const auto rest = reporter.at("BM_StepAtRest", n), awake = reporter.at("BM_StepAwake", n);
            if (!firstRays) firstRays = rays;
            if (!firstScan) firstScan = scanned;
            std::printf("%8d %16.0f %16.0f %11.2f %14.1f %14.1f\n", n, rays.value_or(NAN), scanned.value_or(NAN),
                        rays && scanned ? *scanned / *rays : NAN, rest.value_or(NAN) / 1000.0,
                        awake.value_or(NAN) / 1000.0);
        }
        const auto rays = reporter.at("BM_RayCasts", 10000), scanned = reporter.at("BM_LinearScan", 10000);
        if (firstRays && firstScan && rays && scanned)
            std::printf("growth from 100 to 10,000 bodies: rays x%.2f, scan x%.2f\n", *rays / *firstRays,
                        *scanned / *firstScan);
    });
}
