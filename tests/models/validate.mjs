// Runs the glTF 2.0 validator over every .gltf of a folder (default: assets/models/) and fails on any
// error or warning, one line per issue: file, where in the file, what is wrong.
// Usage: node tests/models/validate.mjs [DIR]
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import validator from 'gltf-validator';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = path.resolve(process.argv[2] ?? path.join(here, '..', '..', 'assets', 'models'));
const files = (await readdir(dir)).filter((f) => f.endsWith('.gltf')).sort();
if (files.length === 0) {
  console.error(`models: no .gltf in ${dir}`);
  process.exit(1);
}
let bad = 0;
let infos = 0;
for (const f of files) {
  const bytes = new Uint8Array(await readFile(path.join(dir, f)));
  const report = await validator.validateBytes(bytes, {
    uri: f,
    maxIssues: 50,
    // Buffers come only from plain names beside the file, as the game reads them.
    externalResourceFunction: async (uri) => {
      if (!/^[^/\\:.][^/\\:]*$/.test(uri)) throw new Error(`${uri}: not a plain file name`);
      return new Uint8Array(await readFile(path.join(dir, decodeURIComponent(uri))));
    },
  });
  for (const m of report.issues.messages) {
    if (m.severity > 1) {
      infos++;
      continue;
    }
    bad++;
    console.error(`${f}: ${m.pointer ?? ''} ${m.code}: ${m.message}`);
  }
}
console.log(`models: ${files.length} files validated, ${bad} errors or warnings, ${infos} notes`);
process.exit(bad === 0 ? 0 : 1);
