// A headless Chromium driven over its DevTools pipe with node's built-ins only: start it, open a page
// on a phone's screen with touch, tap and drag fingers, read the console, take screenshots.
import { spawn } from "node:child_process";
import { accessSync, constants, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";

/** The browser to use: $CHROMIUM, else chromium (or chromium-browser) on PATH. */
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

export class Browser {
  static async launch() {
    const profile = mkdtempSync(join(tmpdir(), "whiskers-chromium-"));
    const args = [
      "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--remote-debugging-pipe",
      `--user-data-dir=${profile}`, "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-extensions",
      "--autoplay-policy=user-gesture-required", "--mute-audio", "about:blank",
    ];
    // Chromium refuses to start as root with its sandbox; users are not root, so only then.
    if (process.getuid?.() === 0) args.unshift("--no-sandbox");
    const proc = spawn(findChromium(), args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    const b = new Browser(proc, profile);
    await b.send("Target.setDiscoverTargets", { discover: true });
    return b;
  }

  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = "";
    proc.stderr.on("data", (d) => (this.stderr = (this.stderr + d).slice(-4000)));
    let buf = Buffer.alloc(0);
    proc.stdio[4].on("data", (chunk) => {
      buf = Buffer.concat([buf, chunk]);
      let end;
      while ((end = buf.indexOf(0)) >= 0) {
        const msg = JSON.parse(buf.subarray(0, end).toString("utf8"));
        buf = buf.subarray(end + 1);
        this.dispatch(msg);
      }
    });
    this.exited = new Promise((ok) => proc.on("exit", ok));
    this.exited.then(() => {
      for (const { fail } of this.pending.values()) fail(new Error("chromium exited: " + this.stderr));
      this.pending.clear();
    });
  }

  dispatch(msg) {
    if (msg.id !== undefined) {
      const p = this.pending.get(msg.id);
      if (!p) return;
      this.pending.delete(msg.id);
      if (msg.error) p.fail(new Error(`${p.method}: ${msg.error.message}`));
      else p.ok(msg.result);
      return;
    }
    for (const l of this.listeners) l(msg);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((ok, fail) => {
      this.pending.set(id, { ok, fail, method });
      this.proc.stdio[3].write(JSON.stringify(msg) + "\0");
    });
  }

  /** A new tab sized as a phone: `width` x `height` CSS pixels at `scale`, touch on. */
  async newPage({ width = 844, height = 390, scale = 2 } = {}) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, sessionId, { width, height, scale });
    this.listeners.push((m) => m.sessionId === sessionId && page.onEvent(m));
    await page.send("Runtime.enable");
    await page.send("Page.enable");
    await page.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: scale, mobile: true });
    await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close"), new Promise((ok) => setTimeout(ok, 3000))]);
    } catch {}
    if (this.proc.exitCode === null) this.proc.kill("SIGKILL");
    await this.exited;
    // Its helper processes may still be writing the profile for a moment after it exits.
    for (let i = 0; ; ++i) {
      try {
        rmSync(this.profile, { recursive: true, force: true });
        break;
      } catch (e) {
        if (i >= 30) throw e;
        await new Promise((ok) => setTimeout(ok, 100));
      }
    }
  }
}

export class Page {
  constructor(browser, sessionId, size) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.size = size;
    this.lines = [];  // console output, in order
    this.errors = [];  // uncaught exceptions
    this.waiters = [];
  }

  send(method, params) {
    return this.browser.send(method, params, this.sessionId);
  }

  onEvent(m) {
    if (m.method === "Runtime.consoleAPICalled") {
      const text = m.params.args.map((a) => a.value ?? a.description ?? "").join(" ");
      this.lines.push(text);
      if (process.env.WH_WEB_ECHO) console.log("  page: " + text);
    } else if (m.method === "Runtime.exceptionThrown") {
      const d = m.params.exceptionDetails;
      this.errors.push(d.exception?.description ?? d.text);
    }
    for (const w of this.waiters) w();
  }

  /** The page's renderer killed outright, as a phone ends a tab in the background: no page events. */
  async crash() {
    // The renderer dies before it can answer.
    await Promise.race([this.send("Page.crash").catch(() => {}), new Promise((ok) => setTimeout(ok, 1000))]);
  }

  async goto(url) {
    this.lines = [];
    await this.send("Page.navigate", { url });
  }

  async reload() {
    this.lines = [];
    await this.send("Page.reload", { ignoreCache: false });
  }

  /** Resolves with the first console line (from `from` on) that matches; rejects after `ms`. */
  waitForLine(pattern, { ms = 30000, from = 0 } = {}) {
    const match = (l) => (typeof pattern === "string" ? l === pattern : pattern.test(l));
    return new Promise((ok, fail) => {
      const check = () => {
        const i = this.lines.findIndex((l, k) => k >= from && match(l));
        if (i < 0) return false;
        done();
        ok(this.lines[i]);
        return true;
      };
      const timer = setTimeout(() => {
        done();
        fail(new Error(`no console line ${pattern} within ${ms} ms; last lines:\n  ${this.lines.slice(-12).join("\n  ")}` +
          (this.errors.length ? `\nerrors:\n  ${this.errors.join("\n  ")}` : "")));
      }, ms);
      const w = () => check();
      const done = () => {
        clearTimeout(timer);
        this.waiters = this.waiters.filter((x) => x !== w);
      };
      this.waiters.push(w);
      check();
    });
  }

  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  async waitFor(expression, ms = 30000) {
    const end = Date.now() + ms;
    for (;;) {
      const v = await this.eval(expression);
      if (v) return v;
      if (Date.now() > end) throw new Error(`${expression} still false after ${ms} ms`);
      await new Promise((ok) => setTimeout(ok, 50));
    }
  }

  /** A finger down and up at CSS point (x, y) from the top left of the page. */
  async tap(x, y) {
    const p = [{ x, y, id: 1 }];
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: p });
    await this.frames(2);
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await this.frames(2);
  }

  /** A finger pressed at `from`, moved to `to` in `steps`, held for `holdMs`, lifted. */
  async drag(from, to, { steps = 8, holdMs = 0, id = 2 } = {}) {
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: from.x, y: from.y, id }] });
    for (let i = 1; i <= steps; ++i) {
      const x = from.x + ((to.x - from.x) * i) / steps, y = from.y + ((to.y - from.y) * i) / steps;
      await this.frames(1);
      await this.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x, y, id }] });
    }
    if (holdMs) await new Promise((ok) => setTimeout(ok, holdMs));
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }

  /** Waits for `n` of the page's animation frames. */
  frames(n) {
    return this.eval(`new Promise((ok) => { let k = ${n}; const f = () => (--k <= 0 ? ok(true) : requestAnimationFrame(f)); requestAnimationFrame(f); })`);
  }

  /** A PNG of what the page shows (device pixels). */
  async screenshot() {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(data, "base64");
  }
}
