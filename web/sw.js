// The game's files, kept for a second visit and an offline one. Each build
// has its own cache, named by a hash of its files (stamped in at build
// time), filled whole at install or not at all. A new build's worker waits
// until no tab runs the old one and then drops the old cache, so a page
// never gets one build's script with another's data.
'use strict';
const VERSION = '@GEMFALL_BUILD_HASH@';
const CACHE = `gemfall-${VERSION}`;
const FILES = ['./', 'index.html', 'gemfall.js', 'gemfall.wasm', 'gemfall.data', 'manifest.webmanifest',
               'icon.png', 'icon-128.png', 'icon-256.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith('gemfall-') && n !== CACHE).map((n) => caches.delete(n)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's options (?lang=...) do not make another page.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
