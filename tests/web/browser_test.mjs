// The web build in headless Chromium on a phone held sideways (844 x 390 CSS pixels at 2x, touch):
// the splash appears and leads to the menu; a choice made by tapping reaches the browser's storage when
// the page is hidden, with the game's frames stopped as a hidden page's are, and survives the tab being
// killed; fingers open level 1 of the first environment, a thumb on the stick walks the cat, and a coin
// earned by breaking an item and walking into its coin survives a reload. On 640x360 as on 844x390
// every control of the menu and of the level is at least 7 mm, inside the screen and apart; held
// upright, the turn screen stands in for the paused game, which goes on where it was once turned back.
// And the page behaves as a phone's app: the first tap starts the sound and asks for full screen, the
// store buttons show a note and Quit is not there, a wake lock is held while a level runs and let go
// on pause, a hidden page stops the game's clock and sound and shows the pause panel on return, and a
// break and a coin buzz the phone. It can be installed, starts to a level with the network cut, comes
// back a second time for almost nothing, and a new build is taken on the next start with none of its
// files mixed into a page of the old one; persistent storage is asked
// for, a save exported, the site's data cleared and the save imported brings the progress back, a
// damaged one changes nothing, and a save the browser refuses is retried and shown, never counted.
// Fingers are aimed where the game says its elements are (tests/web/game.mjs), so layout and art may
// move; what each finger reached is checked by the game's own log line.
//   node tests/web/browser_test.mjs BUILD_DIR [--shots DIR]
import { execFileSync } from "node:child_process";
import { appendFileSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { launch, openPhone } from "./browser.mjs";
import { Game, pause } from "./game.mjs";
import { changed, decodePng, isGrass, isSky, somethingAt } from "./pixels.mjs";
import { pageFileType, serve } from "../../scripts/serve.mjs";

const SOURCE = join(dirname(fileURLToPath(import.meta.url)), "../..");

const dir = process.argv[2];
const shotsAt = process.argv.indexOf("--shots");
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;
if (!dir) {
  console.error("usage: node tests/web/browser_test.mjs BUILD_DIR [--shots DIR]");
  process.exit(2);
}
const VIEW = { width: 844, height: 390, scale: 2 };
// Put in every page before its own scripts: vibrations, wake locks and full-screen requests are
// recorded (in localStorage, so they outlive a reload) instead of reaching a device headless has not.
const SPIES = `(() => {
  const log = (kind, value) => {
    const all = JSON.parse(localStorage.getItem("spied") || "[]");
    all.push([kind, value]);
    localStorage.setItem("spied", JSON.stringify(all));
  };
  navigator.vibrate = (pattern) => (log("vibrate", pattern), true);
  const wakeLock = {
    request(type) {
      log("wakelock", "request");
      const lock = new EventTarget();
      Object.assign(lock, { type, released: false, release() {
        if (!lock.released) {
          lock.released = true;
          log("wakelock", "release");
          lock.dispatchEvent(new Event("release"));
        }
        return Promise.resolve();
      } });
      return Promise.resolve(lock);
    },
  };
  Object.defineProperty(navigator, "wakeLock", { value: wakeLock, configurable: true });
  const real = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (options) {
    log("fullscreen", this.id || this.tagName);
    return real ? real.call(this, options).catch(() => {}) : Promise.resolve();
  };
})()`;
const spied = (t, kind) => t.phone.eval(`JSON.parse(localStorage.getItem("spied") || "[]").filter((s) => s[0] === ${JSON.stringify(kind)}).map((s) => s[1])`);
// The page's visibility as a phone changes it when the player leaves the browser and comes back.
const setHidden = (t, hidden) => t.phone.eval(`(() => {
  if (${hidden}) {
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
  } else {
    delete document.visibilityState;
    delete document.hidden;
  }
  document.dispatchEvent(new Event("visibilitychange"));
  return document.visibilityState;
})()`);
// What the mixer hands the sound device, counted in the page: its loudest sample and its buffers.
const meter = (t) => t.phone.eval(`(() => {
  const node = Module.SDL2.audio.scriptProcessorNode, fill = node.onaudioprocess;
  if (window.mixed) return true;
  window.mixed = { buffers: 0, peak: 0 };
  node.onaudioprocess = (e) => {
    fill(e);
    const d = e.outputBuffer.getChannelData(0);
    let p = 0;
    for (let i = 0; i < d.length; ++i) p = Math.max(p, Math.abs(d[i]));
    mixed.buffers++;
    mixed.peak = Math.max(mixed.peak, p);
  };
  return true;
})()`);
// Level 1 running: its objectives answered if they are still up (the checks before may have stopped short).
async function playing(t) {
  const ok = await t.game.ask("ui ObjectiveOkButton");
  if (ok && ok.reaches === "ObjectiveOkButton") await t.game.tapOn("ObjectiveOkButton");
  await t.phone.waitFor(`(() => { const c = JSON.parse(Module.ccall("wh_probe", "string", ["string"], ["clock"])); return c && c.screenKeptOn; })()`, 10000);
}
const echo = process.env.WH_WEB_ECHO ? (t) => console.log("  " + t) : () => {};
function expect(cond, what) {
  if (!cond) throw new Error(what);
}

// What the checks share: the browser, the tab in front and the game in it (a check may open a new
// one), every tab opened so far, and what one check leaves for the next.
class Run {
  constructor(browser, url, served) {
    Object.assign(this, { browser, url, served, origin: new URL(url).origin, tabs: [], phone: null, game: null });
  }
  /** A new tab on the phone's screen, opened on the game's page. */
  async openTab() {
    this.phone = await openPhone(this.browser, VIEW);
    this.tabs.push(this.phone);
    this.game = new Game(this.phone);
    await this.phone.page.evaluateOnNewDocument(SPIES);
    await this.phone.goto(this.url);
    return this.phone;
  }
  /** The screen now, decoded; kept as NAME.png with --shots. */
  async shot(name) {
    const png = await this.phone.screenshot();
    if (shots) {
      mkdirSync(shots, { recursive: true });
      writeFileSync(join(shots, name + ".png"), png);
    }
    return decodePng(png);
  }
}

// On a 640x360 and then the usual 844x390 screen: every control a tap reaches (the game's "controls"
// answer) is at least 7 mm (CSS pixels of 1/96 inch), inside the screen and apart from every other.
async function controlsFit(t, where, fewest) {
  for (const view of [{ width: 640, height: 360, scale: 2 }, VIEW]) {
    await t.phone.resize(view);
    const want = [view.width * view.scale, view.height * view.scale];
    await t.phone.waitFor(`(() => {
      const a = JSON.parse(Module.ccall("wh_probe", "string", ["string"], ["controls"]));
      return a.screen[0] === ${want[0]} && a.screen[1] === ${want[1]};
    })()`, 10000);
    await t.phone.frames(3);
    const { controls, screen, pixelRatio } = await t.game.ask("controls");
    const on = `on the ${where} at ${view.width}x${view.height}`;
    expect(pixelRatio === view.scale, `the game reads a pixel ratio of ${pixelRatio} ${on}`);
    expect(controls.length >= fewest, `only ${controls.length} controls ${on} (${controls.map((x) => x.name)})`);
    const mm = (px) => (px / pixelRatio) * 25.4 / 96;
    for (const [i, a] of controls.entries()) {
      const side = Math.min(a.max[0] - a.min[0], a.max[1] - a.min[1]);
      expect(mm(side) >= 7, `${a.name} is ${mm(side).toFixed(1)} mm ${on}`);
      expect(a.min[0] >= -0.5 && a.min[1] >= -0.5 && a.max[0] <= screen[0] + 0.5 && a.max[1] <= screen[1] + 0.5,
        `${a.name} leaves the screen ${on}`);
      for (const b of controls.slice(i + 1))
        expect(a.max[0] < b.min[0] || b.max[0] < a.min[0] || a.max[1] < b.min[1] || b.max[1] < a.min[1],
          `${a.name} and ${b.name} overlap ${on}`);
    }
    await t.shot(`${where}-${view.width}x${view.height}`);
  }
}

/** Runs `tap` (which makes the page download a file) and resolves with the downloaded file's path. */
async function download(t, tap) {
  const dir = mkdtempSync(join(tmpdir(), "whiskers-download-"));
  const browser = await t.browser.target().createCDPSession();
  await browser.send("Browser.setDownloadBehavior", { behavior: "allowAndName", downloadPath: dir, eventsEnabled: true });
  try {
    const done = new Promise((ok, fail) => {
      const timer = setTimeout(() => fail(new Error("no download within 10 s")), 10000);
      browser.on("Browser.downloadProgress", (e) => {
        if (e.state === "completed") { clearTimeout(timer); ok(join(dir, e.guid)); }
        if (e.state === "canceled") { clearTimeout(timer); fail(new Error("the download was cancelled")); }
      });
    });
    await tap();
    return await done;
  } finally {
    await browser.send("Browser.setDownloadBehavior", { behavior: "default" }).catch(() => {});
    await browser.detach().catch(() => {});
  }
}

/** Taps Import on the open settings panel, picks `file` in the browser's picker, and resolves with the
 *  index of the game's console line matching `said`. */
async function importFile(t, file, said) {
  const from = t.phone.lines.length;
  const chooser = t.phone.page.waitForFileChooser({ timeout: 10000 });
  chooser.catch(() => {});  // a failed tap is the error to report
  await t.game.tapOn("ImportSaveButton");
  await (await chooser).accept([file]);
  const line = await t.phone.waitForLine(said, { from, ms: 10000 });
  return t.phone.lines.indexOf(line, from);
}

// The checks, run in this order on one Run, each on what the ones before left: a new check is one
// more entry. A failed check is reported and the next one still runs.
const checks = [
  {
    name: "the page opens a fresh store and the splash fills the screen with its title",
    async run(t) {
      await t.phone.waitForLine(/^prefs: \/data\/whiskers\/prefs\.db \(0 keys\)$/, { ms: 60000 });
      await t.phone.frames(3);
      const size = await t.phone.eval("[canvas.width, canvas.height]");
      expect(size[0] === VIEW.width * VIEW.scale && size[1] === VIEW.height * VIEW.scale, `canvas is ${size}, not the whole screen`);
      expect(await t.phone.eval("Module.ctx instanceof WebGL2RenderingContext"), "no WebGL 2 context");
      const img = await t.shot("splash");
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
    },
  },
  {
    name: "the splash leads to the main menu: sky above the ground",
    async run(t) {
      await t.phone.waitForLine(/^ads: set up/, { ms: 20000 });
      await t.phone.waitForLine("glasses 0", { ms: 20000 });
      await t.phone.frames(5);
      const img = await t.shot("menu");
      const top = img.pixel(img.width >> 1, 10), low = img.pixel(img.width >> 1, img.height - 10);
      expect(isSky(top) && isGrass(low), `top rgb(${top}), bottom rgb(${low})`);
    },
  },
  {
    name: "the first tap starts the sound and asks for full screen; Rate and More games show a note, Quit is not there",
    async run(t) {
      expect(await t.phone.eval("Module.whDownloaded") === 1, "the download bar did not reach its end");
      const before = await t.phone.eval("Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state");
      expect(before === "suspended", `before any touch the sound is ${before}, not suspended as the autoplay rule keeps it`);
      await meter(t);
      const from = t.phone.lines.length;
      await t.game.tapOn("RateButton");
      await t.phone.waitForLine(/^note: Ratings open in the phone app/, { from, ms: 5000 });
      await t.phone.waitFor("Module.SDL2.audioContext.state === 'running'", 5000);
      await t.phone.waitFor("mixed.buffers > 10", 5000);
      const peak = await t.phone.eval("mixed.peak");
      expect(peak > 0.01, `the mixer's output peaks at ${peak} after a tap: silent`);
      await t.shot("menu-note");
      await t.game.tapOn("MoreButton");
      await t.phone.waitForLine(/^note: More games open in the phone app/, { from, ms: 5000 });
      expect(!t.phone.lines.slice(from).some((l) => l.startsWith("open url")), "a store address was opened");
      expect(await t.game.ask("ui QuitButton") === null, "Quit is on the page's menu");
      const fullscreen = await spied(t, "fullscreen");
      expect(fullscreen.length === 1 && fullscreen[0] === "game", `full screen asked for ${JSON.stringify(fullscreen)} after two taps`);
    },
  },
  {
    name: "every button of the menu is at least 7 mm, inside the screen and apart, at 844x390 and 640x360",
    run: (t) => controlsFit(t, "menu", 4),  // Play, Rate, More games, Settings: a page has no Quit
  },
  {
    name: "a flag chosen by taps reaches storage when the page is hidden, and outlives the killed tab",
    async run(t) {
      await t.game.tapOn("PlayButton");
      await t.game.tapOn("FlagButton");
      // A hidden page gets no animation frames, so the game's once-a-second write cannot run: the
      // frames are stopped as soon as the choice is made. A choice the timer wrote already (its second
      // was up) proves nothing; the next one, made within that second, is still waiting.
      let before;
      for (let i = 0; i < 4; ++i) {
        await t.game.tapOn("FlagRightButton");
        await t.phone.eval("Module.pauseMainLoop(), true");
        before = await t.game.ask("store");
        if (before.unwritten > 0) break;
        await t.phone.eval("Module.resumeMainLoop(), true");
      }
      expect(before.unwritten > 0, "every choice was written before the frames stopped");
      const saves = await t.phone.eval("Module.whStoreSaves || 0");
      await t.phone.eval(`(() => {
        Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
        Object.defineProperty(document, "hidden", { value: true, configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
        return true;
      })()`);
      await t.phone.waitFor(`(Module.whStoreSaves || 0) > ${saves} && !Module.whStoreSaving`, 10000);
      const after = await t.game.ask("store");
      expect(after.unwritten === 0 && after.flushes === before.flushes + 1,
        `hidden, the store wrote ${after.flushes - before.flushes} times and has ${after.unwritten} keys unwritten`);
      const flag = after.values.Flag;
      expect(flag > 0, `the store holds flag ${flag}`);
      // The tab is killed in the background, with no chance to write anything more.
      await t.phone.crash();
      await t.openTab();
      await t.phone.waitForLine(/^prefs: \/data\/whiskers\/prefs\.db \([1-9]\d* keys\)$/, { ms: 60000 });
      await t.phone.waitForLine("glasses 0", { ms: 30000 });
      const again = await t.game.ask("store");
      expect(again.values.Flag === flag, `the new tab has flag ${again.values.Flag}, not ${flag}`);
    },
  },
  {
    name: "taps on the menu open level 1 of the first environment, the cat in the middle",
    async run(t) {
      await t.game.openLevel1();
      await t.phone.frames(10);
      await t.shot("level1");
      // The objectives panel, scaled to the phone as to the desktop, covers the cat until its OK.
      await t.game.tapOn("ObjectiveOkButton");
      await t.phone.frames(10);
      const img = await t.shot("level1-open");
      const { cat, screen } = await t.game.ask("play");
      const [x, y] = cat.screen;
      expect(x > screen[0] * 0.3 && x < screen[0] * 0.7 && y > screen[1] * 0.15 && y < screen[1] * 0.85,
        `the cat is at ${x.toFixed(0)},${y.toFixed(0)} on a ${screen} screen`);
      const colours = somethingAt(img, cat.screen);
      expect(colours >= 6, `only ${colours} colours where the game says the cat is`);
      t.standing = await t.game.ask("play");
    },
  },
  {
    name: "every control of the level is at least 7 mm, inside the screen and apart, at 844x390 and 640x360",
    async run(t) {
      expect(t.standing, "no level");
      await controlsFit(t, "level", 8);
    },
  },
  {
    name: "upright, the turn screen stands in for the paused game, which goes on where it was once turned back",
    async run(t) {
      expect(t.standing, "no level");
      const before = await t.game.ask("play");
      await t.phone.resize({ width: VIEW.height, height: VIEW.width, scale: VIEW.scale });
      await t.phone.waitFor(`JSON.parse(Module.ccall("wh_probe", "string", ["string"], ["controls"])).turnScreen`, 10000);
      const held = (await t.game.ask("controls")).frames;
      await pause(600);
      const still = await t.game.ask("controls");
      expect(still.frames === held, `the game ran ${still.frames - held} frames behind the turn screen`);
      const img = await t.shot("turn-screen");
      // A dark page from corner to corner, with white words across its lower middle and nothing of the HUD.
      for (const [x, y] of [[4, 4], [img.width - 5, 4], [4, img.height - 5], [img.width - 5, img.height - 5]]) {
        const [r, g, b] = img.pixel(x, y);
        expect(r < 40 && g < 40 && b < 60, `the turn screen's corner ${x},${y} is rgb(${r},${g},${b})`);
      }
      let white = 0;
      for (let x = 0; x < img.width; x += 2)
        for (let y = Math.round(img.height * 0.62); y < img.height * 0.78; y += 2) {
          const [r, g, b] = img.pixel(x, y);
          if (r > 220 && g > 220 && b > 220) ++white;
        }
      expect(white > 100, `no words on the turn screen (${white} white pixels)`);
      await t.phone.resize(VIEW);
      await t.phone.waitFor(`!JSON.parse(Module.ccall("wh_probe", "string", ["string"], ["controls"])).turnScreen`, 10000);
      await t.phone.frames(5);
      const after = await t.game.ask("play");
      const moved = Math.hypot(...after.cat.world.map((v, i) => v - before.cat.world[i]));
      expect((await t.game.ask("controls")).frames > held, "the game did not go on once turned back");
      expect(moved < 0.05, `the cat stands ${moved.toFixed(2)} m from where it was`);
    },
  },
  {
    name: "a thumb dragged up on the stick walks the cat across the screen, and only then",
    async run(t) {
      expect(t.standing, "no level");
      const still1 = await t.shot("level1-play");
      await pause(1000);
      const still2 = await t.shot("level1-play2");
      const idle = changed(still1, still2);
      expect(idle < 0.02, `${(idle * 100).toFixed(1)}% of the screen changed with no finger down`);
      const from = t.phone.lines.length;
      const thumb = await t.game.thumb();
      await thumb.push([0, 0.8]);
      const down = await t.phone.waitForLine(/^touch \d+ down /, { from, ms: 5000 });
      expect(down.endsWith("-> Joystick"), `the thumb landed on something else: ${down}`);
      await pause(1500);
      await thumb.lift();
      await t.phone.frames(3);
      const walked = await t.shot("level1-walked");
      const now = await t.game.ask("play");
      const w0 = t.standing.cat.world, w1 = now.cat.world;
      const metres = Math.hypot(w1[0] - w0[0], w1[2] - w0[2]);
      expect(metres > 1, `the cat went ${metres.toFixed(2)} m`);
      // Where the cat stood, as the screen shows that spot now, against where the cat is shown.
      const [sx, sy] = await t.game.ask(`project ${w0.join(" ")}`);
      const [cx, cy] = now.cat.screen;
      const pixels = Math.hypot(cx - sx, cy - sy);
      expect(pixels > 30, `the cat is shown ${pixels.toFixed(0)} px from where it stood`);
      const moved = changed(still2, walked);
      // Much of the view is even grass; the things on it shift.
      expect(moved > 0.06, `only ${(moved * 100).toFixed(1)}% of the screen changed after the walk (${(idle * 100).toFixed(1)}% standing)`);
      echo(`walked ${metres.toFixed(2)} m, ${pixels.toFixed(0)} px from its spot; screen changed ${(moved * 100).toFixed(1)}% (standing ${(idle * 100).toFixed(2)}%)`);
    },
  },
  {
    name: "a wake lock is held while the level runs and let go on pause",
    async run(t) {
      await playing(t);
      await t.phone.waitFor("Module.whPage.wakeLockHeld()", 5000);
      const requests = (await spied(t, "wakelock")).filter((s) => s === "request").length;
      expect(requests >= 1, "no wake lock was asked for");
      await t.game.tapOn("PauseButton");
      await t.phone.waitFor("!Module.whPage.wakeLockHeld()", 5000);
      expect((await spied(t, "wakelock")).at(-1) === "release", "the lock was not released on pause");
      await t.game.tapOn("ResumeButton");
      await t.phone.waitFor("Module.whPage.wakeLockHeld()", 5000);
    },
  },
  {
    name: "a hidden page stops the game's clock and its sound, and shows the pause panel on return",
    async run(t) {
      await playing(t);
      await meter(t);
      await t.phone.frames(5);
      const was = await t.game.ask("clock");
      expect(was.timeScale === 1 && was.screenKeptOn, `the level is not running: ${JSON.stringify(was)}`);
      await setHidden(t, true);
      const at = await t.game.ask("clock");
      await t.phone.waitFor("Module.SDL2.audioContext.state === 'suspended'", 3000);
      const buffers = await t.phone.eval("mixed.buffers");
      await pause(1000);
      const later = await t.game.ask("clock");
      expect(later.frames === at.frames && later.realtime === at.realtime,
        `hidden, the game ran on: ${JSON.stringify(at)} -> ${JSON.stringify(later)}`);
      const more = (await t.phone.eval("mixed.buffers")) - buffers;
      expect(more <= 1, `hidden, the mixer filled ${more} buffers`);
      expect(!(await t.phone.eval("Module.whPage.wakeLockHeld()")), "hidden, the wake lock is held");
      await setHidden(t, false);
      await t.game.whereToTap("ResumeButton", 5000);
      const back = await t.game.ask("clock");
      expect(back.timeScale === 0 && !back.screenKeptOn, `back, the level runs on: ${JSON.stringify(back)}`);
      await t.shot("level1-back");
      await t.game.tapOn("ResumeButton");
      // The sound goes on with the first gesture after the return, as it started.
      await t.phone.waitFor("Module.SDL2.audioContext.state === 'running'", 5000);
      await t.phone.waitFor("Module.whPage.wakeLockHeld()", 5000);
      t.standing = await t.game.ask("play");
    },
  },
  {
    name: "a coin earned with fingers (break an item, walk into its coin) survives a reload",
    async run(t) {
      const start = (await t.game.ask("store")).values.Coin ?? 0;
      const began = Date.now();
      const s = await t.game.earnCoin({ log: (l) => echo(`${Date.now() - began} ms: ${l}`) });
      expect(s.wallet === start + 1, `the wallet went from ${start} to ${s.wallet}`);
      await t.shot("level1-coin");
      // The write reaches the store's file within a second (frames keep running), and each write
      // starts a copy to the browser's storage; the reload comes as soon as that copy is done.
      let stored;
      for (const end = Date.now() + 10000; ; await t.phone.frames(1)) {
        stored = await t.game.ask("store");
        if (stored.unwritten === 0 && stored.values.Coin === s.wallet && !(await t.phone.eval("Module.whStoreSaving"))) break;
        expect(Date.now() < end, `the store holds ${stored.values.Coin} coins, ${stored.unwritten} keys unwritten`);
      }
      echo(`the coin reached storage ${Date.now() - began - s.tookMs} ms after it was taken`);
      await t.phone.reload();
      await t.phone.waitForLine(/^prefs: \/data\/whiskers\/prefs\.db \([1-9]\d* keys\)$/, { ms: 60000 });
      await t.phone.waitForLine("glasses 0", { ms: 30000 });
      const again = await t.game.ask("store");
      expect(again.values.Coin === s.wallet, `after the reload the wallet holds ${again.values.Coin}, not ${s.wallet}`);
    },
  },
  {
    name: "the break and the coin buzzed the phone",
    async run(t) {
      const buzzes = await spied(t, "vibrate");
      expect(buzzes.includes(30) && buzzes.includes(15), `the phone buzzed ${JSON.stringify(buzzes)}`);
    },
  },
  {
    name: "the page can be installed: a manifest with its icons, a service worker, no installability errors",
    async run(t) {
      const build = await t.phone.waitFor("navigator.serviceWorker.controller && Module.whBuild", 30000);
      const manifest = await t.phone.eval("fetch('manifest.webmanifest').then((r) => r.json())");
      for (const [size, purpose] of [["192x192", "any"], ["512x512", "any"], ["192x192", "maskable"], ["512x512", "maskable"]])
        expect(manifest.icons.some((i) => i.sizes === size && i.purpose === purpose), `no ${purpose} icon of ${size}`);
      expect(manifest.display === "fullscreen" && manifest.orientation === "landscape", `display ${manifest.display}, ${manifest.orientation}`);
      const { installabilityErrors } = await t.phone.cdp.send("Page.getInstallabilityErrors");
      expect(installabilityErrors.length === 0, installabilityErrors.map((e) => e.errorId).join(", "));
      t.build = build;
    },
  },
  {
    name: "with the network cut, a reload starts the game to the menu and into a level",
    async run(t) {
      expect(t.build, "no service worker");
      // Both ways: the page's network emulated offline, and the server taking no connection at all
      // (the browser's own check for a new worker is not the page's and would still go out).
      await t.phone.cdp.send("Network.enable");
      await t.phone.cdp.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      t.served.down = true;
      for (const s of t.served.open) s.destroy();
      const asked = t.served.requests;
      try {
        await t.phone.reload();
        await t.phone.waitForLine(/^prefs: \/data\/whiskers\/prefs\.db \([1-9]\d* keys\)$/, { ms: 60000 });
        await t.phone.waitForLine("glasses 0", { ms: 30000 });
        await t.shot("offline-menu");
        await t.game.openLevel1();
        await t.shot("offline-level1");
        expect(await t.phone.eval("navigator.onLine") === false, "the page was not offline");
      } finally {
        t.served.down = false;
        await t.phone.cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      }
      expect(t.served.requests === asked, `the server answered ${t.served.asked.slice(asked).join(", ")} while down`);
      echo(`offline: ${t.served.refused} connections refused`);
    },
  },
  {
    name: "a second visit transfers under 50 KB: only the check for a new version",
    async run(t) {
      expect(t.build, "no service worker");
      const bytes = t.served.bytes(), began = Date.now();
      await t.openTab();
      await t.phone.waitForLine("glasses 0", { ms: 60000 });
      const sent = t.served.bytes() - bytes;
      echo(`second visit: ${sent} bytes, ${Date.now() - began} ms to the menu`);
      expect(sent < 50 * 1024, `the second visit downloaded ${sent} bytes`);
    },
  },
  {
    name: "a new build is taken on the next start, and no page mixes two builds' files",
    async run(t) {
      expect(t.build, "no service worker");
      // The tab's page and its offline script are of one build, and every file it loaded is in that
      // build's table (the offline script is named by the page itself).
      const ownFiles = async () => {
        const { page, build, names, loaded } = await t.phone.eval(`({
          page: document.querySelector('meta[name="whiskers-build"]').content, build: Module.whBuild,
          names: Object.values(Module.whFiles),
          loaded: performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname.slice(1)) })`);
        expect(page === build, `a page of build ${page} ran the offline script of build ${build}`);
        const hashed = loaded.filter((n) => /\.[0-9a-f]{12}\./.test(n) && !n.startsWith("offline."));
        const strays = hashed.filter((n) => !names.includes(n));
        expect(strays.length === 0 && ["js", "wasm", "data"].every((x) => hashed.some((n) => n.endsWith("." + x))),
          `build ${build} loaded ${hashed.join(", ")}`);
        return build;
      };
      expect(await ownFiles() === t.build, "the tab is not on the first build");
      // The next build on the server: another loader, packed as the web build packs it.
      appendFileSync(join(t.served.dir, "whiskers.js"), "\n// the next build\n");
      execFileSync(process.execPath, [join(SOURCE, "web/pack.mjs"), join(SOURCE, "web"), t.served.dir]);
      const from = t.phone.lines.length;
      await t.phone.eval("navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => true)");
      await t.phone.waitForLine("offline: a new version is ready; it starts next time", { from, ms: 30000 });
      // A reload is not a new start: the page, its loader, program and data are still the first build's.
      await t.phone.reload();
      await t.phone.waitForLine("glasses 0", { ms: 60000 });
      expect(await ownFiles() === t.build, "the reload took the new build");
      // Every tab closed, then the app opened again: the new build, whole.
      for (const tab of t.tabs) await tab.page.close().catch(() => {});
      t.tabs = [];
      await t.openTab();
      await t.phone.waitForLine("glasses 0", { ms: 60000 });
      const next = await ownFiles();
      expect(next !== t.build, "the new start is still on the first build");
      const caches = await t.phone.eval("caches.keys()");
      expect(caches.length === 1 && caches[0] === "whiskers-" + next, `caches: ${caches.join(", ")}`);
      echo(`build ${t.build} -> ${next}`);
    },
  },
  {
    name: "persistent storage is asked for at the first touch, and the settings panel says whether saves are kept",
    async run(t) {
      const from = t.phone.lines.length;
      await t.game.tapOn("SettingsButton");
      const asked = await t.phone.waitForLine(/^store: asked the browser to keep the saves: /, { from, ms: 10000 });
      const granted = asked.endsWith(": granted");
      expect(await t.phone.eval("Module.whStore.persisted") === granted, `the page holds ${await t.phone.eval("Module.whStore.persisted")} after "${asked}"`);
      await t.phone.frames(5);
      // The panel tells what it shows when that changes (it may have said so before the touch).
      const status = t.phone.lines.findLast((l) => l.startsWith("save status: ")) ?? "nothing";
      const wants = granted ? "Kept safe in this browser" : "Kept in this browser, which may clear it";
      expect(status.startsWith("save status: " + wants), `the panel says "${status}" after "${asked}"`);
      await t.shot("settings-saves");
    },
  },
  {
    name: "export, clear the site's data (one warning, play goes on), import in a fresh tab: the wallet and the wardrobe are back",
    async run(t) {
      const kept = (await t.game.ask("store")).values;
      expect(kept.Coin > 0 && kept.Flag > 0, `nothing to keep: ${JSON.stringify(kept)}`);
      t.saveFile = await download(t, () => t.game.tapOn("ExportSaveButton"));
      const text = readFileSync(t.saveFile, "utf8");
      expect(text.startsWith("whiskers-save 1\n") && text.includes(`int Coin ${kept.Coin}\n`) && /\nsha256 [0-9a-f]{64}\n$/.test(text),
        `the download holds:\n${text}`);

      // The site's data cleared while the game runs: one warning, the game goes on in memory, and the
      // next save reaches the browser's storage again.
      const from = t.phone.lines.length;
      const saves = await t.phone.eval("Module.whStoreSaves");
      await t.phone.cdp.send("Storage.clearDataForOrigin", { origin: t.origin, storageTypes: "all" });
      for (const b of ["MusicDownButton", "MusicUpButton", "MusicDownButton"]) await t.game.tapOn(b);
      await t.phone.waitFor(`Module.whStoreSaves > ${saves} && !Module.whStoreSaving && !Module.whStoreProblem`, 15000);
      await t.phone.frames(30);
      const warned = t.phone.lines.slice(from).filter((l) => /^store: /.test(l) && !/^store: saving .* works again/.test(l));
      expect(warned.length === 1, `after the clearing the page said:\n  ${warned.join("\n  ")}`);
      const playing = (await t.game.ask("store")).values;
      expect(playing.Coin === kept.Coin && playing.Flag === kept.Flag, `the game in memory now holds ${JSON.stringify(playing)}`);
      await t.game.tapOn("SettingsCloseButton");

      // A fresh start: the tab ends with no chance to save, the site's data goes, a new tab opens.
      await t.phone.crash();
      const blank = await t.browser.newPage();
      await (await blank.createCDPSession()).send("Storage.clearDataForOrigin", { origin: t.origin, storageTypes: "all" });
      await blank.close();
      await t.openTab();
      await t.phone.waitForLine(/^prefs: \/data\/whiskers\/prefs\.db \(0 keys\)$/, { ms: 60000 });
      await t.phone.waitForLine("glasses 0", { ms: 30000 });
      const fresh = (await t.game.ask("store")).values;
      expect(!fresh.Coin && !fresh.Flag, `the new tab is not fresh: ${JSON.stringify(fresh)}`);

      await t.game.tapOn("SettingsButton");
      const imported = await importFile(t, t.saveFile, /^save: imported \d+ values$/);
      await t.phone.waitForLine("glasses 0", { from: imported, ms: 30000 });
      const back = (await t.game.ask("store")).values;
      expect(back.Coin === kept.Coin && back.Flag === kept.Flag, `after the import the store holds ${JSON.stringify(back)}, not ${JSON.stringify(kept)}`);
      // A key never written reads as 0 or "": a value at its default may come back as no row at all.
      const orDefault = (v, like) => v ?? (typeof like === "number" ? 0 : "");
      for (const [key, value] of Object.entries(kept))
        expect(orDefault(back[key], value) === value, `${key} is ${back[key]} after the import, not ${value}`);
      // And it reached the browser's storage: a reload finds it.
      await t.phone.waitFor("Module.whStoreSaves > 0 && !Module.whStoreSaving", 10000);
      await t.phone.reload();
      await t.phone.waitForLine(/^prefs: \/data\/whiskers\/prefs\.db \([1-9]\d* keys\)$/, { ms: 60000 });
      await t.phone.waitForLine("glasses 0", { ms: 30000 });
      const reloaded = (await t.game.ask("store")).values;
      expect(reloaded.Coin === kept.Coin && reloaded.Flag === kept.Flag, `after a reload the store holds ${JSON.stringify(reloaded)}`);
    },
  },
  {
    name: "a damaged save file changes nothing and the panel says why",
    async run(t) {
      expect(t.saveFile, "no exported save");
      const before = (await t.game.ask("store")).values;
      const good = readFileSync(t.saveFile, "utf8");
      const damaged = join(dirname(t.saveFile), "damaged.txt");
      writeFileSync(damaged, good.replace(`int Coin ${before.Coin}\n`, `int Coin ${before.Coin + 500}\n`));
      await t.game.tapOn("SettingsButton");
      const at = await importFile(t, damaged, /^(warning: )?save: Not imported: /);
      const said = t.phone.lines[at];
      expect(said.includes("checksum does not match"), `the game said "${said}"`);
      await t.phone.waitForLine(/^save status: .*Not imported: the file is damaged/, { from: at, ms: 5000 });
      await t.phone.frames(10);
      const after = (await t.game.ask("store")).values;
      expect(JSON.stringify(after) === JSON.stringify(before), `the store went from ${JSON.stringify(before)} to ${JSON.stringify(after)}`);
      await t.shot("settings-damaged-import");
      await t.game.tapOn("SettingsCloseButton");
    },
  },
  {
    name: "a save the browser refuses (no room) is tried again, never counted, and shown on the pause and settings panels",
    async run(t) {
      await t.phone.waitFor("!Module.whStoreSaving", 10000);
      const saves = await t.phone.eval("Module.whStoreSaves");
      const from = t.phone.lines.length;
      const state = () => t.phone.eval("JSON.stringify({ saves: Module.whStoreSaves, failures: Module.whStoreFailures, problem: Module.whStoreProblem })");
      // The browser reads an origin's quota when its storage is made: cleared, then held at one byte,
      // every copy of the store is refused (QuotaExceededError).
      await t.phone.cdp.send("Storage.clearDataForOrigin", { origin: t.origin, storageTypes: "indexeddb" });
      await t.phone.cdp.send("Storage.overrideQuotaForOrigin", { origin: t.origin, quotaSize: 1 });
      try {
        await t.game.tapOn("SettingsButton");
        await t.game.tapOn("MusicDownButton");  // a change for the store to write
        await t.phone.waitFor(`Module.whStoreProblem === "the storage is full" && !Module.whStoreSaving`, 15000).catch(async (e) => {
          throw new Error(`${e.message}; the page: ${await state()}`);
        });
        expect(await t.phone.eval("Module.whStoreSaves") === saves, `a refused save was counted as done: ${await state()}`);
        await t.phone.waitForLine(/^save status: .*Not saved: the storage is full; retrying/, { from, ms: 5000 });
        await t.shot("settings-save-failing");
        await t.game.tapOn("SettingsCloseButton");
        await t.game.openLevel1();
        await t.game.tapOn("ObjectiveOkButton");
        await t.game.tapOn("PauseButton");
        await t.phone.waitForLine(/^pause panel: Not saved: the storage is full; retrying/, { from, ms: 5000 });
        await t.phone.frames(3);
        await t.shot("pause-save-failing");
        // Tried again, and quietly: one warning for the whole time it fails, and nothing counted.
        const failures = await t.phone.eval("Module.whStoreFailures");
        await t.phone.waitFor(`Module.whStoreFailures > ${failures}`, 15000);
        const warned = t.phone.lines.slice(from).filter((l) => /^(warning: )?store: /.test(l));
        expect(warned.length === 1, `the page warned ${warned.length} times:\n  ${warned.join("\n  ")}`);
        expect(await t.phone.eval("Module.whStoreSaves") === saves, `a refused save was counted as done: ${await state()}`);
      } finally {
        await t.phone.cdp.send("Storage.overrideQuotaForOrigin", { origin: t.origin });
      }
      // Room again: a later try saves it all, and the pause panel's line goes.
      const roomAt = t.phone.lines.length;
      await t.phone.waitFor(`Module.whStoreSaves > ${saves} && !Module.whStoreProblem`, 40000);
      await t.phone.waitForLine("pause panel: saves reach storage again", { from: roomAt, ms: 5000 });
      const kept = (await t.game.ask("store")).values;
      await t.game.tapOn("ResumeButton");
      await t.phone.reload();
      await t.phone.waitForLine(/^prefs: \/data\/whiskers\/prefs\.db \([1-9]\d* keys\)$/, { ms: 60000 });
      const stored = (await t.game.ask("store")).values;
      for (const key of ["Coin", "Flag", "wh.settings.musicVolume"])
        expect(stored[key] === kept[key], `after the reload ${key} is ${stored[key]}, not ${kept[key]}`);
    },
  },
  {
    name: "nothing was thrown in the page",
    async run(t) {
      const errors = t.tabs.flatMap((p) => p.errors);
      expect(errors.length === 0, errors.join("\n"));
    },
  },
];

// The page's files are served from a copy, which the new-build check packs again as the build does.
const copy = mkdtempSync(join(tmpdir(), "whiskers-page-"));
for (const f of readdirSync(dir)) if (pageFileType(f)) copyFileSync(join(dir, f), join(copy, f));
const server = await serve(copy, { port: 0 });
// What the server was asked and sent, to tell a visit the network served from one the cache did.
const served = { dir: copy, requests: 0, asked: [], done: 0, open: new Set(), down: false, refused: 0 };
served.bytes = () => served.done + [...served.open].reduce((n, s) => n + s.bytesWritten, 0);
server.on("request", (req) => (++served.requests, served.asked.push(req.url)));
server.on("connection", (s) => {
  if (served.down) return ++served.refused, s.destroy();
  served.open.add(s);
  s.on("close", () => (served.open.delete(s), (served.done += s.bytesWritten)));
});
// Every log line in the console: the test reads what the game says as well as what it shows.
const url = `http://127.0.0.1:${server.address().port}/?verbose`;
const browser = await launch();
const results = [];
try {
  const shared = new Run(browser, url, served);
  await shared.openTab();
  for (const { name, run } of checks) {
    const began = Date.now();
    try {
      await run(shared);
      results.push(true);
      console.log(`ok    ${name} (${Date.now() - began} ms)`);
    } catch (e) {
      results.push(false);
      console.log(`FAIL  ${name}: ${e.message}`);
    }
  }
} finally {
  await browser.close();
  server.close();
  rmSync(copy, { recursive: true, force: true });
}
const passed = results.filter((ok) => ok).length;
console.log(`browser: ${passed} passed, ${results.length - passed} failed`);
process.exit(passed === checks.length ? 0 : 1);
