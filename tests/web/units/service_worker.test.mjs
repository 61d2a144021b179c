// The page's service worker as release/web-worker.sh writes it, run under
// Node with its fetch (which checks subresource integrity as browsers do)
// against a small page served from 127.0.0.1, and a stand-in cache storage:
// a release is kept whole and byte for byte, a file served wrongly keeps
// nothing, and a host that redirects index.html to "./" leaves responses
// that can answer a navigation. And web-worker.sh's own refusals.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import vm from 'node:vm';

const webWorker = new URL('../../../release/web-worker.sh', import.meta.url).pathname;
const page = { 'index.html': '<html>page</html>\n', 'murvo.js': 'program();\n', 'icons/icon-32.png': 'PNG' };

// A built page's folder, with its worker written.
function pageFolder() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'murvo-worker-'));
  for (const [file, text] of Object.entries(page)) {
    fs.mkdirSync(path.dirname(path.join(folder, file)), { recursive: true });
    fs.writeFileSync(path.join(folder, file), text);
  }
  execFileSync(webWorker, [folder, '1.2.3']);
  return folder;
}

// Serves the folder at /app/; `host.changed` maps a path to other bytes,
// `host.redirectIndex` sends index.html to "./" (which serves it).
const host = { changed: {}, redirectIndex: false };
let folder, server, scope;
before(async () => {
  folder = pageFolder();
  server = http.createServer((request, response) => {
    let file = decodeURIComponent(new URL(request.url, 'http://host').pathname).replace(/^\/app\//, '');
    if (file === 'index.html' && host.redirectIndex) {
      response.writeHead(301, { location: './' });
      return response.end();
    }
    if (file === '')
      file = 'index.html';
    const full = path.join(folder, file);
    if (!fs.existsSync(full)) {
      response.writeHead(404);
      return response.end();
    }
    response.end(host.changed[file] ?? fs.readFileSync(full));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  scope = `http://127.0.0.1:${server.address().port}/app/`;
});
after(() => {
  server.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

// A cache storage that keeps responses by address.
function stubCaches() {
  const stores = new Map();
  const key = (request) => (typeof request === 'string' ? new URL(request, scope).href : request.url);
  const open = async (name) => {
    if (!stores.has(name)) {
      const kept = new Map();
      stores.set(name, {
        kept,
        put: async (request, response) => { kept.set(key(request), response); },
        match: async (request) => kept.get(key(request)),
      });
    }
    return stores.get(name);
  };
  return { stores, open, keys: async () => [...stores.keys()], delete: async (name) => stores.delete(name) };
}

// The worker run in a context of its own; `install()` settles as the
// browser's install would, `message(data)` is a page's message.
function startWorker() {
  const listeners = {};
  const worker = {
    caches: stubCaches(),
    skipped: 0,
    self: {
      registration: { scope },
      addEventListener: (type, listener) => { listeners[type] = listener; },
      skipWaiting() { worker.skipped += 1; },
    },
  };
  // Requests resolve against the worker's address, as in a browser.
  class WorkerRequest extends Request {
    constructor(input, init) { super(typeof input === 'string' ? new URL(input, scope) : input, init); }
  }
  vm.runInNewContext(fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8'), {
    self: worker.self, caches: worker.caches, fetch, Request: WorkerRequest, Response, URL, console,
  });
  worker.install = () => {
    let done;
    listeners.install({ waitUntil(promise) { done = promise; } });
    return done;
  };
  worker.message = (data) => listeners.message({ data });
  return worker;
}

test('the release is kept whole, each file as served, in a cache named by the release; a page\'s message makes it take over', async () => {
  host.changed = {};
  host.redirectIndex = false;
  const worker = startWorker();
  await worker.install();
  const names = [...worker.caches.stores.keys()];
  assert.equal(names.length, 1);
  assert.match(names[0], new RegExp(`^murvo ${scope} 1\\.2\\.3-[0-9a-f]{12}$`));
  const kept = worker.caches.stores.get(names[0]).kept;
  const expected = { './': page['index.html'], ...page };
  assert.deepEqual([...kept.keys()].sort(), Object.keys(expected).map((file) => new URL(file, scope).href).sort());
  for (const [file, text] of Object.entries(expected))
    assert.equal(await kept.get(new URL(file, scope).href).text(), text, file);
  assert.equal(worker.skipped, 0);
  worker.message('something else');
  worker.message('skipWaiting');
  assert.equal(worker.skipped, 1);
});

test('a file served with other bytes (a stale copy, another release\'s) fails the install and keeps no cache', async () => {
  for (const changed of [{ 'murvo.js': 'old();\n' }, { 'index.html': '<html>old</html>\n' }]) {
    host.changed = changed;
    host.redirectIndex = false;
    const worker = startWorker();
    await assert.rejects(worker.install(), undefined, JSON.stringify(changed));
    assert.deepEqual([...worker.caches.stores.keys()], [], JSON.stringify(changed));
  }
});

test('on a host that redirects index.html to "./", the page is kept as a plain response with its bytes', async () => {
  host.changed = {};
  host.redirectIndex = true;
  const worker = startWorker();
  await worker.install();
  const [store] = worker.caches.stores.values();
  for (const file of ['./', 'index.html']) {
    const response = store.kept.get(new URL(file, scope).href);
    assert.equal(response.redirected, false, file);
    assert.equal(await response.text(), page['index.html'], file);
  }
});

test('web-worker.sh stops, writing no worker, when a file cannot be summed or there is no index.html', () => {
  const broken = fs.mkdtempSync(path.join(os.tmpdir(), 'murvo-worker-'));
  try {
    // A sha256sum that sums every file but one, as for a file it cannot read.
    const bin = path.join(broken, 'bin');
    fs.mkdirSync(bin);
    fs.writeFileSync(path.join(bin, 'sha256sum'),
                     '#!/bin/bash\nfor f; do [ "$f" = murvo.js ] && { echo "sha256sum: murvo.js: Permission denied" >&2; s=1; continue; }; ' +
                     '/usr/bin/sha256sum "$f"; done; exit ${s:-0}\n', { mode: 0o755 });
    const site = path.join(broken, 'site');
    fs.mkdirSync(site);
    fs.writeFileSync(path.join(site, 'index.html'), 'page');
    fs.writeFileSync(path.join(site, 'murvo.js'), 'program');
    const unreadable = spawnSync(webWorker, [site, '1.2.3'], { env: { ...process.env, PATH: `${bin}:${process.env.PATH}` } });
    assert.notEqual(unreadable.status, 0, 'a file that cannot be summed');
    assert.ok(!fs.existsSync(path.join(site, 'service-worker.js')));
    fs.rmSync(path.join(site, 'index.html'));
    const noPage = spawnSync(webWorker, [site, '1.2.3'], { encoding: 'utf8' });
    assert.notEqual(noPage.status, 0, 'no index.html');
    assert.match(noPage.stderr, /no index\.html/);
    assert.ok(!fs.existsSync(path.join(site, 'service-worker.js')));
  } finally {
    fs.rmSync(broken, { recursive: true, force: true });
  }
});
