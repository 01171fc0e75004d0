// What a person sees: `whiskers screenshot` draws scenes with no display, and the pictures are looked
// at for what anyone would notice (sky above, ground below, the cat in the middle), not pixel by pixel.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>

#include "picture.h"

namespace fs = std::filesystem;
using whtest::Picture;

namespace {
struct Result {
    int status = -1;
    std::string out;
};

Result run(const std::string& args) {
    Result r;
    const std::string cmd = std::string(WH_WHISKERS_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

struct Screenshot : ::testing::Test {
    Screenshot() {
        dir = fs::temp_directory_path() / ("whiskers-shot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Screenshot() override { fs::remove_all(dir); }
    /// Takes a screenshot; fails the test when the program does.
    Picture shot(const std::string& scene, int frames, const std::string& extra = "") {
        const fs::path out = dir / (scene + ".png");
        const Result r = run("screenshot --scene " + scene + " --frames " + std::to_string(frames) + " --prefs " +
                             (dir / "prefs.db").string() + " --out " + out.string() + " " + extra);
        EXPECT_EQ(r.status, 0) << r.out;
        return Picture::load(out.string());
    }
    fs::path dir;
};
}  // namespace

TEST_F(Screenshot, ALevelShowsSkyAboveGroundAndTheCatInTheMiddle) {
    const Picture p = shot("ENVIORMENT1", 30, "--size 640x360");
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 360);
    EXPECT_GT(p.distinctColours(), 30);
    const glm::vec3 sky = p.mean(0.0f, 0.0f, 0.5f, 0.1f);
    const glm::vec3 ground = p.mean(0.0f, 0.85f, 1.0f, 1.0f);
    EXPECT_TRUE(whtest::looksLikeSky(sky)) << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_TRUE(whtest::looksLikeGrass(ground)) << ground.r << " " << ground.g << " " << ground.b;
    // The cat stands in front of the follow camera: the middle of the picture is not all grass.
    EXPECT_GT(p.shareUnlike(ground, 0.15f, 0.4f, 0.4f, 0.6f, 0.7f), 0.05f);
    EXPECT_LT(p.shareUnlike(ground, 0.15f, 0.0f, 0.85f, 1.0f, 1.0f), 0.2f);
}

TEST_F(Screenshot, RefusesABadSizeAndNeedsAnOutputFile) {
    EXPECT_EQ(run("screenshot --scene 0 --size 0x10 --out " + (dir / "a.png").string()).status, 2);
    EXPECT_EQ(run("screenshot --scene 0 --size big --out " + (dir / "a.png").string()).status, 2);
    EXPECT_NE(run("screenshot --scene 0").status, 0);
    EXPECT_EQ(run("screenshot --scene NoSuchScene --out " + (dir / "a.png").string()).status, 2);
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}
