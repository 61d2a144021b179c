// The page's service worker: keeps the page's files for use offline.
// release/web-worker.sh writes it into the page's folder as
// service-worker.js, after two declarations: `release`, the version and a
// digest of the page's files, and `files`, each file with its SHA-256 as
// subresource integrity ("./", the page's own address, with index.html's).
//
// A release's files are fetched whole into a cache of their own, named by
// the page's place and the release, and the page is served from that cache
// alone: never a mix of two releases' files. A new release's worker fills
// its cache beside the old one while the old release's page is open and
// waits; it takes over once no page of the old one is open, or when an
// open page asks it to (the page's "new version" line, update.mjs), and
// then deletes the old cache.
const cachePrefix = `murvo ${self.registration.scope} `;
const cacheName = cachePrefix + release;

self.addEventListener('install', (event) => {
  event.waitUntil(keepRelease());
});

// Fetches every file past any HTTP cache, each checked against its digest
// (a proxy's or CDN's stale copy, or a file of another release met halfway
// through an upload, fails), and opens the cache only once all have
// arrived: a failure leaves no cache named after this release, and the next
// visit tries again.
async function keepRelease() {
  const responses = await Promise.all(files.map((entry) => fetchChecked(entry[0], entry[1])));
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(files.map((entry, index) => cache.put(entry[0], responses[index])));
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
}

async function fetchChecked(file, integrity) {
  const response = await fetch(new Request(file, { cache: 'reload', integrity }));
  if (!response.ok)
    throw new Error(`${file}: ${response.status} ${response.statusText}`);
  // A redirected response cannot answer a navigation: on a host that
  // redirects index.html to "./", the page kept as it came would fail
  // offline. Kept as a plain response with the same bytes instead.
  if (!response.redirected)
    return response;
  return new Response(await response.blob(), { status: response.status, statusText: response.statusText,
                                               headers: response.headers });
}

// An open page's "take the new version": this worker, waiting, takes over now.
self.addEventListener('message', (event) => {
  if (event.data === 'skipWaiting')
    self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith(cachePrefix) && name !== cacheName)
    .map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method === 'GET' && request.url.startsWith(self.registration.scope))
    event.respondWith(respond(request));
});

// A file from the cache, else from the network. The page itself is taken
// from the cache only at the addresses kept there ("./" and "index.html"):
// at another (a query added), it comes from the network while there is one.
async function respond(request) {
  const cache = await caches.open(cacheName);
  const navigation = request.mode === 'navigate';
  const cached = await cache.match(request, { ignoreSearch: !navigation });
  if (cached)
    return cached;
  try {
    return await fetch(request);
  } catch (error) {
    const page = navigation && await cache.match('index.html');
    if (page)
      return page;
    throw error;
  }
}
