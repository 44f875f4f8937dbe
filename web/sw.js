// The page's service worker, beside quorvex.html where the page is served
// (web/pack.mjs writes in the page's own hash): keeps the page and its
// manifest, so that it opens and plays with no network, and takes a new
// page's files when the page changes (a new hash is a new worker).
const CACHE = "quorvel-@PAGE_HASH@";
const FILES = ["quorvex.html", "quorvex.webmanifest"];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith("quorvel-") && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The page's own files from the cache, whatever the address after the #
// or ?; the folder's address is the page; anything else from the network.
self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  const name = url.pathname.endsWith("/") ? "quorvex.html" : url.pathname.split("/").pop();
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(name).then((kept) => kept ?? fetch(event.request))));
});
