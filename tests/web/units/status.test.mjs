// The status line's texts, and what the graphics events make of them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createStatus, graphicsEvents, restoreWait, statusTexts } from '../../../platform/web/js/status.mjs';
import { stubPage } from './stub_dom.mjs';

function started(coarse = false) {
  const page = stubPage();
  page.win.matchMedia = () => ({ matches: coarse });
  const status = createStatus(page.win, page.status, page.canvas);
  status.started();
  return { ...page, status, text: () => page.status.textContent };
}

test('running, the line names the keys, or the taps where the pointer is a finger', () => {
  assert.equal(started().text(), statusTexts.keys);
  assert.equal(started(true).text(), statusTexts.touch);
});

test('lost, then restored: the line says so and the canvas hides while lost', () => {
  const { status, canvas, text } = started();
  status.graphics(graphicsEvents.lost);
  assert.equal(text(), 'The graphics were lost; restoring them\u2026');
  assert.ok(canvas.classList.contains('lost'));
  status.graphics(graphicsEvents.restored);
  assert.equal(text(), statusTexts.keys);
  assert.ok(!canvas.classList.contains('lost'));
});

test('lost for good: after the wait, or when the restore failed', () => {
  const lost = started();
  lost.status.graphics('lost');
  lost.runTimers();
  assert.equal(lost.text(), statusTexts.lostForGood);
  assert.equal(restoreWait, 5000);
  const failed = started();
  failed.status.graphics('lost');
  failed.status.graphics('failed');
  assert.equal(failed.text(), 'The graphics were lost and could not be restored. Reload the page to start the demo again.');
  assert.ok(failed.canvas.classList.contains('lost'));
});

test('the end stands: no later event or timer changes it; unknown events change nothing', () => {
  const { status, text, runTimers } = started();
  status.graphics('unknown');
  assert.equal(text(), statusTexts.keys);
  status.graphics('lost');
  status.ended();
  runTimers();
  status.graphics('restored');
  assert.equal(text(), 'The demo has ended. Reload the page to start it again.');
  const failed = started();
  failed.status.failed('RuntimeError: unreachable');
  assert.equal(failed.text(), 'The demo stopped with an error (RuntimeError: unreachable). Reload the page to start it again.');
});
