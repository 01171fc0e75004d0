// The whiskers program as a person (or CI) runs it: headless runs are repeatable, bad scenes exit 2.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/prefs/prefs.h"
#include "program.h"

namespace fs = std::filesystem;

namespace {
using Result = whtest::ProgramResult;

Result run(const std::string& args, const std::string& env = "") { return whtest::runWhiskers(args, env); }

fs::path tempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("whiskers-e2e-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::string digestOf(const std::string& out) {
    const auto at = out.find("digest: ");
    return at == std::string::npos ? "" : out.substr(at + 8, 16);
}
}  // namespace

TEST(Runner, HelpListsEveryMode) {
    Result r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--headless"), std::string::npos);
    EXPECT_NE(r.out.find("--scene"), std::string::npos);
    EXPECT_NE(r.out.find("--frames"), std::string::npos);
    EXPECT_NE(r.out.find("--seed"), std::string::npos);
    EXPECT_NE(r.out.find("--prefs"), std::string::npos);
}

TEST(Runner, SameSeedSameRunByNameAndByIndex) {
    const fs::path d = tempDir("same");
    // 400 frames are 6.7 s: the splash's 5 s, "MyAds", then the menu.
    const std::string common = " --verbose --frames 400 --seed 9 --digest --prefs ";
    Result a = run("--headless --scene 0" + common + (d / "a.db").string());
    Result b = run("--headless --scene Splash" + common + (d / "b.db").string());
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(b.status, 0) << b.out;
    EXPECT_NE(a.out.find("ran 400 frames of MainMenu"), std::string::npos) << a.out;
    EXPECT_FALSE(digestOf(a.out).empty());
    EXPECT_EQ(digestOf(a.out), digestOf(b.out));
    // The flow really ran: the advertising service was set up once and the menu showed the saved items.
    EXPECT_NE(a.out.find("ads: set up"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("ads: banner show"), std::string::npos) << a.out;
    EXPECT_EQ(a.out.find("warning"), std::string::npos) << a.out;
    fs::remove_all(d);
}

TEST(Runner, TheSplashHoldsForFiveSecondsOfTheRun) {
    const fs::path d = tempDir("splash");
    Result r = run("--headless --scene 0 --frames 290 --prefs " + (d / "p.db").string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ran 290 frames of Splash"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ads: set up"), std::string::npos) << r.out;
    fs::remove_all(d);
}

TEST(Runner, BadSceneFileExitsWithStatusTwoAndNamesFileAndPointer) {
    const fs::path d = tempDir("bad");
    fs::create_directories(d / "scenes");
    std::ofstream(d / "scenes" / "build.json") << R"({"scenes": ["Broken"]})";
    std::ofstream(d / "scenes" / "Broken.json")
        << R"({"objects": [{"name": "A", "components": [{"type": "NoSuchScript"}]}]})";
    Result r = run("--headless --scene 0 --frames 5 --assets " + d.string() + " --prefs " + (d / "p.db").string());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("Broken.json"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/objects/0/components/0"), std::string::npos) << r.out;
    fs::remove_all(d);
}

TEST(Runner, UnknownSceneExitsWithStatusTwo) {
    const fs::path d = tempDir("unknown");
    Result byName = run("--headless --scene Nowhere --frames 1 --prefs " + (d / "p.db").string());
    Result byIndex = run("--headless --scene 99 --frames 1 --prefs " + (d / "p.db").string());
    EXPECT_EQ(byName.status, 2);
    EXPECT_EQ(byIndex.status, 2);
    fs::remove_all(d);
}

TEST(Runner, CheckPassesOnTheShippedScenesAndFailsOnABrokenOne) {
    Result ok = run("check");
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_NE(ok.out.find(" 0 bad"), std::string::npos) << ok.out;
    const fs::path d = tempDir("check");
    fs::create_directories(d / "scenes");
    std::ofstream(d / "scenes" / "build.json") << R"({"scenes": ["Good", "Broken"]})";
    std::ofstream(d / "scenes" / "Good.json") << R"({"objects": [{"name": "A"}]})";
    std::ofstream(d / "scenes" / "Broken.json") << R"({"objects": [{"name": "B", "tag": 3}]})";
    Result bad = run("check --assets " + d.string());
    EXPECT_EQ(bad.status, 2) << bad.out;
    EXPECT_NE(bad.out.find("ok    0 Good"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("/objects/0/tag"), std::string::npos) << bad.out;
    fs::remove_all(d);
}

// A picture or clip the game does not have would draw as a blank rectangle or play nothing: the check
// names each one by file, JSON pointer, object and field, a prefab's included.
TEST(Runner, CheckNamesEveryPictureAndClipTheGameDoesNotHave) {
    const fs::path d = tempDir("names");
    fs::create_directories(d / "scenes");
    fs::create_directories(d / "prefabs");
    fs::create_directories(d / "sounds");
    fs::copy_file(fs::path(WH_SOURCE_DIR) / "assets" / "sounds" / "clips.json", d / "sounds" / "clips.json");
    std::ofstream(d / "scenes" / "build.json") << R"({"scenes": ["Yard"]})";
    std::ofstream(d / "scenes" / "Yard.json") << R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Badge", "components": [{"type": "UiRect"}, {"type": "Image", "picture": "coin"}]},
          {"name": "Banner", "components": [{"type": "UiRect"}, {"type": "Image", "picture": "made_up_banner"}]}]},
        {"prefab": "horn"}]})";
    std::ofstream(d / "prefabs" / "horn.json") << R"({"name": "Horn", "components": [
        {"type": "AudioSource", "clip": {"name": "made_up_honk", "length": 1}}]})";
    Result r = run("check --assets " + d.string());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("Yard.json: /objects/0/children/1/components/1/picture: object \"Banner\", field "
                         "Image.picture: no picture \"made_up_banner\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("horn.json: /components/0/clip: object \"Horn\", field AudioSource.clip: no sound clip "
                         "\"made_up_honk\""),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("\"coin\""), std::string::npos) << "a picture the game has passes";
    EXPECT_NE(r.out.find("bad   prefab horn"), std::string::npos) << "the prefab on its own too" << r.out;
    fs::remove_all(d);
}

TEST(Runner, APlaySceneStartedDirectlyRunsWithoutWarnings) {
    const fs::path d = tempDir("level");
    for (const char* scene : {"1", "ENVIORMENT2", "FreeENVIORMENT1", "6"}) {
        Result r = run(std::string("--headless --scene ") + scene + " --frames 300 --prefs " + (d / "p.db").string());
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
    }
    fs::remove_all(d);
}

// A level played through the runner: the cat walks, turns, bumps items and people (whose screams are
// drawn at random) and presses the attack button. Same seed and input, same run; the input really moves
// the scene.
TEST(Runner, APlayedLevelRunsTheSameWithTheSameSeedAndInput) {
    const fs::path d = tempDir("played");
    std::ofstream(d / "input.json") << R"({"events": [
        {"frame": 5, "axis": "Vertical", "value": 1},
        {"frame": 90, "axis": "Horizontal", "value": 0.6},
        {"frame": 200, "axis": "Horizontal", "value": -0.8},
        {"frame": 320, "button": "Jump", "down": true}, {"frame": 322, "button": "Jump", "down": false},
        {"frame": 400, "axis": "Horizontal", "value": 0}
    ]})";
    auto play = [&](const std::string& run, bool input) {
        return ::run("--headless --scene ENVIORMENT1 --frames 600 --seed 4 --digest --prefs " +
                     (d / (run + ".db")).string() + (input ? " --input " + (d / "input.json").string() : ""));
    };
    const Result a = play("a", true), b = play("b", true), still = play("c", false);
    for (const Result* r : {&a, &b, &still}) ASSERT_EQ(r->status, 0) << r->out;
    EXPECT_EQ(digestOf(a.out), digestOf(b.out));
    EXPECT_NE(digestOf(a.out), digestOf(still.out));
    EXPECT_EQ(a.out.find("warning"), std::string::npos) << a.out;
    fs::remove_all(d);
}

// A timeline's taps go through the hit test of the running scene, one line each naming what the player
// sees there (while the pause panel is up, the panel takes every finger); a bad tap event ends the run
// before it starts, naming the file, the pointer and what was expected.
TEST(Runner, TimelineTapsSayWhatTheyReachAndABadOneExitsTwo) {
    const fs::path d = tempDir("taps");
    std::ofstream(d / "taps.json") << R"({"events": [
        {"frame": 20, "tapOn": "ObjectiveOkButton"},
        {"frame": 30, "tap": [3, 4]},
        {"frame": 40, "tapOn": "PauseButton"},
        {"frame": 50, "touch": {"id": 2, "phase": "down", "at": [3, 4]}},
        {"frame": 52, "touch": {"id": 2, "phase": "up", "at": [3, 4]}}
    ]})";
    const Result r = run("--headless --verbose --scene ENVIORMENT1 --frames 60 --prefs " + (d / "p.db").string() +
                         " --input " + (d / "taps.json").string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("tap 3,4 -> nothing\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" on PauseButton -> PauseButton\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("touch 2 down 3,4 -> Pausepanel\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("touch 2 up 3,4 -> Pausepanel\n"), std::string::npos) << r.out;

    std::ofstream(d / "bad.json") << R"({"events": [{"frame": 1, "tap": [1, 2]}, {"frame": 2, "tap": ["x", 2]}]})";
    const Result bad = run("--headless --scene 1 --frames 5 --prefs " + (d / "p.db").string() + " --input " +
                           (d / "bad.json").string());
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out,
              (d / "bad.json").string() + ": /events/1/tap: expected a screen point [x, y] in pixels, got [\"x\",2]\n");
    EXPECT_EQ(bad.out.find("tap 1,2"), std::string::npos) << "nothing ran";
    fs::remove_all(d);
}

// A run shows warnings on stderr and nothing else; the game's lines and the per-frame diagnostics come
// with --verbose, and the per-frame ones only there.
TEST(Runner, TheLogIsQuietUnlessVerbose) {
    const fs::path d = tempDir("quiet");
    const std::string args = "--headless --scene FreeENVIORMENT1 --frames 120 --prefs " + (d / "p.db").string();
    const Result quiet = run(args), loud = run(args + " --verbose");
    ASSERT_EQ(quiet.status, 0) << quiet.out;
    ASSERT_EQ(loud.status, 0) << loud.out;
    EXPECT_EQ(quiet.out, "ran 120 frames of FreeENVIORMENT1 (seed 1)\n");
    EXPECT_NE(loud.out.find("NULL object\n"), std::string::npos) << loud.out;
    EXPECT_NE(loud.out.find("prefs: "), std::string::npos) << loud.out;
    fs::remove_all(d);
}

namespace {
// The "tap X,Y -> NAME" lines of a run, as "X,Y NAME".
std::vector<std::string> tapLines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while ((at = out.find("tap ", at)) != std::string::npos) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at + 4, end - at - 4);
        const std::size_t arrow = line.find(" -> ");
        if (at == 0 || out[at - 1] == '\n')
            lines.push_back(line.substr(0, line.find(' ')) + " " + line.substr(arrow + 4));
        at = end;
    }
    return lines;
}
}  // namespace

// A new player's first minutes, played only by tapping screen points of a 1280 x 720 screen: from the
// splash through the menu into level 1 of the first environment, home through the splash again, and
// into level 1 of the second. Each tap's line names the element the player sees at that point.
TEST(PlayByTaps, AFreshInstallReachesLevelOneOfEachEnvironment) {
    const fs::path d = tempDir("fresh");
    std::ofstream(d / "taps.json") << R"({"events": [
        {"frame": 320, "tap": [640, 210]},   {"frame": 390, "tap": [640, 110]},
        {"frame": 460, "tap": [380, 360]},   {"frame": 530, "tap": [320, 480]},
        {"frame": 940, "tap": [790, 200]},
        {"frame": 950, "tap": [1212, 652]},  {"frame": 960, "tap": [640, 280]},
        {"frame": 1290, "tap": [640, 210]},  {"frame": 1360, "tap": [640, 110]},
        {"frame": 1430, "tap": [480, 480]},  {"frame": 1440, "tap": [380, 360]},
        {"frame": 1510, "tap": [480, 480]},  {"frame": 1520, "tap": [320, 320]}
    ]})";
    const Result r = run("--headless --verbose --scene 0 --frames 1900 --prefs " + (d / "p.db").string() + " --input " +
                         (d / "taps.json").string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(tapLines(r.out),
              (std::vector<std::string>{"640,210 PlayButton", "640,110 AdventureButton", "380,360 LevelModeButton",
                                        "320,480 Env1Level1", "790,200 ObjectiveOkButton", "1212,652 PauseButton",
                                        "640,280 PauseHomeButton", "640,210 PlayButton", "640,110 AdventureButton",
                                        "480,480 nothing",  // still travelling: no panel in view
                                        "380,360 LevelModeButton",
                                        "480,480 Env1Lock2",  // level 2 stays locked on a fresh install
                                        "320,320 Env2Level1"}));
    EXPECT_NE(r.out.find("Enviorment1 level 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Enviorment2 level 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ran 1900 frames of ENVIORMENT2"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
    fs::remove_all(d);
}

// With coins in the store, the cat close-up browses to the second cat, buys it, closes the dialogue,
// chooses it and goes back, all by taps.
TEST(PlayByTaps, CoinsInTheStoreBuyAndChooseACat) {
    const fs::path d = tempDir("shop");
    const std::string store = (d / "p.db").string();
    {
        wh::Prefs seeded(store);
        seeded.setInt("Coin", 150);
    }
    std::ofstream(d / "taps.json") << R"({"events": [
        {"frame": 320, "tap": [640, 210]},   {"frame": 390, "tap": [150, 350]},
        {"frame": 460, "tap": [1160, 360]},  {"frame": 470, "tap": [640, 90]},
        {"frame": 480, "tap": [640, 400]},   {"frame": 490, "tap": [640, 270]},
        {"frame": 500, "tap": [640, 90]},    {"frame": 510, "tap": [140, 50]}
    ]})";
    const Result r =
        run("--headless --verbose --scene 0 --frames 600 --prefs " + store + " --input " + (d / "taps.json").string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(
        tapLines(r.out),
        (std::vector<std::string>{"640,210 PlayButton", "150,350 AnimalsButton", "1160,360 CatRightButton",
                                  "640,90 CatBuyButton", "640,400 CatPurchasedDialogue",
                                  "640,270 CatPurchasedDialogueOk", "640,90 CatSelectButton", "140,50 CatDoneButton"}));
    EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
    wh::Prefs after(store);
    EXPECT_EQ(after.getInt("Coin"), 50) << "the second cat costs 100";
    EXPECT_EQ(after.getInt("Tabby"), 1);
    EXPECT_EQ(after.getInt("Cat"), 1);
    fs::remove_all(d);
}

// What a careless user or a damaged file gives the program: each is refused with one line naming what
// is wrong, exit status 2, and no crash, hang or flood.
TEST(Runner, BadInputFromTheCommandLineAndFromFilesIsOneLineAndExitTwo) {
    const fs::path d = tempDir("bad");
    fs::create_directories(d / "empty");
    fs::create_directories(d / "forged" / "scenes");
    std::ofstream(d / "forged" / "scenes" / "build.json") << R"({"scenes": ["Bad"]})";
    std::ofstream(d / "forged" / "scenes" / "Bad.json")
        << R"({"scene": "Bad", "objects": [{"name": "x", "bogus\nwarning: forged": 1}]})";
    std::ofstream(d / "huge.json").close();
    fs::resize_file(d / "huge.json", (std::uintmax_t{64} << 20) + 1);  // sparse: no disk is used
    const std::string prefs = " --prefs " + (d / "p.db").string();
    struct Case {
        std::string args;
        std::string line;  // the whole output
    };
    const Case cases[] = {
        {"--headless --scene 1234567890123456789012345" + prefs,
         "no scene at build index 1234567890123456789012345 (the build list has 7)"},
        {"--headless --scene 0 --input /dev/zero" + prefs, "/dev/zero: (document): not a regular file"},
        {"--headless --scene 0 --input " + d.string() + prefs, d.string() + ": (document): not a regular file"},
        {"--headless --scene 0 --input " + (d / "huge.json").string() + prefs,
         (d / "huge.json").string() + ": (document): larger than 64 MB"},
        {"check --assets /nonexistent", "bad   build list: /nonexistent: no such assets folder"},
        {"--headless --assets /nonexistent" + prefs, "/nonexistent: no such assets folder"},
        {"--headless --assets " + (d / "empty").string() + prefs,
         (d / "empty").string() +
             "/scenes/build.json: no scenes on the build list (missing or empty) in the assets folder " +
             (d / "empty").string()},
        {"--headless --scene 0 --assets " + (d / "forged").string() + prefs,
         (d / "forged").string() +
             "/scenes/Bad.json: /objects/0/bogus\\nwarning: forged: unknown key \"bogus\\nwarning: forged\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out.substr(0, c.line.size()), c.line) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    fs::remove_all(d);
}

// With no home folder to keep the store in, the run says so once and plays on in memory.
TEST(Runner, WithoutAHomeTheStoreLivesInMemoryAndSaysSoOnce) {
    const Result r = run("--headless --scene FreeENVIORMENT1 --frames 5", "env -u HOME -u XDG_DATA_HOME ");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "warning: prefs: neither XDG_DATA_HOME nor HOME is set; keeping preferences in memory only\n"
              "ran 5 frames of FreeENVIORMENT1 (seed 1)\n");
}
