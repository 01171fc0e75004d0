// The preferences store: an in-memory table on the frame path, written through to SQLite in
// batched transactions; a file that is not a store is moved aside rather than trusted or deleted.
#include "platform/prefs/prefs.h"

#include "platform/core/log.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace wh {
namespace {

namespace fs = std::filesystem;

// "WHPR" in the header's application_id, so another program's SQLite file is not taken for ours.
constexpr std::int32_t kApplicationId = 0x57485052;
constexpr int kSchemaVersion = 1;
constexpr double kFlushInterval = 1.0;

// The key is the whole identity; kind keeps an int and a string under one key apart, and the CHECKs
// make a row we could not have written a sign of a foreign or damaged file.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"
    " ivalue INTEGER NOT NULL DEFAULT 0 CHECK (ivalue BETWEEN -2147483648 AND 2147483647),"
    " svalue TEXT NOT NULL DEFAULT ''"
    ") WITHOUT ROWID";

enum class Kind : std::uint8_t { Int = 0, String = 1 };

struct Entry {
    Kind kind = Kind::Int;
    bool dirty = false;
    int ivalue = 0;
    std::string svalue;
};

// Transparent hash and equality let find() take a string_view, so a read never builds a string.
// Not noexcept on purpose: libstdc++ then keeps each node's hash, so walking a bucket compares
// stored hashes instead of rehashing every key it passes.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using Table = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

// How opening went: the file is ours, it is not a store (move it aside), or it cannot be used now
// (busy, unreadable, read-only, out of space): that file is left alone.
enum class Probe { Ok, NotAStore, Unavailable };

Probe classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Probe::NotAStore;
        default:
            return Probe::Unavailable;
    }
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Reads a file of at most a few megabytes (a shared-memory index is 32 KiB per 4096 WAL frames).
bool readSmallFile(const std::string& path, std::string& out) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > (8u << 20)) return false;
    std::ifstream in(path, std::ios::binary);
    out.resize(static_cast<std::size_t>(size));
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(in);
}

std::string withSuffix(const std::string& base, const char* suffix) { return base + suffix; }

constexpr const char* kSideFiles[] = {"-wal", "-shm"};

// A write refused for want of room, not for a fault: it can succeed once room is made. Null otherwise.
const char* noRoom(int err) {
    switch (err) {
        case ENOSPC:
            return "the disk is full";
        case EDQUOT:
            return "the disk quota is used up";
        case EFBIG:
            return "the file has reached the size limit";
        default:
            return nullptr;
    }
}

// SQLite does not always keep the errno of a failed write, so a bare I/O error is held against the two
// usual causes: a filesystem with almost no room left, and a file-size limit the store's files are at.
const char* noRoomNear(const std::string& path) {
    constexpr std::uintmax_t kSlack = 1u << 20;  // more than one write of the store ever needs
    const fs::path file(path);
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0 &&
        static_cast<std::uintmax_t>(disk.f_bavail) * static_cast<std::uintmax_t>(disk.f_frsize) < kSlack)
        return noRoom(ENOSPC);
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::uintmax_t largest = 0;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ec;
            const std::uintmax_t bytes = fs::file_size(path + suffix, ec);
            if (!ec) largest = std::max(largest, bytes);
        }
        if (largest + kSlack > static_cast<std::uintmax_t>(limit.rlim_cur)) return noRoom(EFBIG);
    }
    return nullptr;
}

}  // namespace

struct Prefs::Impl {
    std::string path;
    Table table;
    // Nodes of an unordered_map never move, so the dirty list can point at them.
    std::vector<Table::value_type*> dirty;

    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;

    double now = 0.0;
    bool haveNow = false;
    double lastFlush = 0.0;
    bool flushedOnce = false;
    std::uint64_t commits = 0;
    bool writeFailing = false;  // a failing disk warns once, not every second
    // The disk had no room when the store opened: every value waits in memory and the next flush tries
    // to open the file again. No file is open meanwhile.
    bool waitingForRoom = false;
    bool madeSchema = false;  // the last tryOpen set up a new, empty store
    // Set by the last failure: why there was no room to write, or null when it failed for another reason.
    const char* lastNoRoom = nullptr;

    ~Impl() { closeDb(false); }

    void markDirty(Table::value_type& node) {
        if ((db == nullptr && !waitingForRoom) || node.second.dirty) return;
        node.second.dirty = true;
        dirty.push_back(&node);
    }

    // --- opening -------------------------------------------------------------------------------

    // Opens the store when the game starts (keep false: the file's rows fill the table), or again once
    // a disk that had no room may have some (keep true: the keys changed meanwhile keep their values and
    // are written; the others take the file's, which a read that could not see a WAL may have missed).
    void open(bool keep) {
        if (path.empty()) return;
        lastNoRoom = nullptr;
        std::error_code ec;
        const fs::path file(path);
        if (file.has_parent_path()) {
            fs::create_directories(file.parent_path(), ec);
            if (ec) {
                const std::string what =
                    "cannot create the folder " + file.parent_path().string() + " (" + ec.message() + ")";
                lastNoRoom = noRoom(ec.value());
                if (lastNoRoom != nullptr) return waitForRoom(keep, what);
                return giveUp("cannot use " + path + ": " + what);
            }
        }
        const fs::file_status st = fs::status(file, ec);
        if (fs::exists(st) && !fs::is_regular_file(st)) return giveUp(path + " is not a regular file");

        bool hadSide[2];
        for (int i = 0; i < 2; ++i) hadSide[i] = present(withSuffix(path, kSideFiles[i]));
        // Even a reading connection rewrites the shared-memory index, so its old bytes are kept
        // here in case the file turns out to be one to move aside.
        std::string oldShm;
        const bool keptShm = hadSide[1] && readSmallFile(withSuffix(path, "-shm"), oldShm);

        std::string reason;
        const Probe probe = tryOpen(reason, keep);
        if (probe == Probe::Ok) return opened(keep);
        if (probe == Probe::Unavailable) {
            // Still no room (or busy, or some other passing trouble): try again at the next flush.
            if (keep) return;
            // A store that cannot be written (its folder is read-only, or the disk is full) is still
            // read: the game runs on the saved values, in memory.
            table.clear();
            const char* why = lastNoRoom;
            std::string readReason;
            const bool read = fs::is_regular_file(file, ec) && readOnly(readReason);
            lastNoRoom = why;
            if (lastNoRoom != nullptr) return waitForRoom(false, reason);
            if (read)
                Log::warning("prefs: cannot write " + path + " (" + reason + "); read its " +
                             std::to_string(table.size()) + " keys, and changes will not be saved");
            else
                warnInMemory("cannot use " + path + " (" + reason + ")");
            return;
        }

        // Closing without a checkpoint keeps SQLite from folding a WAL into the file we move aside.
        closeDb(true);
        if (!keep) table.clear();
        for (int i = 0; i < 2; ++i) {
            // Side files the probe itself created hold nothing of the old file.
            if (!hadSide[i]) fs::remove(withSuffix(path, kSideFiles[i]), ec);
        }
        std::string aside;
        std::string moveError;
        if (!moveAside(hadSide, aside, moveError)) {
            return giveUp(path + " is not a valid preferences store (" + reason + ") and could not be moved aside (" +
                          moveError + ")");
        }
        if (keptShm) {
            std::ofstream out(withSuffix(aside, "-shm"), std::ios::binary | std::ios::trunc);
            out.write(oldShm.data(), static_cast<std::streamsize>(oldShm.size()));
        }
        Log::warning("prefs: " + path + " is not a valid preferences store (" + reason + "); moved it to " + aside +
                     (keep ? " and writing the values in memory to a new one" : " and starting from defaults"));
        if (tryOpen(reason, keep) == Probe::Ok) return opened(keep);
        closeDb(false);
        if (lastNoRoom != nullptr) return waitForRoom(keep, reason);
        if (!keep) table.clear();
        giveUp("cannot create a new store at " + path + " (" + reason + ")");
    }

    void opened(bool keep) {
        if (!keep) return;
        waitingForRoom = false;
        if (db == nullptr) {
            // It became read-only meanwhile (and tryOpen said so): the values stay in memory only.
            for (auto* node : dirty) node->second.dirty = false;
            dirty.clear();
            return;
        }
        // A new file holds none of what was read: all of it goes out with the next write, as the
        // changes made while waiting go out to an old one.
        if (madeSchema)
            for (auto& node : table) markDirty(node);
        Log::plain("prefs: " + path + " can be written again; saving " + std::to_string(table.size()) + " keys");
    }

    // No room to write (lastNoRoom says why): the values stay in memory and every flush tries again,
    // so nothing is lost once room is made. Told once, when the store opens.
    void waitForRoom(bool keep, const std::string& what) {
        waitingForRoom = true;
        writeFailing = true;  // the writes that fail until then were told of here
        if (keep) return;
        Log::warning("prefs: cannot write " + path + ": " + lastNoRoom + " (" + what + "); keeping " +
                     std::to_string(table.size()) + " keys and every change in memory, saved once there is room");
    }

    // Nothing will reach a file: the values live in memory for the rest of the run.
    void giveUp(const std::string& what) {
        waitingForRoom = false;
        for (auto* node : dirty) node->second.dirty = false;
        dirty.clear();
        warnInMemory(what);
    }

    // Loads the rows of a store of ours without writing anything, not even a lock or an index file.
    bool readOnly(std::string& reason) {
        const std::string uri = "file:" + uriPath(path) + "?mode=ro&immutable=1";
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            closeDb(true);
            return false;
        }
        std::int64_t appId = 0, version = 0;
        bool ok = queryInt("PRAGMA application_id", appId) == SQLITE_OK &&
                  queryInt("PRAGMA user_version", version) == SQLITE_OK && appId == kApplicationId &&
                  version == kSchemaVersion && layoutCheck(reason) == Probe::Ok && db != nullptr &&
                  quickCheck(reason) == Probe::Ok && db != nullptr && loadRows(reason) == Probe::Ok;
        if (!ok) table.clear();
        closeDb(true);
        return ok;
    }
    // A path as a file: URI wants it, with '%', '?' and '#' escaped.
    static std::string uriPath(const std::string& p) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out;
        for (const char c : p) {
            if (c == '%' || c == '?' || c == '#') {
                out += '%';
                out += kHex[static_cast<unsigned char>(c) >> 4];
                out += kHex[static_cast<unsigned char>(c) & 15];
            } else {
                out += c;
            }
        }
        return out;
    }

    void warnInMemory(const std::string& what) {
        Log::warning("prefs: " + what + "; keeping preferences in memory only");
    }

    // Picks <path>.corrupt-<unixtime>[-n] such that neither it nor its side files exist yet.
    bool moveAside(const bool hadSide[2], std::string& aside, std::string& error) {
        const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
        aside = base;
        for (int n = 1; present(aside) || present(aside + "-wal") || present(aside + "-shm"); ++n)
            aside = base + "-" + std::to_string(n);
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        for (int i = 0; i < 2; ++i) {
            if (!hadSide[i] || !present(withSuffix(path, kSideFiles[i]))) continue;
            // A stale WAL left beside a new file would be replayed into it, so this must succeed.
            fs::rename(withSuffix(path, kSideFiles[i]), withSuffix(aside, kSideFiles[i]), ec);
            if (ec) {
                error = "moving " + withSuffix(path, kSideFiles[i]) + ": " + ec.message();
                return false;
            }
        }
        return true;
    }

    // Opens the file, checks that it is a store of ours and loads every row (keep: every row but those
    // of keys changed since the store opened).
    Probe tryOpen(std::string& reason, bool keep) {
        lastNoRoom = nullptr;
        madeSchema = false;
        if (!headerLooksRight(reason)) return Probe::NotAStore;
        // Only a missing or empty file is new; any other passes the integrity check, even with no table
        // yet: a damaged header with an empty schema would take a whole session and then be refused.
        std::error_code ec;
        const auto bytes = fs::file_size(path, ec);
        const bool brandNew = ec || bytes == 0;

        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, reason);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 200);

        std::int64_t appId = 0, version = 0, objects = 0;
        rc = queryInt("PRAGMA application_id", appId);
        if (rc == SQLITE_OK) rc = queryInt("PRAGMA user_version", version);
        if (rc == SQLITE_OK) rc = queryInt("SELECT count(*) FROM sqlite_schema", objects);
        if (rc != SQLITE_OK) return fail(rc, reason);

        const bool fresh = appId == 0 && version == 0 && objects == 0;
        if (!fresh) {
            if (appId != kApplicationId) {
                reason = "a SQLite database of another kind";
                return Probe::NotAStore;
            }
            if (version != kSchemaVersion) {
                reason = "unknown store version " + std::to_string(version);
                return Probe::NotAStore;
            }
            const Probe layout = layoutCheck(reason);
            if (layout != Probe::Ok) return layout;
        }
        if (!brandNew) {
            const Probe checked = quickCheck(reason);
            if (checked != Probe::Ok) return checked;
        }
        if (!fresh) {
            const Probe loaded = loadRows(reason, keep);
            if (loaded != Probe::Ok) return loaded;
        }

        if (sqlite3_db_readonly(db, "main") == 1) {
            // What was read stays usable; only writing back is impossible.
            closeDb(false);
            warnInMemory(path + " is read-only");
            return Probe::Ok;
        }

        // The first failure is the one to tell (a ROLLBACK after it would replace the message).
        const auto run = [&](const std::string& sql) {
            if (rc != SQLITE_OK) return;
            rc = exec(sql.c_str());
            if (rc != SQLITE_OK) noteFailure(rc, reason);
        };
        rc = SQLITE_OK;
        run("PRAGMA journal_mode=" + std::string(storeTarget().journalMode));
        // NORMAL is durable enough for settings.
        run("PRAGMA synchronous=NORMAL");
        if (fresh) {
            run("BEGIN IMMEDIATE");
            run(kCreateSchema);
            run("PRAGMA application_id=" + std::to_string(kApplicationId));
            run("PRAGMA user_version=" + std::to_string(kSchemaVersion));
            run("COMMIT");
            if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) exec("ROLLBACK");
            madeSchema = rc == SQLITE_OK;
        }
        const auto prep = [&](const char* sql, sqlite3_stmt*& out) {
            if (rc != SQLITE_OK) return;
            rc = prepare(sql, out);
            if (rc != SQLITE_OK) noteFailure(rc, reason);
        };
        prep("BEGIN IMMEDIATE", begin);
        prep("COMMIT", commit);
        prep("ROLLBACK", rollback);
        prep("INSERT OR REPLACE INTO prefs (key, kind, ivalue, svalue) VALUES (?1, ?2, ?3, ?4)", upsert);
        if (rc != SQLITE_OK) {
            // A schema that cannot be set up is only a sign of damage in an existing file.
            const Probe probe = brandNew ? Probe::Unavailable : classify(rc);
            closeDb(probe == Probe::NotAStore);
            return probe;
        }
        sqlite3_commit_hook(
            db,
            [](void* self) {
                ++static_cast<Impl*>(self)->commits;
                return 0;
            },
            this);
        if (!keep) Log::plain("prefs: " + path + " (" + std::to_string(table.size()) + " keys)");
        return Probe::Ok;
    }

    // Rejects files that are plainly not SQLite before SQLite opens (and possibly changes) them.
    bool headerLooksRight(std::string& reason) {
        std::error_code ec;
        const auto size = fs::file_size(path, ec);
        if (ec || size == 0) return true;                      // missing or empty: a new store
        static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating NUL
        if (size < 100) {                                      // shorter than a SQLite header
            reason = "not a SQLite database";
            return false;
        }
        char head[16] = {};
        std::ifstream in(path, std::ios::binary);
        in.read(head, sizeof head);
        if (!in) return true;  // unreadable: let SQLite report why
        if (std::memcmp(head, kMagic, sizeof head) != 0) {
            reason = "not a SQLite database";
            return false;
        }
        return true;
    }

    // Our one table exactly as we made it, and nothing else: a changed check or an added trigger would
    // refuse (or change) every later write while reads still work, and the progress would be lost.
    Probe layoutCheck(std::string& reason) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &st, nullptr);
        if (rc != SQLITE_OK) return fail(rc, reason);
        int rows = 0;
        bool ours = true;
        const auto is = [&](int column, const char* want) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
            return text != nullptr && std::strcmp(text, want) == 0;
        };
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++rows;
            ours = ours && is(0, "table") && is(1, "prefs") && is(2, kCreateSchema);
        }
        const int finRc = sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return fail(finRc != SQLITE_OK ? finRc : rc, reason);
        if (rows != 1 || !ours) {
            reason = "unexpected layout";
            return Probe::NotAStore;
        }
        return Probe::Ok;
    }

    // A row whose value breaks its column's rules (changed behind the game's back) is the row's
    // problem, told and skipped by loadRows; anything else quick_check finds is damage to the file.
    static bool rowLevel(const std::string& line) {
        return line == "CHECK constraint failed in prefs" || line.rfind("NULL value in prefs.", 0) == 0;
    }

    Probe quickCheck(std::string& reason) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(20)", -1, &st, nullptr);
        if (rc != SQLITE_OK) return fail(rc, reason);
        std::vector<std::string> lines;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(st, 0);
            lines.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        const int resetRc = sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return fail(resetRc != SQLITE_OK ? resetRc : rc, reason);
        if (lines.size() == 1 && lines[0] == "ok") return Probe::Ok;
        bool rowsOnly = !lines.empty();
        std::string report;
        for (const std::string& line : lines) {
            rowsOnly = rowsOnly && rowLevel(line);
            report += (report.empty() ? "" : "; ") + line;
        }
        if (rowsOnly) return Probe::Ok;
        // The whole report in the one warning line, its text made safe to print.
        reason = "damaged: " + printable(report, 300);
        return Probe::NotAStore;
    }

    // Why a row cannot be read as its kind ("" when it can).
    static std::string badRow(sqlite3_stmt* st) {
        const auto shown = [&](int column) {
            switch (sqlite3_column_type(st, column)) {
                case SQLITE_NULL:
                    return std::string("NULL");
                case SQLITE_INTEGER:
                    return "the integer " + std::to_string(sqlite3_column_int64(st, column));
                case SQLITE_FLOAT:
                    return "the number " + std::to_string(sqlite3_column_double(st, column));
                case SQLITE_TEXT: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
                    return "the text '" + printable(t != nullptr ? t : "", 40) + "'";
                }
                default:
                    return std::string("a blob");
            }
        };
        if (sqlite3_column_type(st, 1) != SQLITE_INTEGER ||
            (sqlite3_column_int64(st, 1) != 0 && sqlite3_column_int64(st, 1) != 1))
            return "its kind is " + shown(1);
        if (sqlite3_column_int64(st, 1) == 0) {
            const std::int64_t v = sqlite3_column_int64(st, 2);
            if (sqlite3_column_type(st, 2) != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
                v > std::numeric_limits<int>::max())
                return "it holds " + shown(2) + ", not a 32-bit integer";
            return "";
        }
        const int t = sqlite3_column_type(st, 3);
        if (t != SQLITE_TEXT && t != SQLITE_BLOB) return "it holds " + shown(3) + ", not a text";
        return "";
    }

    // A text as UTF-8 whatever the file's encoding (a store made in UTF-16 keeps its texts so, and
    // their raw bytes would never match a key); a blob as its bytes. Counted, so a NUL stays in.
    static std::string columnBytes(sqlite3_stmt* st, int column) {
        const void* data = sqlite3_column_type(st, column) == SQLITE_TEXT
                               ? static_cast<const void*>(sqlite3_column_text(st, column))
                               : sqlite3_column_blob(st, column);
        const int bytes = sqlite3_column_bytes(st, column);
        return data != nullptr ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(bytes))
                               : std::string();
    }

    Probe loadRows(std::string& reason, bool keepChanged = false) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, svalue FROM prefs", -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            // Our version number on a file without our table: damaged or foreign either way.
            reason = std::string("unexpected layout: ") + sqlite3_errmsg(db);
            return (rc & 0xff) == SQLITE_ERROR ? Probe::NotAStore : fail(rc, reason);
        }
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const std::string keyText = columnBytes(st, 0);
            if (keepChanged)
                if (const auto it = table.find(keyText); it != table.end() && it->second.dirty) continue;
            const std::int64_t kind = sqlite3_column_int64(st, 1);
            const std::int64_t ivalue = sqlite3_column_int64(st, 2);
            if (const std::string why = badRow(st); !why.empty()) {
                // One unreadable value loses that value only: the key reads as its default, and the row
                // stays in the file until the game writes that key again. Told once, at the start.
                if (!keepChanged)
                    Log::warning("prefs: " + path + ": \"" + printable(keyText, 60) + "\" cannot be read (" + why +
                                 "); it reads as its default until the game writes it");
                continue;
            }
            Entry e;
            e.kind = static_cast<Kind>(kind);
            if (e.kind == Kind::Int)
                e.ivalue = static_cast<int>(ivalue);
            else
                e.svalue = columnBytes(st, 3);
            table.insert_or_assign(keyText, std::move(e));
        }
        const int finRc = sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            if (!keepChanged) table.clear();  // else the table holds this run's values, which stay
            return fail(finRc != SQLITE_OK ? finRc : rc, reason);
        }
        return Probe::Ok;
    }

    // Keeps why `rc` happened, and whether it was for want of room, while the connection still knows.
    void noteFailure(int rc, std::string& reason) {
        reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        lastNoRoom = noRoomFor(rc);
    }
    const char* noRoomFor(int rc) const {
        if ((rc & 0xff) == SQLITE_FULL) return noRoom(ENOSPC);
        if ((rc & 0xff) != SQLITE_IOERR && (rc & 0xff) != SQLITE_CANTOPEN) return nullptr;
        if (db != nullptr)
            if (const char* why = noRoom(sqlite3_system_errno(db))) return why;
        return noRoomNear(path);
    }

    Probe fail(int rc, std::string& reason) {
        noteFailure(rc, reason);
        const Probe probe = classify(rc);
        closeDb(probe == Probe::NotAStore);
        return probe;
    }

    int queryInt(const char* sql, std::int64_t& out) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        const int finRc = sqlite3_finalize(st);
        return rc == SQLITE_ROW ? SQLITE_OK : (finRc != SQLITE_OK ? finRc : rc);
    }

    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    int prepare(const char* sql, sqlite3_stmt*& out) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr);
    }

    void closeDb(bool keepFileAsIs) {
        if (db == nullptr) return;
        for (sqlite3_stmt** st : {&begin, &commit, &rollback, &upsert}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
        if (keepFileAsIs) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
        // Dirty marks only mean something while there is (or will be) a file to write to.
        if (waitingForRoom) return;
        for (auto* node : dirty) node->second.dirty = false;
        dirty.clear();
    }

    // --- writing -------------------------------------------------------------------------------

    // Keeps the failure's message: resetting the statement clears it from the connection.
    int step(sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            stepError = sqlite3_errmsg(db);
            lastNoRoom = noRoomFor(rc);
        }
        sqlite3_reset(st);
        return rc;
    }
    std::string stepError;

    void writeDirty() {
        if (waitingForRoom && !dirty.empty()) open(true);
        if (db == nullptr || dirty.empty()) return;
        lastNoRoom = nullptr;
        int rc = step(begin);
        if (rc == SQLITE_DONE) {
            for (const auto* node : dirty) {
                const std::string& key = node->first;
                const Entry& e = node->second;
                const std::string& svalue = e.kind == Kind::String ? e.svalue : emptyString();
                sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                sqlite3_bind_int(upsert, 2, static_cast<int>(e.kind));
                sqlite3_bind_int(upsert, 3, e.kind == Kind::Int ? e.ivalue : 0);
                sqlite3_bind_text(upsert, 4, svalue.data(), static_cast<int>(svalue.size()), SQLITE_STATIC);
                rc = step(upsert);
                if (rc != SQLITE_DONE) break;
            }
            sqlite3_clear_bindings(upsert);  // the bound keys live in the table, not in SQLite
            if (rc == SQLITE_DONE) rc = step(commit);
            if (rc != SQLITE_DONE && sqlite3_get_autocommit(db) == 0) step(rollback);
        }
        if (rc != SQLITE_DONE) {
            // Keys stay dirty and go out with the next flush.
            if (!writeFailing)
                Log::warning("prefs: could not write " + path + (lastNoRoom ? std::string(": ") + lastNoRoom : "") +
                             " (" + stepError + "); will retry");
            writeFailing = true;
            return;
        }
        if (writeFailing) Log::plain("prefs: " + path + " is written again");
        writeFailing = false;
        for (auto* node : dirty) node->second.dirty = false;
        dirty.clear();
        if (const auto written = storeTarget().written) written();
    }
};

Prefs::Prefs(std::string path) {
    try {
        impl_ = std::make_unique<Impl>();
        impl_->path = std::move(path);
        impl_->open(false);
    } catch (...) {
        // Out of memory or a filesystem surprise: go on in memory rather than take the game down.
        if (impl_) impl_->closeDb(false);
    }
}

Prefs::~Prefs() {
    try {
        if (impl_) impl_->writeDirty();
    } catch (...) {}
}

std::vector<Prefs::Value> Prefs::values() const {
    std::vector<Value> out;
    if (!impl_) return out;
    out.reserve(impl_->table.size());
    for (const auto& [key, e] : impl_->table) out.push_back({key, e.kind == Kind::String, e.ivalue, e.svalue});
    std::sort(out.begin(), out.end(), [](const Value& a, const Value& b) { return a.key < b.key; });
    return out;
}

int Prefs::getInt(std::string_view key) const {
    if (!impl_) return 0;
    const auto it = impl_->table.find(key);
    if (it == impl_->table.end() || it->second.kind != Kind::Int) return 0;
    return it->second.ivalue;
}

void Prefs::setInt(std::string_view key, int value) {
    if (!impl_) return;
    try {
        auto it = impl_->table.find(key);
        if (it == impl_->table.end()) {
            if (value == 0) return;  // reads give 0 already
            it = impl_->table.emplace(std::string(key), Entry{}).first;
        } else if (it->second.kind == Kind::Int && it->second.ivalue == value) {
            return;
        }
        Entry& e = it->second;
        e.kind = Kind::Int;
        e.ivalue = value;
        e.svalue.clear();
        impl_->markDirty(*it);
    } catch (...) {}
}

const std::string& Prefs::getString(std::string_view key) const {
    if (!impl_) return emptyString();
    const auto it = impl_->table.find(key);
    if (it == impl_->table.end() || it->second.kind != Kind::String) return emptyString();
    return it->second.svalue;
}

void Prefs::setString(std::string_view key, std::string_view value) {
    if (!impl_) return;
    try {
        auto it = impl_->table.find(key);
        if (it == impl_->table.end()) {
            if (value.empty()) return;  // reads give "" already
            it = impl_->table.emplace(std::string(key), Entry{}).first;
        } else if (it->second.kind == Kind::String && it->second.svalue == value) {
            return;
        }
        Entry& e = it->second;
        e.kind = Kind::String;
        e.ivalue = 0;
        e.svalue.assign(value);
        impl_->markDirty(*it);
    } catch (...) {}
}

Prefs::Stored Prefs::stored(std::string_view key) const {
    if (!impl_) return Stored::Nothing;
    const auto it = impl_->table.find(key);
    if (it == impl_->table.end()) return Stored::Nothing;
    return it->second.kind == Kind::Int ? Stored::Int : Stored::String;
}

void Prefs::tick(double realSeconds) {
    if (!impl_ || !std::isfinite(realSeconds)) return;
    Impl& s = *impl_;
    s.now = realSeconds;
    s.haveNow = true;
    if (s.dirty.empty()) return;
    if (s.flushedOnce) {
        if (realSeconds < s.lastFlush) {
            // The clock went back (a new clock, or a test): count the second from here.
            s.lastFlush = realSeconds;
            return;
        }
        if (realSeconds - s.lastFlush < kFlushInterval) return;
    }
    try {
        s.writeDirty();
    } catch (...) {}
    s.lastFlush = realSeconds;
    s.flushedOnce = true;
}

void Prefs::flush() {
    if (!impl_) return;
    try {
        impl_->writeDirty();
    } catch (...) {}
    if (impl_->haveNow) {
        impl_->lastFlush = impl_->now;
        impl_->flushedOnce = true;
    }
}

bool Prefs::persistent() const { return impl_ && (impl_->db != nullptr || impl_->waitingForRoom); }

const std::string& Prefs::path() const { return impl_ ? impl_->path : emptyString(); }

std::uint64_t Prefs::flushCount() const { return impl_ ? impl_->commits : 0; }

std::size_t Prefs::unwritten() const { return impl_ ? impl_->dirty.size() : 0; }

std::string Prefs::writeProblem() const {
    if (!impl_ || !impl_->writeFailing || !persistent()) return {};
    return impl_->lastNoRoom != nullptr ? impl_->lastNoRoom : "the file cannot be written";
}

std::string Prefs::defaultPath() {
    if (const auto targetPath = storeTarget().defaultPath)
        if (std::string p = targetPath(); !p.empty()) return p;
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/whiskers/prefs.db";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/whiskers/prefs.db";
    Log::warning("prefs: neither XDG_DATA_HOME nor HOME is set; keeping preferences in memory only");
    return {};
}

}  // namespace wh
