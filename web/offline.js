// Loads the page's files under their versioned names and registers the service worker that keeps them
// for starts with no network (web/sw.js). web/pack.mjs puts the build's table in front of this file:
// BUILD = { version, names: { "whiskers.wasm": "whiskers.HASH.wasm", ... } }.
Module.whBuild = BUILD.version;
Module.whFiles = BUILD.names;
Module.locateFile = function (path, prefix) {
  return (prefix || "") + (BUILD.names[path] || path);
};
if ("serviceWorker" in navigator) {
  window.addEventListener("load", function () {
    navigator.serviceWorker.register("sw.js").then(function (reg) {
      // A newer build found on the server waits for the next start.
      reg.addEventListener("updatefound", function () {
        var next = reg.installing;
        next.addEventListener("statechange", function () {
          if (next.state === "installed" && navigator.serviceWorker.controller)
            console.log("offline: a new version is ready; it starts next time");
        });
      });
      return navigator.serviceWorker.ready;
    }).then(function () {
      console.log("offline: ready (build " + BUILD.version + ")");
    }).catch(function (e) {
      console.warn("offline: no service worker: " + e);
    });
  });
}
