// The page's pace: a wait resolves in an animation frame, never in one
// before its time, and nothing else is scheduled.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createFrames } from '../../../platform/web/js/frames.mjs';

// A window whose animation frames run when `frame(time)` is called, and
// which counts what is scheduled on it.
function stubWindow() {
  let callbacks = [];
  const scheduled = { frames: 0, timers: [] };
  const win = {
    requestAnimationFrame(callback) {
      ++scheduled.frames;
      callbacks.push(callback);
    },
    setTimeout(callback, ms) { scheduled.timers.push(ms); setTimeout(callback, ms); },
  };
  const frame = async (time) => {
    const now = callbacks;
    callbacks = [];
    now.forEach((callback) => callback(time));
    await Promise.resolve();
  };
  return { win, scheduled, frame, pending: () => callbacks.length };
}

test('a wait resolves in the first animation frame at or after its time, one request a frame', async () => {
  const { win, scheduled, frame, pending } = stubWindow();
  const frames = createFrames(win);
  let resumedAt = null;
  frames.next(1022).then(() => { resumedAt = frames.time(); });
  for (const time of [1000, 1016.7])
    await frame(time);
  assert.equal(resumedAt, null);
  await frame(1033.3);
  assert.equal(resumedAt, 1033.3);
  assert.equal(scheduled.frames, 3);
  assert.equal(pending(), 0, 'an animation frame asked for after the wait');
  assert.deepEqual(scheduled.timers, []);
});

test('a wait for any time resolves in the next animation frame; a turn takes one timer', async () => {
  const { win, scheduled, frame } = stubWindow();
  const frames = createFrames(win);
  let resumed = false;
  frames.next(0).then(() => { resumed = true; });
  await frame(5);
  assert.ok(resumed);
  assert.equal(frames.time(), 5);
  await frames.turn();
  assert.deepEqual(scheduled.timers, [0]);
  assert.equal(scheduled.frames, 1);
});
