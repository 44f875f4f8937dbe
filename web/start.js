// The page's first script, the one its policy lets in by hash, which
// web/pack.mjs bundles with every script it imports: unpacks the module
// (gzip in base64, in the page's data block #module) and starts the page
// on it.
import { start } from "./page.js";

const unpack = async (text) => {
  const packed = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Response(stream).arrayBuffer();
};
try {
  // The page is painted first, its board's room kept, and then the board
  // comes into that room: the work below waits for the first frame.
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  const module = await unpack(document.getElementById("module").textContent);
  await start(new Uint8Array(module));
} catch (error) {
  document.getElementById("status").textContent = `This browser cannot run the page (it needs WebAssembly and DecompressionStream): ${error.message}`;
}
