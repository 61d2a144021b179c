// The page as an app to keep: Chromium finds it installable, it works
// offline once loaded, a new release replaces its kept files whole; and its
// full-screen control, in every engine (each driver lets a page ask for
// full screen; none here makes the window the screen's size, so the canvas
// is held to the window the browser gives the page in full screen). Needs MURVO_WEB_DIST (the built page) and MURVO_LINUX_REFERENCE (a
// PPM of the Linux build's resting picture); scripts/test.d/30-web.sh sets both.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { selectedEngines } from './engines.mjs';
import { canvasPixels, launchBrowser, openPage, serve, waitForFrames } from './harness.mjs';
import { compare, decodePpm } from './png.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const dist = process.env.MURVO_WEB_DIST;
const webWorker = new URL('../../release/web-worker.sh', import.meta.url).pathname;

// Waits until two captures of the canvas half a second apart are the same.
async function restingPicture(page, seconds = 30) {
  let previous = await canvasPixels(page);
  for (let waited = 0; waited < seconds; waited += 0.5) {
    await sleep(500);
    const current = await canvasPixels(page);
    if (current.rgb.equals(previous.rgb))
      return current;
    previous = current;
  }
  assert.fail(`the picture did not settle within ${seconds} s`);
}

// The next release: the same page with every text file changed, and its
// worker written for another version.
function nextRelease() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'murvo-next-'));
  fs.cpSync(dist, folder, { recursive: true });
  fs.appendFileSync(path.join(folder, 'index.html'), '<!-- next release -->\n');
  for (const file of ['murvo.js', 'textures.js'])
    fs.appendFileSync(path.join(folder, file), '\n// next release\n');
  execFileSync(webWorker, [folder, '99.0.0']);
  return folder;
}

// What the page's origin keeps: each cache's name and its files' paths with
// their bytes (base64), from within the page.
const keptFiles = (page) => page.evaluate(async () => {
  const kept = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    kept[name] = {};
    for (const request of await cache.keys()) {
      const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
      let binary = '';
      for (let index = 0; index < bytes.length; index += 0x8000)
        binary += String.fromCharCode.apply(null, bytes.subarray(index, index + 0x8000));
      kept[name][new URL(request.url).pathname] = btoa(binary);
    }
  }
  return kept;
});

// Waits until the page's worker is active and controls the page.
const controlled = (page) =>
  page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });

describe('the page as an app, in Chromium', () => {
  // /app/ serves the built page, then the next release in its place; the
  // server notes the requests it answers.
  const roots = { app: dist };
  let server, origin, chromium, next;
  const asked = [];
  before(async () => {
    next = nextRelease();
    ({ server, origin } = await serve(roots));
    server.on('request', (request) => asked.push(request.url));
    chromium = await launchBrowser();
  });
  after(async () => {
    await chromium?.close();
    server?.close();
    if (next)
      fs.rmSync(next, { recursive: true, force: true });
  });

  let page;
  test('the browser finds it installable: its manifest and icons load, a worker serves it', async () => {
    page = await openPage(chromium.browser, `${origin}/app/`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const client = await page.createCDPSession();
    const manifest = await client.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(page.errors, []);
  });

  test('loaded once, then reloaded with no network, the dice come to rest as in the Linux build', async () => {
    assert.ok(page, 'needs the page loaded once');
    const client = await page.createCDPSession();
    await client.send('Network.emulateNetworkConditions',
                      { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const before = asked.length;
    await page.reload({ waitUntil: 'load' });
    await waitForFrames(page, 10);
    const { mean, worstTile } = compare(await restingPicture(page), decodePpm(fs.readFileSync(process.env.MURVO_LINUX_REFERENCE)));
    assert.ok(mean < 0.5 && worstTile < 5, `offline against Linux: mean ${mean}, worst tile ${worstTile}`);
    // The browser's own check for a new worker is not the page's and
    // passes the emulation by; the page's files all come from the worker.
    assert.deepEqual(asked.slice(before).filter((url) => !url.endsWith('/service-worker.js')), []);
    assert.deepEqual(page.errors, []);
    await client.send('Network.emulateNetworkConditions',
                      { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  });

  test('a new release is fetched whole beside the old one, then replaces it and its cache', async () => {
    assert.ok(page, 'needs the page loaded once');
    await controlled(page);
    const old = await keptFiles(page);
    assert.equal(Object.keys(old).length, 1, `caches: ${Object.keys(old)}`);
    const [oldName] = Object.keys(old);
    assert.match(oldName, /^murvo http:\/\/127\.0\.0\.1:\d+\/app\/ \d+\.\d+\.\d+-[0-9a-f]{12}$/);

    // The page open, the next release is published: the next visit's check
    // finds its worker, which fills a cache of its own and waits.
    roots.app = next;
    const second = await openPage(chromium.browser, `${origin}/app/`);
    assert.doesNotMatch(await second.content(), /next release/, 'the open release\'s page was replaced by the next one\'s');
    await second.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null,
                                 { timeout: 30000 });
    assert.equal(Object.keys(await keptFiles(second)).length, 2, 'the next release waits beside the open one');
    await second.close();
    await page.close();
    page = null;

    // With no page of the old release open, the next one takes over.
    const third = await openPage(chromium.browser, `${origin}/app/`);
    try {
      await controlled(third);
      await third.waitForFunction(async () => (await caches.keys()).length === 1, { timeout: 30000 });
      assert.match(await third.content(), /next release/);
      const kept = await keptFiles(third);
      const [name] = Object.keys(kept);
      assert.notEqual(name, oldName);
      assert.match(name, / 99\.0\.0-[0-9a-f]{12}$/);
      // Every file the page is made of, as the next release has it.
      const files = Object.entries(kept[name]);
      const expected = fs.readdirSync(next, { recursive: true })
        .filter((file) => fs.statSync(path.join(next, file)).isFile() && file !== 'service-worker.js');
      assert.equal(files.length, expected.length + 1, `kept: ${files.map(([file]) => file)}`);
      for (const [file, bytes] of files) {
        const relative = file.replace(/^\/app\//, '') || 'index.html';
        assert.ok(Buffer.from(bytes, 'base64').equals(fs.readFileSync(path.join(next, relative))), `${file} is not the next release's`);
      }
      await waitForFrames(third, 10);
      assert.deepEqual(third.errors, []);
    } finally {
      await third.close();
    }
  });
});

// The next release with one file served wrongly: murvo.js's bytes changed
// after its worker was written (a stale copy, an upload half done).
function tamperedRelease(next) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'murvo-tampered-'));
  fs.cpSync(next, folder, { recursive: true });
  fs.appendFileSync(path.join(folder, 'murvo.js'), '\n// not what the worker was written for\n');
  return folder;
}

// The page's worker looks for a new one now (as when the page is shown
// again), and the looking settles: a new worker waits, or none is left installing.
const lookForUpdate = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  await registration.update().catch(() => {});
  while (registration.installing)
    await new Promise((resolve) => setTimeout(resolve, 100));
});

// The caches of the page at /NAME/ (keptFiles holds the whole origin's).
async function keptUnder(page, name) {
  const kept = await keptFiles(page);
  return Object.fromEntries(Object.entries(kept).filter((entry) => entry[0].includes(`/${name}/ `)));
}

// A first visit installs the release's worker; the reload is the page it controls.
async function openControlled(browser, url) {
  const page = await openPage(browser, url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload({ waitUntil: 'load' });
  await controlled(page);
  return page;
}

// The next release made with nextRelease (every text file changed, its
// worker written for 99.0.0), served in place of the one an open page runs.
describe('a new release offered to a page that stays open, in Chromium', () => {
  const roots = {};
  let server, origin, chromium, next, tampered;
  const asked = [];
  before(async () => {
    next = nextRelease();
    tampered = tamperedRelease(next);
    ({ server, origin } = await serve(roots));
    server.on('request', (request) => asked.push(request.url));
    chromium = await launchBrowser();
  });
  after(async () => {
    await chromium?.close();
    server?.close();
    for (const folder of [next, tampered].filter(Boolean))
      fs.rmSync(folder, { recursive: true, force: true });
  });

  test('the page says a new version is ready; taking it reloads into the new release\'s files only, offline too', async () => {
    roots.open = dist;
    const page = await openControlled(chromium.browser, `${origin}/open/`);
    try {
      assert.equal(await page.$eval('#update', (line) => line.hidden), true);
      roots.open = next;
      await lookForUpdate(page);
      await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 30000 });
      // Nothing else changed: the open release's page, with both caches kept.
      assert.doesNotMatch(await page.content(), /next release/);
      assert.equal(Object.keys(await keptUnder(page, 'open')).length, 2);

      await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 30000 }), page.click('#update-take')]);
      assert.match(await page.content(), /next release/);
      await page.waitForFunction(async () => (await caches.keys()).filter((name) => name.includes('/open/ ')).length === 1,
                                 { timeout: 30000 });
      const kept = await keptUnder(page, 'open');
      const [name] = Object.keys(kept);
      assert.match(name, / 99\.0\.0-[0-9a-f]{12}$/);
      for (const [file, bytes] of Object.entries(kept[name])) {
        const relative = file.replace(/^\/open\//, '') || 'index.html';
        assert.ok(Buffer.from(bytes, 'base64').equals(fs.readFileSync(path.join(next, relative))), `${file} is not the next release's`);
      }
      assert.equal(await page.$eval('#update', (line) => line.hidden), true);

      const client = await page.createCDPSession();
      await client.send('Network.emulateNetworkConditions',
                        { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      const before = asked.length;
      await page.reload({ waitUntil: 'load' });
      assert.match(await page.content(), /next release/);
      await waitForFrames(page, 10);
      assert.deepEqual(asked.slice(before).filter((url) => !url.endsWith('/service-worker.js')), []);
      await client.send('Network.emulateNetworkConditions',
                        { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });

  test('a file of the new release served wrongly leaves the open one in use and no cache named after the new one', async () => {
    roots.wrong = dist;
    const page = await openControlled(chromium.browser, `${origin}/wrong/`);
    try {
      const [oldName] = Object.keys(await keptUnder(page, 'wrong'));
      roots.wrong = tampered;
      await lookForUpdate(page);
      assert.deepEqual(Object.keys(await keptUnder(page, 'wrong')), [oldName]);
      assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting), null);
      assert.equal(await page.$eval('#update', (line) => line.hidden), true);
      await page.reload({ waitUntil: 'load' });
      assert.doesNotMatch(await page.content(), /next release/);
      await waitForFrames(page, 10);
    } finally {
      await page.close();
    }
  });
});

// The canvas's CSS and drawing buffer sizes, the page's window and the screen.
const canvasLayout = (visit) => visit.evaluate(() => {
  const canvas = document.querySelector('#canvas');
  const box = canvas.getBoundingClientRect();
  return {
    css: [box.width, box.height], buffer: [canvas.width, canvas.height],
    window: [innerWidth, innerHeight], screen: [screen.width, screen.height], density: devicePixelRatio,
  };
});

for (const engine of selectedEngines()) {
  describe(`the full-screen control in ${engine.name}`, () => {
    let session, visit, server, origin;
    before(async () => {
      session = await engine.launch();
      ({ server, origin } = await serve({ demo: dist }));
      visit = await session.open(`${origin}/demo/`);
    });
    after(async () => {
      await visit?.close();
      await session?.close();
      server?.close();
    });

    test('makes the canvas as large as the screen takes at its shape, then gives back its 800 x 600', async () => {
      await visit.waitFor(() => window.murvoClears.length >= 5, null);
      assert.deepEqual((await canvasLayout(visit)).buffer, [800, 600]);
      await visit.click('#full-screen');
      // The canvas is refitted when the page hears of full screen, and its
      // drawing buffer changes at the program's next swap: a pixel for each
      // device pixel, up to 1600 x 1200 pixels in all (see WebFitCanvas in
      // platform/web/web_platform.cpp).
      await visit.waitFor(() => {
        const canvas = document.querySelector('#canvas');
        const { width, height } = canvas.getBoundingClientRect();
        const scale = Math.min(devicePixelRatio, Math.sqrt((1600 * 1200) / (width * height)));
        // Firefox grows its window in steps as it enters full screen: the
        // layout is read once the window has stopped and the canvas was
        // fitted to it last.
        const fitted = Math.abs(width - innerWidth) <= 1 || Math.abs(height - innerHeight) <= 1;
        return document.fullscreenElement && width !== 800 && fitted &&
               canvas.width === Math.round(width * scale) && canvas.height === Math.round(height * scale);
      }, null);
      const shown = await canvasLayout(visit);
      console.log(`${engine.name} full screen: screen ${shown.screen.join(' x ')}, window ${shown.window.join(' x ')}, canvas ${shown.css.join(' x ')} CSS pixels, ` +
                  `buffer ${shown.buffer.join(' x ')}`);
      // The screen's width or height, to the pixel, at the window's 4:3.
      const [width, height] = shown.css;
      assert.ok(Math.abs(width - shown.window[0]) <= 1 || Math.abs(height - shown.window[1]) <= 1,
                `canvas ${shown.css} in a screen of ${shown.window}`);
      assert.ok(width <= shown.window[0] && height <= shown.window[1]);
      assert.ok(Math.abs(width * 3 - height * 4) <= 4, `canvas ${shown.css} is not 4:3`);
      // The program goes on drawing, at that size.
      const frames = await visit.evaluate(() => window.murvoClears.length);
      await visit.waitFor((n) => window.murvoClears.length >= n, frames + 5);

      await visit.click('#full-screen');
      await visit.waitFor(() => !document.fullscreenElement && document.querySelector('#canvas').width === 800, null);
      const back = await canvasLayout(visit);
      assert.deepEqual([back.css, back.buffer], [[800, 600], [800, 600]]);
      assert.deepEqual(await visit.errors(), []);
    });
  });
}
