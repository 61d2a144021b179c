// The status line's texts, what the graphics events make of them, and what
// the canvas's label and the live region say of the dice.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createStatus, graphicsEvents, restoreWait, statusTexts } from '../../../platform/web/js/status.mjs';
import { stubPage } from './stub_dom.mjs';

function started(coarse = false) {
  const page = stubPage();
  page.win.matchMedia = () => ({ matches: coarse });
  const status = createStatus(page.win, page.status, page.canvas, page.result);
  status.started();
  return { ...page, status, text: () => page.status.textContent, label: () => page.canvas.getAttribute('aria-label') };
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

// What the canvas's label, the live region and the line say as the program
// tells the dice falling and at rest: the region holds a throw's result from
// the moment the dice lie still until the next throw, and nothing else.
test('the dice: falling, at rest with their faces, thrown again', () => {
  const { status, result, text, label } = started();
  assert.equal(label(), 'Two dice falling');
  assert.equal(result.textContent, '');
  status.dice(0, 0, 0);
  assert.equal(label(), 'Two dice falling');
  assert.equal(result.textContent, '');
  assert.equal(text(), statusTexts.keys);
  status.dice(1, 6, 1);
  assert.equal(label(), 'Two dice at rest showing 6 and 1');
  assert.equal(result.textContent, 'Rolled 6 and 1.');
  assert.equal(text(), 'Rolled 6 and 1. SPACE throws the dice again; ESCAPE ends the demo.');
  status.dice(0, 0, 0);
  assert.equal(label(), 'Two dice falling');
  assert.equal(result.textContent, '');
  assert.equal(text(), statusTexts.keys);
});

test('a die that leans shows no face, and neither does a face out of 1..6', () => {
  const cases = [
    [[2, 0], 'Two dice at rest, one showing 2, the other leaning', 'Rolled 2; the other die leans and shows no face.'],
    [[0, 5], 'Two dice at rest, one showing 5, the other leaning', 'Rolled 5; the other die leans and shows no face.'],
    [[0, 0], 'Two dice at rest, both leaning', 'The dice came to rest leaning; neither shows a face.'],
    [[7, -1], 'Two dice at rest, both leaning', 'The dice came to rest leaning; neither shows a face.'],
    [[3, 2.5], 'Two dice at rest, one showing 3, the other leaning', 'Rolled 3; the other die leans and shows no face.'],
  ];
  for (const [[first, second], label, rolled] of cases) {
    const page = started(true);
    page.status.dice(1, first, second);
    assert.equal(page.label(), label);
    assert.equal(page.result.textContent, rolled);
    assert.equal(page.text(), rolled + ' ' + statusTexts.touch);
  }
});

test('the result outlasts a lost context, and nothing is said once the demo has ended', () => {
  const { status, result, text, label } = started();
  status.dice(1, 4, 4);
  status.graphics('lost');
  assert.equal(text(), statusTexts.restoring);
  status.graphics('restored');
  assert.equal(text(), 'Rolled 4 and 4. ' + statusTexts.keys);
  status.ended();
  status.dice(0, 0, 0);
  status.dice(1, 2, 3);
  assert.equal(text(), statusTexts.ended);
  assert.equal(result.textContent, 'Rolled 4 and 4.');
  assert.equal(label(), 'Two dice at rest showing 4 and 4');
});

test('a refused full screen is said while the demo runs, never over a lost context or an end', () => {
  const { status, text } = started();
  status.fullScreenRefused();
  assert.equal(text(), statusTexts.fullScreenRefused);
  status.dice(1, 2, 6);
  assert.equal(text(), 'Rolled 2 and 6. ' + statusTexts.keys);
  status.graphics('lost');
  status.fullScreenRefused();
  assert.equal(text(), statusTexts.restoring);
  status.graphics('restored');
  status.ended();
  status.fullScreenRefused();
  assert.equal(text(), statusTexts.ended);
});
