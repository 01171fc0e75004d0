// Serves the web build's folder over HTTP: on 127.0.0.1 by default, on every interface with --lan
// (so a phone on the same network can open it). Only the files of that folder are served.
//   node scripts/serve.mjs DIR [--port N] [--lan]
import { createServer } from "node:http";
import { createReadStream, statSync } from "node:fs";
import { networkInterfaces } from "node:os";
import { extname, join, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
};
const FILES = new Set(Object.keys(TYPES));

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
    let size;
    try {
      const st = statSync(file);
      if (!st.isFile()) throw new Error("not a file");
      size = st.size;
    } catch {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[extname(file)], "Content-Length": size, "Cache-Control": "no-cache" });
    if (req.method === "HEAD") res.end();
    else createReadStream(file).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => ok(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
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
