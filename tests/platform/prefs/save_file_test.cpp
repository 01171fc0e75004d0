// Save files: a good one brings the wallet and the wardrobe back whole; a damaged, foreign, newer or
// cut-short one changes nothing and says why in one line. And the checksum is SHA-256 as others compute it.
#include "platform/prefs/save_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// Runs save text through writeSave and importSave against stores kept in a scratch folder, and
// compares the store's rows before, after and on reopening. SetUp makes the folder that at()
// builds paths in, and TearDown removes it. fill() supplies the contents worth exporting, and
// rowsOf() turns a store into one string so that two states can be compared whole. The later tests
// build on this: a table of good and spoilt files, then the route through a file beside the store,
// a picked file and a store held in memory.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep tests that run at the same time in separate folders. A
        // folder left by an earlier process with the same id is emptied before use.
        dir_ = fs::temp_directory_path() / ("whiskers-save-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::clear();
    }
    void TearDown() override {
        // The error_code overload reports a failed removal instead of throwing, so cleanup cannot
        // turn a passed test into a failed one.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string at(const char* name) const { return (dir_ / name).string(); }

    /// A store with a wallet, a wardrobe (an owned cat and collar, the chosen ones) and a few odd values.
    static void fill(Prefs& p) {
        p.setInt("Coin", 1234);
        p.setInt("Cat", 2);
        p.setInt("Cat3", 1);
        p.setInt("Coller", 1);
        p.setInt("Coller2", 1);
        p.setInt("Enviorment1", 4);
        // The lowest 32-bit value. It is written as a subtraction because 2147483648 does not fit
        // an int before the minus sign is applied.
        p.setInt("Low", -2147483647 - 1);
        // Spaces, a percent sign, a newline, a multi-byte character and a trailing tab must
        // survive a format of one row per line, where % begins an escape.
        p.setString("Attack", "a text with spaces, 100% odd\nbytes \xE2\x9C\x93 and a tab\t");
        p.setString("Odd key ünicode", "x");
    }
    // The quotes around text keep a string "5" distinct from the number 5 in the comparison.
    static std::string rowsOf(const Prefs& p) {
        std::string out;
        for (const Prefs::Value& v : p.values())
            out += v.key + "=" + (v.isString ? "'" + v.svalue + "'" : std::to_string(v.ivalue)) + ";";
        return out;
    }

    fs::path dir_;
};

TEST_F(SaveFileTest, TheChecksumIsSha256) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the padding takes a second block.
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000 bytes are 15 full blocks of 64 and 40 bytes over, so the hash must carry its state
    // through many blocks before padding the last.
    EXPECT_EQ(sha256Hex(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST_F(SaveFileTest, AGoodFileBringsBackTheWalletAndTheWardrobeAndABadOneChangesNothing) {
    Prefs source(at("source.db"));
    fill(source);
    const std::string good = writeSave(source.values());
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    ASSERT_EQ(good.rfind("whiskers-save 1\n", 0), 0u);

    // A file with a right checksum over the given body: made by hand, or by another writer.
    const auto signedBody = [](const std::string& body) { return body + "sha256 " + sha256Hex(body) + "\n"; };
    std::string flipped = good;
    // Coin becomes 9234, still a well-formed row, so only the checksum can tell that the file was
    // altered.
    flipped[good.find("1234")] = '9';
    struct Case {
        const char* name;
        std::string file;
        const char* says;  // "" for a good file
    };
    const std::vector<Case> cases = {
        {"a good file", good, ""},
        {"a byte changed", flipped, "its checksum does not match"},
        {"the checksum changed", good.substr(0, good.size() - 2) + (good[good.size() - 2] == '0' ? "1" : "0") + "\n",
         "its checksum does not match"},
        {"a foreign file", "PK\x03\x04 a zip, say\n", "not a Whiskers save file"},
        {"another game's text", "Coin 99999\n", "not a Whiskers save file"},
        {"a newer version", signedBody("whiskers-save 2\nint Coin 5\n"), "a save from a newer Whiskers (format 2"},
        {"a damaged first line", signedBody("whiskers-save one\nint Coin 5\n"), "first line is damaged"},
        {"cut short in a row", good.substr(0, good.find("Coller2") + 3), "cut short"},
        {"cut short after a row", good.substr(0, good.find("\nint Enviorment1") + 1), "cut short"},
        {"cut short in the checksum", good.substr(0, good.size() - 10), "cut short"},
        {"only the first line", "whiskers-save 1\n", "cut short"},
        {"empty", "", "the file is empty"},
        {"too large", "whiskers-save 1\n" + std::string(kMaxSaveBytes, 'x'), "too large"},
        {"a number too large for 32 bits", signedBody("whiskers-save 1\nint Coin 2147483648\n"), "line 2"},
        {"a kind of row we do not write", signedBody("whiskers-save 1\nint Coin 5\nblob Cat AAAA\n"), "line 3"},
        {"a key twice", signedBody("whiskers-save 1\nint Coin 5\nint Coin 6\n"), "line 3"},
        {"a broken escape", signedBody("whiskers-save 1\ntext Attack %G1\n"), "line 2"},
        {"a row without a value", signedBody("whiskers-save 1\nint Coin\n"), "line 2"},
        {"something after the checksum", good + "int Coin 5\n", "does not end with its checksum line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = at("target.db");
        // SQLite keeps its write-ahead log and shared memory in files with these suffixes. They go
        // together with the database, or rows from the previous case could reach this one.
        for (const char* side : {"", "-wal", "-shm"}) fs::remove(path + side);
        std::string before;
        {
            // The inner scope closes this store before the same path is opened again, so the later
            // checks read what reached the disk.
            Prefs target(path);
            target.setInt("Coin", 7);
            // Coin is also in the save and gets overwritten. Glasses2 and Zuban are not, so a good
            // import has to drop them, while a refused one has to leave the three as they are.
            target.setInt("Glasses2", 1);
            target.setString("Zuban", "haan");
            before = rowsOf(target);
            const ImportResult r = importSave(target, c.file);
            EXPECT_EQ(r.ok, *c.says == '\0') << r.message;
            EXPECT_EQ(r.message.find('\n'), std::string::npos) << "one line";
            if (*c.says != '\0') {
                EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
                EXPECT_EQ(rowsOf(target), before) << "a refused file changed the store";
            }
            if (r.ok) {
                EXPECT_EQ(target.unwritten(), 0u) << "an import is written at once";
            }
        }
        Prefs reopened(path);
        if (*c.says != '\0') {
            EXPECT_EQ(rowsOf(reopened), before);
            continue;
        }
        // Every value of the save, and the keys it does not have read as their defaults again.
        for (const Prefs::Value& v : source.values()) {
            SCOPED_TRACE(v.key);
            if (v.isString)
                EXPECT_EQ(reopened.getString(v.key), v.svalue);
            else
                EXPECT_EQ(reopened.getInt(v.key), v.ivalue);
        }
        EXPECT_EQ(reopened.getInt("Glasses2"), 0);
        EXPECT_EQ(reopened.getString("Zuban"), "");
        // The dropped value must not come back through the next export either.
        EXPECT_EQ(writeSave(reopened.values()).find("Glasses2 1"), std::string::npos);
    }
}

TEST_F(SaveFileTest, TheFileBesideTheStoreGoesOutAndComesBackAndAFolderIsNotWrittenOver) {
    Prefs p(at("prefs.db"));
    fill(p);
    EXPECT_EQ(saveFileBeside(p), at("whiskers-save.txt"));
    EXPECT_EQ(saveStatus(p).kept, "Saved on this computer");
    EXPECT_EQ(saveStatus(p).failing, "");
    EXPECT_NE(offerSave(p).find(at("whiskers-save.txt")), std::string::npos);
    // Changed after offerSave wrote the file, so finding 1234 again below proves that the value
    // came from the file and not from the store.
    p.setInt("Coin", 1);
    EXPECT_EQ(askForSave(p), "");
    std::string text;
    ASSERT_TRUE(takePickedSave(text));
    EXPECT_FALSE(takePickedSave(text)) << "a picked file is taken once";
    EXPECT_TRUE(importSave(p, text).ok);
    EXPECT_EQ(p.getInt("Coin"), 1234);

    // A save cannot be written over a folder, and the file there stays as it was.
    fs::create_directories(at("folder"));
    // An empty string means success here, so a non-empty one is the reason for the failure.
    EXPECT_NE(exportSaveFile(p, at("folder")), "");
    EXPECT_TRUE(fs::is_directory(at("folder")));
    const ImportResult missing = importSaveFile(p, at("nothing.txt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("no file"), std::string::npos) << missing.message;

    // A store opened without a path has no file beside it: asking for a save returns a reason, and
    // nothing is left to be picked.
    Prefs memory;
    EXPECT_EQ(saveStatus(memory).kept, "Not saved: progress lasts until the game closes");
    EXPECT_NE(askForSave(memory), "");
    EXPECT_FALSE(takePickedSave(text));
}

}  // namespace
}  // namespace wh
