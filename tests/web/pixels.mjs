// What the browser test reads off screenshots: PNG pixels, how much of the screen changed, and whether
// something is drawn at a point.
import { inflateSync } from "node:zlib";

// Decodes an 8-bit RGB or RGBA PNG (what Chromium's screenshots are) into pixels.
export function decodePng(buf) {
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

// The share of pixels (every 4th row and column) that changed by more than a glance would miss.
export function changed(a, b) {
  let n = 0, moved = 0;
  for (let y = 0; y < a.height; y += 4)
    for (let x = 0; x < a.width; x += 4) {
      const p = a.pixel(x, y), q = b.pixel(x, y);
      ++n;
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 60) ++moved;
    }
  return moved / n;
}
export const isSky = ([r, g, b]) => b > 150 && b > r + 40;
export const isGrass = ([r, g, b]) => g > r + 20 && g > b + 20;
// Something drawn at a screen point (game pixels, origin bottom left): the box around it holds
// several clearly different colours, not one even surface.
export function somethingAt(img, [x, y], half = 50) {
  const cx = Math.round(x), cy = img.height - Math.round(y);
  const seen = new Set();
  for (let yy = Math.max(0, cy - half); yy < Math.min(img.height, cy + half); yy += 3)
    for (let xx = Math.max(0, cx - half); xx < Math.min(img.width, cx + half); xx += 3) {
      const [r, g, b] = img.pixel(xx, yy);
      seen.add(`${r >> 5},${g >> 5},${b >> 5}`);
    }
  return seen.size;
}
