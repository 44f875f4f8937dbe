// The page's opening and its longest frames, against a blank page and
// against other builds of the page, in one run, taken in turn, so that the
// figures are ratios of one machine at one time. Run by hand:
//
//   QUORVEX_BROWSER=$(command -v chromium) node web/tests/page.bench.mjs build/web/quorvex.html [other.html ...]
//
// QUORVEX_BROWSER: Chromium, as for the browser test. For each page: the
// first paint and the board drawn (medians of 15 openings at 1280 x 900),
// the layout shift score of the opening, and the longest animation frames
// (the browser's own long-animation-frame entries, over 50 ms) of a change
// to 20 x 20 and back, and of changes of rule on a 20 x 20 board.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

import puppeteer from "puppeteer-core";

if (!process.env.QUORVEX_BROWSER || process.argv.length < 3) {
  console.error("usage: QUORVEX_BROWSER=chromium-path node page.bench.mjs page.html [other.html ...]");
  process.exit(2);
}
const pages = process.argv.slice(2).map((file) => pathToFileURL(path.resolve(file)).href);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "quorvex-bench-"));
const blank = path.join(scratch, "blank.html");
fs.writeFileSync(blank, "<!DOCTYPE html><title>blank</title><p>blank</p>");
const args = ["--disable-gpu", "--no-first-run"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: process.env.QUORVEX_BROWSER, headless: true, args, userDataDir: path.join(scratch, "profile") });
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function opened(url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length > 0);
  const board = url.endsWith(".html") && !url.endsWith("blank.html");
  if (board) await page.waitForFunction(() => performance.getEntriesByName("quorvex-board-drawn").length > 0);
  const found = await page.evaluate(() => ({ paint: performance.getEntriesByName("first-contentful-paint")[0].startTime, board: performance.getEntriesByName("quorvex-board-drawn")[0]?.startTime ?? 0 }));
  found.shift = board
    ? await page.evaluate(
        () =>
          new Promise((done) => {
            new PerformanceObserver((list) => done(list.getEntries().reduce((sum, entry) => sum + (entry.hadRecentInput ? 0 : entry.value), 0))).observe({ type: "layout-shift", buffered: true });
            setTimeout(() => done(0), 300);
          }),
      )
    : 0;
  await page.close();
  return found;
}

async function frames(url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(`${url}#5x5`);
  await page.waitForSelector("body[data-ready]");
  const found = await page.evaluate(async () => {
    const long = [];
    new PerformanceObserver((list) => long.push(...list.getEntries().map((entry) => entry.duration))).observe({ type: "long-animation-frame" });
    const frameDone = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    const change = async (id, set) => {
      const control = document.getElementById(id);
      await frameDone();
      set(control);
      control.dispatchEvent(new Event("change"));
      await frameDone();
    };
    for (const side of ["20", "5", "20", "5", "20"]) {
      await change("columns", (select) => (select.value = side));
      await change("rows", (select) => (select.value = side));
    }
    const sizes = long.splice(0);
    document.querySelector('#board .light[data-cell="1"]').click();
    for (const shape of ["x", "block", "sigma", "cross"]) {
      await change("shape", (select) => (select.value = shape));
      for (const colours of ["3", "6", "2"]) await change("colours", (select) => (select.value = colours));
      await change("wrap", (box) => (box.checked = !box.checked));
    }
    await frameDone();
    return { sizes, rules: long };
  });
  await page.close();
  return found;
}

const runs = new Map([[pathToFileURL(blank).href, []], ...pages.map((url) => [url, []])]);
for (let i = 0; i < 15; ++i) for (const [url, list] of runs) list.push(await opened(url));
const words = (list) => (list.length === 0 ? "none over 50 ms" : `${list.length} over 50 ms, the longest ${Math.max(...list).toFixed(0)} ms`);
const nothing = median(runs.get(pathToFileURL(blank).href).map((run) => run.paint));
console.log(`a blank page: first paint ${nothing.toFixed(1)} ms`);
for (const url of pages) {
  const list = runs.get(url);
  const [paint, board, shift] = [median(list.map((run) => run.paint)), median(list.map((run) => run.board)), Math.max(...list.map((run) => run.shift))];
  const long = await frames(url);
  console.log(`${url.split("/").slice(-3).join("/")}: first paint ${paint.toFixed(1)} ms (${(paint / nothing).toFixed(2)} x blank), the board drawn ${board.toFixed(1)} ms (${(board / nothing).toFixed(2)} x), layout shift at most ${shift.toFixed(3)}; changes of size ${words(long.sizes)}; changes of rule ${words(long.rules)}`);
}
await browser.close();
fs.rmSync(scratch, { recursive: true, force: true });
