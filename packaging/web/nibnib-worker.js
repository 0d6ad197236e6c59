// にぶにぶ's service worker: keeps the program's files in the browser so that the page starts at once,
// from what it kept, even when the server does not answer; the class's records always go to the
// server. Registered by nibnib.html once the program runs (secure origins only).
//
// What it keeps: the files that nibnib-build.json (made by the build, packaging/web/build-manifest.cmake)
// lists, each with the SHA-256 of its contents, and a build id made from them all. The files of one
// build are kept in a cache of their own, "nibnib <scope> <build id>"; the cache "nibnib <scope>"
// holds the manifest of the build the page starts from.
//
// - A request for one of those files (a GET for a file directly in the worker's folder; the folder's
//   own address is the page, nibnib.html) is answered from the build the page started with, never
//   waiting for the network; only a file the worker does not hold goes to the network.
// - Nothing else is touched: no request other than GET, nothing in a sub-folder (records/, the
//   class's records, and licenses/), nothing of another origin. Those go to the server as if there
//   were no worker, and nothing of theirs is ever kept.
// - A new build is taken whole: at every start of the page (and when the worker is installed) the
//   manifest is fetched past every cache; when its build id is not the kept one, every file is fetched
//   into a new cache and checked against the manifest's hash (a server half-way through a deployment
//   hands out files of two builds: the new build is then not taken, and is tried again at the next
//   start). Only when every file is there does the new build become the one pages start from (the
//   next start of the page); a page that is starting goes on with the build it started with. A
//   build's cache is deleted once no page started from it is still loading or open.
"use strict";

const MANIFEST = "nibnib-build.json";
const WORKER = "nibnib-worker.js";
const INDEX = "nibnib.html"; // what the server answers for the folder's own address
const RECORDS = "records";
const SCOPE = self.registration.scope;
const STATE_CACHE = "nibnib " + SCOPE;
const BUILD_CACHE_PREFIX = STATE_CACHE + " ";
const MANIFEST_URL = new URL(MANIFEST, SCOPE).href;
// How long the manifest may take before this look for a new build gives up (the next start tries again).
const MANIFEST_TIMEOUT_MS = 30000;
// A page keeps its build's cache while it is open; until it has been seen asking for a file, for at
// least this long (a page that is being made is not yet among the worker's clients).
const PAGE_START_MS = 120000;

// What each page started from: client id -> {cache (null: the server), since, seen}. Lost when the
// browser stops the worker, which it does only once no page has asked for anything for a while.
const pages = new Map();
let looking = null;

function buildCache(build) {
  return BUILD_CACHE_PREFIX + build;
}

function fileUrl(name) {
  return new URL(name, SCOPE).href;
}

// The program file a GET asks for, or null where the request is none of the worker's.
function programFile(request) {
  if (request.method !== "GET")
    return null;
  const url = new URL(request.url);
  const path = url.origin + url.pathname; // the query and fragment do not name another file
  if (!path.startsWith(SCOPE))
    return null;
  const name = path === SCOPE ? INDEX : path.slice(SCOPE.length);
  if (name.includes("/") || name.startsWith(RECORDS) || name === MANIFEST || name === WORKER)
    return null;
  return name;
}

function validManifest(manifest) {
  if (!manifest || typeof manifest.build !== "string" || !/^[0-9a-f]{64}$/.test(manifest.build))
    return false;
  const files = manifest.files;
  if (!files || typeof files !== "object" || Object.keys(files).length === 0)
    return false;
  return Object.entries(files).every(([name, hash]) => /^[A-Za-z0-9][A-Za-z0-9._-]*$/.test(name) &&
                                                        typeof hash === "string" && /^[0-9a-f]{64}$/.test(hash));
}

function jsonResponse(value) {
  return new Response(JSON.stringify(value), {headers: {"Content-Type": "application/json"}});
}

// The manifest of the build pages start from, when its cache is whole (its manifest is put last).
async function keptManifest() {
  const response = await caches.match(MANIFEST_URL, {cacheName: STATE_CACHE});
  if (!response)
    return null;
  const manifest = await response.json().catch(() => null);
  if (!validManifest(manifest) || !(await caches.match(MANIFEST_URL, {cacheName: buildCache(manifest.build)})))
    return null;
  return manifest;
}

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(digest, b => b.toString(16).padStart(2, "0")).join("");
}

async function fetchManifest() {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), MANIFEST_TIMEOUT_MS);
  try {
    const response = await fetch(MANIFEST_URL, {cache: "no-store", signal: abort.signal});
    if (!response.ok)
      throw new Error(MANIFEST + ": " + response.status);
    const manifest = await response.json();
    if (!validManifest(manifest))
      throw new Error(MANIFEST + " is not a build manifest");
    return manifest;
  } finally {
    clearTimeout(timer);
  }
}

// A file of the build as the manifest has it: {body, type}. The browser's HTTP cache is asked first
// (the server answers 304 when its copy is current); a copy that is not the manifest's is fetched again
// past it, as the server may have told an old copy current (a file replaced with the same size and
// time). A file the server holds is not the manifest's while a deployment is half-way: an error.
async function fetchFile(file, hash) {
  for (const mode of ["no-cache", "reload"]) {
    const response = await fetch(fileUrl(file), {cache: mode});
    if (response.status !== 200)
      throw new Error(file + ": " + response.status);
    const body = await response.arrayBuffer();
    if ((await sha256(body)) === hash)
      return {body: body, type: response.headers.get("Content-Type")};
  }
  throw new Error(file + " on the server is not the one of the new build");
}

// Fetches every file of the build into a new cache and, once all are there, starts pages from it.
async function takeBuild(manifest) {
  const name = buildCache(manifest.build);
  // A build kept whole is taken as it is (the server went back to a build an open page still uses).
  if (!(await caches.match(MANIFEST_URL, {cacheName: name}))) {
    await caches.delete(name); // what an earlier, unfinished try left
    const cache = await caches.open(name);
    try {
      for (const [file, hash] of Object.entries(manifest.files)) {
        const {body, type} = await fetchFile(file, hash);
        await cache.put(fileUrl(file), new Response(body, {headers: type ? {"Content-Type": type} : {}}));
      }
      await cache.put(MANIFEST_URL, jsonResponse(manifest));
    } catch (error) {
      await caches.delete(name);
      throw error;
    }
  }
  // From now on pages start from the new build.
  await (await caches.open(STATE_CACHE)).put(MANIFEST_URL, jsonResponse(manifest));
}

async function stillUsed(id, page) {
  if (await self.clients.get(id))
    return true;
  return !page.seen && Date.now() - page.since < PAGE_START_MS;
}

async function deleteOldBuilds() {
  const kept = await keptManifest();
  const keep = new Set(kept ? [buildCache(kept.build)] : []);
  for (const [id, page] of Array.from(pages)) {
    if (await stillUsed(id, page)) {
      if (page.cache)
        keep.add(page.cache);
    } else
      pages.delete(id);
  }
  for (const name of await caches.keys()) {
    if (name.startsWith(BUILD_CACHE_PREFIX) && !keep.has(name))
      await caches.delete(name);
  }
}

async function lookForNewBuild() {
  const manifest = await fetchManifest();
  const kept = await keptManifest();
  if (!kept || kept.build !== manifest.build)
    await takeBuild(manifest);
  await deleteOldBuilds();
}

// One look at a time; a failed one (no server, a half-deployed build) waits for the next start.
function lookOnce() {
  if (!looking) {
    looking = lookForNewBuild()
                  .catch(error => console.log("nibnib-worker: " + (error && error.message ? error.message : error)))
                  .finally(() => {
                    looking = null;
                  });
  }
  return looking;
}

async function answer(event, name) {
  const request = event.request;
  let cache = null;
  if (request.mode === "navigate") {
    // The page goes on with what it starts from: a kept build, or the server when none is kept.
    const kept = await keptManifest();
    cache = kept && buildCache(kept.build);
    if (event.resultingClientId)
      pages.set(event.resultingClientId, {cache: cache, since: Date.now(), seen: false});
  } else {
    const page = pages.get(event.clientId);
    if (page) {
      page.seen = true;
      cache = page.cache;
    } else {
      const kept = await keptManifest();
      cache = kept && buildCache(kept.build);
    }
  }
  const hit = cache && (await caches.match(fileUrl(name), {cacheName: cache}));
  return hit || fetch(request);
}

self.addEventListener("install", event => {
  self.skipWaiting();
  event.waitUntil(lookOnce());
});

self.addEventListener("activate", event => {
  event.waitUntil(deleteOldBuilds());
});

self.addEventListener("fetch", event => {
  const name = programFile(event.request);
  if (name === null)
    return; // the network's, untouched
  event.respondWith(answer(event, name));
  if (event.request.mode === "navigate")
    event.waitUntil(lookOnce());
});
