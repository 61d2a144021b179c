// The wake lock: asked for while the demo runs and the page is shown, let go
// however the program ends.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createWakeLock } from '../../../platform/web/js/wake_lock.mjs';
import { stubNavigator, stubPage } from './stub_dom.mjs';

test('a lock is asked for while shown, again after the page was hidden, and let go at the end', async () => {
  const { doc, setVisibility } = stubPage();
  const { nav, grant, locks } = stubNavigator();
  const wakeLock = createWakeLock(nav, doc);
  wakeLock.keepOn(1);
  await grant();
  assert.ok(wakeLock.held());
  // The browser lets the lock go when the page is hidden.
  setVisibility('hidden');
  locks[0].release();
  assert.ok(!wakeLock.held());
  setVisibility('visible');
  await grant();
  assert.equal(locks.length, 2);
  assert.ok(wakeLock.held());
  wakeLock.end();
  assert.ok(locks[1].released && !wakeLock.held());
  // Nothing is asked for after the end, shown again or not.
  setVisibility('hidden');
  setVisibility('visible');
  await grant();
  assert.equal(locks.length, 2);
});

test('a lock granted after the program ended is let go as it arrives', async () => {
  const { doc } = stubPage();
  const { nav, grant, locks } = stubNavigator();
  const wakeLock = createWakeLock(nav, doc);
  wakeLock.keepOn(1);
  wakeLock.end();
  await grant();
  assert.equal(locks.length, 1);
  assert.ok(locks[0].released);
  assert.ok(!wakeLock.held());
});

test('nothing is asked for while the page is hidden or where the browser has no wake lock', async () => {
  const { doc } = stubPage();
  doc.visibilityState = 'hidden';
  const { nav, pending } = stubNavigator();
  createWakeLock(nav, doc).keepOn(1);
  assert.equal(pending.length, 0);
  doc.visibilityState = 'visible';
  assert.doesNotThrow(() => createWakeLock({}, doc).keepOn(1));
});
