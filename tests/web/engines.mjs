// The browser engines the page is tested in, each behind the same small API,
// so that a case is written once and runs in every engine whose driver can do
// what it needs:
//   const session = await engine.launch();        // one browser per engine
//   const visit = await session.open(url);        // one page at a time
//   await visit.evaluate(fn, ...args)             // fn runs in the page
//   await visit.waitFor(fn, arg, { timeout })     // until fn(arg) is truthy
//   await visit.canvasPixels()                    // { width, height, rgb }
//   await visit.keyDown('Space'); await visit.keyUp('Space');
//   await visit.click('dialog[open] button')      // a real click on it
//   await visit.pointerDown('touch', x, y); await visit.pointerUp('touch');
//   await visit.errors()                          // console errors and failed loads
//   await visit.close(); await session.close();
// `engine.cannot[feature]` says why the engine cannot do something a case
// needs; `skipUnless(engine, ...features)` turns that into node:test's skip.
// Chromium is headless; Firefox and WebKit are windows on the display in
// DISPLAY (tests/with_display.sh gives them one of their own).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { Builder, Capabilities, By, Key } from 'selenium-webdriver';
import { Pointer } from 'selenium-webdriver/lib/input.js';
import remote from 'selenium-webdriver/remote/index.js';
import portprober from 'selenium-webdriver/net/portprober.js';
import { canvasPixels, decodePng, launchBrowser, openPage } from './harness.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The pointers a case can press with: a mouse button or a finger.
function pointerType(type) {
  if (type !== 'mouse' && type !== 'touch')
    throw new Error(`no pointer of type "${type}": "mouse" or "touch"`);
  return type;
}

// A visit through puppeteer: Chromium over its DevTools protocol, Firefox
// over WebDriver BiDi, whose keys are named by the character they type
// (`keys` maps the names the cases use). `page` stays reachable for
// engine-specific cases.
function puppeteerVisit(page, keys = {}) {
  let touch = null;
  return {
    page,
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    waitFor: (fn, arg, { timeout = 30000 } = {}) => page.waitForFunction(fn, { timeout, polling: 50 }, arg),
    canvasPixels: () => canvasPixels(page),
    keyDown: (key) => page.keyboard.down(keys[key] ?? key),
    keyUp: (key) => page.keyboard.up(keys[key] ?? key),
    click: (selector) => page.click(selector),
    async pointerDown(type, x, y) {
      if (pointerType(type) === 'touch') {
        touch = await page.touchscreen.touchStart(x, y);
        return;
      }
      await page.mouse.move(x, y);
      await page.mouse.down();
    },
    async pointerUp(type) {
      if (pointerType(type) === 'touch')
        await touch.end();
      else
        await page.mouse.up();
    },
    errors: async () => page.errors,
    close: () => page.close(),
  };
}

async function launchChromium() {
  const chromium = await launchBrowser();
  return {
    browser: chromium.browser,
    open: async (url) => puppeteerVisit(await openPage(chromium.browser, url)),
    close: () => chromium.close(),
  };
}

async function launchFirefox() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'murvo-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    // Headless Firefox has no WebGL on this kind of machine: a window it is.
    headless: false,
    userDataDir: profile,
    args: ['--window-size=900,760'],
    extraPrefsFirefox: {
      // WebGL on Mesa's software renderer, which Firefox turns down by default.
      'webgl.force-enabled': true,
      'webgl.disable-fail-if-major-performance-caveat': true,
    },
  });
  return {
    browser,
    async open(url) {
      const page = await openPage(browser, 'about:blank');
      // Firefox puts no console error for a file the page could not load.
      page.on('response', (response) => {
        if (!response.ok())
          page.errors.push(`request failed: ${response.status()} ${response.url()}`);
      });
      await page.goto(url, { waitUntil: 'load' });
      return puppeteerVisit(page, { Space: ' ' });
    },
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

const webDriverKeys = { Space: Key.SPACE, Escape: Key.ESCAPE, Enter: Key.ENTER, Tab: Key.TAB };

// A visit through classic WebDriver, which has no console events and no
// script for every new document: the page is asked for with "?probe" so
// that the test server adds the harness's recorders to it.
function webDriverVisit(driver) {
  const pointers = {};
  const pointer = (type) => (pointers[pointerType(type)] ??= new Pointer(`murvo ${type}`, type));
  // Arguments go over as JSON, the function as its source.
  const run = (fn, args) => driver.executeScript(`return (${fn}).apply(null, arguments);`, ...args);
  return {
    driver,
    evaluate: (fn, ...args) => run(fn, args),
    async waitFor(fn, arg, { timeout = 30000 } = {}) {
      const end = Date.now() + timeout;
      for (;;) {
        const value = await run(fn, [arg]);
        if (value)
          return value;
        if (Date.now() > end)
          throw new Error(`waitFor: not true within ${timeout} ms: ${fn}`);
        await sleep(50);
      }
    },
    async canvasPixels() {
      const canvas = await driver.findElement(By.css('#canvas'));
      return decodePng(Buffer.from(await canvas.takeScreenshot(), 'base64'));
    },
    keyDown: (key) => driver.actions().keyDown(webDriverKeys[key] ?? key).perform(),
    keyUp: (key) => driver.actions().keyUp(webDriverKeys[key] ?? key).perform(),
    click: async (selector) => (await driver.findElement(By.css(selector))).click(),
    async pointerDown(type, x, y) {
      const device = pointer(type);
      await driver.actions().insert(device, device.move({ x, y, duration: 0 }), device.press()).perform();
    },
    async pointerUp(type) {
      const device = pointer(type);
      await driver.actions().insert(device, device.release()).perform();
    },
    errors: () => run(() => window.murvoErrors, []),
    close: () => driver.get('about:blank'),
  };
}

// WebKitGTK's MiniBrowser (in libwebkit2gtk-4.1-0) through WebKitWebDriver.
async function launchWebKit() {
  const port = await portprober.findFreePort();
  const service = new remote.DriverService(process.env.WEBKIT_WEBDRIVER || '/usr/bin/WebKitWebDriver', {
    port,
    hostname: '127.0.0.1',
    args: [`--port=${port}`],
  });
  const driver = await new Builder()
    .usingServer(await service.start(10000))
    .withCapabilities(new Capabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {
        binary: process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
        args: ['--automation'],
      },
    }))
    .build();
  try {
    await driver.manage().window().setRect({ width: 900, height: 760 });
  } catch (error) {
    await driver.quit();
    await service.kill();
    throw error;
  }
  return {
    driver,
    async open(url) {
      const probed = new URL(url);
      probed.searchParams.set('probe', '');
      await driver.get(probed.href);
      return webDriverVisit(driver);
    },
    async close() {
      await driver.quit();
      await service.kill();
    },
  };
}

// What a case may need beyond the common API, and why an engine cannot:
// - hide: another tab can be put in front of the page, which is then hidden;
// - pageTimers: the page's own timers can be counted (the driver sets none);
// - touch: pointerDown('touch', ...) reaches the page as a touch
//   (pointerType "touch" and touch events); mouse buttons work everywhere.
export const engines = [
  { name: 'chromium', launch: launchChromium, cannot: {} },
  { name: 'firefox', launch: launchFirefox, cannot: {} },
  {
    name: 'webkit',
    launch: launchWebKit,
    cannot: {
      touch: 'WebKitWebDriver on WebKitGTK sends touch actions as a mouse (pointerType "mouse", no touch events)',
      hide: 'WebKitWebDriver opens a new tab as a window of its own: the page stays visible',
      pageTimers: 'WebKitWebDriver sets a timer in the page for each script it runs there',
    },
  },
];

// The engines named in MURVO_WEB_ENGINES (comma-separated), or all of them.
export function selectedEngines() {
  const names = (process.env.MURVO_WEB_ENGINES || engines.map((engine) => engine.name).join(',')).split(',');
  for (const name of names)
    if (!engines.some((engine) => engine.name === name))
      throw new Error(`MURVO_WEB_ENGINES: no engine "${name}"`);
  return engines.filter((engine) => names.includes(engine.name));
}

// node:test's `skip` for a case that needs `needed` features: false, or why not.
export function skipUnless(engine, ...needed) {
  const reasons = needed.filter((feature) => engine.cannot[feature]).map((feature) => engine.cannot[feature]);
  return reasons.length ? reasons.join('; ') : false;
}
