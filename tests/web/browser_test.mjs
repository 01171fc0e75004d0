// The web build in headless Chromium on a phone held sideways (844 x 390 CSS pixels at 2x, touch):
// the splash appears and leads to the menu; a choice made by tapping reaches the browser's storage when
// the page is hidden, with the game's frames stopped as a hidden page's are, and survives the tab being
// killed; fingers open level 1 of the first environment, a thumb on the stick walks the cat, and a coin
// earned by breaking an item and walking into its coin survives a reload; persistent storage is asked
// for, a save exported, the site's data cleared and the save imported brings the progress back, a
// damaged one changes nothing, and a save the browser refuses is retried and shown, never counted.
// Fingers are aimed where the game says its elements are (tests/web/game.mjs), so layout and art may
// move; what each finger reached is checked by the game's own log line.
//   node tests/web/browser_test.mjs BUILD_DIR [--shots DIR]
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { launch, openPhone } from "./browser.mjs";
import { Game, pause } from "./game.mjs";
import { changed, decodePng, isGrass, isSky, somethingAt } from "./pixels.mjs";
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
function expect(cond, what) {
  if (!cond) throw new Error(what);
}

// What the checks share: the browser, the tab in front and the game in it (a check may open a new
// one), every tab opened so far, and what one check leaves for the next.
class Run {
  constructor(browser, url) {
    Object.assign(this, { browser, url, origin: new URL(url).origin, tabs: [], phone: null, game: null });
  }
  /** A new tab on the phone's screen, opened on the game's page. */
  async openTab() {
    this.phone = await openPhone(this.browser, VIEW);
    this.tabs.push(this.phone);
    this.game = new Game(this.phone);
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
      // The objectives panel is solid: the cat shows once it is closed.
      await t.game.tapOn("ObjectiveOkButton");
      await t.phone.frames(10);
      const img = await t.shot("level1");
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
      for (const [key, value] of Object.entries(kept))
        expect(back[key] === value, `${key} is ${back[key]} after the import, not ${value}`);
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

const server = await serve(dir, { port: 0 });
// Every log line in the console: the test reads what the game says as well as what it shows.
const url = `http://127.0.0.1:${server.address().port}/?verbose`;
const browser = await launch();
const results = [];
try {
  const shared = new Run(browser, url);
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
}
const passed = results.filter((ok) => ok).length;
console.log(`browser: ${passed} passed, ${results.length - passed} failed`);
process.exit(passed === checks.length ? 0 : 1);
