// The canvas's CSS size and drawing buffer size.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createFit, fitSize } from '../../../platform/web/js/fit.mjs';
import { stubPage } from './stub_dom.mjs';

test('the window fits the room at the density, up to 1600 x 1200 buffer pixels', () => {
  const rows = [
    // size, room across and down, density: CSS size, buffer size
    [[800, 600], 1240, 940, 1, [800, 600], [800, 600]],
    [[800, 600], 1240, 940, 2, [800, 600], [1600, 1200]],
    [[800, 600], 1240, 940, 3, [800, 600], [1600, 1200]],
    // A phone held upright: the width decides; 3x stays under the cap.
    [[800, 600], 374, 700, 3, [374, 281], [1122, 843]],
    // Lying down: the height decides.
    [[800, 600], 800, 300, 1, [400, 300], [400, 300]],
    // No room at all: a tenth of the window, never nothing.
    [[800, 600], 0, -50, 1, [80, 60], [80, 60]],
  ];
  for (const [size, across, down, density, css, buffer] of rows)
    assert.deepEqual(fitSize(size, across, down, density), { css, buffer }, `${across} x ${down} at ${density}`);
});

test('the canvas follows the window\'s size and a new density', () => {
  const { win, doc, canvas } = stubPage({ width: 520, height: 1000, density: 1 });
  const fit = createFit(win, doc, canvas);
  fit.fit(800, 600);
  // 520 less 40 of padding across.
  assert.deepEqual([canvas.style.width, canvas.style.height], ['480px', '360px']);
  assert.deepEqual(fit.wantedBufferSize(), [480, 360]);
  win.devicePixelRatio = 2;
  assert.deepEqual(fit.wantedBufferSize(), [960, 720]);
  doc.documentElement.clientWidth = 1300;
  win.dispatchEvent(new Event('resize'));
  assert.deepEqual(fit.wantedBufferSize(), [1600, 1200]);
  assert.equal(canvas.style.width, '800px');
});
