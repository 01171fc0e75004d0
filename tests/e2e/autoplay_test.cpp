// The autoplay as CI runs it: from a fresh store it plays every level of both environments, both
// free-roam scenes and the wardrobe through the screen, the same run for the same seed, and it names the
// level and what it was stuck on when a level cannot be won or a panel does not answer.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "picture.h"
#include "program.h"

namespace fs = std::filesystem;

namespace {

using Result = whtest::ProgramResult;

Result autoplay(const std::string& args) { return whtest::runWhiskers("autoplay " + args); }

std::string digestOf(const std::string& out) {
    const auto at = out.find("digest ");
    return at == std::string::npos ? "" : out.substr(at + 7, 16);
}

// A copy of the shipped assets with one scene's text changed, for runs the bot cannot finish.
fs::path assetsWith(const std::string& name, const std::string& scene, const std::string& from, const std::string& to) {
    const fs::path dir = fs::temp_directory_path() / ("whiskers-autoplay-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(std::string(WH_SOURCE_DIR) + "/assets", dir, fs::copy_options::recursive);
    const fs::path file = dir / "scenes" / (scene + ".json");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << s;
    return dir;
}

}  // namespace

TEST(Autoplay, WinsEveryLevelThroughTheScreenAndDressesTheCatWithWhatItBought) {
#ifdef WH_SANITIZED
    const char* seeds[] = {"1"};  // the sanitizer build plays the route once more
#else
    const char* seeds[] = {"1", "2"};
#endif
    for (const char* seed : seeds) {
        SCOPED_TRACE(std::string("seed ") + seed);
        // The second run also says every target: the verbose notes must survive a coin that a dodge collects.
        const bool verbose = std::string(seed) == "2";
        const Result r = autoplay(std::string("--seed ") + seed + (verbose ? " --verbose" : ""));
        EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
        if (verbose) {
            EXPECT_NE(r.out.find("s target Coin"), std::string::npos);
        }
        EXPECT_NE(r.out.find("| menu | Splash -> MyAds -> MainMenu |"), std::string::npos);
        for (const char* env : {"ENVIORMENT1", "ENVIORMENT2"})
            for (int level = 1; level <= 5; ++level)
                EXPECT_NE(r.out.find(std::string(env) + " level " + std::to_string(level) + " won |"),
                          std::string::npos)
                    << env << " level " << level;
        EXPECT_NE(r.out.find("FreeENVIORMENT1 roamed for a minute"), std::string::npos);
        EXPECT_NE(r.out.find("FreeENVIORMENT2 roamed for a minute"), std::string::npos);
        // Both levels' markers end at "all open", and the bought items are owned and chosen.
        EXPECT_NE(r.out.find("UnlockEnviorment1=6 UnlockEnviorment2=6 Cat=1 Coller=1 Tabby=1 CollerBlue=1"),
                  std::string::npos);
        EXPECT_NE(r.out.find("| the cat wears them | Tabby with CollerBlue"), std::string::npos);
        EXPECT_NE(r.out.find("autoplay done: 10 levels won"), std::string::npos);
        EXPECT_EQ(r.out.find("STUCK"), std::string::npos);
    }
}

// The second run keeps an album of what the screen showed: drawing it changes nothing of the run.
TEST(Autoplay, TheSameSeedIsTheSameRun) {
    const fs::path album = fs::temp_directory_path() / ("whiskers-album-" + std::to_string(::getpid()));
    fs::remove_all(album);
    fs::create_directories(album);
    const Result a = autoplay("--seed 7 --until ENVIORMENT2");
    const Result b = autoplay("--seed 7 --until ENVIORMENT2 --album " + album.string());
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(b.status, 0) << b.out;
    EXPECT_NE(a.out.find("reached ENVIORMENT2"), std::string::npos);
    EXPECT_NE(a.out.find("ENVIORMENT1 level 5 won"), std::string::npos);
    EXPECT_FALSE(digestOf(a.out).empty());
    EXPECT_EQ(digestOf(a.out), digestOf(b.out));
    // Numbered in the run's order and named by what they show; each a real picture of the game.
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(album)) names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 10u);
    EXPECT_EQ(names.front(), "001-launch.png");
    const auto won = std::find_if(names.begin(), names.end(),
                                  [](const std::string& n) { return n.find("-enviorment1-level-1-won.png") != n.npos; });
    ASSERT_NE(won, names.end());
    const whtest::Picture p = whtest::Picture::load((album / *won).string());
    EXPECT_EQ(p.width, 1280);
    EXPECT_GT(p.distinctColours(), 30) << *won;
    // The level's first picture, drawn once its scripts have had their first frame: the objective
    // panel (dark blue) is up in the middle, as on a player's screen.
    const auto start = std::find_if(names.begin(), names.end(),
                                    [](const std::string& n) { return n.find("-level-selection.png") != n.npos; });
    ASSERT_NE(start, names.end());
    const glm::vec3 middle = whtest::Picture::load((album / *start).string()).mean(0.3f, 0.35f, 0.7f, 0.6f);
    EXPECT_LT(middle.r + middle.g + middle.b, 0.7f) << *start;
    EXPECT_GT(middle.b, middle.r) << *start;
    fs::remove_all(album);
    // The summary gives the wallet the store holds, also when the route ends on a scene just reached.
    const auto stored = a.out.rfind("store Coin=");
    const auto summary = a.out.find("autoplay done: 5 levels won, ");
    ASSERT_NE(stored, std::string::npos);
    ASSERT_NE(summary, std::string::npos) << a.out;
    const int wallet = std::stoi(a.out.substr(stored + 11));
    EXPECT_GT(wallet, 0);
    EXPECT_EQ(std::stoi(a.out.substr(summary + 29)), wallet) << a.out.substr(summary, 80);
}

TEST(Autoplay, ALevelThatCannotBeWonOrAPanelThatDoesNotAnswerEndsTheRunNamingIt) {
    struct Case {
        const char* name;
        const char* scene;
        const char* from;
        const char* to;
        const char* says;
        const char* also;
    };
    const Case cases[] = {
        // Nine barrels to break where the stage has three.
        {"unwinnable", "ENVIORMENT1", R"("touchpumpkin": 3, "touchbox": 99, "destroybarrel": 2,)",
         R"("touchpumpkin": 3, "touchbox": 99, "destroybarrel": 9,)",
         "STUCK: ENVIORMENT1 level 1: not won in 300 s; objectives", "destroy Barrel 3/9"},
        // The next-level button answers with the attack instead.
        {"deaf", "ENVIORMENT1", R"("op": "NextEnviorment1")", R"("op": "Attackbtn")",
         "STUCK: ENVIORMENT1 level 1 completion panel: tapped NextButton, no answer", "autoplay failed: 1 levels won"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path assets = assetsWith(c.name, c.scene, c.from, c.to);
        const Result r = autoplay("--assets " + assets.string());
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
        EXPECT_NE(r.out.find(c.also), std::string::npos);
        fs::remove_all(assets);
    }
}

TEST(Autoplay, RefusesAStoreThatIsNotFreshAndASceneNotOnTheBuildList) {
    const fs::path dir = fs::temp_directory_path() / ("whiskers-autoplay-used-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.db") << "progress";
    Result r = autoplay("--prefs " + (dir / "prefs.db").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("fresh store"), std::string::npos) << r.out;
    r = autoplay("--until Nowhere");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("--until Nowhere: no such scene"), std::string::npos) << r.out;
    fs::remove_all(dir);
}
