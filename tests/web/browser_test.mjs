// The web build in headless Chromium on a phone held sideways (844 x 390 CSS pixels at 2x, touch):
// the splash appears and leads to the menu, a choice made by tapping survives a reload of the page,
// fingers tapping the menu's buttons open level 1 of the first environment, and a finger on the
// stick walks the cat.
//   node tests/web/browser_test.mjs BUILD_DIR [--shots DIR]
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { inflateSync } from "node:zlib";
import { Browser } from "./cdp.mjs";
import { serve } from "../../scripts/serve.mjs";

const dir = process.argv[2];
const shotsAt = process.argv.indexOf("--shots");
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;
if (!dir) {
  console.error("usage: node tests/web/browser_test.mjs BUILD_DIR [--shots DIR]");
  process.exit(2);
}
const VIEW = { width: 844, height: 390, scale: 2 };

// Where the menu's buttons are seen on this screen, in device pixels from the bottom left: each is
// the centre `whiskers screenshot --size 1688x780` logs for a timeline's "tapOn" of that element once
// the camera stands at its viewpoint. Every touch's log line names what it reached, so a moved button
// fails here by name.
const SEEN = {
  PlayButton: [844, 346.7],
  AdventureButton: [844, 119.2],
  LevelModeButton: [562.3, 390],
  Env1Level1: [497.3, 520],
  FlagButton: [313.2, 227.5],
  FlagRightButton: [1407.3, 390],
  ObjectiveOkButton: [992, 232],  // the level's objective panel
};
// The menu's camera takes a second to fly to the next viewpoint.
const CAMERA_MOVE_MS = 1300;

async function tapButton(page, name) {
  const [x, y] = SEEN[name];
  const from = page.lines.length;
  await page.tap(x / VIEW.scale, (VIEW.height * VIEW.scale - y) / VIEW.scale);
  const line = await page.waitForLine(/^touch \d+ up /, { from, ms: 5000 });
  expect(line.endsWith(`-> ${name}`), `a finger on ${name} reached something else: ${line}`);
}
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Decodes an 8-bit RGB or RGBA PNG (what Chromium's screenshots are) into pixels.
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString("latin1", pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6)) throw new Error("unexpected PNG format");
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") idat.push(body);
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat)), stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  const prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = raw[y * (stride + 1) + 1 + i], a = i >= channels ? line[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let v = x;
      if (f === 1) v = x + a;
      else if (f === 2) v = x + b;
      else if (f === 3) v = x + ((a + b) >> 1);
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
      line[i] = v & 255;
    }
    for (let xx = 0; xx < width; ++xx)
      for (let k = 0; k < 3; ++k) out[(y * width + xx) * 3 + k] = line[xx * channels + k];
    line.copy(prev);
  }
  return { width, height, pixel: (x, y) => [...out.subarray((y * width + x) * 3, (y * width + x) * 3 + 3)] };
}

const results = [];
async function check(name, fn) {
  const t = Date.now();
  try {
    await fn();
    results.push([name, true]);
    console.log(`ok    ${name} (${Date.now() - t} ms)`);
  } catch (e) {
    results.push([name, false]);
    console.log(`FAIL  ${name}: ${e.message}`);
  }
}
function expect(cond, what) {
  if (!cond) throw new Error(what);
}
async function shot(page, name) {
  const png = await page.screenshot();
  if (shots) {
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, name + ".png"), png);
  }
  return decodePng(png);
}

// The share of pixels (every 4th row and column) that changed by more than a glance would miss.
function changed(a, b) {
  let n = 0, moved = 0;
  for (let y = 0; y < a.height; y += 4)
    for (let x = 0; x < a.width; x += 4) {
      const p = a.pixel(x, y), q = b.pixel(x, y);
      ++n;
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 60) ++moved;
    }
  return moved / n;
}
const isSky = ([r, g, b]) => b > 150 && b > r + 40;
const isGrass = ([r, g, b]) => g > r + 20 && g > b + 20;
// The cat is orange: red well above blue, green between.
function orangeNearCentre(img) {
  let hits = 0;
  for (let y = Math.round(img.height * 0.3); y < img.height * 0.8; y += 2)
    for (let x = Math.round(img.width * 0.35); x < img.width * 0.65; x += 2) {
      const [r, g, b] = img.pixel(x, y);
      if (r > 180 && g > 90 && g < 170 && b < 90) ++hits;
    }
  return hits;
}

const server = await serve(dir, { port: 0 });
// Every log line in the console: the test reads what the game says as well as what it shows.
const url = `http://127.0.0.1:${server.address().port}/?verbose`;
const browser = await Browser.launch();
let failed = false;
try {
  const page = await browser.newPage(VIEW);
  await page.goto(url);

  await check("the page opens a fresh store and the splash fills the screen with its title", async () => {
    await page.waitForLine(/^prefs: \/data\/whiskers\/prefs\.db \(0 keys\)$/, { ms: 60000 });
    await page.frames(3);
    const size = await page.eval("[canvas.width, canvas.height]");
    expect(size[0] === VIEW.width * VIEW.scale && size[1] === VIEW.height * VIEW.scale, `canvas is ${size}, not the whole screen`);
    expect(await page.eval("Module.ctx instanceof WebGL2RenderingContext"), "no WebGL 2 context");
    const img = await shot(page, "splash");
    expect(img.width === size[0], `the screenshot is ${img.width} wide`);
    const top = img.pixel(img.width >> 1, 10);
    expect(top[0] + top[1] + top[2] > 300, `the top of the screen is rgb(${top}), the page's own dark background`);
    // The title: white letters across the middle of the screen.
    let white = 0;
    for (let x = Math.round(img.width * 0.3); x < img.width * 0.7; x += 2)
      for (let y = Math.round(img.height * 0.3); y < img.height * 0.55; y += 2) {
        const [r, g, b] = img.pixel(x, y);
        if (r > 230 && g > 230 && b > 230) ++white;
      }
    expect(white > 200, `no title text in the middle of the splash (${white} white pixels)`);
  });

  await check("the splash leads to the main menu: sky above the ground", async () => {
    await page.waitForLine(/^ads: set up/, { ms: 20000 });
    await page.waitForLine("glasses 0", { ms: 20000 });
    await page.frames(5);
    const img = await shot(page, "menu");
    const top = img.pixel(img.width >> 1, 10), low = img.pixel(img.width >> 1, img.height - 10);
    expect(isSky(top) && isGrass(low), `top rgb(${top}), bottom rgb(${low})`);
  });

  await check("a choice made by tapping the flag screen survives a reload", async () => {
    await tapButton(page, "PlayButton");
    await pause(CAMERA_MOVE_MS);
    await tapButton(page, "FlagButton");
    await pause(CAMERA_MOVE_MS);
    await tapButton(page, "FlagRightButton");
    // A write reaches the store within a second, and the store's copy to the browser's storage
    // starts at that write.
    await pause(1500);
    await page.waitFor("!Module.whStoreSaving", 5000);
    await page.reload();
    await page.waitForLine(/^prefs: \/data\/whiskers\/prefs\.db \([1-9]\d* keys\)$/, { ms: 60000 });
    await page.waitForLine("glasses 0", { ms: 20000 });
    expect(page.lines.includes("flag 1"), `the menu started with ${page.lines.find((l) => l.startsWith("flag "))}`);
  });

  await check("taps on the menu open level 1 of the first environment", async () => {
    await tapButton(page, "PlayButton");
    await pause(CAMERA_MOVE_MS);
    await tapButton(page, "AdventureButton");
    await pause(CAMERA_MOVE_MS);
    await tapButton(page, "LevelModeButton");
    await pause(CAMERA_MOVE_MS);
    const from = page.lines.length;
    await tapButton(page, "Env1Level1");
    await page.waitForLine("Enviorment1 level 1", { from, ms: 20000 });
    await page.frames(10);
    const img = await shot(page, "level1");
    expect(orangeNearCentre(img) > 50, "no cat near the middle of the screen");
  });

  await check("a finger dragged up on the stick walks the cat: the view moves, and only then", async () => {
    await tapButton(page, "ObjectiveOkButton");
    await pause(800);
    const still1 = await shot(page, "level1-play");
    await pause(1000);
    const still2 = await shot(page, "level1-play2");
    const idle = changed(still1, still2);
    expect(idle < 0.02, `${(idle * 100).toFixed(1)}% of the screen changed with no finger down`);
    const from = page.lines.length;
    const at = { x: VIEW.width * 0.2, y: VIEW.height * 0.65 };
    await page.drag(at, { x: at.x, y: at.y - 70 }, { holdMs: 1500 });
    const down = await page.waitForLine(/^touch \d+ down /, { from, ms: 5000 });
    expect(down.endsWith("-> Joystick"), `the finger landed on something else: ${down}`);
    const walked = await shot(page, "level1-walked");
    const moved = changed(still2, walked);
    // Much of the view is even grass; the things on it shift.
    expect(moved > 0.06, `only ${(moved * 100).toFixed(1)}% of the screen changed after the walk (${(idle * 100).toFixed(1)}% standing)`);
    if (process.env.WH_WEB_ECHO) console.log(`  standing ${(idle * 100).toFixed(2)}%, walked ${(moved * 100).toFixed(2)}%`);
    expect(orangeNearCentre(walked) > 50, "the camera lost the cat");
  });

  await check("nothing was thrown in the page", async () => {
    expect(page.errors.length === 0, page.errors.join("\n"));
  });
} finally {
  await browser.close();
  server.close();
  failed = results.some(([, ok]) => !ok) || results.length === 0;
}
console.log(failed ? "browser test FAILED" : `browser test passed (${results.length} checks)`);
process.exit(failed ? 1 : 0);
