// The game in a page, as the browser test and benchmark drive it: questions to the game about its
// layout and state (platform/web/probe.cpp; "play" in game/state/services.cpp), and fingers aimed by
// the answers, never by fixed pixels.
// Every touch goes through the browser's touch events, SDL and the game's hit test; each tap is checked
// by the game's own log line naming what it reached.

const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));
export { pause };

export class Game {
  /**
   * `phone`: a Phone from tests/web/browser.mjs. `checked`: the page logs every line (?verbose), so each
   * tap is checked by the game's own line.
   */
  constructor(phone, { checked = true } = {}) {
    this.phone = phone;
    this.checked = checked;
  }

  /** The game's answer to `question` (see platform/web/probe.cpp and game/state/services.cpp), parsed. */
  ask(question) {
    return this.phone.eval(`(() => {
      if (typeof Module === "undefined" || !Module.calledRun || !Module._wh_probe) return null;
      return JSON.parse(Module.ccall("wh_probe", "string", ["string"], [${JSON.stringify(question)}]));
    })()`);
  }

  /** A game screen point (pixels, origin bottom left, `screen` wide and high) in the page's CSS pixels. */
  css([x, y], screen) {
    const { width, height } = this.phone.size;
    return { x: (x * width) / screen[0], y: height - (y * height) / screen[1] };
  }

  /**
   * Where the named element takes a tap, once it stands still (the menu's camera flies between
   * viewpoints, moving its world canvases) and nothing covers it: {x, y} in CSS pixels.
   */
  async whereToTap(name, ms = 15000) {
    const end = Date.now() + ms;
    let last = null, seen = null;
    for (;;) {
      const at = await this.ask("ui " + name);
      seen = at;
      if (at && at.reaches === name) {
        if (last && Math.abs(at.x - last.x) < 1 && Math.abs(at.y - last.y) < 1) return this.css([at.x, at.y], at.screen);
        last = at;
      } else last = null;
      if (Date.now() > end)
        throw new Error(`${name} is not on the screen to tap (the game says ${JSON.stringify(seen)})`);
      await this.phone.frames(3);
    }
  }

  /** Taps the named element where the game shows it; fails unless the game says the finger reached it. */
  async tapOn(name) {
    const at = await this.whereToTap(name);
    const from = this.phone.lines.length;
    await this.phone.tap(at.x, at.y);
    if (!this.checked) return null;
    const line = await this.phone.waitForLine(/^touch \d+ up /, { from, ms: 5000 });
    if (!line.endsWith(`-> ${name}`)) throw new Error(`a finger on ${name} reached something else: ${line}`);
    return line;
  }

  /** From the main menu, by taps, into level 1 of the first environment; resolves on its set-up line. */
  async openLevel1() {
    for (const b of ["PlayButton", "AdventureButton", "LevelModeButton"]) await this.tapOn(b);
    const from = this.phone.lines.length;
    await this.tapOn("Env1Level1");
    if (this.checked) await this.phone.waitForLine("Enviorment1 level 1", { from, ms: 30000 });
    else await this.whereToTap("ObjectiveOkButton", 30000);
  }

  /** A thumb on the on-screen stick, where the game shows it. */
  async thumb() {
    const at = await this.whereToTap("Joystick");
    const stick = await this.ask("ui Joystick");
    const radius = (stick.width * this.phone.size.width) / stick.screen[0] / 2;
    return new Thumb(this.phone, at, radius, stick.deadZone ?? 0);
  }

  /**
   * Plays level 1 with fingers until the wallet grows by a coin: walks the cat to the nearest item
   * with nothing in front of it, faces it from a few steps away, taps the attack button, then walks
   * into the coin it leaves. Resolves with the game's state after the coin.
   */
  async earnCoin({ ms = 120000, log = () => {} } = {}) {
    const first = await this.ask("play");
    const wallet = first.wallet, started = Date.now(), end = started + ms;
    const thumb = await this.thumb();
    const skipped = new Map();  // item name -> when it may be tried again
    let target = null, best = Infinity, progressAt = Date.now(), lastFire = 0;
    try {
      for (;;) {
        const s = await this.ask("play");
        if (s.wallet > wallet) return { ...s, tookMs: Date.now() - started };
        if (Date.now() > end) throw new Error(`no coin in ${ms / 1000} s; the game says ${JSON.stringify({ cat: s.cat, coins: s.coins, target, attack: s.attack })}`);
        const cat = flat(s.cat.world);
        if (s.coins.length) {
          const coin = nearest(s.coins, cat);
          await thumb.push(steer(s, cat, flat(coin.world), 1));
          await this.phone.frames(2);
          continue;
        }
        const now = Date.now();
        let item = target && s.items.find((i) => i.name === target);
        if (!item) {
          item = pickItem(s, cat, (i) => !(skipped.get(i.name) > now));
          if (!item) throw new Error("no item to break in level 1");
          target = item.name;
          best = Infinity;
          progressAt = now;
          log(`going for ${target}`);
        }
        const goal = flat(item.world), to = sub(goal, cat), distance = len(to);
        const reach = 2.1;
        const spot = distance > 1e-3 ? sub(goal, scale(to, reach / distance)) : goal;
        const toSpot = len(sub(spot, cat));
        const inPlace = distance > 0.9 && distance < reach + 0.5;
        if (toSpot < best - 0.25 || inPlace) {
          best = toSpot;
          progressAt = now;
        }
        if (now - progressAt > 4000) {
          // Pushed it away or blocked: another item.
          skipped.set(target, now + 20000);
          target = null;
          await thumb.lift();
          continue;
        }
        if (!inPlace) {
          await thumb.push(steer(s, cat, spot, toSpot < 2.5 ? 0.45 : 1));
        } else if (!facing(s, goal, 7)) {
          await thumb.push(steer(s, cat, goal, 0.12));  // turn on the spot
        } else if (now - lastFire > 1100) {
          await thumb.lift();
          await this.phone.frames(3);  // standing still, the look-ahead sees the item square
          const again = await this.ask("play");
          if (again.attack === "break") {
            log(`attack on ${target}`);
            await this.tapOn("Fire");
            lastFire = Date.now();
          } else {
            best = Infinity;  // nudge nearer: the look-ahead does not see it yet
            await thumb.push(steer(again, flat(again.cat.world), goal, 0.3));
          }
        } else await thumb.lift();
        await this.phone.frames(2);
      }
    } finally {
      await thumb.lift();
    }
  }
}

/** A finger held on the stick: pushed by a vector (x right, y up the screen, length up to 1). */
export class Thumb {
  constructor(phone, centre, radius, deadZone) {
    Object.assign(this, { phone, centre, radius, deadZone, finger: null });
  }
  async push([vx, vy]) {
    const l = Math.hypot(vx, vy);
    if (l < 1e-3) return this.lift();
    const r = (this.deadZone + Math.min(l, 1) * (1 - this.deadZone)) * this.radius * 0.95;
    if (!this.finger) {
      this.finger = await this.phone.finger(this.centre.x, this.centre.y);
      await this.phone.frames(1);
    }
    await this.finger.move(this.centre.x + (vx / l) * r, this.centre.y - (vy / l) * r);
  }
  async lift() {
    const f = this.finger;
    this.finger = null;
    if (f) await f.lift();
  }
}

const flat = ([x, , z]) => [x, z];
const sub = (a, b) => [a[0] - b[0], a[1] - b[1]];
const scale = (a, k) => [a[0] * k, a[1] * k];
const dot = (a, b) => a[0] * b[0] + a[1] * b[1];
const len = (a) => Math.hypot(a[0], a[1]);
const norm = (a) => scale(a, 1 / (len(a) || 1));
const nearest = (list, at) => list.reduce((b, o) => (!b || len(sub(flat(o.world), at)) < len(sub(flat(b.world), at)) ? o : b), null);

// The stick moves the cat relative to the camera: up is where the camera looks.
function steer(s, cat, goal, speed) {
  const d = norm(sub(goal, cat));
  const fwd = norm(flat(s.camera.forward)), right = norm(flat(s.camera.right));
  return [dot(d, right) * speed, dot(d, fwd) * speed];
}

function facing(s, goal, degrees) {
  const to = sub(goal, flat(s.cat.world)), f = flat(s.cat.forward);
  if (len(to) < 1e-3 || len(f) < 1e-3) return true;
  return dot(norm(to), norm(f)) >= Math.cos((degrees * Math.PI) / 180);
}

// The nearest item inside the yard with no other item between it and the cat.
function pickItem(s, cat, allowed) {
  const clear = (item) => {
    const to = sub(flat(item.world), cat), d = len(to);
    return s.items.every((o) => {
      if (o === item) return true;
      const v = sub(flat(o.world), cat), e = len(v);
      return e > d + 0.5 || e < 1e-3 || dot(norm(v), norm(to)) < Math.cos((30 * Math.PI) / 180);
    });
  };
  const inYard = (i) => Math.abs(i.world[0]) < 19 && Math.abs(i.world[2]) < 19 && i.world[1] > -1;
  const ok = s.items.filter((i) => inYard(i) && allowed(i) && clear(i));
  return nearest(ok, cat);
}
