// Runs before the game starts: the store's folder is mounted on IndexedDB and loaded first, so the
// game opens its store with the saved progress; when the page is hidden or closed, what is dirty is
// written and copied back.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    Module.whStoreMounted = true;
    addRunDependency('whiskers-store');
    FS.syncfs(true, function(err) {
        // Nothing is copied back then, so the saves there are not replaced by a fresh store.
        if (err) console.warn('store: could not load from the browser\'s storage: ' + err);
        if (err) Module.whStoreLoadError = String(err);
        Module.whStoreLoaded = true;
        removeRunDependency('whiskers-store');
    });
});
(function() {
function hidden() {
    if (Module.calledRun && Module._wh_page_hidden) Module._wh_page_hidden();
}
document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') hidden();
});
window.addEventListener('pagehide', hidden);
})();
