// Presses on the canvas and the window losing the keyboard.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { watchFocus } from '../../../platform/web/js/focus.mjs';
import { createPresses } from '../../../platform/web/js/presses.mjs';
import { pointer, stubPage } from './stub_dom.mjs';

function listening() {
  const page = stubPage();
  const calls = [];
  const presses = createPresses(page.canvas, (down) => calls.push(down ? 'press' : 'release'), () => calls.push('cancel'));
  presses.listen(1);
  return { ...page, calls, presses };
}

test('the first of several pointers presses, the last to let go releases; a press neither scrolls nor selects', () => {
  const { canvas, calls } = listening();
  const first = pointer(canvas, 'pointerdown', 1);
  assert.ok(first.defaultPrevented);
  assert.deepEqual(canvas.captured, [1]);
  pointer(canvas, 'pointerdown', 2);
  pointer(canvas, 'pointerdown', 1);
  pointer(canvas, 'pointerup', 1);
  assert.deepEqual(calls, ['press']);
  pointer(canvas, 'lostpointercapture', 2);
  // The capture's loss after a release is no second release.
  pointer(canvas, 'lostpointercapture', 1);
  assert.deepEqual(calls, ['press', 'release']);
});

test('a cancelled pointer forgets every press and says so; the next press is a press again', () => {
  const { canvas, calls } = listening();
  pointer(canvas, 'pointerdown', 1);
  pointer(canvas, 'pointerdown', 2);
  pointer(canvas, 'pointercancel', 1);
  pointer(canvas, 'pointerup', 2);
  pointer(canvas, 'pointerdown', 3);
  assert.deepEqual(calls, ['press', 'cancel', 'press']);
});

test('no listening, no presses', () => {
  const { canvas, calls, presses } = listening();
  pointer(canvas, 'pointerdown', 1);
  presses.listen(0);
  pointer(canvas, 'pointerup', 1);
  pointer(canvas, 'pointerdown', 2);
  assert.deepEqual(calls, ['press']);
});

test('the window blurred or the page hidden loses the keyboard; the page shown again does not', () => {
  const { win, doc, setVisibility } = stubPage();
  let lost = 0;
  const focus = watchFocus(win, doc, () => ++lost);
  focus.listen(1);
  win.dispatchEvent(new Event('blur'));
  setVisibility('hidden');
  setVisibility('visible');
  assert.equal(lost, 2);
  focus.listen(0);
  win.dispatchEvent(new Event('blur'));
  assert.equal(lost, 2);
});
