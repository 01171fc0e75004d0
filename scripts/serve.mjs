// Serves the web build's folder over HTTP: on 127.0.0.1 by default, on every interface with --lan
// (so a phone on the same network can open it). Only the files of that folder are served.
//   node scripts/serve.mjs DIR [--port N] [--lan]
import { createServer } from "node:http";
import { createReadStream, readFileSync, statSync } from "node:fs";
import { networkInterfaces } from "node:os";
import { extname, join, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
};
const FILES = new Set(Object.keys(TYPES));
// A phone on the local network fetches the page's 5 MB as about 2: each file is gzipped once (again
// when it changes) and sent so to browsers that accept it.
const gzipped = new Map();  // path -> { mtimeMs, size, body }
function gzipOf(file, st) {
  const hit = gzipped.get(file);
  if (hit && hit.mtimeMs === st.mtimeMs && hit.size === st.size) return hit.body;
  const body = gzipSync(readFileSync(file), { level: 6 });
  gzipped.set(file, { mtimeMs: st.mtimeMs, size: st.size, body });
  return body;
}

/** Starts serving `dir`; resolves to the listening server. Port 0 picks a free one. */
export function serve(dir, { port = 8017, host = "127.0.0.1" } = {}) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith("/")) path += "index.html";
    const file = resolve(join(root, path));
    // Nothing outside the folder, and only the kinds of file the page loads.
    if (!file.startsWith(root + sep) || !FILES.has(extname(file)) || (req.method !== "GET" && req.method !== "HEAD")) {
      res.writeHead(404).end();
      return;
    }
    let st;
    try {
      st = statSync(file);
      if (!st.isFile()) throw new Error("not a file");
    } catch {
      res.writeHead(404).end();
      return;
    }
    const headers = { "Content-Type": TYPES[extname(file)], "Cache-Control": "no-cache", Vary: "Accept-Encoding" };
    if (/\bgzip\b/.test(req.headers["accept-encoding"] ?? "")) {
      let body;
      try {
        body = gzipOf(file, st);
      } catch {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { ...headers, "Content-Encoding": "gzip", "Content-Length": body.length });
      res.end(req.method === "HEAD" ? undefined : body);
      return;
    }
    res.writeHead(200, { ...headers, "Content-Length": st.size });
    if (req.method === "HEAD") res.end();
    else createReadStream(file).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => ok(server));
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const args = process.argv.slice(2);
  const dir = args.find((a, i) => !a.startsWith("--") && args[i - 1] !== "--port");
  const portAt = args.indexOf("--port");
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 8017;
  const lan = args.includes("--lan");
  if (!dir || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node scripts/serve.mjs DIR [--port N] [--lan]");
    process.exit(2);
  }
  const server = await serve(dir, { port, host: lan ? "0.0.0.0" : "127.0.0.1" });
  const p = server.address().port;
  console.log(`Whiskers: http://127.0.0.1:${p}/`);
  if (lan) {
    for (const list of Object.values(networkInterfaces()))
      for (const a of list ?? []) if (a.family === "IPv4" && !a.internal) console.log(`  on the local network: http://${a.address}:${p}/`);
  }
}
