// The kill test: runs the autoplay and kills it with SIGKILL at random moments. After each kill the
// store must pass SQLite's integrity check, the game must open it without a warning, and no value the
// run had written more than a second of wall time before the kill may be lost: every progress line that
// arrived that long before the kill is compared with what the store holds.
//
//   whiskers_killtest --whiskers PATH [--kills N (20)] [--seed S (1)] [--settle SECONDS (1)]
//
// A whole run takes about a second, so CI compares lines that arrived a quarter of a second before the
// kill (--settle 0.25): a stricter test of the same promise, with lines to compare in most kills.
// Exit status 0 when every kill was survived. `--kills 500` is the long campaign (README).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/state/Keys.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Line {
    Clock::time_point arrived;
    std::string text;
};

struct Run {
    std::vector<Line> lines;
    bool killed = false;  // false: it ended by itself before the kill
    Clock::time_point killedAt;
    int status = -1;
    double seconds = 0.0;
};

// Runs the autoplay on a fresh store at `prefs`, killing it after `killAfter` seconds (none: let it end).
Run runAutoplay(const std::string& whiskers, const std::string& prefs, unsigned seed,
                std::optional<double> killAfter) {
    Run run;
    int out[2];
    if (pipe(out) != 0) return run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string seedText = std::to_string(seed);
        execl(whiskers.c_str(), whiskers.c_str(), "autoplay", "--seed", seedText.c_str(), "--prefs", prefs.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string pending;
    const auto takeLines = [&](Clock::time_point when) {
        for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
            run.lines.push_back({when, pending.substr(0, nl)});
    };
    const Clock::time_point killAt =
        killAfter ? start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*killAfter))
                  : Clock::time_point::max();
    bool open = true;
    while (open) {
        const Clock::time_point now = Clock::now();
        if (now >= killAt) {
            kill(pid, SIGKILL);
            run.killed = true;
            run.killedAt = now;
            break;
        }
        const int wait = killAfter ? static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          killAt - now)
                                                          .count()) +
                                         1
                                   : 1000;
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, wait) > 0) {
            char buf[4096];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) {
                open = false;
            } else {
                pending.append(buf, static_cast<std::size_t>(n));
                takeLines(Clock::now());
            }
        }
    }
    int st = 0;
    waitpid(pid, &st, 0);
    const Clock::time_point end = Clock::now();
    // What was still in the pipe was written before the kill, but arrives only now.
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) pending.append(buf, static_cast<std::size_t>(n));
    takeLines(end);
    close(out[0]);
    if (run.killed && WIFEXITED(st)) run.killed = false;  // it ended on its own just before the kill
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    run.seconds = std::chrono::duration<double>(end - start).count();
    return run;
}

// "store Coin=7 UnlockEnviorment1=2 ..." of a progress line.
std::map<std::string, int> storeOf(const std::string& line) {
    std::map<std::string, int> out;
    const auto at = line.find("| store ");
    if (at == std::string::npos) return out;
    std::istringstream in(line.substr(at + 8));
    for (std::string pair; in >> pair;)
        if (const auto eq = pair.find('='); eq != std::string::npos)
            out[pair.substr(0, eq)] = std::atoi(pair.c_str() + eq + 1);
    return out;
}

std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string e = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return e;
    }
    std::string result;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st, 0);
            result += t ? reinterpret_cast<const char*>(t) : "?";
        }
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

// One kill: what went wrong, or "" when the store came through.
std::string check(const Run& run, const std::string& prefs, Clock::time_point killedAt, double settle,
                  bool& compared) {
    if (!fs::exists(prefs)) return "";  // killed before the store was first written: nothing to lose
    if (const std::string r = integrity(prefs); r != "ok") return "integrity check: " + r;
    wh::Log::clear();
    wh::Prefs store(prefs);
    for (const wh::LogLine& l : wh::Log::lines())
        if (l.level == wh::LogLevel::Warning) return "opening the store warned: " + l.text;
    // The last line that had arrived a second before the kill, and whether the wardrobe (where coins are
    // spent) had been opened by the time of the kill.
    const Line* settled = nullptr;
    bool spending = false;
    for (const Line& l : run.lines) {
        if (l.arrived + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settle)) <=
                killedAt &&
            l.text.find("| store ") != std::string::npos)
            settled = &l;
        if (l.text.find("| wardrobe |") != std::string::npos) spending = true;
    }
    if (!settled) return "";
    compared = true;
    for (const auto& [key, value] : storeOf(settled->text)) {
        if (key == game::keys::Coin && spending) continue;
        // Every watched value only grows on the route until the wardrobe: less is lost progress.
        if (store.getInt(key) < value)
            return key + " is " + std::to_string(store.getInt(key)) + " after the kill; the run had written " +
                   std::to_string(value) + " more than a second before it (" + settled->text.substr(0, 60) + "...)";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    std::string whiskers;
    int kills = 20;
    unsigned seed = 1;
    double settle = 1.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--whiskers") whiskers = argv[i + 1];
        else if (a == "--kills") kills = std::atoi(argv[i + 1]);
        else if (a == "--seed") seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else if (a == "--settle") settle = std::atof(argv[i + 1]);
    }
    if (whiskers.empty() || kills < 1 || !(settle >= 0.0 && settle <= 1.0)) {
        std::fprintf(stderr, "usage: whiskers_killtest --whiskers PATH [--kills N] [--seed S] [--settle 0..1]\n");
        return 2;
    }
    wh::Log::setEcho(false);
    const fs::path dir = fs::temp_directory_path() / ("whiskers-killtest-" + std::to_string(::getpid()));
    fs::remove_all(dir);

    // One whole run first: it must pass, and its length spreads the kills over the route.
    fs::create_directories(dir / "whole");
    const Run whole = runAutoplay(whiskers, (dir / "whole" / "prefs.db").string(), seed, std::nullopt);
    if (whole.status != 0) {
        std::printf("kill test: the autoplay itself failed (status %d): %s\n", whole.status,
                    whole.lines.empty() ? "" : whole.lines.back().text.c_str());
        return 1;
    }
    std::printf("kill test: a whole run takes %.2f s; killing %d runs at random moments in it\n", whole.seconds,
                kills);

    std::mt19937 rng(seed);
    // On a loaded machine a run takes longer; the kills keep to its first two seconds, so twenty of
    // them stay well under a minute.
    std::uniform_real_distribution<double> moment(0.02, std::min(whole.seconds * 0.9, 2.0));
    int survived = 0, failed = 0, endedFirst = 0, compared = 0;
    // Runs of other seeds are a little shorter or longer: one that ends before its kill is run again.
    for (int k = 0; survived + failed < kills && k < 3 * kills; ++k) {
        const fs::path trial = dir / std::to_string(k);
        fs::create_directories(trial);
        const std::string prefs = (trial / "prefs.db").string();
        const double after = moment(rng);
        const Run run = runAutoplay(whiskers, prefs, seed + static_cast<unsigned>(k), after);
        if (!run.killed) {
            ++endedFirst;  // the run was quicker this time; it says nothing about a kill
            fs::remove_all(trial);
            continue;
        }
        bool withLine = false;
        const std::string problem = check(run, prefs, run.killedAt, settle, withLine);
        compared += withLine ? 1 : 0;
        if (problem.empty()) {
            ++survived;
        } else {
            ++failed;
            std::printf("kill %d at %.3f s (seed %u): %s\n", k, after, seed + static_cast<unsigned>(k),
                        problem.c_str());
        }
        fs::remove_all(trial);
    }
    fs::remove_all(dir);
    std::printf(
        "kill test: %d of %d kills survived; %d of them compared with a progress line %.2f s old (%d runs ended "
        "before their kill)\n",
        survived, survived + failed, compared, settle, endedFirst);
    std::printf("%d passed, %d failed\n", survived, failed);
    return failed == 0 && survived > 0 ? 0 : 1;
}
