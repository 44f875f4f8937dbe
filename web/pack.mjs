// Makes the page one self-contained file, run by the build (web/CMakeLists.txt):
//   node pack.mjs WEB MODULE OUT
// WEB is the folder web/: its page.html, with @POLICY@, @ICON@, @STYLE@,
// @SCRIPT@, @SCRIPTS@ and @MODULE@ in it, page.css, start.js (the first
// script) and page.js (the entry of the page's scripts); MODULE the
// WebAssembly module; OUT the folder that gets quorvex.html, and beside it
// the service worker (sw.js) and the manifest (quorvex.webmanifest) for
// when the page is served. esbuild bundles and minifies the scripts and the
// sheet; the scripts and the module go in compressed by Zopfli (gzip
// streams a twentieth smaller than zlib's best, with no file name and time
// 0) and in base64, each in a data block that the first script reads (a
// script of a type no browser runs). The Content-Security-Policy lets in
// the first script and the style by their SHA-256 hashes, and nothing
// else. Every build of the same sources has the same bytes.
import crypto from "node:crypto";
import fs from "node:fs";

import { gzipAsync } from "@gfx/zopfli";
import * as esbuild from "esbuild";

const [web, module, out] = process.argv.slice(2);

const hash = (text) => `'sha256-${crypto.createHash("sha256").update(text, "utf8").digest("base64")}'`;
const packed = async (bytes) => Buffer.from(await gzipAsync(bytes, { numiterations: 15 })).toString("base64");

// Chromium 111, Firefox 113 and Safari 16.4 have every feature the page
// uses (:has(), dvh, DecompressionStream, top-level await in a module).
const target = ["chrome111", "firefox113", "safari16.4"];
const bundle = async (entry) => {
  const built = await esbuild.build({ entryPoints: [`${web}/${entry}`], bundle: true, format: "esm", minify: true, target, write: false, legalComments: "none", charset: "utf8" });
  return built.outputFiles[0].text.trim();
};
const script = await bundle("start.js");
const scripts = await packed(Buffer.from(await bundle("page.js")));
const sheet = (await esbuild.transform(fs.readFileSync(`${web}/page.css`, "utf8"), { loader: "css", minify: true, target, charset: "utf8" })).code.trim();

// The icon, drawn here: a 3 x 3 board, the centre pressed and its cross
// lit, on the page's dark square; an SVG in a data: URL, for the page's tab
// and the manifest alike.
const cells = [];
for (let cell = 0; cell < 9; ++cell) {
  const [x, y] = [10 + (cell % 3) * 28, 10 + Math.floor(cell / 3) * 28];
  const lit = [1, 3, 4, 5, 7].includes(cell);
  cells.push(lit ? `<circle cx="${x + 12}" cy="${y + 12}" r="12" fill="#f2c230" stroke="#1d1d1b" stroke-width="2"/>` : `<rect x="${x}" y="${y}" width="24" height="24" rx="5" fill="#646b7c"/>`);
}
const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 104 104"><rect width="104" height="104" rx="20" fill="#2e3440"/>${cells.join("")}</svg>`;
const icon = `data:image/svg+xml,${encodeURIComponent(svg)}`;

// A module needs 'wasm-unsafe-eval' to be compiled; the page's scripts are
// imported from what its first script unpacks, and a file is read in a
// worker the page makes from its own script, both blob: URLs that only the
// page's own script can make; the icon is a data: URL the page draws; the
// manifest and the service worker, beside the page when it is served, are
// its own origin's. Nothing else is fetched. (A saved board leaves by a
// download of a blob: link, which the policy does not govern.)
const policy = [
  "default-src 'none'",
  `script-src ${hash(script)} blob: 'wasm-unsafe-eval'`,
  "worker-src blob: 'self'",
  `style-src ${hash(sheet)}`,
  "img-src data:",
  "manifest-src 'self'",
  "base-uri 'none'",
  "form-action 'none'",
].join("; ");

// The markup's indentation goes; no element shows it (its pre are empty).
const markup = fs
  .readFileSync(`${web}/page.html`, "utf8")
  .split("\n")
  .map((line) => line.trimStart())
  .join("\n");
const parts = { "@POLICY@": policy, "@ICON@": icon, "@STYLE@": sheet, "@SCRIPT@": script, "@SCRIPTS@": scripts, "@MODULE@": await packed(fs.readFileSync(module)) };
const page = markup.replace(/@(POLICY|ICON|STYLE|SCRIPTS|SCRIPT|MODULE)@/g, (name) => parts[name]);
fs.writeFileSync(`${out}/quorvex.html`, page);

// The service worker keeps this page: its name for the cache is the page's
// hash, so that a new page is a new worker that takes the new files.
const pageHash = crypto.createHash("sha256").update(page).digest("hex").slice(0, 16);
fs.writeFileSync(`${out}/sw.js`, fs.readFileSync(`${web}/sw.js`, "utf8").replace("@PAGE_HASH@", pageHash));
const manifest = {
  name: "Quorvel: the toggle puzzle",
  short_name: "Quorvel",
  description: "A daily puzzle of lights: turn every light off in the fewest presses.",
  start_url: "quorvex.html",
  scope: "./",
  display: "standalone",
  background_color: "#f6f5f0",
  theme_color: "#2e3440",
  icons: [{ src: icon, sizes: "any", type: "image/svg+xml", purpose: "any" }],
};
fs.writeFileSync(`${out}/quorvex.webmanifest`, `${JSON.stringify(manifest, null, 2)}\n`);
