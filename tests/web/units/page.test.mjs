// The modules joined as the program's --pre-js joins them, run as the page
// runs them: Module.murvo with the program's entry points, the program's
// start and end.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';
import { pointer, stubNavigator, stubPage } from './stub_dom.mjs';

const js = new URL('../../../platform/web/js/', import.meta.url).pathname;

function joined() {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'murvo-page-')), 'murvo_page.js');
  execFileSync(process.execPath, [`${js}../join_modules.mjs`, out, `${js}connect.js`, `${js}page.mjs`]);
  return fs.readFileSync(out, 'utf8');
}
const script = joined();

// The page with the joined script run in it; `main` is the program.
function load(main) {
  const page = stubPage();
  const navigator = stubNavigator();
  const calls = [];
  const Module = { ccall: (name, returns, types, args, options) => (assert.ok(options.async), main()) };
  vm.runInNewContext(script, {
    Module, window: page.win, document: page.doc, navigator: navigator.nav,
    _murvo_press: (down) => calls.push(down ? 'press' : 'release'),
    _murvo_focus_lost: () => calls.push('focus lost'),
  });
  return { ...page, ...navigator, Module, murvo: Module.murvo, calls };
}
const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

test('the modules join from the page\'s imports into one script with nothing left of their import or export', () => {
  assert.doesNotMatch(script, /^\s*(import|export)\b/m);
  // Every module of the folder is reached, each once, after those it imports.
  const order = script.match(/^\/\/ (\w+)\.mjs$/gm).map((line) => line.slice(3));
  assert.deepEqual([...order].sort(), fs.readdirSync(js).filter((file) => file.endsWith('.mjs')).sort());
  assert.equal(order.at(-1), 'page.mjs');
  const { murvo } = load(() => new Promise(() => {}));
  for (const part of ['run', 'fit', 'frames', 'wakeLock', 'graphics', 'dice', 'dialog', 'listen', 'waitForWake', 'wake'])
    assert.ok(part in murvo, `Module.murvo.${part}`);
});

test('blur, a hidden page and a cancelled press reach the program as the focus lost; presses as SPACE', () => {
  const { murvo, win, canvas, calls, setVisibility } = load(() => new Promise(() => {}));
  murvo.listen(1);
  pointer(canvas, 'pointerdown', 1);
  win.dispatchEvent(new Event('blur'));
  // The press was forgotten with the focus: the finger's release is no release.
  pointer(canvas, 'pointerup', 1);
  pointer(canvas, 'pointerdown', 2);
  pointer(canvas, 'pointercancel', 2);
  setVisibility('hidden');
  assert.deepEqual(calls, ['press', 'focus lost', 'press', 'focus lost', 'focus lost']);
});

// However the program ends, the screen may sleep again.
const endings = [
  { how: 'returns', main: () => Promise.resolve(0), line: /^The demo has ended/ },
  { how: 'fails', main: () => Promise.reject(new Error('unreachable')), line: /stopped with an error \(Error: unreachable\)/ },
  { how: 'throws at once', main: () => { throw new Error('boom'); }, line: /stopped with an error \(Error: boom\)/ },
];
for (const { how, main, line } of endings) {
  test(`the program ${how}: the wake lock is let go and the line says how it ended`, async () => {
    let end;
    const page = load(() => new Promise((resolve) => { end = resolve; }).then(main));
    page.murvo.run();
    page.murvo.wakeLock.keepOn(1);
    await page.grant();
    assert.ok(page.murvo.wakeLock.held());
    end();
    await settled();
    assert.ok(page.locks[0].released && !page.murvo.wakeLock.held());
    assert.match(page.status.textContent, line);
  });
}

test('an abort lets the wake lock go, even one still being granted', async () => {
  const page = load(() => new Promise(() => {}));
  page.murvo.run();
  page.murvo.wakeLock.keepOn(1);
  page.Module.onAbort('abort');
  await page.grant();
  assert.ok(page.locks[0].released && !page.murvo.wakeLock.held());
});

test('a swap waiting for the lost context resumes when woken, once', async () => {
  const { murvo } = load(() => new Promise(() => {}));
  let woken = 0;
  murvo.waitForWake().then(() => ++woken);
  murvo.wake();
  murvo.wake();
  await settled();
  assert.equal(woken, 1);
});
