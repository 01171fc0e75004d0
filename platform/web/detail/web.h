// The store in a browser page: the page mounts a folder on IndexedDB and loads it before the program
// starts (web/pre.js); these calls copy the folder back. Built only for the web.
#pragma once

namespace wh {

/// Where the store lives in a page that mounted the browser's storage.
inline constexpr const char* kBrowserPrefsPath = "/data/whiskers/prefs.db";

/// True in a page that mounted the browser's storage (false in the node program).
bool browserStorage();

/// Copies the store's folder to IndexedDB (after each write of the store, when the page is hidden).
/// Calls made while a copy runs are folded into one more copy after it. Does nothing without
/// browser storage.
void persistStorage();

}  // namespace wh
