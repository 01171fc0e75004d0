// The store in a page: its target (a rollback journal, the browser's folder, a copy to IndexedDB after
// each write), and the page's call when it is hidden or closed.
#include <emscripten.h>

#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/web/detail/web.h"

// clang-format off
EM_JS(int, wh_js_browser_storage, (), { return Module.whStoreMounted ? 1 : 0; });

// Module.whStoreSaves counts finished copies (the page's tests wait on it).
EM_JS(void, wh_js_persist_storage, (), {
    if (!Module.whStoreMounted) return;
    if (Module.whStoreSaving) {
        Module.whStoreAgain = true;
        return;
    }
    Module.whStoreSaving = true;
    const run = function() {
        FS.syncfs(false, function(err) {
            if (err) console.warn("store: could not save to the browser's storage: " + err);
            if (Module.whStoreAgain) {
                Module.whStoreAgain = false;
                run();
                return;
            }
            Module.whStoreSaving = false;
            Module.whStoreSaves = (Module.whStoreSaves || 0) + 1;
        });
    };
    run();
});
// clang-format on

namespace wh {

bool browserStorage() { return wh_js_browser_storage() != 0; }

void persistStorage() { wh_js_persist_storage(); }

const StoreTarget& storeTarget() {
    // The browser's files live in memory and are copied to its storage whole after each commit;
    // a rollback journal needs none of the shared-memory file WAL would emulate there.
    static constexpr StoreTarget kWeb{
        "DELETE", [] { return browserStorage() ? std::string(kBrowserPrefsPath) : std::string(); }, persistStorage};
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
