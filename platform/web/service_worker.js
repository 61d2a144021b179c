// The page's service worker: keeps the page's files for use offline.
// release/web-worker.sh writes it into the page's folder as
// service-worker.js, with two lines before this text: `release`, the
// version and a digest of the page's files, and `files`, those files.
//
// A release's files are fetched whole into a cache of their own, named by
// the page's place and the release, and the page is served from that cache
// alone: never a mix of two releases' files. A new release's worker fills
// its cache beside the old one while the old release's page is open, takes
// over once no page of the old one is open, and deletes the old cache.
const cachePrefix = `murvo ${self.registration.scope} `;
const cacheName = cachePrefix + release;

self.addEventListener('install', (event) => {
  // Past any HTTP cache, so that no file of an older release slips in. A
  // failed download leaves no partial cache behind: the next visit tries again.
  const requests = files.map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(requests)).catch((error) =>
    caches.delete(cacheName).then(() => { throw error; })));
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
