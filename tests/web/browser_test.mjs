// The web build in headless Chromium on a phone held sideways (844 x 390 CSS pixels at 2x, touch):
// the splash appears and leads to the menu; a choice made by tapping reaches the browser's storage when
// the page is hidden, with the game's frames stopped as a hidden page's are, and survives the tab being
// killed; fingers open level 1 of the first environment, a thumb on the stick walks the cat, and a coin
// earned by breaking an item and walking into its coin survives a reload.
// Fingers are aimed where the game says its elements are (tests/web/game.mjs), so layout and art may
// move; what each finger reached is checked by the game's own log line.
//   node tests/web/browser_test.mjs BUILD_DIR [--shots DIR]
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { inflateSync } from "node:zlib";
import { Browser } from "./cdp.mjs";
import { Game, pause } from "./game.mjs";
import { serve } from "../../scripts/serve.mjs";

const dir = process.argv[2];
const shotsAt = process.argv.indexOf("--shots");
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;
if (!dir) {
  console.error("usage: node tests/web/browser_test.mjs BUILD_DIR [--shots DIR]");
  process.exit(2);
}
const VIEW = { width: 844, height: 390, scale: 2 };
const echo = process.env.WH_WEB_ECHO ? (t) => console.log("  " + t) : () => {};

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
// Something drawn at a screen point (game pixels, origin bottom left): the box around it holds
// several clearly different colours, not one even surface.
function somethingAt(img, [x, y], half = 50) {
  const cx = Math.round(x), cy = img.height - Math.round(y);
  const seen = new Set();
  for (let yy = Math.max(0, cy - half); yy < Math.min(img.height, cy + half); yy += 3)
    for (let xx = Math.max(0, cx - half); xx < Math.min(img.width, cx + half); xx += 3) {
      const [r, g, b] = img.pixel(xx, yy);
      seen.add(`${r >> 5},${g >> 5},${b >> 5}`);
    }
  return seen.size;
}

const server = await serve(dir, { port: 0 });
// Every log line in the console: the test reads what the game says as well as what it shows.
const url = `http://127.0.0.1:${server.address().port}/?verbose`;
const browser = await Browser.launch();
let failed = false;
try {
  const pages = [];
  let page = await browser.newPage(VIEW);
  pages.push(page);
  let game = new Game(page);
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

  await check("a flag chosen by taps reaches storage when the page is hidden, and outlives the killed tab", async () => {
    await game.tapOn("PlayButton");
    await game.tapOn("FlagButton");
    // A hidden page gets no animation frames, so the game's once-a-second write cannot run: the
    // frames are stopped as soon as the choice is made. A choice the timer wrote already (its second
    // was up) proves nothing; the next one, made within that second, is still waiting.
    let before;
    for (let i = 0; i < 4; ++i) {
      await game.tapOn("FlagRightButton");
      await page.eval("Module.pauseMainLoop(), true");
      before = await game.ask("store");
      if (before.unwritten > 0) break;
      await page.eval("Module.resumeMainLoop(), true");
    }
    expect(before.unwritten > 0, "every choice was written before the frames stopped");
    const saves = await page.eval("Module.whStoreSaves || 0");
    await page.eval(`(() => {
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
      return true;
    })()`);
    await page.waitFor(`(Module.whStoreSaves || 0) > ${saves} && !Module.whStoreSaving`, 10000);
    const after = await game.ask("store");
    expect(after.unwritten === 0 && after.flushes === before.flushes + 1,
      `hidden, the store wrote ${after.flushes - before.flushes} times and has ${after.unwritten} keys unwritten`);
    const flag = after.values.Flag;
    expect(flag > 0, `the store holds flag ${flag}`);
    // The tab is killed in the background, with no chance to write anything more.
    await page.crash();
    page = await browser.newPage(VIEW);
    pages.push(page);
    game = new Game(page);
    await page.goto(url);
    await page.waitForLine(/^prefs: \/data\/whiskers\/prefs\.db \([1-9]\d* keys\)$/, { ms: 60000 });
    await page.waitForLine("glasses 0", { ms: 30000 });
    const again = await game.ask("store");
    expect(again.values.Flag === flag, `the new tab has flag ${again.values.Flag}, not ${flag}`);
  });

  let standing;
  await check("taps on the menu open level 1 of the first environment, the cat in the middle", async () => {
    await game.openLevel1();
    await page.frames(10);
    const img = await shot(page, "level1");
    const { cat, screen } = await game.ask("play");
    const [x, y] = cat.screen;
    expect(x > screen[0] * 0.3 && x < screen[0] * 0.7 && y > screen[1] * 0.15 && y < screen[1] * 0.85,
      `the cat is at ${x.toFixed(0)},${y.toFixed(0)} on a ${screen} screen`);
    const colours = somethingAt(img, cat.screen);
    expect(colours >= 6, `only ${colours} colours where the game says the cat is`);
    await game.tapOn("ObjectiveOkButton");
    await page.frames(10);
    standing = await game.ask("play");
  });

  await check("a thumb dragged up on the stick walks the cat across the screen, and only then", async () => {
    expect(standing, "no level");
    const still1 = await shot(page, "level1-play");
    await pause(1000);
    const still2 = await shot(page, "level1-play2");
    const idle = changed(still1, still2);
    expect(idle < 0.02, `${(idle * 100).toFixed(1)}% of the screen changed with no finger down`);
    const from = page.lines.length;
    const thumb = await game.thumb();
    await thumb.push([0, 0.8]);
    const down = await page.waitForLine(/^touch \d+ down /, { from, ms: 5000 });
    expect(down.endsWith("-> Joystick"), `the thumb landed on something else: ${down}`);
    await pause(1500);
    await thumb.lift();
    await page.frames(3);
    const walked = await shot(page, "level1-walked");
    const now = await game.ask("play");
    const w0 = standing.cat.world, w1 = now.cat.world;
    const metres = Math.hypot(w1[0] - w0[0], w1[2] - w0[2]);
    expect(metres > 1, `the cat went ${metres.toFixed(2)} m`);
    // Where the cat stood, as the screen shows that spot now, against where the cat is shown.
    const [sx, sy] = await game.ask(`project ${w0.join(" ")}`);
    const [cx, cy] = now.cat.screen;
    const pixels = Math.hypot(cx - sx, cy - sy);
    expect(pixels > 30, `the cat is shown ${pixels.toFixed(0)} px from where it stood`);
    const moved = changed(still2, walked);
    // Much of the view is even grass; the things on it shift.
    expect(moved > 0.06, `only ${(moved * 100).toFixed(1)}% of the screen changed after the walk (${(idle * 100).toFixed(1)}% standing)`);
    echo(`walked ${metres.toFixed(2)} m, ${pixels.toFixed(0)} px from its spot; screen changed ${(moved * 100).toFixed(1)}% (standing ${(idle * 100).toFixed(2)}%)`);
  });

  await check("a coin earned with fingers (break an item, walk into its coin) survives a reload", async () => {
    const start = (await game.ask("store")).values.Coin ?? 0;
    const t = Date.now();
    const s = await game.earnCoin({ log: (l) => echo(`${Date.now() - t} ms: ${l}`) });
    expect(s.wallet === start + 1, `the wallet went from ${start} to ${s.wallet}`);
    await shot(page, "level1-coin");
    // The write reaches the store's file within a second (frames keep running), and each write
    // starts a copy to the browser's storage; the reload comes as soon as that copy is done.
    let stored;
    for (const end = Date.now() + 10000; ; await page.frames(1)) {
      stored = await game.ask("store");
      if (stored.unwritten === 0 && stored.values.Coin === s.wallet && !(await page.eval("Module.whStoreSaving"))) break;
      expect(Date.now() < end, `the store holds ${stored.values.Coin} coins, ${stored.unwritten} keys unwritten`);
    }
    echo(`the coin reached storage ${Date.now() - t - s.tookMs} ms after it was taken`);
    await page.reload();
    await page.waitForLine(/^prefs: \/data\/whiskers\/prefs\.db \([1-9]\d* keys\)$/, { ms: 60000 });
    await page.waitForLine("glasses 0", { ms: 30000 });
    const again = await game.ask("store");
    expect(again.values.Coin === s.wallet, `after the reload the wallet holds ${again.values.Coin}, not ${s.wallet}`);
  });

  await check("nothing was thrown in the page", async () => {
    const errors = pages.flatMap((p) => p.errors);
    expect(errors.length === 0, errors.join("\n"));
  });
} finally {
  await browser.close();
  server.close();
  failed = results.some(([, ok]) => !ok) || results.length === 0;
}
const passed = results.filter(([, ok]) => ok).length;
console.log(`browser: ${passed} passed, ${results.length - passed} failed`);
process.exit(failed ? 1 : 0);
