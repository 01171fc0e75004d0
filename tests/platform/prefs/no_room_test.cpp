// Tests of the store on a disk with no room: full when the game starts or filling mid-run, or a
// file-size limit. Every value waits in memory and reaches the file once there is room again.
#include "platform/prefs/prefs.h"
#include "tests/support/temp_folder.h"

#include "platform/core/log.h"
#include "tests/support/log_lines.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace wh {
namespace {

namespace fs = std::filesystem;
using testsupport::warnings;

// A full disk without a small filesystem to fill: the default VFS wrapped so that, while `noRoom` is
// set, every write fails as a full disk fails (SQLITE_FULL) and growing the shared-memory index fails
// with ENOSPC as the unix VFS reports it. Installed as the default VFS in a child process only.
namespace fullvfs {

bool noRoom = false;
sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;

struct File {
    sqlite3_file base;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner(); }
const sqlite3_io_methods& io(sqlite3_file* f) { return *inner(f)->pMethods; }

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    sqlite3_file* in = inner(f);
    const int rc = real->xOpen(real, name, in, flags, outFlags);
    f->pMethods = in->pMethods != nullptr ? &methods : nullptr;
    return rc;
}

void install() {
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "whiskers-no-room";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = open;
    methods.iVersion = 3;
    methods.xClose = [](sqlite3_file* f) { return io(f).xClose(inner(f)); };
    methods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return io(f).xRead(inner(f), p, n, at); };
    methods.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        return noRoom ? SQLITE_FULL : io(f).xWrite(inner(f), p, n, at);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return io(f).xTruncate(inner(f), n); };
    methods.xSync = [](sqlite3_file* f, int flags) { return io(f).xSync(inner(f), flags); };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return io(f).xFileSize(inner(f), n); };
    methods.xLock = [](sqlite3_file* f, int l) { return io(f).xLock(inner(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return io(f).xUnlock(inner(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* out) { return io(f).xCheckReservedLock(inner(f), out); };
    methods.xFileControl = [](sqlite3_file* f, int op, void* arg) { return io(f).xFileControl(inner(f), op, arg); };
    methods.xSectorSize = [](sqlite3_file* f) { return io(f).xSectorSize(inner(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) { return io(f).xDeviceCharacteristics(inner(f)); };
    methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        if (noRoom && extend) {
            errno = ENOSPC;
            return SQLITE_IOERR_SHMSIZE;
        }
        return io(f).xShmMap(inner(f), page, size, extend, out);
    };
    methods.xShmLock = [](sqlite3_file* f, int at, int n, int flags) { return io(f).xShmLock(inner(f), at, n, flags); };
    methods.xShmBarrier = [](sqlite3_file* f) { io(f).xShmBarrier(inner(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int del) { return io(f).xShmUnmap(inner(f), del); };
    methods.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** pp) {
        return io(f).xFetch(inner(f), at, n, pp);
    };
    methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) { return io(f).xUnfetch(inner(f), at, p); };
    sqlite3_vfs_register(&vfs, 1);
}

}  // namespace fullvfs

// What takes the room away: the wrapped VFS, or RLIMIT_FSIZE with SIGXFSZ ignored (the program's own
// start-up ignores it), so a write past the limit fails with EFBIG.
enum class Cause { FullDisk, SizeLimit };
enum class When { AtStart, MidRun };

void setNoRoom(Cause cause, bool on) {
    if (cause == Cause::FullDisk) {
        fullvfs::noRoom = on;
        return;
    }
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = on ? 0 : limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

class NoRoomTest : public testsupport::TempFolderTest {
protected:
    NoRoomTest() : TempFolderTest("whiskers-noroom") {}
};

struct NoRoomCase {
    const char* name;
    Cause cause;
    When when;
    bool existing;       // a store with Coin = 7 and Extra = 5 is there before the run
    const char* phrase;  // what the one warning says
    // Extra = 6 is only in the store's WAL, with no shared-memory index (after a crash, say): a read on a
    // full disk cannot see it, and the write once there is room must not put 5 back.
    bool walOnly = false;
};

// Leaves Extra = 6 in the WAL of the store at `path`, not folded into the file, and no index beside it.
void writeExtraIntoTheWalOnly(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE prefs SET ivalue = 6 WHERE key = 'Extra'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    fs::remove(path + "-shm");
}

TEST_F(NoRoomTest, EveryValueWaitsInMemoryAndReachesTheFileOnceThereIsRoom) {
    const std::vector<NoRoomCase> cases = {
        {"disk full at start, new store", Cause::FullDisk, When::AtStart, false, "the disk is full"},
        {"disk full at start, saved store", Cause::FullDisk, When::AtStart, true, "the disk is full"},
        {"disk full at start, saved store with a WAL", Cause::FullDisk, When::AtStart, true, "the disk is full", true},
        {"disk fills mid-run", Cause::FullDisk, When::MidRun, true, "the disk is full"},
        {"size limit at start, new store", Cause::SizeLimit, When::AtStart, false, "size limit"},
        {"size limit at start, saved store", Cause::SizeLimit, When::AtStart, true, "size limit"},
        {"size limit reached mid-run", Cause::SizeLimit, When::MidRun, true, "size limit"},
    };
    for (const NoRoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.existing) {
            Prefs p(db_);
            p.setInt("Coin", 7);
            p.setInt("Extra", 5);
        }
        if (c.walOnly) writeExtraIntoTheWalOnly(db_);
        if (HasFatalFailure()) return;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::setEcho(false);
            Log::clear();
            if (c.cause == Cause::FullDisk) fullvfs::install();
            std::signal(SIGXFSZ, SIG_IGN);
            int status = 0;
            if (c.when == When::AtStart) setNoRoom(c.cause, true);
            Prefs p(db_);
            if (!p.persistent()) status |= 1;
            if (p.getInt("Coin") != (c.existing ? 7 : 0)) status |= 2;
            p.setInt("Coin", p.getInt("Coin") + 1);
            if (c.when == When::MidRun) {
                p.tick(0.0);
                if (p.unwritten() != 0) status |= 4;
                setNoRoom(c.cause, true);
                p.setInt("Coin", p.getInt("Coin") + 1);
            }
            p.setString("Attack", "eat");
            for (double t = 1.0; t < 4.0; t += 1.0) p.tick(t);  // every try fails, quietly after the first
            if (p.unwritten() == 0 || p.getString("Attack") != "eat") status |= 8;
            const auto lines = warnings();
            if (lines.size() != 1 || lines[0].find(c.phrase) == std::string::npos ||
                lines[0].find(db_) == std::string::npos)
                status |= 16;
            // What the player is shown meanwhile (the pause and settings panels).
            if (p.writeProblem().find(c.phrase) == std::string::npos) status |= 64;
            setNoRoom(c.cause, false);
            p.tick(5.0);
            if (p.unwritten() != 0 || warnings().size() != 1) status |= 32;
            if (!p.writeProblem().empty()) status |= 64;
            ::_exit(status);  // no flush on the way out: the timed one must have saved it all
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "1: not kept for the file, 2: saved value not read, 4: first write "
               "failed, 8: values not kept, 16: not one warning saying why, "
               "32: not written once there was room, 64: the player not told why meanwhile, or still told after";
        Log::clear();
        Prefs back(db_);
        EXPECT_EQ(back.getInt("Coin"), c.existing ? (c.when == When::MidRun ? 9 : 8) : 1);
        EXPECT_EQ(back.getString("Attack"), "eat");
        EXPECT_EQ(back.getInt("Extra"), c.walOnly ? 6 : c.existing ? 5 : 0);
        EXPECT_TRUE(warnings().empty());
    }
}

// The program itself under `ulimit -f`: the write fails and is retried instead of the signal ending it.
TEST_F(NoRoomTest, TheGameUnderAFileSizeLimitPlaysOnInsteadOfBeingKilled) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        std::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it; the program must ignore it itself
        // Room for a new store's first writes (its shared-memory index is 32 KiB), not for the first
        // environment's five levels.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 48 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execl(WH_WHISKERS_EXE, WH_WHISKERS_EXE, "autoplay", "--until", "ENVIORMENT2", "--verbose", "--prefs",
                db_.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    EXPECT_NE(text.find("size limit"), std::string::npos);
    EXPECT_NE(text.find("will retry"), std::string::npos);
    Log::clear();
    Prefs back(db_);
    EXPECT_TRUE(back.persistent());
    EXPECT_TRUE(warnings().empty()) << "what reached the file is a whole store";
}

}  // namespace
}  // namespace wh
