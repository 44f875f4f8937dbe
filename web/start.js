// The page's first script, the one its policy lets in by hash: unpacks the
// page's scripts and the module (each gzip in base64, in the page's data
// blocks #scripts and #module, written in by web/pack.mjs), imports the
// scripts, bundled by esbuild from web/page.js and what it imports, and
// starts them on the module.
const unpack = async (id) => {
  const packed = Uint8Array.from(atob(document.getElementById(id).textContent), (c) => c.charCodeAt(0));
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Response(stream).arrayBuffer();
};
try {
  // The page is painted first, its board's room kept, and then the board
  // comes into that room: the work below waits for the first frame.
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  const [scripts, module] = await Promise.all([unpack("scripts"), unpack("module")]);
  const page = await import(URL.createObjectURL(new Blob([scripts], { type: "text/javascript" })));
  await page.start(new Uint8Array(module));
} catch (error) {
  document.getElementById("status").textContent = `This browser cannot run the page (it needs WebAssembly and DecompressionStream): ${error.message}`;
}
