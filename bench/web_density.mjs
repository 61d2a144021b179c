// The frame's work at each screen density: the page in headless Chromium
// (software WebGL, SwiftShader) with its 800 x 600 CSS-pixel canvas at 1, 2
// and 3 device pixels per CSS pixel (drawing buffers of 800 x 600,
// 1600 x 1200, and 1600 x 1200 again under the page's cap), for the first
// seconds of a throw, and a phone's canvas (390 x 844 CSS pixels at 3x: a
// 1122 x 843 buffer). A frame's work is the time from its clear until its
// drawing is done (all five passes, read back: what has to fit into the
// 23 ms frame period, on the machine's processor here); the present gap is
// the time between two frames reaching the canvas.
// Usage: node bench/web_density.mjs [DIST] (after `npm ci` in tests/web/;
// DIST defaults to dist/web/). Prints one line per density.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage, serve, waitForFrames } from '../tests/web/harness.mjs';

const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const dist = process.argv[2] || path.join(root, 'dist', 'web');
const frames = 150;

// Records the end of each frame's glFinish beside the harness's clears: in
// the browser a finish sends the frame's queued drawing as one flush, right
// after the frame's clear, so a frame's work here is from its clear (the
// start of its drawing on WebGL, after the program's own work) to its last
// pixel. Chromium's flush does not wait for the GPU process to draw, so the
// frame's last pixel is read back here too: that waits until every pass of
// the frame has been drawn.
function recordFinishes() {
  window.murvoFinishes = [];
  const flush = WebGLRenderingContext.prototype.flush;
  const pixel = new Uint8Array(4);
  WebGLRenderingContext.prototype.flush = function () {
    const result = flush.call(this);
    this.readPixels(0, 0, 1, 1, this.RGBA, this.UNSIGNED_BYTE, pixel);
    window.murvoFinishes.push(performance.now());
    return result;
  };
}

const percentile = (sorted, p) => sorted[Math.floor(p * (sorted.length - 1))];
const figures = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${percentile(sorted, 0.5).toFixed(1)} ms, 90th ${percentile(sorted, 0.9).toFixed(1)} ms`;
};

const { server, origin } = await serve({ demo: dist });
const chromium = await launchBrowser();
try {
  const medians = {};
  const screens = [
    { name: '1x', width: 900, height: 760, density: 1 },
    { name: '2x', width: 900, height: 760, density: 2 },
    { name: '3x', width: 900, height: 760, density: 3 },
    { name: 'phone 3x', width: 390, height: 844, density: 3, mobile: true },
  ];
  for (const { name, width, height, density, mobile = false } of screens) {
    const page = await openPage(chromium.browser, 'about:blank');
    await page.setViewport({ width, height, deviceScaleFactor: density, isMobile: mobile, hasTouch: mobile });
    await page.evaluateOnNewDocument(recordFinishes);
    await page.goto(`${origin}/demo/`, { waitUntil: 'load' });
    await waitForFrames(page, 10);
    const first = await page.evaluate(() => window.murvoClears.length);
    await waitForFrames(page, frames, first);
    const { work, gaps, buffer } = await page.evaluate((start, count) => {
      const clears = window.murvoClears, finishes = window.murvoFinishes, presents = window.murvoPresents;
      const work = [];
      for (let index = start; index < start + count; ++index) {
        const end = finishes.find((time) => time >= clears[index]);
        if (end !== undefined)
          work.push(end - clears[index]);
      }
      const shown = presents.filter((time) => time >= clears[start]);
      const gaps = shown.slice(1).map((time, index) => time - shown[index]);
      const canvas = document.querySelector('#canvas');
      return { work, gaps, buffer: `${canvas.width} x ${canvas.height}` };
    }, first, frames);
    medians[name] = percentile([...work].sort((a, b) => a - b), 0.5);
    const ratio = (medians[name] / medians['1x']).toFixed(2);
    console.log(`${name} (buffer ${buffer}): frame work ${figures(work)} (${ratio} x 1x's median); ` +
                `present gaps ${figures(gaps)}`);
    await page.close();
  }
} finally {
  await chromium.close();
  server.close();
}
