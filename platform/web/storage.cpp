// The store in a page: its target (a rollback journal, the browser's folder, a copy to IndexedDB after
// each write that counts only what reached it and tries again), persistent storage asked for at the
// player's first touch, save files through the browser's download and file picker, and the page's call
// when it is hidden or closed.
#include <emscripten.h>

#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/save_file.h"
#include "platform/web/detail/web.h"

// Every function below runs in the page. The page's state for the store (read by its tests):
//   Module.whStoreSaves     copies that reached the browser's storage
//   Module.whStoreFailures  copies that did not (each is tried again: after 1 s, then up to every 30 s)
//   Module.whStoreProblem   why the latest copy failed, "" once one succeeds
//   Module.whStoreSaving    a copy is running
//   Module.whStore.persisted  whether the browser keeps the site's data from eviction (null: not known)
// The copy is our own transaction on IDBFS's database, in IDBFS's own layout (so the page's load at
// start reads it): IDBFS's own write-back can call a failed put a success, and never answers when the
// browser aborts the transaction (a full quota). A connection the browser closed (its data cleared)
// is dropped, so the next copy opens a new database and writes everything again.
// clang-format off
EM_JS(int, wh_js_browser_storage, (), { return Module.whStoreMounted ? 1 : 0; });

EM_JS(void, wh_js_storage_start, (), {
    if (Module.whStore || !Module.whStoreMounted) return;
    var s = Module.whStore = { persisted: null, asked: false, retry: null, delay: 1000, warned: false, saved: false };
    Module.whStoreSaves = Module.whStoreSaves || 0;
    Module.whStoreFailures = 0;
    Module.whStoreProblem = "";
    var warnOnce = function(text) {
        if (s.warned) return;
        s.warned = true;
        console.warn(text);
    };
    var friendly = function(err) {
        var name = err && err.name ? err.name : String(err);
        if (name === "QuotaExceededError") return "the storage is full";
        if (name === "InvalidStateError" || name === "AbortError") return "the storage was closed";
        if (name === "UnknownError") return "the storage failed";
        return name;
    };
    var mountpoint = "/data";
    var cleared = "store: the browser's storage was cleared while the game ran; it plays on, and saves there again";
    var forget = function() {
        var db = IDBFS.dbs[mountpoint];
        delete IDBFS.dbs[mountpoint];
        try { if (db) db.close(); } catch (e) {}
    };
    var copy = function(answer) {
        var answered = false;
        var done = function(e) {
            if (answered) return;
            answered = true;
            answer(e);
        };
        var mount = FS.lookupPath(mountpoint).node.mount;
        IDBFS.getLocalSet(mount, function(err, local) {
            if (err) return done(err);
            IDBFS.getRemoteSet(mount, function(err, remote) {
                if (err || !remote) return done(err || new Error("UnknownError"));
                var db = remote.db;
                if (!db.whWatched) {
                    db.whWatched = true;
                    db.onclose = function() {
                        if (IDBFS.dbs[mountpoint] === db) delete IDBFS.dbs[mountpoint];
                        warnOnce(cleared);
                    };
                    db.onversionchange = function() { db.close(); if (IDBFS.dbs[mountpoint] === db) delete IDBFS.dbs[mountpoint]; };
                }
                if (s.saved && Object.keys(remote.entries).length === 0) warnOnce(cleared);
                var failed = null, ended = false, timer = null, tx;
                var end = function(e) {
                    if (ended) return;
                    ended = true;
                    clearTimeout(timer);
                    done(e);
                };
                try { tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite"); } catch (e) { return end(e); }
                timer = setTimeout(function() { try { tx.abort(); } catch (e) {} end(failed || new Error("TimeoutError")); }, 15000);
                tx.oncomplete = function() { end(failed); };
                tx.onabort = function() { end(failed || tx.error || new Error("AbortError")); };
                tx.onerror = function(ev) { failed = failed || (ev.target && ev.target.error) || tx.error; };
                var store = tx.objectStore(IDBFS.DB_STORE_NAME);
                try {
                    Object.keys(local.entries).sort().forEach(function(path) {
                        var mine = local.entries[path], theirs = remote.entries[path];
                        if (theirs && theirs.timestamp.getTime() === mine.timestamp.getTime()) return;
                        IDBFS.loadLocalEntry(path, function(err, entry) {
                            if (err) throw err;
                            store.put(entry, path);
                        });
                    });
                    Object.keys(remote.entries).forEach(function(path) { if (!local.entries[path]) store.delete(path); });
                } catch (e) {
                    failed = failed || e;
                    try { tx.abort(); } catch (x) {}
                }
            });
        });
    };
    var persist = s.persist = function() {
        if (Module.whStoreLoadError) return;
        if (Module.whStoreSaving) { Module.whStoreAgain = true; return; }
        if (s.retry) { clearTimeout(s.retry); s.retry = null; }
        Module.whStoreSaving = true;
        var reopened = false;
        var finish = function(err) {
            if (err && err.name === "InvalidStateError" && !reopened) {
                // The browser closed the connection under us (the site's data was cleared): a new one
                // makes the database again, and the copy writes everything.
                reopened = true;
                forget();
                warnOnce(cleared);
                copy(finish);
                return;
            }
            if (err) {
                forget();
                ++Module.whStoreFailures;
                Module.whStoreProblem = friendly(err);
                warnOnce("store: could not save to the browser's storage (" + (err && err.name ? err.name + ": " + err.message : err) +
                         "); the game plays on and tries again");
            } else {
                if (Module.whStoreProblem) console.log("store: saving to the browser's storage works again");
                Module.whStoreProblem = "";
                s.warned = false;
                s.saved = true;
                s.delay = 1000;
                ++Module.whStoreSaves;
            }
            if (Module.whStoreAgain) {
                Module.whStoreAgain = false;
                copy(finish);
                return;
            }
            Module.whStoreSaving = false;
            if (err) {
                s.retry = setTimeout(function() { s.retry = null; persist(); }, s.delay);
                s.delay = Math.min(s.delay * 2, 30000);
            }
        };
        copy(finish);
    };

    // Persistent storage keeps the browser from evicting the saves (some clear a site unused for a
    // week). Asked once, at the player's first touch, click or key: a browser that asks its user wants
    // that to come from a gesture.
    var sm = navigator.storage;
    if (!sm || !sm.persist) { s.persisted = false; return; }
    var kinds = ["pointerup", "touchend", "keydown"];
    var ask = function() {
        kinds.forEach(function(k) { document.removeEventListener(k, ask, true); });
        if (s.asked || s.persisted) return;
        s.asked = true;
        sm.persist().then(function(ok) {
            s.persisted = !!ok;
            console.log("store: asked the browser to keep the saves: " + (ok ? "granted" : "not granted"));
        }, function(e) {
            s.persisted = false;
            console.log("store: asked the browser to keep the saves: " + e);
        });
    };
    kinds.forEach(function(k) { document.addEventListener(k, ask, true); });
    if (sm.persisted) sm.persisted().then(function(p) {
        if (p) s.persisted = true;
        else if (s.persisted === null) s.persisted = false;
    }, function() {});
});

EM_JS(void, wh_js_persist_storage, (), { if (Module.whStore) Module.whStore.persist(); });

// 1 kept from eviction, 0 not, -1 not known yet; 2 the saves could not be read at start (none are
// written then, so they are not replaced by a fresh store); 3 no browser storage.
EM_JS(int, wh_js_kept, (), {
    if (!Module.whStoreMounted || !Module.whStore) return 3;
    if (Module.whStoreLoadError) return 2;
    var p = Module.whStore.persisted;
    return p === true ? 1 : p === false ? 0 : -1;
});

EM_JS(int, wh_js_copy_problem_length, (), { return lengthBytesUTF8(Module.whStoreProblem || ""); });
EM_JS(void, wh_js_copy_problem, (char* out, int size), { stringToUTF8(Module.whStoreProblem || "", out, size); });

// A file for the player through the browser's download.
EM_JS(int, wh_js_offer_file, (const char* name, const char* bytes, int length), {
    try {
        var blob = new Blob([HEAPU8.slice(bytes, bytes + length)], { type: "text/plain" });
        var url = URL.createObjectURL(blob);
        var a = document.createElement("a");
        a.href = url;
        a.download = UTF8ToString(name);
        a.style.display = "none";
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
        return 1;
    } catch (e) {
        console.warn("save: could not offer the file: " + e);
        return 0;
    }
});

// The browser's file picker; the chosen file's first bytes (a little more than a save can hold, so a
// larger file shows as such) wait in Module.whPicked until the game takes them.
EM_JS(int, wh_js_pick_file, (int limit), {
    try {
        var input = document.createElement("input");
        input.type = "file";
        input.style.display = "none";
        input.onchange = function() {
            var f = input.files && input.files[0];
            input.remove();
            if (!f) return;
            f.slice(0, limit + 1).arrayBuffer().then(function(b) { Module.whPicked = new Uint8Array(b); },
                function(e) { console.warn("save: could not read " + f.name + ": " + e); Module.whPicked = new Uint8Array(0); });
        };
        input.oncancel = function() { input.remove(); };
        document.body.appendChild(input);
        input.click();
        return 1;
    } catch (e) {
        console.warn("save: could not open the file picker: " + e);
        return 0;
    }
});

EM_JS(int, wh_js_picked_length, (), { return Module.whPicked ? Module.whPicked.length : -1; });
EM_JS(void, wh_js_take_picked, (char* out), {
    HEAPU8.set(Module.whPicked, out);
    Module.whPicked = null;
});
// clang-format on

namespace wh {

namespace {

std::string kept(bool persistent) {
    switch (wh_js_kept()) {
        case 1:
            return "Kept safe in this browser";
        case 0:
        case -1:
            return persistent ? "Kept in this browser, which may clear it"
                              : "Not saved: progress lasts until the page closes";
        case 2:
            return "Not saved: the stored progress could not be read";
        default:
            return "Not saved: progress lasts until the page closes";
    }
}

std::string copyProblem() {
    const int length = wh_js_copy_problem_length();
    if (length <= 0) return {};
    std::string why(static_cast<std::size_t>(length) + 1, '\0');
    wh_js_copy_problem(why.data(), length + 1);
    why.resize(static_cast<std::size_t>(length));
    return "Not saved: " + why + "; retrying";
}

bool offerFile(const std::string& name, const std::string& bytes) {
    return wh_js_offer_file(name.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
}

bool pickFile() { return wh_js_pick_file(static_cast<int>(kMaxSaveBytes)) != 0; }

std::string defaultPath() { return browserStorage() ? std::string(kBrowserPrefsPath) : std::string(); }

bool takeFile(std::string& bytes) {
    const int length = wh_js_picked_length();
    if (length < 0) return false;
    bytes.assign(static_cast<std::size_t>(length), '\0');
    wh_js_take_picked(bytes.data());
    return true;
}

}  // namespace

bool browserStorage() {
    if (wh_js_browser_storage() == 0) return false;
    static const bool started = (wh_js_storage_start(), true);
    return started;
}

void persistStorage() {
    if (browserStorage()) wh_js_persist_storage();
}

const StoreTarget& storeTarget() {
    // The browser's files live in memory and are copied to its storage whole after each commit;
    // a rollback journal needs none of the shared-memory file WAL would emulate there.
    static constexpr StoreTarget kWeb{"DELETE",    defaultPath, persistStorage, kept,
                                      copyProblem, offerFile,   pickFile,       takeFile};
    return kWeb;
}

}  // namespace wh

// The page calls this when it is hidden or closed: whatever is dirty reaches the browser's storage.
extern "C" EMSCRIPTEN_KEEPALIVE void wh_page_hidden() {
    try {
        wh::prefs().flush();  // copies the folder when it wrote something
    } catch (...) {
        // No game running (yet, or any more): nothing to write.
    }
    wh::persistStorage();
}
