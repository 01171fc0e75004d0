// Benchmark: the web build against the native one on this machine.
//   node bench/web_frame.mjs BUILD_WEB_DIR [NATIVE_BUILD_DIR]
// - In headless Chromium on a phone held sideways (844 x 390 at 2x, WebGL 2 on SwiftShader): level 1
//   of the first environment, opened by taps through the menu as a player does, its objective panel
//   closed; the median over 300 frames of the frame step (events, the engine's frame, collecting and
//   submitting the drawing), of the whole frame (the step, then a pixel read back, which waits until the
//   picture is drawn),
//   and of the time between animation frames.
// - Native: the same level at the same size (bench/web_native_frame: the engine's frame, collecting,
//   drawing and glFinish on EGL), median of 300 frames.
// - The download: whiskers.js, .wasm and .data, gzipped at level 9.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { launch, openPhone } from "../tests/web/browser.mjs";
import { Game, pause } from "../tests/web/game.mjs";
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

async function browserFrames() {
  const server = await serve(web, { port: 0 });
  const browser = await launch();
  try {
    const page = await openPhone(browser, { width: 844, height: 390, scale: 2 });
    // Without ?verbose: a log line a frame in the console would be timed too.
    const game = new Game(page, { checked: false });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitFor("typeof Module !== 'undefined' && Module.calledRun === true", 60000);
    await game.whereToTap("PlayButton", 60000);
    await game.openLevel1();
    await game.tapOn("ObjectiveOkButton");
    await pause(2000);  // past the first frames' shader compiles
    // Emscripten's main loop calls these around each step.
    await page.eval(`(() => {
      const t = (window.whBench = { step: [], frame: [], gap: [], last: 0, start: 0 });
      Module.preMainLoop = () => { const now = performance.now(); if (t.last) t.gap.push(now - t.last); t.last = now; t.start = now; };
      const px = new Uint8Array(4);
      Module.postMainLoop = () => {
        const stepped = performance.now();
        // Chromium's gl.finish does not wait; reading a pixel back waits for the drawing to be done.
        const gl = Module.ctx;
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
        t.step.push(stepped - t.start);
        t.frame.push(performance.now() - t.start);
      };
      return true;
    })()`);
    await page.waitFor(`window.whBench.frame.length >= ${FRAMES}`, 180000);
    const t = await page.eval(`({ step: whBench.step.slice(0, ${FRAMES}), frame: whBench.frame.slice(0, ${FRAMES}), gap: whBench.gap.slice(0, ${FRAMES}) })`);
    const s = await game.ask("play");
    if (s.scene !== "ENVIORMENT1" || !s.items.length) throw new Error(`not in level 1: ${s.scene}, ${s.items.length} items`);
    return { step: median(t.step), frame: median(t.frame), gap: median(t.gap) };
  } finally {
    await browser.close();
    server.close();
  }
}

const b = await browserFrames();
console.log(`browser, level 1 at 1688x780: frame median ${b.frame.toFixed(2)} ms (step ${b.step.toFixed(2)} ms, then drawing); animation frames ${b.gap.toFixed(2)} ms apart (medians of ${FRAMES})`);
if (native) {
  const exe = join(native, "web_native_frame");
  if (!existsSync(exe)) throw new Error(`${exe} is missing (a Release build with benchmarks)`);
  const out = execFileSync(exe, [], { encoding: "utf8", maxBuffer: 64 << 20 });
  const line = out.split("\n").find((l) => l.startsWith("native level 1"));
  const m = line && line.match(/frame median ([\d.]+) ms/);
  if (!m) throw new Error("web_native_frame printed no figure");
  console.log(line);
  console.log(`browser / native, a frame: ${(b.frame / Number(m[1])).toFixed(2)}`);
}
let total = 0;
for (const f of ["whiskers.js", "whiskers.wasm", "whiskers.data"]) {
  const raw = readFileSync(join(web, f));
  const gz = gzipSync(raw, { level: 9 }).length;
  total += gz;
  console.log(`${f.padEnd(14)} ${(raw.length / 1e6).toFixed(2)} MB, gzipped ${(gz / 1e6).toFixed(2)} MB`);
}
console.log(`download, gzipped: ${(total / 1e6).toFixed(2)} MB`);
