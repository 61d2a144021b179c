// What the browser tests share: a static server on 127.0.0.1 for the built
// pages, Debian's Chromium headless with software WebGL, and a page that
// records console errors and the time of every frame's clear. The other
// engines are in engines.mjs.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { decodePng } from './png.mjs';

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves each folder of `roots` under /NAME/ on a free port of 127.0.0.1.
// A page asked for with "?probe" runs recordClears and recordErrors before
// its own scripts, for drivers that cannot add a script to every document.
export async function serve(roots) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const [, name, ...rest] = url.pathname.split('/');
    const root = roots[name];
    const file = root && path.join(root, rest.join('/') || 'index.html');
    if (!file || !file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    if (url.searchParams.has('probe') && path.extname(file) === '.html') {
      const page = fs.readFileSync(file, 'utf8');
      const probe = `<script>(${recordClears})();(${recordErrors})();</script>`;
      response.end(page.replace(/<head>/i, (head) => head + probe));
      return;
    }
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// Debian's Chromium, headless.
export async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'murvo-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox',
      // Software WebGL: without these the canvas stays black.
      '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      // A closed network: nothing but the test server is reached.
      '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--disable-quic', '--disable-default-apps', '--disable-extensions',
      // Frames keep their pace whatever the headless window's state.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
      '--window-size=900,760',
    ],
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Records every glClear of the page's WebGL contexts (each frame starts with
// one) and every present: the swap's copy of the frame to the canvas, the
// only time the program draws into the canvas's own framebuffer. Each
// present also records in murvoFrameWork how long the program worked after
// the present before it: from that present to the last draw call before
// the frame's wait (the copy, the physics step and the GL subset's drawing).
function recordClears() {
  window.murvoClears = [];
  window.murvoPresents = [];
  window.murvoFrameWork = [];
  let lastDraw = 0;
  const clear = WebGLRenderingContext.prototype.clear;
  WebGLRenderingContext.prototype.clear = function (mask) {
    window.murvoClears.push(performance.now());
    return clear.call(this, mask);
  };
  const drawArrays = WebGLRenderingContext.prototype.drawArrays;
  WebGLRenderingContext.prototype.drawArrays = function (...draw) {
    const result = drawArrays.apply(this, draw);
    lastDraw = performance.now();
    return result;
  };
  const bindFramebuffer = WebGLRenderingContext.prototype.bindFramebuffer;
  WebGLRenderingContext.prototype.bindFramebuffer = function (target, framebuffer) {
    if (framebuffer === null) {
      const now = performance.now();
      const presents = window.murvoPresents;
      if (presents.length && lastDraw >= presents[presents.length - 1])
        window.murvoFrameWork.push(lastDraw - presents[presents.length - 1]);
      presents.push(now);
    }
    return bindFramebuffer.call(this, target, framebuffer);
  };
}

// The page's long tasks (50 ms and more of its thread at once, as the
// browser's PerformanceObserver reports them, in Chromium only) in
// window.murvoLongTasks as [start, duration] in ms of the page's clock.
function recordLongTasks() {
  window.murvoLongTasks = [];
  if (typeof PerformanceObserver === 'undefined' || !PerformanceObserver.supportedEntryTypes.includes('longtask'))
    return;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      window.murvoLongTasks.push([entry.startTime, entry.duration]);
  }).observe({ type: 'longtask' });
}

// What a driver without console events reads instead: console errors,
// uncaught errors and rejections, and files that failed to load, in
// window.murvoErrors. Only the page's own reports: not the browser's.
function recordErrors() {
  window.murvoErrors = [];
  const error = console.error;
  console.error = function (...parts) {
    window.murvoErrors.push(parts.map(String).join(' '));
    return error.apply(this, parts);
  };
  window.addEventListener('error', (event) => {
    const source = event.target && (event.target.src || event.target.href);
    window.murvoErrors.push(source ? `request failed: ${source}` : String(event.error || event.message));
  }, true);
  window.addEventListener('unhandledrejection', (event) => window.murvoErrors.push(String(event.reason)));
}

// Opens `url` in a new tab with console errors collected in `page.errors`.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 760 });
  page.errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error')
      page.errors.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  page.on('requestfailed', (request) => page.errors.push(`request failed: ${request.url()}`));
  await page.evaluateOnNewDocument(recordClears);
  await page.evaluateOnNewDocument(recordLongTasks);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

export async function frameCount(page) {
  return page.evaluate(() => window.murvoClears.length);
}

// Waits until the page has started `count` more frames than `after`.
export async function waitForFrames(page, count, after = 0) {
  await page.waitForFunction((n) => window.murvoClears.length >= n, { timeout: 30000 }, after + count);
}

// The canvas as the page shows it: RGB bytes, row by row from the top.
// Taken within the page's window as it is: a capture beyond it resizes the
// window for a moment, and the page fits the canvas to that size, so the
// picture could be a frame drawn for it.
export async function canvasPixels(page) {
  const canvas = await page.$('#canvas');
  const png = await canvas.screenshot({ type: 'png', captureBeyondViewport: false });
  return decodePng(png);
}

export { decodePng } from './png.mjs';
