// The page's service worker: keeps the page's files, so that once loaded the
// page works with the network gone and can be installed as an app. Each file
// comes from the server first, so that a page rebuilt is the page shown; the
// files kept answer when the server cannot.
'use strict';
const Kept = 'pexlo-page';
const Files = [@PEXLO_PAGE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Kept).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(FromServer(request));
});

async function FromServer(request) {
  const cache = await caches.open(Kept);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(request, response.clone());
    return response;
  } catch (error) {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    throw error;
  }
}
