// The page on the devices people open it with, in headless Chromium with
// device emulation and real input events: a phone (touch, 3 device pixels
// per CSS pixel), a laptop with a high-density screen, a desktop screen; the
// keys that keep their browser meaning, the wake lock asked for again, the
// page's icon. Presses with a mouse or a finger and a lost WebGL context at
// the desktop's size are cases of page.test.mjs, in every engine.
// Needs MURVO_WEB_DIST (the built page), MURVO_LINUX_REFERENCE (a PPM of the
// Linux build's resting picture) and MURVO_WINDOW_ICON (the window icon,
// platform/win32/window_icon.ico); scripts/test.d/30-web.sh sets them.
//
// The cases use the page's own script (`evaluate`), keys and pointer
// presses only, so that they can run in other engines' drivers too; the
// pictures are the frames as the program presents them to the canvas, read
// back in the page (see `canvasFrame`).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { frameCount, launchBrowser, openPage, serve, waitForFrames } from './harness.mjs';
import { compare, decodePng, decodePpm, samePicture } from './png.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));


// Makes the next frame presented to the canvas readable to canvasFrame: the
// swap's copy to the canvas is the only drawing into the canvas's own
// framebuffer, and right after it the canvas holds the whole frame.
function recordPresentedFrames() {
  const prototype = WebGLRenderingContext.prototype;
  let presenting = false;
  const bindFramebuffer = prototype.bindFramebuffer;
  prototype.bindFramebuffer = function (target, framebuffer) {
    presenting = framebuffer === null;
    return bindFramebuffer.call(this, target, framebuffer);
  };
  const drawArrays = prototype.drawArrays;
  prototype.drawArrays = function (...args) {
    const result = drawArrays.apply(this, args);
    const wanted = window.murvoFrameWanted;
    if (presenting && wanted) {
      window.murvoFrameWanted = null;
      const { drawingBufferWidth: width, drawingBufferHeight: height } = this;
      const rgba = new Uint8Array(width * height * 4);
      this.readPixels(0, 0, width, height, this.RGBA, this.UNSIGNED_BYTE, rgba);
      wanted({ width, height, rgba });
    }
    return result;
  };
}

// The next frame the program presents, as { width, height, rgb } with rows
// from the top, one pixel per drawing-buffer pixel: what the canvas shows,
// one to one (the layout test holds the buffer to the canvas's device
// pixels). Read in the page rather than from a screenshot: with software
// WebGL a screen of many device pixels leaves the browser's compositor
// seconds behind the page, and its screenshots with it. At rest the page
// presents nothing: `paint` has it draw its picture again, as it does when
// it is shown again.
async function canvasFrame(page, paint = false) {
  const { width, height, data } = await page.evaluate(async (paint) => {
    const frame = await new Promise((resolve, reject) => {
      window.murvoFrameWanted = resolve;
      if (paint)
        document.dispatchEvent(new Event('visibilitychange'));
      setTimeout(() => reject(new Error('no frame presented in 30 s')), 30000);
    });
    const rgb = new Uint8Array(frame.width * frame.height * 3);
    for (let y = 0; y < frame.height; ++y) {
      for (let x = 0; x < frame.width; ++x) {
        const from = 4 * ((frame.height - 1 - y) * frame.width + x), to = 3 * (y * frame.width + x);
        rgb[to] = frame.rgba[from];
        rgb[to + 1] = frame.rgba[from + 1];
        rgb[to + 2] = frame.rgba[from + 2];
      }
    }
    let binary = '';
    for (let index = 0; index < rgb.length; index += 0x8000)
      binary += String.fromCharCode.apply(null, rgb.subarray(index, index + 0x8000));
    return { width: frame.width, height: frame.height, data: btoa(binary) };
  }, paint);
  return { width, height, rgb: Buffer.from(data, 'base64') };
}

// A picture `factor` times smaller each way, each pixel the mean of its block.
function shrink(picture, factor) {
  const width = Math.floor(picture.width / factor), height = Math.floor(picture.height / factor);
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      for (let c = 0; c < 3; ++c) {
        let sum = 0;
        for (let dy = 0; dy < factor; ++dy)
          for (let dx = 0; dx < factor; ++dx)
            sum += picture.rgb[3 * ((y * factor + dy) * picture.width + x * factor + dx) + c];
        rgb[3 * (y * width + x) + c] = Math.round(sum / (factor * factor));
      }
    }
  }
  return { width, height, rgb };
}

// Waits until the dice rest after frame `thrown` (when the throw began):
// the page presents nothing for a second. Then two pictures of the canvas
// half a second apart must be the same.
async function restingPicture(page, thrown, seconds = 40) {
  // Slow frames, so a longer wait than waitForFrames's.
  await page.waitForFunction((n) => window.murvoClears.length > n && performance.now() - window.murvoPresents.at(-1) > 1000,
                             { timeout: 240000, polling: 200 }, thrown);
  let previous = await canvasFrame(page, true);
  for (let waited = 0; waited < seconds; waited += 0.5) {
    await sleep(500);
    const current = await canvasFrame(page, true);
    if (current.rgb.equals(previous.rgb))
      return current;
    previous = current;
  }
  assert.fail(`the picture did not settle within ${seconds} s`);
}

// The page on `device` (its viewport set before the page loads); `init` runs
// before the page's own script.
async function openOn(browser, url, device, init) {
  const page = await openPage(browser, 'about:blank');
  await page.setViewport({
    width: device.width, height: device.height, deviceScaleFactor: device.density,
    isMobile: device.touch, hasTouch: device.touch,
  });
  await page.evaluateOnNewDocument(recordPresentedFrames);
  if (init)
    await page.evaluateOnNewDocument(init);
  await page.goto(url, { waitUntil: 'load' });
  await waitForFrames(page, 5);
  return page;
}

// The canvas's place, CSS and drawing buffer sizes, and what the page around it says.
const layout = (page) => page.evaluate(() => {
  const canvas = document.querySelector('#canvas');
  const box = canvas.getBoundingClientRect();
  const status = document.querySelector('#status');
  return {
    viewport: [window.innerWidth, window.innerHeight], zoom: window.visualViewport.scale,
    density: window.devicePixelRatio, box: [box.left, box.top, box.right, box.bottom],
    css: [box.width, box.height], buffer: [canvas.width, canvas.height],
    statusBottom: status.getBoundingClientRect().bottom, fontSize: parseFloat(getComputedStyle(status).fontSize),
    line: status.textContent,
  };
});

// The canvas and its line are inside the screen, unzoomed, in the window's
// 4:3 shape, with a drawing buffer pixel per device pixel.
async function fitsScreen(page, screen) {
  const shown = await layout(page);
  console.log(`${screen.name}: canvas ${shown.css.join(' x ')} CSS pixels, buffer ${shown.buffer.join(' x ')}`);
  // width=device-width: the page is laid out at the screen's width, unzoomed.
  assert.deepEqual(shown.viewport, [screen.width, screen.height]);
  assert.equal(shown.zoom, 1);
  assert.equal(shown.density, screen.density);
  const [left, top, right, bottom] = shown.box;
  assert.ok(left >= 0 && top >= 0 && right <= screen.width && bottom <= screen.height,
            `the canvas at ${shown.box} is not inside the screen`);
  assert.ok(shown.statusBottom <= screen.height, 'the line under the canvas is off the screen');
  if (screen.css)
    assert.deepEqual(shown.css, screen.css);
  // The window's 4:3 shape, to the pixel.
  assert.ok(Math.abs(shown.css[0] * 3 - shown.css[1] * 4) <= 4, `canvas ${shown.css} is not 4:3`);
  assert.deepEqual(shown.buffer, bufferFor(shown.css, screen.density));
  assert.ok(shown.fontSize >= 12, `the line is ${shown.fontSize} CSS pixels high`);
  // Once the dice lie still, what they rolled comes first.
  assert.match(shown.line.replace(/^Rolled [1-6] and [1-6]\. /, ''), screen.line);
  return shown;
}

// The middle of the canvas, where a finger presses it.
const canvasMiddle = (page) =>
  page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; });

// The drawing buffer the page promises: a pixel for each device pixel, up to
// 1600 x 1200 pixels in all (see WebFitCanvas in platform/web/web_platform.cpp).
const bufferFor = ([width, height], density) => {
  const scale = Math.min(density, Math.sqrt((1600 * 1200) / (width * height)));
  return [Math.round(width * scale), Math.round(height * scale)];
};

// The devices; a case differs from another only in these numbers.
//   css: the canvas's CSS size where it is known in advance (the window's
//   own 800 x 600), else it only has to fit; line: what the line under the
//   canvas says while the demo runs; touch: a touch screen, whose taps and
//   held presses are tried here; linux: whether the resting picture is held
//   against the Linux build's; then: the same device changed (turned, moved
//   to another screen).
const devices = [
  { name: 'a phone', width: 390, height: 844, density: 3, touch: true,
    line: /^Tap the dice to throw them again/, linux: false,
    then: { name: 'the phone turned', width: 844, height: 390 } },
  { name: 'a laptop with a high-density screen', width: 1280, height: 800, density: 2, touch: false,
    css: [800, 600], line: /^SPACE throws the dice again/, linux: true },
  { name: 'a desktop screen, with a mouse', width: 900, height: 760, density: 1, touch: false,
    css: [800, 600], line: /^SPACE throws the dice again/, linux: false,
    then: { name: 'the window moved to a 2x screen', density: 2 } },
];

describe('the page on devices', () => {
  let server, origin, chromium;
  before(async () => {
    ({ server, origin } = await serve({ demo: process.env.MURVO_WEB_DIST }));
    chromium = await launchBrowser();
  });
  after(async () => {
    await chromium?.close();
    server?.close();
  });

  for (const device of devices) {
    describe(`${device.name} (${device.width} x ${device.height}, ${device.density}x${device.touch ? ', touch' : ''})`, () => {
      let page, resting;
      before(async () => {
        page = await openOn(chromium.browser, `${origin}/demo/`, device);
      });
      after(async () => page?.close());

      test('the canvas fits the screen at scale 1, with a drawing buffer pixel per device pixel', async () => {
        await fitsScreen(page, device);
      });

      // Wanted for the Linux comparison and the presses; on the desktop
      // screen page.test.mjs's visit takes it, in every engine.
      if (device.linux || device.touch) test('the dice come to rest, drawn at the full density', async () => {
        resting = await restingPicture(page, 0);
        const { buffer } = await layout(page);
        assert.deepEqual([resting.width, resting.height], buffer);
        if (!device.linux)
          return;
        const reference = decodePpm(fs.readFileSync(process.env.MURVO_LINUX_REFERENCE));
        const { mean, worstTile } = compare(shrink(resting, resting.width / reference.width), reference);
        console.log(`${device.name} against Linux: mean difference ${mean.toFixed(3)}, worst tile ${worstTile.toFixed(2)}`);
        // The tolerance of page.test.mjs's 1x comparison.
        assert.ok(mean < 0.5, `mean difference ${mean}`);
        assert.ok(worstTile < 5, `worst tile differs by ${worstTile}`);
      });

      if (device.touch) {
        test('a finger held on the canvas keeps the dice at the top; letting go throws them', async () => {
          assert.ok(resting, 'needs the resting picture');
          const [x, y] = await canvasMiddle(page);
          const pressed = await frameCount(page);
          await page.touchscreen.touchStart(x, y);
          // 300 ms and some frames: a loaded machine can draw none in 300 ms.
          await sleep(300);
          await waitForFrames(page, 3, pressed);
          const held = await canvasFrame(page);
          const heldAt = await frameCount(page);
          await sleep(300);
          await waitForFrames(page, 10, heldAt);
          const stillHeld = await canvasFrame(page);
          await page.touchscreen.touchEnd();
          const thrown = await frameCount(page);
          const still = samePicture(held, stillHeld);
          assert.ok(still.same, `the dice moved while the press was held: ${still.figures}`);
          assert.ok(compare(held, resting).worstTile > 20, 'the dice did not go back to the start');
          const restingAgain = await restingPicture(page, thrown);
          assert.ok(compare(restingAgain, resting).mean < 0.01, 'the throw ended elsewhere');
        });

        test('a tap on the canvas after the dice rest throws them again', async () => {
          const [x, y] = await canvasMiddle(page);
          const tapped = await frameCount(page);
          await page.touchscreen.tap(x, y);
          await sleep(200);
          await waitForFrames(page, 3, tapped);
          const thrown = await canvasFrame(page);
          assert.ok(compare(thrown, resting).worstTile > 20, 'the tap did not throw the dice');
          assert.deepEqual(page.errors, []);
        });
      }

      if (device.then) {
        const changed = { ...device, ...device.then };
        test(`${changed.name}: the canvas follows, and frames are drawn at its new size`, async () => {
          const cssWidthBefore = await page.$eval('#canvas', (c) => c.style.width);
          await page.setViewport({
            width: changed.width, height: changed.height, deviceScaleFactor: changed.density,
            isMobile: changed.touch, hasTouch: changed.touch,
          });
          // The page hears of a new size at the browser's next rendering
          // update, which on a loaded machine can come after a few more
          // frames; frames are counted from the moment it has. The new size
          // reaches the program at its next swap, and the frame after it is
          // drawn at that size.
          await page.waitForFunction((w, h, d, before, resized) =>
            innerWidth === w && innerHeight === h && devicePixelRatio === d &&
            (!resized || document.querySelector('#canvas').style.width !== before),
          { timeout: 10000 }, changed.width, changed.height, changed.density, cssWidthBefore, changed.width !== device.width);
          await waitForFrames(page, 2, await frameCount(page));
          const { buffer } = await fitsScreen(page, changed);
          const frame = await canvasFrame(page, true);
          assert.deepEqual([frame.width, frame.height], buffer);
          // The scene across the whole canvas: the floor spans it from
          // about 1 % to 96 % of its width at 4:3. A view left at the old
          // size would leave a band on the right dark; a cleared canvas, all.
          const lit = [];
          for (let x = 0; x < frame.width; ++x) {
            for (let y = 0; y < frame.height; ++y) {
              const i = 3 * (y * frame.width + x);
              if (Math.max(frame.rgb[i], frame.rgb[i + 1], frame.rgb[i + 2]) > 40) {
                lit.push(x / frame.width);
                break;
              }
            }
          }
          assert.ok(lit.length && lit[0] < 0.1 && lit[lit.length - 1] > 0.9,
                    `the scene spans ${lit[0]} to ${lit[lit.length - 1]} of the canvas's width`);
          assert.deepEqual(page.errors, []);
        });
      }
    });
  }

  // A wake lock that records its requests, and that the test can release as
  // a browser does when the page is hidden.
  function recordWakeLocks() {
    window.murvoWakeLocks = [];
    Object.defineProperty(navigator, 'wakeLock', {
      configurable: true,
      value: {
        request() {
          const lock = new EventTarget();
          lock.release = () => { lock.dispatchEvent(new Event('release')); return Promise.resolve(); };
          window.murvoWakeLocks.push(lock);
          return Promise.resolve(lock);
        },
      },
    });
  }

  describe('the small things, on a desktop screen', () => {
    const desktop = devices[2];
    let page;
    before(async () => {
      page = await openOn(chromium.browser, `${origin}/demo/`, desktop, recordWakeLocks);
    });
    after(async () => page?.close());

    test('only the keys the program reads lose their browser meaning', async () => {
      await page.evaluate(() => {
        window.murvoKeys = [];
        window.addEventListener('keydown', (event) => window.murvoKeys.push([event.code, event.defaultPrevented]));
      });
      for (const key of ['Tab', 'KeyA', 'ArrowDown', 'Space'])
        await page.keyboard.press(key);
      assert.deepEqual(await page.evaluate(() => window.murvoKeys),
                       [['Tab', false], ['KeyA', false], ['ArrowDown', false], ['Space', true]]);
    });

    test('the page\'s icon is the window icon\'s die', async () => {
      const href = await page.$eval('link[rel=icon]', (link) => link.href);
      const icon = decodePng(Buffer.from(await (await fetch(href)).arrayBuffer()));
      // window_icon.ico: one 32 x 32 image of 32 bits, rows from the bottom, BGRA.
      const ico = fs.readFileSync(process.env.MURVO_WINDOW_ICON);
      const side = ico[6], pixels = ico.readUInt32LE(6 + 12) + 40;
      assert.deepEqual([icon.width, icon.height], [side, side]);
      for (let y = 0; y < side; ++y) {
        for (let x = 0; x < side; ++x) {
          const bgra = pixels + 4 * ((side - 1 - y) * side + x);
          const expected = ico[bgra + 3] === 0 ? [0, 0, 0] : [ico[bgra + 2], ico[bgra + 1], ico[bgra]];
          assert.deepEqual([...icon.rgb.subarray(3 * (y * side + x), 3 * (y * side + x) + 3)], expected, `pixel ${x}, ${y}`);
        }
      }
    });

    test('the wake lock is asked for again when the page is shown again', async () => {
      await page.waitForFunction(() => window.murvoWakeLocks.length === 1, { timeout: 5000 });
      // Hidden: the browser releases the lock; shown again: the page asks anew.
      await page.evaluate(() => {
        window.murvoWakeLocks[0].release();
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await page.waitForFunction(() => window.murvoWakeLocks.length === 2, { timeout: 5000 });
    });
  });
});
