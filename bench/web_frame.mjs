// Benchmark: the web build against the native one on this machine.
//   node bench/web_frame.mjs BUILD_WEB_DIR [NATIVE_BUILD_DIR]
// - In headless Chromium on a phone held sideways (844 x 390 at 2x, WebGL 2 on SwiftShader): level 1 of
//   the first environment playing, the median over 300 frames of the frame step (events, the engine's
//   frame, collecting and submitting the drawing) and of the time between animation frames.
// - The engine alone, 300 frames of the same level on the virtual clock: the wasm program under node
//   against the native program (each run minus a run of 0 frames, the best of three).
// - The download: whiskers.js, .wasm and .data, gzipped at level 9.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { Browser } from "../tests/web/cdp.mjs";
import { serve } from "../scripts/serve.mjs";

const web = process.argv[2], native = process.argv[3];
if (!web) {
  console.error("usage: node bench/web_frame.mjs BUILD_WEB_DIR [NATIVE_BUILD_DIR]");
  process.exit(2);
}
const FRAMES = 300;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

async function browserFrames() {
  const server = await serve(web, { port: 0 });
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage({ width: 844, height: 390, scale: 2 });
    await page.goto(`http://127.0.0.1:${server.address().port}/?scene=ENVIORMENT1`);
    await page.waitFor("typeof Module !== 'undefined' && Module.calledRun === true", 60000);
    await pause(3000);  // past loading and the first frames' shader compiles
    // Emscripten's main loop calls these around each step.
    await page.eval(`(() => {
      const t = (window.whBench = { step: [], gap: [], last: 0, start: 0 });
      Module.preMainLoop = () => { const now = performance.now(); if (t.last) t.gap.push(now - t.last); t.last = now; t.start = now; };
      Module.postMainLoop = () => { t.step.push(performance.now() - t.start); };
      return true;
    })()`);
    await page.waitFor(`window.whBench.step.length >= ${FRAMES}`, 120000);
    const t = await page.eval(`({ step: whBench.step.slice(0, ${FRAMES}), gap: whBench.gap.slice(0, ${FRAMES}) })`);
    return { step: median(t.step), gap: median(t.gap) };
  } finally {
    await browser.close();
    server.close();
  }
}

function seconds(cmd, args) {
  let best = Infinity;
  for (let i = 0; i < 3; ++i) {
    const t = process.hrtime.bigint();
    execFileSync(cmd, args, { stdio: "ignore" });
    best = Math.min(best, Number(process.hrtime.bigint() - t) / 1e9);
  }
  return best;
}
function engineMs(cmd, pre) {
  const run = (n) => seconds(cmd, [...pre, "--headless", "--scene", "ENVIORMENT1", "--frames", String(n), "--prefs", "/dev/null/none"]);
  return ((run(FRAMES) - run(0)) * 1000) / FRAMES;
}

const b = await browserFrames();
console.log(`browser, level 1 at 1688x780: frame step median ${b.step.toFixed(2)} ms, animation frames ${b.gap.toFixed(2)} ms apart (median of ${FRAMES})`);
const wasm = engineMs(process.execPath, [join(web, "whiskers_node.js")]);
console.log(`engine alone, wasm under node: ${wasm.toFixed(3)} ms a frame`);
if (native) {
  const nat = engineMs(join(native, "whiskers"), []);
  console.log(`engine alone, native:          ${nat.toFixed(3)} ms a frame (wasm / native = ${(wasm / nat).toFixed(2)})`);
}
let total = 0;
for (const f of ["whiskers.js", "whiskers.wasm", "whiskers.data"]) {
  const raw = readFileSync(join(web, f));
  const gz = gzipSync(raw, { level: 9 }).length;
  total += gz;
  console.log(`${f.padEnd(14)} ${(raw.length / 1e6).toFixed(2)} MB, gzipped ${(gz / 1e6).toFixed(2)} MB`);
}
console.log(`download, gzipped: ${(total / 1e6).toFixed(2)} MB`);
