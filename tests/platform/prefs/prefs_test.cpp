// Tests of the preferences store: persistence across restarts and kills, literal keys, broken and
// unwritable files, and the once-a-second batching of writes (a disk with no room: no_room_test.cpp).
#include "platform/prefs/prefs.h"
#include "tests/support/temp_folder.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "tests/support/log_lines.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace wh {
namespace {

namespace fs = std::filesystem;

// A file that is absent or cannot be opened gives an empty string, not an error, so callers that
// must tell absent from empty check that the file exists first.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed when this statement ends and the bytes
// are in the file before the caller goes on. Anything already at the path is replaced.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

using testsupport::warnings;

// Text outside ASCII, written as escaped bytes so that the encoding of the source file cannot
// change what is stored and compared.
const std::string kCat = "\xe3\x81\xad\xe3\x81\x93 \xf0\x9f\x90\x88";

// The standard fixes the output of std::mt19937, so the same length and seed give the same bytes
// on every run, and different seeds give contents a test can tell apart.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

class PrefsTest : public testsupport::TempFolderTest {
protected:
    PrefsTest() : TempFolderTest("whiskers-prefs") {}
};

// Three stores are opened on one file, one after another. Nothing here calls tick() or flush(), so
// each value reaches the file only because the store saves what is pending when it is destroyed.
TEST_F(PrefsTest, ValuesOfBothKindsSurviveARestart) {
    {
        Prefs p(db_);
        ASSERT_TRUE(p.persistent());
        EXPECT_EQ(p.path(), db_);
        p.setInt("Coin", 42);
        // The two ends of the int range show that no value is narrowed or takes on a special
        // meaning on its way through the file.
        p.setInt("Min", INT_MIN);
        p.setInt("Max", INT_MAX);
        p.setString("Attack", "break");
        p.setString("Zuban", "haan");
        // At 5000 bytes this is longer than a 4096-byte database page, so it cannot be stored
        // within one.
        p.setString("Long", std::string(5000, 'x'));
        p.setString("Utf8", "\xe3\x81\xad\xe3\x81\x93 \xf0\x9f\x90\x88");
        // The key is set twice before anything is saved: the later value, 2, must be the one that
        // is written.
        p.setInt("Cat", 1);
        p.setInt("Cat", 2);
    }
    {
        // Writing the default back over a stored value must reach the file too.
        Prefs p(db_);
        // Both keys hold other values in the file, so setting them to the default is a real
        // change. The same calls on a key that was never written mark nothing to save, as the
        // batching test checks.
        p.setString("Zuban", "");
        p.setInt("Coin", 0);
    }
    Prefs p(db_);
    EXPECT_EQ(p.getInt("Coin"), 0);
    EXPECT_EQ(p.getInt("Min"), INT_MIN);
    EXPECT_EQ(p.getInt("Max"), INT_MAX);
    EXPECT_EQ(p.getInt("Cat"), 2);
    EXPECT_EQ(p.getString("Attack"), "break");
    EXPECT_EQ(p.getString("Zuban"), "");
    EXPECT_EQ(p.getString("Long"), std::string(5000, 'x'));
    EXPECT_EQ(p.getString("Utf8"), "\xe3\x81\xad\xe3\x81\x93 \xf0\x9f\x90\x88");
    EXPECT_EQ(p.getInt("never written"), 0);
    EXPECT_EQ(p.getString("never written"), "");
    EXPECT_EQ(p.getInt("coin"), 0) << "keys are case-sensitive";
    EXPECT_EQ(p.getString("Cat"), "") << "an int key read as a string gives the default";
    EXPECT_EQ(p.getInt("Attack"), 0) << "a string key read as an int gives the default";
    // Reading an absent key, or a key of the other kind, is ordinary use and logs nothing.
    EXPECT_TRUE(warnings().empty());
}

TEST_F(PrefsTest, KeysAndValuesAreStoredLiterally) {
    // Quotes, SQL fragments, parameter marks and wildcards must all be plain text to the store,
    // and an empty key is a key like the others. The two keys with a NUL inside need the explicit
    // length: built from a bare literal, both would end at the NUL and become the same key "a".
    const std::vector<std::string> keys = {
        "'",   "\"", "; DROP TABLE prefs; --", "x' OR '1'='1",         "Robert'); DELETE FROM prefs; --", "?1",
        "%_*", "",   std::string("a\0b", 3),   std::string("a\0c", 3),
    };
    {
        Prefs p(db_);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Adding 1 keeps every stored value away from 0, which is what a lost key would read
            // as. The two NUL keys, at indexes 8 and 9, get 9 and 10, so a mix-up between them
            // would show.
            p.setInt(keys[i], static_cast<int>(i) + 1);
            // The suffix gives the string a key of its own, since a key holds a single kind of
            // value.
            p.setString(keys[i] + "#s", "v'" + keys[i] + "'); DROP TABLE prefs; --");
        }
    }
    Prefs p(db_);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(p.getInt(keys[i]), static_cast<int>(i) + 1);
        EXPECT_EQ(p.getString(keys[i] + "#s"), "v'" + keys[i] + "'); DROP TABLE prefs; --");
    }
    // A store that cut keys at the NUL would find one of the last two keys here.
    EXPECT_EQ(p.getInt("a"), 0);
}

// The child writes and then only ticks, and the parent kills it. SIGKILL runs no destructor, so
// the expected values can only come from a timed flush. The first tick may save Coin = 7 at once;
// the writes made after 0.3 s are due about a second after that flush, well before the loop ends
// at 1.5 s.
TEST_F(PrefsTest, WriteSurvivesSigkillMoreThanASecondLater) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        // The store is opened after the fork, because an SQLite connection must not be carried
        // from one process into another.
        Prefs p(db_);
        // The parent sees this exit as a child that ended early and reports the status.
        if (!p.persistent()) ::_exit(2);
        p.setInt("Coin", 7);
        bool wroteLater = false;
        while (seconds() < 1.5) {
            // The later write lands between flushes, so it is the timed flush that must save it.
            if (!wroteLater && seconds() > 0.3) {
                p.setInt("Coin", 8);
                p.setString("Attack", "eat");
                wroteLater = true;
            }
            // The store takes its time from the caller, here seconds since the child started. The
            // loop ticks about every 5 ms, so a flush happens soon after it falls due.
            p.tick(seconds());
            ::usleep(5000);
        }
        // Stays here with the store still open. Returning would destroy it, and the destructor
        // would save the values that the timed flush has to save.
        for (;;) ::pause();
    }
    // 1.8 s leaves about 0.3 s after the child's loop for a slow start.
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running. Any other result means it
    // was gone before the kill, and the test would prove nothing.
    ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "child ended early, status " << status;
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Confirms that the signal ended the child, and not an exit of its own just before.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Prefs p(db_);
    EXPECT_TRUE(p.persistent());
    EXPECT_EQ(p.getInt("Coin"), 8);
    EXPECT_EQ(p.getString("Attack"), "eat");
    EXPECT_TRUE(warnings().empty());
}

// A SQLite database that is not a store: another program's table, optionally with its WAL and
// shared-memory files left beside it, as after a crash.
void writeForeignDatabase(const std::string& path, const char* sql, bool leaveSideFiles) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it, which is why the
    // caller looks at HasFatalFailure() afterwards.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    if (leaveSideFiles) {
        // The mode has to change before the tables are made, so that their pages go to the WAL.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // Closing the last connection normally folds the WAL into the database and deletes both side
    // files. This setting leaves them in place, as a process that died would.
    if (leaveSideFiles) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    if (leaveSideFiles) {
        ASSERT_TRUE(fs::exists(path + "-wal"));
        ASSERT_TRUE(fs::exists(path + "-shm"));
    }
}

// A valid store holding Coin = 7 and enough rows to span several pages, cut to `cut(full size)`.
void writeTruncatedStore(const std::string& path, const std::function<std::uintmax_t(std::uintmax_t)>& cut) {
    {
        Prefs p(path);
        ASSERT_TRUE(p.persistent());
        p.setInt("Coin", 7);
        // 300 values of 100 bytes are 30,000 bytes, more than seven pages of 4096, so a cut to one
        // page or to half the size is sure to lose some of them.
        for (int i = 0; i < 300; ++i) p.setString("filler" + std::to_string(i), std::string(100, 'f'));
    }
    // With no WAL left, the whole store is in this one file. Otherwise its size would not be the
    // full size, and the lost pages could come back from the WAL.
    ASSERT_FALSE(fs::exists(path + "-wal"));
    const std::uintmax_t size = cut(fs::file_size(path));
    // resize_file also lengthens files, so this makes sure that the call below really cuts.
    ASSERT_GT(fs::file_size(path), size);
    fs::resize_file(path, size);
}

// A valid store holding Coin = 7 whose layout `sql` then changes behind the game's back.
void writeAlteredStore(const std::string& path, const char* sql) {
    {
        // The block closes the store before the raw connection opens, so its row is saved and the
        // two are never open together.
        Prefs p(path);
        ASSERT_TRUE(p.persistent());
        p.setInt("Coin", 7);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // EXPECT and not ASSERT, so that the connection is still closed when the statement fails.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A store file kept beside the tests (the store fuzz target's seeds).
std::function<void(const std::string&)> seed(const char* name) {
    // Copies the seed into the test's folder when the case runs, because the store under test may
    // move or rewrite the file it is given.
    return
        [name](const std::string& p) { fs::copy_file(fs::path(WH_SOURCE_DIR) / "tests/fuzz_seeds/store" / name, p); };
}

// One damaged or foreign file and what the store must make of it. The last two fields default to
// the common outcome: the file is moved aside and a new store starts, so Coin reads 0. A file that
// is read in place sets both, as the UTF-16 case does with 120 and false.
struct BrokenFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    int coin = 0;       // what the file holds under Coin, when it is read where it is
    bool aside = true;  // false: a store whose form is not ours but whose values are read as they are
};

// Each case makes a file, keeps a copy of its bytes, opens a store on it and writes two values.
// Then either the file was read in place, or it now lies beside the new store under another name,
// byte for byte the same, with one warning. A second store on the same path shows that the writes
// were kept in both outcomes.
TEST_F(PrefsTest, BadStoreIsMovedAsideOrReadWithNoWriteLost) {
    const std::vector<BrokenFile> cases = {
        {"random bytes", [](const std::string& p) { writeBytes(p, randomBytes(8192, 1)); }},
        {"random bytes with side files",
         [](const std::string& p) {
             // Three seeds give three different contents, so side files that were swapped or lost
             // in the move would fail the byte comparison.
             writeBytes(p, randomBytes(8192, 2));
             writeBytes(p + "-wal", randomBytes(4000, 3));
             writeBytes(p + "-shm", randomBytes(32768, 4));
         }},
        {"a few bytes", [](const std::string& p) { writeBytes(p, "Coin=7\n"); }},
        {"store cut to its header", [](const std::string& p) { writeTruncatedStore(p, [](auto) { return 100; }); }},
        {"store cut to one page", [](const std::string& p) { writeTruncatedStore(p, [](auto) { return 4096; }); }},
        {"store cut in half", [](const std::string& p) { writeTruncatedStore(p, [](auto full) { return full / 2; }); }},
        {"another program's database",
         [](const std::string& p) {
             // This file has a Coin of 7 too, but in a table that is not the store's. The case
             // keeps the default of 0, so that value must not be picked up.
             writeForeignDatabase(p,
                                  "CREATE TABLE settings (name TEXT, value); "
                                  "INSERT INTO settings VALUES ('Coin', 7);",
                                  false);
         }},
        {"another program's database with side files",
         [](const std::string& p) {
             writeForeignDatabase(p,
                                  "CREATE TABLE settings (name TEXT, value); "
                                  "INSERT INTO settings VALUES ('Coin', 7);",
                                  true);
         }},
        {"a prefs table that is not ours",
         [](const std::string& p) {
             // The table has the right name but other columns, so finding a table called prefs is
             // not enough to accept a file.
             writeForeignDatabase(p,
                                  "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); "
                                  "INSERT INTO prefs VALUES ('Coin', 7);",
                                  true);
         }},
        // Found by the store fuzz target: it opened cleanly and then refused every write.
        {"our store with a changed check on its table",
         [](const std::string& p) {
             // SQLite keeps a table's definition as text in sqlite_schema, which can be edited
             // once writable_schema is on. Afterwards the check accepts only 1, so rows that need
             // a 0 there would be refused, although the rows already stored still read well.
             writeAlteredStore(p,
                               "PRAGMA writable_schema=ON; "
                               "UPDATE sqlite_schema SET sql = replace(sql, 'IN (0, 1)', 'IN (1, 1)');");
         }},
        {"our store with a trigger added",
         [](const std::string& p) {
             // The table itself is unchanged and can be read, but the trigger aborts every insert
             // into it.
             writeAlteredStore(p, "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
         }},
        // Found by the store fuzz target: a header with no table yet and a freelist trunk far past the end
        // took a whole session's writes and was only refused at the next start.
        {"an empty schema with a freelist past the end", seed("empty_schema_freelist_past_end.db")},
        {"an empty schema with free pages past the end", seed("empty_schema_freelist_past_end_counted.db")},
        // Its texts are UTF-16: read as UTF-8 they match no key.
        {"our store in UTF-16", seed("utf16_progress.db"), 120, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so that copies moved aside by an earlier one are not
        // counted.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::clear();
        c.make(db_);
        // The helpers that make the files use ASSERT, which ends only the helper. Without this
        // line the case would go on with a file that is not what its name says.
        if (HasFatalFailure()) return;

        // An empty optional means the file was not there, which is not the same as a file of no
        // bytes.
        std::optional<std::string> before[3];
        const char* suffixes[3] = {"", "-wal", "-shm"};
        for (int i = 0; i < 3; ++i)
            if (fs::exists(db_ + suffixes[i])) before[i] = readBytes(db_ + suffixes[i]);
        // Cleared again because some cases make their file through a store of their own, and only
        // lines from the store opened below should count.
        Log::clear();

        {
            Prefs p(db_);
            EXPECT_TRUE(p.persistent());
            EXPECT_EQ(p.getInt("Coin"), c.coin);
            // No case holds 3 under Coin (they read 0 or 120), so finding 3 later proves that this
            // write was saved.
            p.setInt("Coin", 3);
            p.setString("Utf8", kCat);
        }

        std::vector<fs::path> moved;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            // The side files are moved under the same prefix, so they are left out here and one
            // moved store counts once.
            if (name.rfind("prefs.db.corrupt-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm"))
                moved.push_back(e.path());
        }
        if (!c.aside) {
            EXPECT_TRUE(moved.empty());
            EXPECT_TRUE(warnings().empty());
            Prefs again(db_);
            EXPECT_EQ(again.getInt("Coin"), 3);
            EXPECT_EQ(again.getString("Utf8"), kCat);
            EXPECT_EQ(again.getString("wh.note"), "hello") << "a value the game did not write is read too";
            EXPECT_TRUE(warnings().empty());
            continue;
        }
        ASSERT_EQ(moved.size(), 1u);
        const std::string aside = moved[0].string();
        // The WAL belongs to its database, so all three files must keep matching names after the
        // move. A side file that did not exist before must not appear beside the copy either.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(suffixes[i]);
            if (before[i]) {
                ASSERT_TRUE(fs::exists(aside + suffixes[i]));
                // Compared inside EXPECT_TRUE, so that a failure does not print thousands of raw
                // bytes.
                EXPECT_TRUE(readBytes(aside + suffixes[i]) == *before[i]) << "bytes changed";
            } else {
                EXPECT_FALSE(fs::exists(aside + suffixes[i]));
            }
        }

        const auto lines = warnings();
        ASSERT_EQ(lines.size(), 1u);
        // The space matters: the name of the moved copy begins with the store's path too, followed
        // by ".corrupt-", so the bare path would also match there.
        EXPECT_NE(lines[0].find(db_ + " "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(aside), std::string::npos) << lines[0];

        Prefs again(db_);
        EXPECT_TRUE(again.persistent());
        EXPECT_EQ(again.getInt("Coin"), 3);
        EXPECT_EQ(again.getString("Utf8"), kCat);
        // Still the one line from the first opening: the new store opens without complaint.
        EXPECT_EQ(warnings().size(), 1u);
    }
}

// Rows changed behind the game's back, each in a way the store could not have written: a text under an
// integer key, an integer past 32 bits, an unknown kind, a NULL. Each loses its own value only.
TEST_F(PrefsTest, ARowThatCannotBeReadLosesOnlyItsOwnValueWithOneWarning) {
    {
        Prefs p(db_);
        // All four keys start as good rows, so the 0 they read as later comes from the damage done
        // below.
        for (const char* k : {"Coin", "Cat", "Owner", "Glasses"}) p.setInt(k, 7);
        p.setInt("Flag", 3);
        p.setString("Attack", "eat");
    }
    auto sql = [&](const char* text) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, text, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    // The checks are turned off for this connection so that SQLite takes the bad rows. The text
    // 'two' cannot be turned into a number, so the integer column keeps it as text, and 9999999999
    // is beyond the 32-bit maximum of 2147483647.
    sql("PRAGMA ignore_check_constraints=ON; UPDATE prefs SET ivalue='two' WHERE key='Coin';"
        "UPDATE prefs SET ivalue=9999999999 WHERE key='Cat'; UPDATE prefs SET kind=7 WHERE key='Owner';");
    // A NULL needs the column's NOT NULL lifted for a moment; the table's text is put back after.
    sql("PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql=replace(sql, 'ivalue INTEGER NOT NULL', "
        "'ivalue INTEGER') WHERE name='prefs';");
    // Works only between the two schema edits: with NOT NULL in force the update would be refused.
    sql("UPDATE prefs SET ivalue=NULL WHERE key='Glasses';");
    // The first edit left "ivalue INTEGER DEFAULT", which is the text matched here. The definition
    // has to be as before, since this test is about bad rows and a table with a changed definition
    // can get the whole file moved aside.
    sql("PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql=replace(sql, 'ivalue INTEGER DEFAULT', "
        "'ivalue INTEGER NOT NULL DEFAULT') WHERE name='prefs';");
    Log::clear();
    {
        Prefs p(db_);
        EXPECT_TRUE(p.persistent());
        EXPECT_EQ(p.getInt("Flag"), 3) << "every other key keeps its value";
        EXPECT_EQ(p.getString("Attack"), "eat");
        for (const char* k : {"Coin", "Cat", "Owner", "Glasses"}) EXPECT_EQ(p.getInt(k), 0) << k;
        // A reader can tell such a key, like one never written, from a stored 0.
        for (const char* k : {"Coin", "Cat", "Owner", "Glasses", "Never"})
            EXPECT_EQ(p.stored(k), Prefs::Stored::Nothing) << k;
        EXPECT_EQ(p.stored("Attack"), Prefs::Stored::String);
        // A 0 set on purpose counts as stored, even before it is saved. The 3 is put back right
        // after, because the last store below expects it.
        p.setInt("Flag", 0);
        EXPECT_EQ(p.stored("Flag"), Prefs::Stored::Int);
        p.setInt("Flag", 3);
        const auto lines = warnings();
        // One line for each bad row. Asking for "Never", which has no row, adds none.
        ASSERT_EQ(lines.size(), 4u);
        for (const char* k : {"\"Coin\" cannot be read (it holds the text 'two', not a 32-bit integer)",
                              "\"Cat\" cannot be read (it holds the integer 9999999999",
                              "\"Owner\" cannot be read (its kind", "\"Glasses\" cannot be read (it holds NULL"})
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.find(k) != std::string::npos; }),
                      1)
                << k;
        // Saved when the block ends, in place of the row that held text.
        p.setInt("Coin", 5);
    }
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << "nothing was moved aside";
    Log::clear();
    Prefs again(db_);
    EXPECT_EQ(again.getInt("Coin"), 5) << "writing the key replaced its bad row";
    EXPECT_EQ(again.getInt("Flag"), 3);
    EXPECT_EQ(warnings().size(), 3u) << "the rows not yet written are still there, and still told";
}

// A store that can be read in a folder that cannot be written: its values are read and the game runs
// on them in memory, with one line. Tests run as root, whom no folder refuses, so a child process
// drops to an unprivileged user first.
TEST_F(PrefsTest, AStoreInAFolderThatCannotBeWrittenIsStillRead) {
    {
        Prefs p(db_);
        p.setInt("Coin", 7);
        p.setString("Attack", "eat");
    }
    // Others may enter and read the folder but create nothing in it, so the child can open the
    // store but cannot add side files. The store file itself is made readable for them below.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(db_,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused. A run
        // that did not start as root skips this, as it is already an ordinary user.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        Log::setEcho(false);
        Log::clear();
        int status = 0;
        {
            // The block destroys the store before the log lines are counted, so a second complaint
            // on flush or on closing would be caught too.
            Prefs p(db_);
            if (p.persistent()) status |= 1;
            if (p.getInt("Coin") != 7 || p.getString("Attack") != "eat") status |= 2;
            p.setInt("Coin", 8);
            p.flush();
            // The value set in this run must win over the 7 that is still in the file.
            if (p.getInt("Coin") != 8) status |= 4;
        }
        const auto lines = warnings();
        if (lines.size() != 1 || lines[0].find("changes will not be saved") == std::string::npos ||
            lines[0].find(db_) == std::string::npos)
            status |= 8;
        ::_exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop to an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrote a file, 2: values not read, 4: not kept in memory, 8: not one line";
    // Read by the parent, which kept its rights. The child's 8 lived only in its memory.
    Prefs back(db_);
    EXPECT_EQ(back.getInt("Coin"), 7) << "the file was left as it was";
}

// Two different broken files turn up at the same path moments apart, so the second copy needs a
// name of its own even when both are moved within the same second.
TEST_F(PrefsTest, MovingAsideNeverOverwritesAnEarlierCopy) {
    const std::string first = randomBytes(5000, 10), second = randomBytes(5000, 11);
    writeBytes(db_, first);
    { Prefs p(db_); }
    writeBytes(db_, second);
    { Prefs p(db_); }

    std::vector<std::string> contents;
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) contents.push_back(readBytes(e.path()));
    ASSERT_EQ(contents.size(), 2u);
    // A folder is listed in no fixed order, so the copies may come either way round. What counts
    // is that both survive whole.
    EXPECT_TRUE((contents[0] == first && contents[1] == second) || (contents[0] == second && contents[1] == first));
    EXPECT_EQ(warnings().size(), 2u);
}

TEST_F(PrefsTest, UnusablePathKeepsTheStoreInMemory) {
    // The last field is the number of warnings expected. The "no path" case expects none; the
    // other two must name the path they could not use.
    struct Case {
        const char* name;
        std::string path;
        std::size_t warnings;
    };
    // Tests run as root, so a folder that cannot be made is one below a regular file.
    writeBytes(dir_ / "afile", "keep");
    const std::vector<Case> cases = {
        {"folder under a regular file", (dir_ / "afile" / "prefs.db").string(), 1},
        {"a folder where the file should be", dir_.string(), 1},
        {"no path", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        Prefs p(c.path);
        EXPECT_FALSE(p.persistent());
        const auto lines = warnings();
        ASSERT_EQ(lines.size(), c.warnings);
        // Without a warning there is no first line to look at.
        if (c.warnings > 0) {
            EXPECT_NE(lines[0].find(c.path), std::string::npos) << lines[0];
        }

        p.setInt("Coin", 5);
        p.setString("Attack", "eat");
        p.tick(0.0);
        // Ten seconds after the first tick a flush would be long due, so the count of 0 below
        // shows that a store in memory does not attempt one.
        p.tick(10.0);
        p.flush();
        EXPECT_EQ(p.getInt("Coin"), 5);
        EXPECT_EQ(p.getString("Attack"), "eat");
        EXPECT_EQ(p.flushCount(), 0u);
        // Setting, ticking and flushing add nothing to what was logged on opening.
        EXPECT_EQ(warnings().size(), c.warnings);
    }
    EXPECT_EQ(readBytes(dir_ / "afile"), "keep");
}

// The times passed to tick() are made up, so the one-second rule is checked to the exact second
// without waiting. flushCount() tells how many transactions were written, and a second store on
// the file tells what they held.
TEST_F(PrefsTest, WritesBetweenTicksReachTheFileInOneTransactionAtMostEverySecond) {
    Prefs w(db_);
    ASSERT_TRUE(w.persistent());
    const auto key = [](int i) { return std::to_string(i) + "k"; };
    // A second store on the same file shows what has reached the disk.
    const auto onDisk = [&](int i) { return Prefs(db_).getInt(key(i)); };

    w.tick(100.0);
    // This tick must not start the one-second wait either: the next one, also at 100.0, has to
    // write at once.
    EXPECT_EQ(w.flushCount(), 0u) << "nothing dirty, nothing written";

    for (int i = 0; i < 200; ++i) w.setInt(key(i), i + 1);
    EXPECT_EQ(onDisk(0), 0);
    w.tick(100.0);
    // 200 changed keys and one flush; the first and the last key are then checked in the file.
    EXPECT_EQ(w.flushCount(), 1u);
    EXPECT_EQ(onDisk(0), 1);
    EXPECT_EQ(onDisk(199), 200);

    for (int i = 0; i < 200; ++i) w.setInt(key(i), 1000 + i);
    // 0.5 s and 0.99 s after the flush at 100.0 are both too early. At 101.0 exactly one second
    // has passed, and that is enough.
    w.tick(100.5);
    w.tick(100.99);
    EXPECT_EQ(w.flushCount(), 1u);
    EXPECT_EQ(onDisk(0), 1);
    EXPECT_EQ(onDisk(199), 200);
    w.tick(101.0);
    EXPECT_EQ(w.flushCount(), 2u);
    EXPECT_EQ(onDisk(0), 1000);
    EXPECT_EQ(onDisk(199), 1199);

    // Writing what is already stored marks nothing.
    for (int i = 0; i < 200; ++i) w.setInt(key(i), 1000 + i);
    // Both are the defaults for keys that have no value, so there is nothing to save.
    w.setString("never written", "");
    w.setInt("also never written", 0);
    // Four seconds after the last flush, so time does not hold a write back: the count stays at 2
    // because nothing is pending.
    w.tick(105.0);
    EXPECT_EQ(w.flushCount(), 2u);

    // flush() writes at once, and the next timed flush counts its second from there.
    w.setString("Attack", "eat");
    // flush() is given no time, so the wait runs from the latest tick, 105.0. That makes 105.5 too
    // early and 106.0 just right.
    w.flush();
    EXPECT_EQ(w.flushCount(), 3u);
    EXPECT_EQ(Prefs(db_).getString("Attack"), "eat");
    w.setString("Attack", "break");
    w.tick(105.5);
    EXPECT_EQ(w.flushCount(), 3u);
    w.tick(106.0);
    EXPECT_EQ(w.flushCount(), 4u);
    EXPECT_EQ(Prefs(db_).getString("Attack"), "break");

    // A clock that jumps back does not let writes through early.
    w.setInt(key(0), 1);
    // The last flush was at 106.0. The jump back writes nothing and starts the second anew from
    // 50.0, so 50.5 is too early and 51.0 writes. Waiting for the old clock to catch up would hold
    // the value back until 107.0.
    w.tick(50.0);
    w.tick(50.5);
    EXPECT_EQ(w.flushCount(), 4u);
    w.tick(51.0);
    EXPECT_EQ(w.flushCount(), 5u);
    EXPECT_TRUE(warnings().empty());
}

// Follows one key through each moment at which the engine saves its store. The value goes up by
// one each time, so the number read from the file shows which save reached it.
TEST_F(PrefsTest, TheEnginesStoreWritesOnceASecondOfFramesAtSceneLoadsAndWhenTheEngineEnds) {
    const auto onDisk = [&] { return Prefs(db_).getInt("Coin"); };
    {
        Engine e;
        // prefs() gives the store installed in the running engine, so this has to come before the
        // first use.
        installPrefs(e, db_);
        prefs().setInt("Coin", 5);
        e.runFrames(1);
        EXPECT_EQ(onDisk(), 5);
        prefs().setInt("Coin", 6);
        e.runFrames(30);
        EXPECT_EQ(onDisk(), 5) << "less than a second after the last write";
        // Together with the 30 frames before, 61 frames have run since the last write, which takes
        // it past the second.
        e.runFrames(31);
        EXPECT_EQ(onDisk(), 6);
        prefs().setInt("Coin", 7);
        // No frame runs between the write and this load, so the load itself must save the value.
        e.scenes().loadNow("Next");
        EXPECT_EQ(onDisk(), 7);
        prefs().setInt("Coin", 8);
    }
    // 8 was set after the last frame and the last load, so only the end of the engine can have
    // saved it.
    EXPECT_EQ(onDisk(), 8);
    EXPECT_THROW(prefs(), MissingReference) << "no engine, no store";
}

TEST(PrefsDefaultPath, FollowsXdgDataHomeThenHome) {
    // Copies the value, because the pointer from getenv may stop being valid once the variable is
    // changed. An unset variable gives nullopt, which keeps it apart from one set to an empty
    // text.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

    ::setenv("XDG_DATA_HOME", "/data/user", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(Prefs::defaultPath(), "/data/user/whiskers/prefs.db");
    ::unsetenv("XDG_DATA_HOME");
    // The variables change between calls and the answer follows, so the path must be worked out
    // anew each time.
    EXPECT_EQ(Prefs::defaultPath(), "/home/someone/.local/share/whiskers/prefs.db");
    ::setenv("XDG_DATA_HOME", "", 1);
    // A variable that is set but empty counts as unset. Taken as it is, it would give a path
    // starting at the root folder.
    EXPECT_EQ(Prefs::defaultPath(), "/home/someone/.local/share/whiskers/prefs.db");

    // Puts both variables back for the tests that run later in this process, and removes one that
    // was not set before. The checks above are EXPECTs, so a failure still gets here.
    xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace wh
