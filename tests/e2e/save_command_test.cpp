// `whiskers save export FILE` and `whiskers save import FILE` as a player runs them: the progress goes
// out and comes back whole; a file that is not a whole save changes nothing and says why in one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "tests/e2e/program.h"

namespace {

namespace fs = std::filesystem;

// Drives the real program against throwaway stores: one is filled and exported to a text file, and
// that file is then imported into a second store holding a different coin count. Four spoiled
// versions of the file are tried first on that second store, so the final good import also shows
// that the refusals left it usable.
TEST(SaveCommand, ExportThenImportBringsTheProgressBackAndABadFileChangesNothing) {
    wh::Log::setEcho(false);
    // The process id keeps test processes running at the same time apart; a leftover folder under
    // a reused id is cleared next.
    const fs::path dir = fs::temp_directory_path() / ("whiskers-save-command-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string source = (dir / "source.db").string(), target = (dir / "target.db").string();
    const std::string file = (dir / "progress.txt").string();
    {
        // The block ends this object's lifetime before the program is run on the same path.
        wh::Prefs p(source);
        p.setInt("Coin", 640);
        p.setInt("Coller2", 1);
        p.setInt("Coller", 1);
    }
    const whtest::ProgramResult missing =
        whtest::runWhiskers("save export " + file + " --prefs " + (dir / "none.db").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("no saved progress"), std::string::npos) << missing.out;
    EXPECT_FALSE(fs::exists(dir / "none.db")) << "export made a store";

    const whtest::ProgramResult out = whtest::runWhiskers("save export " + file + " --prefs " + source);
    ASSERT_EQ(out.status, 0) << out.out;
    EXPECT_NE(out.out.find("exported 3 values"), std::string::npos) << out.out;
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    {
        wh::Prefs p(target);
        p.setInt("Coin", 5);
    }

    std::string damaged = good;
    // Turns 640 into 940 with the length unchanged, so the text still looks whole and the checksum
    // has to catch it.
    damaged[damaged.find("640")] = '9';
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const std::vector<Case> bad = {
        {"damaged", damaged, "checksum does not match"},
        {"foreign", "<html>not a save</html>\n", "not a Whiskers save file"},
        {"newer", "whiskers-save 9\n", "newer Whiskers"},
        {"cut short", good.substr(0, good.size() / 2), "cut short"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        const whtest::ProgramResult r = whtest::runWhiskers("save import " + file + " --prefs " + target);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        // The first newline must also be the last character, which rules out a second line.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
        wh::Prefs p(target);
        EXPECT_EQ(p.getInt("Coin"), 5);
        // This key was never set in the target, so a 1 here would mean a refused file had been
        // partly applied.
        EXPECT_EQ(p.getInt("Coller2"), 0);
    }

    std::ofstream(file, std::ios::binary | std::ios::trunc) << good;
    const whtest::ProgramResult in = whtest::runWhiskers("save import " + file + " --prefs " + target);
    ASSERT_EQ(in.status, 0) << in.out;
    wh::Prefs p(target);
    // The import replaces the 5 already stored; it does not add to it.
    EXPECT_EQ(p.getInt("Coin"), 640);
    EXPECT_EQ(p.getInt("Coller2"), 1);
    EXPECT_EQ(p.getInt("Coller"), 1);
    fs::remove_all(dir);
    wh::Log::setEcho(true);
}

}  // namespace
