// The page server (scripts/serve.mjs) run as its own process on a made-up build folder, asked over plain
// HTTP: it serves the page's files with their cache headers, nothing else of the folder, survives
// clients that go away and files it cannot read, and refuses a folder that is not there.
//   node tests/web/server_test.mjs
import { spawn } from "node:child_process";
import { chmodSync, mkdirSync, mkdtempSync, readdirSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { execFileSync } from "node:child_process";
import { gunzipSync } from "node:zlib";

const SERVE = join(dirname(fileURLToPath(import.meta.url)), "../../scripts/serve.mjs");
const isRoot = process.getuid?.() === 0;

// A build folder as the web build leaves it, with what must never be served beside the page's files.
const top = mkdtempSync(join(tmpdir(), "whiskers-serve-"));
const dir = join(top, "build-web");
mkdirSync(join(dir, ".git"), { recursive: true });
mkdirSync(join(top, "outside"));
// Big enough that a download is still going when its client leaves.
const loader = Buffer.alloc(4 << 20, "var x = 1;\n");
const files = {
  "index.html": "<!doctype html><title>page</title>",
  "whiskers.js": loader,
  "whiskers.0123456789ab.wasm": Buffer.from([0, 97, 115, 109, 1, 0, 0, 0]),
  "sw.js": "self.addEventListener('fetch', () => {});",
  "compile_commands.json": '[{"directory": "/home/builder/whiskers"}]',
  ".env.json": '{"secret": 1}',
  ".git/config": "[core]",
  "notes.html": "<p>not the page's</p>",
};
for (const [name, body] of Object.entries(files)) writeFileSync(join(dir, name), body);
writeFileSync(join(top, "outside", "secret.png"), "outside the folder");
symlinkSync(join(top, "outside", "secret.png"), join(dir, "icon-192.png"));
symlinkSync(join(dir, "index.html"), join(dir, "icon-512.0123456789ab.png"));  // a link inside stays
// Files named as the page's that cannot be read as one: a fifo (whose open would wait for a writer),
// a folder, and (when not root, who reads everything) a file without read permission.
execFileSync("mkfifo", [join(dir, "whiskers.data")]);
mkdirSync(join(dir, "manifest.webmanifest"));
writeFileSync(join(dir, "icon-512.png"), "no reading");
chmodSync(join(dir, "icon-512.png"), 0);

/** Starts the server on `folder`: { proc, port, out } once it printed its address, or its exit. */
function start(folder) {
  const proc = spawn(process.execPath, [SERVE, folder, "--port", "0"], { stdio: ["ignore", "pipe", "pipe"] });
  const out = { stdout: "", stderr: "" };
  proc.stdout.on("data", (d) => (out.stdout += d));
  proc.stderr.on("data", (d) => (out.stderr += d));
  return new Promise((ok) => {
    const timer = setTimeout(() => ok({ proc, out, timedOut: true }), 10000);
    proc.stdout.on("data", () => {
      const m = /127\.0\.0\.1:(\d+)/.exec(out.stdout);
      if (m) clearTimeout(timer), ok({ proc, out, port: Number(m[1]) });
    });
    proc.on("exit", (code) => clearTimeout(timer) || ok({ proc, out, code }));
  });
}

/** One request: resolves to { status, headers, body } (body a Buffer). */
function get(port, path, { method = "GET", headers = {} } = {}) {
  return new Promise((ok, fail) => {
    const all = { Host: `127.0.0.1:${port}`, ...headers };
    if (all.Host === null) delete all.Host;  // no Host header at all
    const req = request({ host: "127.0.0.1", port, path, method, headers: all, setHost: false }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.setTimeout(5000, () => req.destroy(new Error(`no answer to ${path} within 5 s`)));
    req.on("error", fail);
    req.end();
  });
}

/** Starts a download of `path` and drops the connection as soon as its first bytes arrive. */
function abort(port, path) {
  return new Promise((ok) => {
    const req = request({ host: "127.0.0.1", port, path, headers: { Host: `127.0.0.1:${port}` } }, (res) => {
      res.once("data", () => req.destroy());
    });
    req.on("error", () => {});
    req.on("close", ok);
    req.end();
  });
}

const openFiles = (pid) => readdirSync(`/proc/${pid}/fd`).length;
const expect = (cond, what) => {
  if (!cond) throw new Error(what);
};
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Each row: a request and the status it must get (and what else its answer must hold), or a run of
// its own. `skip` names why a row cannot be tried here.
const rows = [
  { name: "the page at /", path: "/", status: 200,
    check: (r) => expect(r.headers["content-type"].startsWith("text/html") && r.headers["cache-control"] === "no-cache",
      `type ${r.headers["content-type"]}, cache ${r.headers["cache-control"]}`) },
  { name: "a hashed name is kept a year", path: "/whiskers.0123456789ab.wasm", status: 200,
    check: (r) => expect(/immutable/.test(r.headers["cache-control"]) && r.headers["content-type"] === "application/wasm",
      `cache ${r.headers["cache-control"]}, type ${r.headers["content-type"]}`) },
  { name: "gzipped when asked", path: "/whiskers.js", headers: { "Accept-Encoding": "gzip" }, status: 200,
    check: (r) => expect(r.headers["content-encoding"] === "gzip" && gunzipSync(r.body).equals(loader), "not the file, gzipped") },
  { name: "an unchanged file is not sent again", async run(t) {
    const first = await get(t.port, "/index.html");
    const again = await get(t.port, "/index.html", { headers: { "If-None-Match": first.headers.etag } });
    expect(again.status === 304 && again.body.length === 0, `asked again with its tag: ${again.status}, ${again.body.length} bytes`);
  } },
  { name: "HEAD", path: "/sw.js", method: "HEAD", status: 200 },
  { name: "POST", path: "/index.html", method: "POST", status: 405 },
  { name: "the build's compile_commands.json", path: "/compile_commands.json", status: 404 },
  { name: "a dotfile", path: "/.env.json", status: 404 },
  { name: "inside .git", path: "/.git/config", status: 404 },
  { name: "a file of a served kind that is not the page's", path: "/notes.html", status: 404 },
  { name: "a path out of the folder", path: "/..%2foutside%2fsecret.png", status: 404 },
  { name: "a symlink out of the folder", path: "/icon-192.png", status: 404 },
  { name: "a symlink within the folder", path: "/icon-512.0123456789ab.png", status: 200 },
  { name: "a fifo named as the data file", path: "/whiskers.data", status: 404 },
  { name: "a folder named as the manifest", path: "/manifest.webmanifest", status: 404 },
  { name: "a file it may not read", path: "/icon-512.png", status: 500, skip: isRoot && "root reads every file" },
  { name: "another site's name (DNS rebinding)", path: "/", headers: { Host: "attacker.example:8017" }, status: 421 },
  { name: "no Host at all", path: "/", headers: { Host: null }, status: 400 },
  { name: "this machine's name", path: "/", headers: { Host: "localhost" }, status: 200 },
  { name: "three hundred downloads dropped mid-way leave no file open", async run(t) {
    const before = openFiles(t.proc.pid);
    for (let i = 0; i < 15; ++i) await Promise.all(Array.from({ length: 20 }, () => abort(t.port, "/whiskers.js")));
    let now;
    for (const end = Date.now() + 3000; (now = openFiles(t.proc.pid)) > before + 2 && Date.now() < end; ) await sleep(50);
    expect(now <= before + 2, `${now - before} more descriptors open than before the downloads`);
  } },
  { name: "a folder that is not there is refused in one line", async run() {
    const r = await start(join(top, "no-such-build"));
    expect(r.code === 2, `exit ${r.code}${r.timedOut ? " (still serving)" : ""}`);
    expect(r.out.stderr.trim().split("\n").length === 1 && /not a folder/.test(r.out.stderr), `said: ${r.out.stderr}`);
    if (r.timedOut) r.proc.kill();
  } },
];

const t = await start(dir);
let failed = 0;
try {
  expect(t.port, `the server did not start: ${t.out.stderr}`);
  for (const row of rows) {
    if (row.skip) {
      console.log(`skip  ${row.name}: ${row.skip}`);
      continue;
    }
    try {
      if (row.run) await row.run(t);
      else {
        const r = await get(t.port, row.path, { method: row.method, headers: row.headers });
        expect(r.status === row.status, `status ${r.status}, not ${row.status}`);
        row.check?.(r);
      }
      // Whatever the row did, the server is still there and serving.
      expect(t.proc.exitCode === null, `the server exited (${t.proc.exitCode}): ${t.out.stderr}`);
      expect((await get(t.port, "/")).status === 200, "the server no longer serves the page");
      console.log(`ok    ${row.name}`);
    } catch (e) {
      ++failed;
      console.log(`FAIL  ${row.name}: ${e.message}`);
    }
  }
} finally {
  t.proc.kill();
  rmSync(top, { recursive: true, force: true });
}
console.log(`server: ${rows.length - failed} rows passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
