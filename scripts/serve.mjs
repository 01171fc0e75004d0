// Serves the web build's page over HTTP: on 127.0.0.1 by default, on every interface with --lan (so a
// phone on the same network can open it). Only the page's own files are served, nothing else of the folder.
//   node scripts/serve.mjs DIR [--port N] [--lan]
import { constants, promises as fsp, realpathSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { hostname, networkInterfaces } from "node:os";
import { join, resolve } from "node:path";
import { pipeline } from "node:stream";
import { pathToFileURL } from "node:url";
import { promisify } from "node:util";
import { gzip } from "node:zlib";

// The page's files, by name in the folder itself (no subfolders): the page, the loader, its program and
// data, the offline script and service worker, the manifest and the icons. A name with a content hash
// (whiskers.0123abcdef01.wasm) never changes, so it may be kept a year; the others are checked each time.
const HASH = "\\.[0-9a-f]{8,64}";
const PAGE_FILES = [
  [new RegExp(`^index\\.html$`), "text/html; charset=utf-8"],
  [new RegExp(`^(whiskers|offline)(${HASH})?\\.js$`), "text/javascript; charset=utf-8"],
  [new RegExp(`^sw\\.js$`), "text/javascript; charset=utf-8"],
  [new RegExp(`^whiskers(${HASH})?\\.wasm$`), "application/wasm"],
  [new RegExp(`^whiskers(${HASH})?\\.data$`), "application/octet-stream"],
  [new RegExp(`^manifest\\.webmanifest$`), "application/manifest+json"],
  [new RegExp(`^icon-(192|512)(${HASH})?\\.png$`), "image/png"],
];
const HASHED = new RegExp(`${HASH}\\.[a-z]+$`);
const gzipAsync = promisify(gzip);

/** The content type of a page file's name, or null for anything else. */
export function pageFileType(name) {
  for (const [re, type] of PAGE_FILES) if (re.test(name)) return type;
  return null;
}

// The names a request may come under: the listening address, this machine's names and, on every
// interface, each address it has. Anything else is another site's name pointed at us (DNS rebinding).
function allowedHosts(host) {
  const names = new Set(["localhost", "127.0.0.1", "[::1]", hostname().toLowerCase(), `${hostname().toLowerCase()}.local`]);
  names.add(host.includes(":") ? `[${host}]` : host);
  if (host === "0.0.0.0" || host === "::")
    for (const list of Object.values(networkInterfaces()))
      for (const a of list ?? []) names.add(a.family === "IPv6" ? `[${a.address}]` : a.address);
  return names;
}
function hostName(header) {
  if (!header) return null;
  const h = header.toLowerCase();
  if (h.startsWith("[")) return h.slice(0, h.indexOf("]") + 1);
  return h.replace(/:\d*$/, "");
}

/**
 * Starts serving `dir`; resolves to the listening server. Port 0 picks a free one. Refuses (rejects)
 * when `dir` is not a folder.
 */
export async function serve(dir, { port = 8017, host = "127.0.0.1" } = {}) {
  let root;
  try {
    root = realpathSync(resolve(dir));
    if (!statSync(root).isDirectory()) throw new Error("not a folder");
  } catch {
    throw new Error(`${dir} is not a folder (build the web version first)`);
  }
  // On every interface the list is asked again each time: an address may come or go.
  const wildcard = host === "0.0.0.0" || host === "::";
  let hosts = allowedHosts(host);
  // Each file is gzipped once (again when it changes) for the browsers that accept it.
  const gzipped = new Map();  // name -> { key, body }

  async function answer(req, res) {
    if (wildcard) hosts = allowedHosts(host);
    if (!hosts.has(hostName(req.headers.host))) return res.writeHead(421).end();
    if (req.method !== "GET" && req.method !== "HEAD") return res.writeHead(405, { Allow: "GET, HEAD" }).end();
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://x").pathname).slice(1);
    } catch {
      return res.writeHead(400).end();
    }
    if (name === "") name = "index.html";
    const type = pageFileType(name);
    if (!type) return res.writeHead(404).end();
    // The file itself must be in the folder: a link that leads out of it is not followed.
    const file = join(root, name);
    let real;
    try {
      real = await fsp.realpath(file);
    } catch {
      return res.writeHead(404).end();
    }
    if (real !== file && !real.startsWith(root + "/")) return res.writeHead(404).end();
    // Opened without waiting, so a fifo in its place cannot hold a thread; only a plain file is read.
    let fh;
    try {
      fh = await fsp.open(real, constants.O_RDONLY | constants.O_NONBLOCK);
    } catch (e) {
      return res.writeHead(e.code === "ENOENT" ? 404 : 500).end();
    }
    let handedOver = false;
    try {
      const st = await fh.stat();
      if (!st.isFile()) return res.writeHead(404).end();
      const zipped = /\bgzip\b/.test(req.headers["accept-encoding"] ?? "");
      const tag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${zipped ? "-gz" : ""}"`;
      const headers = {
        "Content-Type": type,
        "Cache-Control": HASHED.test(name) ? "public, max-age=31536000, immutable" : "no-cache",
        ETag: tag,
        Vary: "Accept-Encoding",
        "X-Content-Type-Options": "nosniff",
      };
      if (req.headers["if-none-match"] === tag) return res.writeHead(304, headers).end();
      if (zipped) {
        const key = `${st.ino}-${st.size}-${st.mtimeMs}`;
        let hit = gzipped.get(name);
        if (!hit || hit.key !== key) {
          hit = { key, body: await gzipAsync(await fh.readFile(), { level: 6 }) };
          gzipped.set(name, hit);
        }
        res.writeHead(200, { ...headers, "Content-Encoding": "gzip", "Content-Length": hit.body.length });
        return res.end(req.method === "HEAD" ? undefined : hit.body);
      }
      res.writeHead(200, { ...headers, "Content-Length": st.size });
      if (req.method === "HEAD") return res.end();
      // The stream owns the file from here: closed when it ends, fails, or the client goes away.
      handedOver = true;
      pipeline(fh.createReadStream({ start: 0 }), res, () => {});
    } finally {
      if (!handedOver) await fh.close().catch(() => {});
    }
  }

  const server = createServer((req, res) => {
    res.on("error", () => {});
    answer(req, res).catch(() => {
      // A failure once the answer began can only close the connection.
      if (!res.headersSent) res.writeHead(500).end();
      else res.destroy();
    });
  });
  server.on("clientError", (_e, socket) => socket.destroy());
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => {
      server.off("error", fail);
      // A socket error after the start is that client's, never the server's end.
      server.on("error", (e) => console.error(`serve: ${e.message}`));
      ok(server);
    });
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
  let server;
  try {
    server = await serve(dir, { port, host: lan ? "0.0.0.0" : "127.0.0.1" });
  } catch (e) {
    console.error(`serve: ${e.message}`);
    process.exit(2);
  }
  const p = server.address().port;
  console.log(`Whiskers: http://127.0.0.1:${p}/`);
  if (lan) {
    for (const list of Object.values(networkInterfaces()))
      for (const a of list ?? []) if (a.family === "IPv4" && !a.internal) console.log(`  on the local network: http://${a.address}:${p}/`);
  }
}
