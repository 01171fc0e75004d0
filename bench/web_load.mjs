// Benchmark: what the page costs to open, the first time and the second, on a phone held sideways in
// headless Chromium: the bytes the server sent (everything, the service worker's own requests too) and
// the time from the address being opened to the menu's Play button taking a tap; unthrottled and on
// slow 4G (150 ms, 1.6 Mbit/s down, 750 kbit/s up, through DevTools' network emulation). Each line is a
// fresh browser profile: a first visit, then a second one in a new tab.
//   node bench/web_load.mjs BUILD_WEB_DIR [--serve SERVER_MODULE]
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { launch, openPhone } from "../tests/web/browser.mjs";
import { Game } from "../tests/web/game.mjs";

const dir = process.argv[2];
const at = process.argv.indexOf("--serve");
const module = at > 0 ? pathToFileURL(resolve(process.argv[at + 1])).href : "../scripts/serve.mjs";
if (!dir) {
  console.error("usage: node bench/web_load.mjs BUILD_WEB_DIR [--serve SERVER_MODULE]");
  process.exit(2);
}
const { serve } = await import(module);
const NETWORKS = {
  unthrottled: { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 },
  "slow 4G": { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 },
};

async function visit(browser, url, served, network) {
  const phone = await openPhone(browser, { width: 844, height: 390, scale: 2 });
  await phone.cdp.send("Network.enable");
  await phone.cdp.send("Network.emulateNetworkConditions", network);
  const bytes = served.bytes(), began = Date.now();
  await phone.goto(url);
  await new Game(phone, { checked: false }).whereToTap("PlayButton", 180000);
  const ms = Date.now() - began;
  // What the page set going after its start (the service worker filling its cache) is counted too.
  await phone.eval(`navigator.serviceWorker ? navigator.serviceWorker.getRegistration()
    .then((r) => r && navigator.serviceWorker.ready).then(() => true) : true`);
  await new Promise((ok) => setTimeout(ok, 1000));
  return { ms, bytes: served.bytes() - bytes, phone };
}

const server = await serve(dir, { port: 0 });
const served = { done: 0, open: new Set() };
served.bytes = () => served.done + [...served.open].reduce((n, s) => n + s.bytesWritten, 0);
server.on("connection", (s) => {
  served.open.add(s);
  s.on("close", () => (served.open.delete(s), (served.done += s.bytesWritten)));
});
const url = `http://127.0.0.1:${server.address().port}/`;
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
try {
  for (const [name, network] of Object.entries(NETWORKS)) {
    const browser = await launch();
    try {
      const first = await visit(browser, url, served, network);
      await first.phone.page.close();
      const second = await visit(browser, url, served, network);
      console.log(`${name.padEnd(12)} first visit ${kb(first.bytes).padStart(10)} ${String(first.ms).padStart(6)} ms` +
        `   second visit ${kb(second.bytes).padStart(10)} ${String(second.ms).padStart(6)} ms`);
    } finally {
      await browser.close();
    }
  }
} finally {
  server.close();
}
