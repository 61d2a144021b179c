// The page in headless Chromium: what a visitor sees and does. Needs
// MURVO_WEB_DIST (the built page), MURVO_WEB_VARIANTS (a folder with the same
// page and other textures: missing-3/ and truncated-3/ without "3.bmp" or
// with its first 100 bytes, floor-120/ with a 120 x 120 floor) and
// MURVO_LINUX_REFERENCE (a PPM of the Linux build's resting picture);
// scripts/test.d/web.sh sets all three.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { canvasPixels, frameCount, launchBrowser, openPage, serve, waitForFrames } from './harness.mjs';
import { decodePpm } from './png.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Mean absolute difference per channel, over the whole picture and over the
// worst 20 x 20 tile, so that a fault in one place (a die's lighting, a
// shadow darkened twice) is not averaged away by the rest of the picture.
function compare(a, b) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  const tile = 20;
  const tilesAcross = Math.ceil(a.width / tile);
  const tileSums = new Float64Array(tilesAcross * Math.ceil(a.height / tile));
  let total = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      const i = 3 * (y * a.width + x);
      const d = Math.abs(a.rgb[i] - b.rgb[i]) + Math.abs(a.rgb[i + 1] - b.rgb[i + 1]) + Math.abs(a.rgb[i + 2] - b.rgb[i + 2]);
      total += d;
      tileSums[Math.floor(y / tile) * tilesAcross + Math.floor(x / tile)] += d;
    }
  }
  return { mean: total / (3 * a.width * a.height), worstTile: Math.max(...tileSums) / (3 * tile * tile) };
}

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

const linuxReference = () => decodePpm(fs.readFileSync(process.env.MURVO_LINUX_REFERENCE));

const statusText = (page) => page.$eval('#status', (status) => status.textContent);

describe('the page', () => {
  let server, origin, chromium;
  before(async () => {
    const variants = process.env.MURVO_WEB_VARIANTS;
    ({ server, origin } = await serve({
      demo: process.env.MURVO_WEB_DIST,
      'missing-3': `${variants}/missing-3`,
      'truncated-3': `${variants}/truncated-3`,
      'floor-120': `${variants}/floor-120`,
    }));
    chromium = await launchBrowser();
  });
  after(async () => {
    await chromium?.close();
    server?.close();
  });

  describe('a visit', () => {
    let page, resting;
    before(async () => {
      page = await openPage(chromium.browser, `${origin}/demo/`);
    });
    after(async () => page?.close());

    test('loads with the title and an 800 x 600 canvas, and draws frames', async () => {
      await waitForFrames(page, 10);
      assert.equal(await page.title(), '-=Murvo=- Press SPACE to restart');
      const canvas = await page.$eval('#canvas', (c) => {
        const box = c.getBoundingClientRect();
        return [c.width, c.height, box.width, box.height, getComputedStyle(c).visibility];
      });
      assert.deepEqual(canvas, [800, 600, 800, 600, 'visible']);
    });

    test('frames are presented 23 ms apart', async () => {
      const start = await page.evaluate(() => window.murvoPresents.length);
      await waitForFrames(page, 200, await frameCount(page));
      const presents = await page.evaluate((first) => window.murvoPresents.slice(first), start);
      const gaps = presents.slice(1).map((time, index) => time - presents[index]);
      const sorted = [...gaps].sort((a, b) => a - b);
      const percentile = (p) => sorted[Math.floor(p * (sorted.length - 1))];
      const figures = `median ${percentile(0.5).toFixed(2)} ms, 1st percentile ${percentile(0.01).toFixed(2)} ms, ` +
                      `99th ${percentile(0.99).toFixed(2)} ms, shortest ${sorted[0].toFixed(2)} ms`;
      console.log(`frame gaps: ${figures}`);
      // A frame's wait starts after the last present and ends 23 whole
      // milliseconds of the page's clock after it, so no two presents can be
      // closer than 22 ms; the page's clock is read to 0.1 ms. A busy machine
      // only makes frames late; the median catches waits on clamped timers
      // (27 ms and more) or in 1 ms sleeps (25 ms).
      assert.ok(sorted[0] >= 21.9, `frames presented faster than 22 ms: ${figures}`);
      assert.ok(percentile(0.5) <= 23.5, `median gap over 23.5 ms: ${figures}`);
    });

    test('the dice come to rest as in the Linux build', async () => {
      resting = await restingPicture(page);
      const reference = linuxReference();
      const { mean, worstTile } = compare(resting, reference);
      console.log(`against Linux: mean difference ${mean.toFixed(3)}, worst tile ${worstTile.toFixed(2)}`);
      // Measured: about 0.1 and 1; a wrong lighting, a missing mirror or a
      // shadow darkened twice moves whole tiles by 10 and more.
      assert.ok(mean < 0.5, `mean difference ${mean}`);
      assert.ok(worstTile < 5, `worst tile differs by ${worstTile}`);
    });

    test('holding SPACE keeps the dice at the start; letting go throws them again', async () => {
      assert.ok(resting, 'needs the resting picture');
      await page.keyboard.down('Space');
      await sleep(300);
      const held = await canvasPixels(page);
      await sleep(300);
      const stillHeld = await canvasPixels(page);
      await page.keyboard.up('Space');
      assert.ok(held.rgb.equals(stillHeld.rgb), 'the dice moved while SPACE was held');
      assert.ok(compare(held, resting).worstTile > 20, 'the dice did not go back to the start');
      const restingAgain = await restingPicture(page);
      assert.ok(compare(restingAgain, resting).mean < 0.01, 'the second throw ended elsewhere');
    });

    test('ESCAPE ends the demo and the page says so', async () => {
      await page.keyboard.down('Escape');
      await page.waitForFunction(() => document.querySelector('#status').textContent.includes('ended'),
                                 { timeout: 10000 });
      await page.keyboard.up('Escape');
      assert.equal(await statusText(page), 'The demo has ended. Reload the page to start it again.');
      const frames = await frameCount(page);
      await sleep(300);
      assert.equal(await frameCount(page), frames, 'frames went on after the end');
      assert.equal(await page.$eval('#canvas', (c) => getComputedStyle(c).visibility), 'hidden');
      assert.deepEqual(page.errors, []);
    });
  });

  // Textures that keep the demo from starting: each box in turn, in the page,
  // with the program waiting on it, then the end.
  const startFailures = [
    { name: 'missing-3', boxes: [['ERROR', 'Initialization Failed.']] },
    { name: 'truncated-3', boxes: [['Error', 'Unknown DIB file format.'], ['ERROR', 'Initialization Failed.']] },
  ];
  for (const { name, boxes } of startFailures) {
    test(`"3.bmp" ${name.split('-')[0]}: ${boxes.map((box) => `"${box[1]}"`).join(', then ')}`, async () => {
      const page = await openPage(chromium.browser, `${origin}/${name}/`);
      try {
        for (const [caption, text] of boxes) {
          await page.waitForSelector('dialog[open]', { timeout: 20000 });
          const box = await page.$eval('dialog[open]', (d) => [d.querySelector('h2').textContent, d.querySelector('p').textContent]);
          assert.deepEqual(box, [caption, text]);
          // The loader's box is plain; the start-up failure box warns.
          const glyph = await page.$eval('dialog[open] h2', (h) => getComputedStyle(h, '::before').content);
          assert.equal(glyph === 'none', caption === 'Error', `glyph ${glyph} on the box "${caption}"`);
          // The program waits on the box: the page has not ended yet.
          assert.doesNotMatch(await statusText(page), /ended/);
          // The next box may come at once: wait for this one to go.
          await page.$eval('dialog[open]', (d) => { d.dataset.answered = 'yes'; });
          await page.click('dialog[open] button');
          await page.waitForFunction(() => !document.querySelector('dialog[data-answered]'), { timeout: 10000 });
        }
        await page.waitForFunction(() => document.querySelector('#status').textContent.includes('ended'),
                                   { timeout: 10000 });
        assert.equal(await page.$$eval('dialog', (shown) => shown.length), 0, 'another box followed');
        assert.deepEqual(page.errors, []);
      } finally {
        await page.close();
      }
    });
  }

  test('a texture whose sides are not powers of two is drawn', async () => {
    // WebGL samples such a texture as black unless it is clamped at the edges.
    const page = await openPage(chromium.browser, `${origin}/floor-120/`);
    try {
      const { mean } = compare(await restingPicture(page), linuxReference());
      console.log(`120 x 120 floor against Linux: mean difference ${mean.toFixed(3)}`);
      assert.ok(mean < 5, `mean difference ${mean}`);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });
});
