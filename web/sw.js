// The page's service worker: keeps one build's files in a cache named by its version and serves them,
// so the game starts with no network. A new build installs beside the running one and takes over only
// once no page of the old one is open (the next start), so a page never mixes two builds' files.
// web/pack.mjs puts the build's table in front of this file: BUILD = { version, files }.
const CACHE = "whiskers-" + BUILD.version;
const PAGE = new URL("index.html", self.registration.scope).href;
const FILES = new Set(BUILD.files.map((f) => new URL(f, self.registration.scope).href));

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The page is asked for afresh and must be this build's: between a new worker and its page being
    // fetched, the folder may have moved on again. The hashed files never change, so the browser's own
    // cache may answer for them (nothing is downloaded twice on the first visit).
    const page = await fetch(PAGE, { cache: "no-cache" });
    if (!page.ok || !(await page.clone().text()).includes(`content="${BUILD.version}"`))
      throw new Error("the page on the server is not build " + BUILD.version);
    await cache.addAll(BUILD.files.filter((f) => f !== "index.html"));
    await cache.put(PAGE, page);
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    // No page of an older build is open any more: their files go.
    for (const name of await caches.keys())
      if (name.startsWith("whiskers-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET") return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  url.search = "";
  url.hash = "";
  // The page under any query (?scene=..., ?verbose) is this build's page.
  const key = req.mode === "navigate" && url.href === self.registration.scope ? PAGE : url.href;
  if (key !== PAGE && !FILES.has(key)) return;
  event.respondWith((async () => {
    const hit = await (await caches.open(CACHE)).match(key);
    return hit ?? fetch(req);
  })());
});
