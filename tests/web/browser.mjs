// The system's headless Chromium driven by puppeteer-core (tests/web/package.json): start it, open a
// page on a phone's screen with touch, put fingers on it, read its console, take screenshots.
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";

// Installed by scripts/web.sh (wh_web_node_modules), which ./test and ./play --web call.
const puppeteer = await import("puppeteer-core").then((m) => m.default, (e) => {
  if (e.code !== "ERR_MODULE_NOT_FOUND") throw e;
  throw new Error("puppeteer-core is not in tests/web/node_modules; install it with: " +
    "source scripts/common.sh && source scripts/web.sh && wh_web_node_modules");
});

/** The browser to use: $CHROMIUM, else chromium (or chromium-browser) on PATH. Never a download. */
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"]) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  throw new Error("no chromium on PATH (install Debian's chromium, or set CHROMIUM)");
}

/**
 * A headless Chromium over the DevTools pipe, with exactly these switches (puppeteer's own defaults are
 * left out, so the page runs as it would for a person): WebGL 2 on SwiftShader, and nothing that reaches
 * for the network, which is closed here. Puppeteer adds a fresh profile and removes it on close.
 */
export async function launch() {
  const args = [
    "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
    "--no-default-browser-check", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-quic", "--disable-extensions", "--autoplay-policy=document-user-activation-required",
    "--mute-audio", "about:blank",
  ];
  // Chromium refuses to start as root with its sandbox; users are not root, so only then.
  if (process.getuid?.() === 0) args.unshift("--no-sandbox");
  return puppeteer.launch({ executablePath: findChromium(), pipe: true, ignoreDefaultArgs: true, args, defaultViewport: null });
}

/**
 * A new tab sized as a phone held sideways: `width` x `height` CSS pixels at `scale`, touch with five
 * points. `Phone.page` is the puppeteer page and `Phone.cdp` a DevTools session on it, for what
 * puppeteer has no call for.
 */
export async function openPhone(browser, { width = 844, height = 390, scale = 2 } = {}) {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  const phone = new Phone(page, cdp, { width, height, scale });
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true, isLandscape: true });
  // A phone's screen takes several fingers; puppeteer's touch switch leaves it at one.
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  return phone;
}

export class Phone {
  constructor(page, cdp, size) {
    this.page = page;
    this.cdp = cdp;
    this.size = size;
    this.lines = [];  // console output since the last navigation, in order
    this.errors = [];  // uncaught exceptions, and the renderer's crash unless it was asked for
    this.waiters = new Set();
    this.crashing = false;
    page.on("console", (m) => {
      const text = m.text();
      this.lines.push(text);
      if (process.env.WH_WEB_ECHO) console.log("  page: " + text);
      for (const w of this.waiters) w();
    });
    page.on("pageerror", (e) => this.errors.push(e.message));
    page.on("error", (e) => this.crashing || this.errors.push(e.message));
  }

  /** The screen turned or changed: `width` x `height` CSS pixels at `scale`, landscape when wider. */
  async resize({ width, height, scale }) {
    this.size = { width, height, scale };
    await this.page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true,
      isLandscape: width > height });
    await this.cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  }

  async goto(url) {
    this.lines = [];
    await this.page.goto(url, { waitUntil: "load", timeout: 60000 });
  }

  async reload() {
    this.lines = [];
    await this.page.reload({ waitUntil: "load", timeout: 60000 });
  }

  /** The page's renderer killed outright, as a phone ends a tab in the background: no page events. */
  async crash() {
    this.crashing = true;
    // The renderer dies before it can answer.
    await Promise.race([this.cdp.send("Page.crash").catch(() => {}), new Promise((ok) => setTimeout(ok, 1000))]);
  }

  /** Resolves with the first console line (from `from` on) that matches; rejects after `ms`. */
  waitForLine(pattern, { ms = 30000, from = 0 } = {}) {
    const match = (l) => (typeof pattern === "string" ? l === pattern : pattern.test(l));
    return new Promise((ok, fail) => {
      const check = () => {
        const i = this.lines.findIndex((l, k) => k >= from && match(l));
        if (i < 0) return;
        done();
        ok(this.lines[i]);
      };
      const timer = setTimeout(() => {
        done();
        fail(new Error(`no console line ${pattern} within ${ms} ms; last lines:\n  ${this.lines.slice(-12).join("\n  ")}` +
          (this.errors.length ? `\nerrors:\n  ${this.errors.join("\n  ")}` : "")));
      }, ms);
      const done = () => {
        clearTimeout(timer);
        this.waiters.delete(check);
      };
      this.waiters.add(check);
      check();
    });
  }

  /**
   * The value of a page expression (a promise is awaited). Evaluated on the DevTools session rather than
   * with page.evaluate, which marks every call a user gesture: only fingers give this page the user
   * activation that sound, fullscreen and vibration ask for, as on a phone.
   */
  async eval(expression) {
    const r = await this.cdp.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  /** Resolves with the expression's value once it is truthy, asked every 50 ms; rejects after `ms`. */
  async waitFor(expression, ms = 30000) {
    const end = Date.now() + ms;
    for (;;) {
      const v = await this.eval(expression);
      if (v) return v;
      if (Date.now() > end) throw new Error(`${expression} still false after ${ms} ms`);
      await new Promise((ok) => setTimeout(ok, 50));
    }
  }

  /** Waits for `n` of the page's animation frames. */
  frames(n) {
    return this.eval(`new Promise((ok) => { let k = ${n}; const f = () => (--k <= 0 ? ok(true) : requestAnimationFrame(f)); requestAnimationFrame(f); })`);
  }

  /**
   * A finger put down at CSS point (x, y) from the top left of the page (puppeteer's touchscreen, which
   * aims at whole CSS pixels): `.move(x, y)`, `.lift()`.
   */
  async finger(x, y) {
    const touch = await this.page.touchscreen.touchStart(x, y);
    let down = true;
    return {
      move: (mx, my) => touch.move(mx, my),
      lift: async () => {
        if (down) await touch.end();
        down = false;
      },
    };
  }

  /** A finger down and up at (x, y), a couple of frames apart as a real tap is. */
  async tap(x, y) {
    const f = await this.finger(x, y);
    await this.frames(2);
    await f.lift();
    await this.frames(2);
  }

  /** A PNG of what the page shows (device pixels). */
  async screenshot() {
    return Buffer.from(await this.page.screenshot({ type: "png" }));
  }
}
