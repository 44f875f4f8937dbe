// The page's first script, the one its policy lets in by hash: unpacks the
// module and the page's scripts (QUORVEX_MODULE and QUORVEX_SCRIPTS, each
// gzip in base64, written in before it by web/make_page.cmake), imports the
// scripts and starts them on the module.
const unpack = async (text) => {
  const packed = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Response(stream).arrayBuffer();
};
try {
  // The page is painted first, its board's room kept, and then the board
  // comes into that room: the work below waits for the first frame.
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  const [module, scripts] = await Promise.all([unpack(QUORVEX_MODULE), unpack(QUORVEX_SCRIPTS)]);
  const page = await import(URL.createObjectURL(new Blob([scripts], { type: "text/javascript" })));
  await page.start(new Uint8Array(module));
} catch (error) {
  document.getElementById("status").textContent = `This browser cannot run the page (it needs WebAssembly and DecompressionStream): ${error.message}`;
}
