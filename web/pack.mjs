// Packs the built page for the browser's caches: the loader, program, data and icons get names with
// their content's hash (kept a year by browsers), the offline script, manifest and service worker get
// the table of those names, and the page gets the build's version. Run by the web build after the link.
//   node web/pack.mjs WEB_SOURCE_DIR BUILD_DIR
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [src, out] = process.argv.slice(2);
if (!src || !out) {
  console.error("usage: node web/pack.mjs WEB_SOURCE_DIR BUILD_DIR");
  process.exit(2);
}
const hash = (data) => createHash("sha256").update(data).digest("hex").slice(0, 12);
const versioned = (name, data) => name.replace(/\.[a-z]+$/, (ext) => `.${hash(data)}${ext}`);
// Written whole under a temporary name first, so a server never sends half a file.
function put(name, data) {
  writeFileSync(join(out, name + ".tmp"), data);
  renameSync(join(out, name + ".tmp"), join(out, name));
}

const names = {};
for (const name of ["whiskers.wasm", "whiskers.data", "whiskers.js", "icon-192.png", "icon-512.png"])
  names[name] = versioned(name, readFileSync(join(out, name)));
const templates = Object.fromEntries(["index.html", "offline.js", "sw.js", "manifest.webmanifest"]
  .map((n) => [n, readFileSync(join(src, n), "utf8")]));
const version = hash(JSON.stringify({ names, templates }));

const offline = `(function () {\nconst BUILD = ${JSON.stringify({ version, names })};\n${templates["offline.js"]}})();\n`;
names["offline.js"] = versioned("offline.js", offline);

const manifest = JSON.parse(templates["manifest.webmanifest"]);
for (const icon of manifest.icons) icon.src = names[icon.src] ?? icon.src;

let page = templates["index.html"].replace(/(<meta name="whiskers-build" content=")[^"]*"/, `$1${version}"`);
if (!page.includes(version)) throw new Error("index.html has no <meta name=\"whiskers-build\">");
for (const [plain, hashed] of Object.entries(names)) page = page.replaceAll(`"${plain}"`, `"${hashed}"`);
// The page's one progress bar weighs the program and the data by their sizes as built.
page = page.replace("@WH_WASM_BYTES@", String(statSync(join(out, "whiskers.wasm")).size))
  .replace("@WH_DATA_BYTES@", String(statSync(join(out, "whiskers.data")).size));

const files = ["index.html", "manifest.webmanifest", ...Object.values(names)];
const worker = `(function () {\nconst BUILD = ${JSON.stringify({ version, files })};\n${templates["sw.js"]}})();\n`;

for (const [plain, hashed] of Object.entries(names))
  if (plain === "offline.js") put(hashed, offline);
  else put(hashed, readFileSync(join(out, plain)));
put("manifest.webmanifest", JSON.stringify(manifest, null, 2) + "\n");
put("index.html", page);
// Last: a browser that finds the new worker finds every file it lists.
put("sw.js", worker);
// The files of earlier builds go; a page of one still open keeps its own in the browser's cache.
const current = new Set(Object.values(names));
for (const f of readdirSync(out))
  if (/^(whiskers|offline|icon-\d+)\.[0-9a-f]{12}\.[a-z]+$/.test(f) && !current.has(f)) rmSync(join(out, f));
console.log(`page: build ${version}, ${files.length} files`);
