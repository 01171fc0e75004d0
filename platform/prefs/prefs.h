// The preferences store: integer and string values by key, kept in memory and written through to SQLite.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wh {

class Engine;

/// The game's only persisted state. Reads and writes touch an in-memory table; dirty keys reach the
/// file in one transaction at most once a second (tick), and on flush(). Main thread only.
class Prefs {
public:
    /// Opens or creates the store at `path` (parent folders are created). An empty path, or a folder
    /// that cannot be written, keeps the store in memory only (with one warning line for the latter).
    /// A file that is not a valid store is moved aside with its -wal and -shm files and the store
    /// starts from defaults. A single row that cannot be read as its kind (changed behind the game's
    /// back) only makes its key read as the default, with one warning naming the key; the row stays
    /// in the file until the key is written. With no room to write (a full disk, a file-size limit) the
    /// store is read if it is there, and every value waits in memory: each flush tries the file again,
    /// and all of it is written once there is room (one warning, when the store opens).
    explicit Prefs(std::string path = {});
    ~Prefs();  // flushes
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// 0 for a key never written. A key is meant for one kind only; writing it with the other kind
    /// replaces it, and reading it with the other kind gives that kind's default.
    int getInt(std::string_view key) const;
    void setInt(std::string_view key, int value);
    /// "" for a key never written. The reference stays valid until the key is written again.
    const std::string& getString(std::string_view key) const;
    void setString(std::string_view key, std::string_view value);

    /// What the store holds under a key, so a reader can tell a stored 0 or "" from no value at all.
    enum class Stored { Nothing, Int, String };
    /// Nothing for a key that never held a value (writing 0 or "" to it gives it none either) and for
    /// one whose row could not be read when the store opened (warned about then).
    Stored stored(std::string_view key) const;

    /// One stored value, for a copy of the whole store (a session recording starts from one).
    struct Value {
        std::string key;
        bool isString = false;
        int ivalue = 0;
        std::string svalue;
    };
    /// Every key and its value, sorted by key.
    std::vector<Value> values() const;

    /// Called once a frame with the real time in seconds; flushes when something is dirty and at least
    /// one second has passed since the last flush.
    void tick(double realSeconds);
    /// Writes every dirty key now, in one transaction (scene change, going to the background, exit).
    void flush();

    /// True when values reach a file (or wait for room on its disk); false when the store runs in memory
    /// only.
    bool persistent() const;
    const std::string& path() const;
    /// Write transactions committed to the file since opening (lets tests see the batching).
    std::uint64_t flushCount() const;
    /// Keys changed since the last write that have not reached the file yet.
    std::size_t unwritten() const;
    /// Why writes are not reaching the file at the moment (they are retried each flush): the disk is full
    /// and so on. "" while they do, and for a store that runs in memory only.
    std::string writeProblem() const;

    /// The default location: $XDG_DATA_HOME/whiskers/prefs.db, else ~/.local/share/whiskers/prefs.db;
    /// in a browser page, /data/whiskers/prefs.db on the browser's storage.
    static std::string defaultPath();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// What the store does differently on each target. Each build links one definition of storeTarget():
/// platform/prefs/prefs_desktop.cpp natively, platform/web/storage.cpp in the web build.
struct StoreTarget {
    /// SQLite's journal mode for the file ("WAL", "DELETE").
    const char* journalMode;
    /// This target's default location, or "" for the user's data folder; null: always the data folder.
    std::string (*defaultPath)();
    /// The written-hook: called after each write transaction reaches the file; null for none.
    void (*written)();
    /// Where saves are kept and whether they are safe, for the player; null: a file on this computer.
    std::string (*kept)(bool persistent);
    /// Why the latest copy of the file to the target's own storage failed ("" when it did not; it is
    /// retried); null: the file is the storage.
    std::string (*copyProblem)();
    /// Hands a file to the player (a download); null: the file is written beside the store.
    bool (*offerFile)(const std::string& name, const std::string& bytes);
    /// Asks the player for a file (a picker); its bytes come later through takeFile. Null: read beside
    /// the store.
    bool (*pickFile)();
    /// The picked file's bytes, once; false while there are none.
    bool (*takeFile)(std::string& bytes);
};
const StoreTarget& storeTarget();

/// Opens the store at `path` (empty: in memory only) as the engine's preferences service. It writes
/// through once a frame when due, before every scene load, and when the engine ends. Install it first,
/// so its writes come before the other services' end-of-frame work. A second call keeps the first store.
void installPrefs(Engine& e, std::string path = {});

/// The engine's store (by default the running engine's); throws MissingReference when none is installed.
Prefs& prefs(Engine& e);
Prefs& prefs();

}  // namespace wh
