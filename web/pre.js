// Runs before the game starts: the store's folder is mounted on IndexedDB and loaded first, so the
// game opens its store with the saved progress; when the page is hidden or closed, what is dirty is
// written and copied back. And the page's life as an app's: sound, hiding and showing, full screen,
// the screen wake lock and vibration.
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
function running() { return Module.calledRun && Module._wh_page_visibility; }

// Sound. Browsers let an AudioContext run only from inside the handler of an event that counts as
// the player's gesture; a touchstart does not, its touchend does. So every such event asks again,
// until the context runs (and again after the page was hidden, which suspends it).
function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
function startSound() {
    var c = audioContext();
    if (c && c.state !== 'running' && document.visibilityState !== 'hidden') c.resume().catch(function() {});
}

// Full screen on the first tap of each visit (a phone leaves full screen when the page is left), on
// the canvas's container; then landscape, where the browser allows it.
var fullscreenAsked = false;
function fullScreen() {
    if (fullscreenAsked) return;
    fullscreenAsked = true;
    var el = document.getElementById('game') || (Module.canvas && Module.canvas.parentElement);
    if (!el || document.fullscreenElement || !el.requestFullscreen) return;
    el.requestFullscreen({ navigationUI: 'hide' }).then(function() {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function() {});
}

// The screen wake lock: held while the game asks for it and the page is shown. The browser drops it
// when the page is hidden; it is taken again on return if still wanted.
var wakeWanted = false, wakeLock = null, wakeAsking = false;
function updateWakeLock() {
    var want = wakeWanted && document.visibilityState !== 'hidden';
    if (!want && wakeLock) {
        var l = wakeLock;
        wakeLock = null;
        l.release().catch(function() {});
    } else if (want && !wakeLock && !wakeAsking && navigator.wakeLock) {
        wakeAsking = true;
        navigator.wakeLock.request('screen').then(function(l) {
            wakeAsking = false;
            wakeLock = l;
            l.addEventListener('release', function() { if (wakeLock === l) wakeLock = null; });
            updateWakeLock();  // the game may have changed its mind meanwhile
        }, function() { wakeAsking = false; });
    }
}

// What the game asks of the page (platform/app/window_web.cpp).
Module.whPage = {
    vibrate: function(ms) {
        if (navigator.vibrate) try { navigator.vibrate(ms); } catch (e) {}
    },
    keepScreenOn: function(on) {
        wakeWanted = on;
        updateWakeLock();
    },
    wakeLockHeld: function() { return !!wakeLock; },
};

function gesture(ev) {
    startSound();
    if (ev.type === 'touchend') fullScreen();
}
['touchend', 'pointerup', 'click', 'keydown', 'mousedown'].forEach(function(type) {
    window.addEventListener(type, gesture, { capture: true, passive: true });
});

// Hidden: the game's clock, its sound and the splash's wait stop at once (a hidden page gets no
// animation frames, so the game would not see it before it came back), and the store is written.
// Shown again: the game goes on and a level that ran shows its pause panel.
function hidden() {
    var c = audioContext();
    if (c && c.state === 'running') c.suspend().catch(function() {});
    if (running()) Module._wh_page_visibility(0);
    if (Module.calledRun && Module._wh_page_hidden) Module._wh_page_hidden();
    updateWakeLock();
}
function shown() {
    if (running()) Module._wh_page_visibility(1);
    fullscreenAsked = false;
    startSound();
    updateWakeLock();
}
document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') hidden(); else shown();
});
window.addEventListener('pagehide', hidden);
})();
