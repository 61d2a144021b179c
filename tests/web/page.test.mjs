// The page in every browser engine of engines.mjs: what a visitor sees and
// does, each case written once for all engines. Needs MURVO_WEB_DIST (the
// built page), MURVO_WEB_VARIANTS (a folder with the same page and other
// textures: missing-3/ and truncated-3/ without "3.bmp" or with its first
// 100 bytes, floor-120/ with a 120 x 120 floor) and MURVO_LINUX_REFERENCE (a
// PPM of the Linux build's resting picture); scripts/test.d/30-web.sh sets all
// three and gives the windowed engines a display. MURVO_WEB_ENGINES picks
// engines by name.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { selectedEngines, skipUnless } from './engines.mjs';
import { serve } from './harness.mjs';
import { compare, decodePpm, samePicture } from './png.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until two captures of the canvas half a second apart are the same.
async function restingPicture(visit, seconds = 30) {
  let previous = await visit.canvasPixels();
  for (let waited = 0; waited < seconds; waited += 0.5) {
    await sleep(500);
    const current = await visit.canvasPixels();
    if (current.rgb.equals(previous.rgb))
      return current;
    previous = current;
  }
  assert.fail(`the picture did not settle within ${seconds} s`);
}

const percentile = (sorted, p) => sorted[Math.floor(p * (sorted.length - 1))];
const framePeriod = 1000 / 45;

const linuxReference = () => decodePpm(fs.readFileSync(process.env.MURVO_LINUX_REFERENCE));

const statusText = (visit) => visit.evaluate(() => document.querySelector('#status').textContent);

// The faces the throw comes to rest showing, the first die's and the
// second's, as its resting picture shows them: 2 up on the die in front, at
// the right; 6 on the one behind it, at the left.
const defaultThrow = [2, 6];
const rolled = `Rolled ${defaultThrow[0]} and ${defaultThrow[1]}.`;
// What the page says of the dice: the canvas's label, the live region's
// text and the status line.
const diceWords = (visit) => visit.evaluate(() => [document.querySelector('#canvas').getAttribute('aria-label'),
                                                   document.querySelector('#dice-result').textContent,
                                                   document.querySelector('#status').textContent]);
const saysRolled = (visit) =>
  visit.waitFor(() => document.querySelector('#dice-result').textContent !== '', null, { timeout: 10000 });
const wordsAtRest = [`Two dice at rest showing ${defaultThrow[0]} and ${defaultThrow[1]}`, rolled,
                     `${rolled} SPACE throws the dice again; ESCAPE ends the demo.`];
const wordsFalling = ['Two dice falling', '', 'SPACE throws the dice again; ESCAPE ends the demo.'];
// Every text the live region has had from now on.
const recordSaid = (visit) => visit.evaluate(() => {
  const region = document.querySelector('#dice-result');
  window.murvoSaid = [];
  new MutationObserver(() => window.murvoSaid.push(region.textContent))
    .observe(region, { childList: true, characterData: true, subtree: true });
});

// axe's checks of the WCAG 2 rules (levels A and AA), run on the page as it
// is: each rule it breaks, with where.
const axeSource = fs.readFileSync(new URL('./node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');
async function axeViolations(visit) {
  await visit.evaluate((source) => {
    window.murvoAxe = null;
    (0, eval)(source);
    const wcag = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
    window.axe.run(document, { runOnly: { type: 'tag', values: wcag } }).then((results) => {
      window.murvoAxe = results.violations.map((rule) => `${rule.id}: ${rule.nodes.map((node) => node.target).join(', ')}`);
    }, (error) => { window.murvoAxe = [`axe failed: ${error}`]; });
  }, axeSource);
  await visit.waitFor(() => window.murvoAxe !== null, null, { timeout: 30000 });
  return visit.evaluate(() => window.murvoAxe);
}
const frameCount = (visit) => visit.evaluate(() => window.murvoClears.length);
// Waits until the page has started `count` more frames than `after`.
const waitForFrames = (visit, count, after = 0) =>
  visit.waitFor((n) => window.murvoClears.length >= n, after + count, { timeout: 30000 });
// Waits `ms`, and for `frames` frames started since `after` if they have
// not come by then: the time lets the frame reach what the screenshot sees
// (an engine composites a frame or two behind), the frames make sure there
// are some on a loaded machine, which can draw none in a few hundred ms.
async function settle(visit, ms, frames, after) {
  await sleep(ms);
  await waitForFrames(visit, frames, after);
}

// Two pictures of the dice while SPACE or a press is held, 300 ms and some
// frames apart, the first as long after the hold began.
async function twoHeldPictures(visit, heldFrom) {
  await settle(visit, 300, 3, heldFrom);
  const held = await visit.canvasPixels();
  await settle(visit, 300, 10, await frameCount(visit));
  return [held, await visit.canvasPixels()];
}
const waitForStatus = (visit, pattern, timeout = 10000) =>
  visit.waitFor((source) => new RegExp(source).test(document.querySelector('#status').textContent),
                pattern.source, { timeout });
const waitForEnd = (visit) => waitForStatus(visit, /ended/);

// The middle of the canvas, in CSS pixels of the page's window.
const canvasMiddle = (visit) => visit.evaluate(() => {
  const box = document.querySelector('#canvas').getBoundingClientRect();
  return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];
});

// The page's WebGL context lost, as a GPU reset or a phone reclaiming a
// background tab's graphics loses it, and given back.
const loseContext = (visit) => visit.evaluate(() => {
  window.murvoLoss = document.querySelector('#canvas').getContext('webgl').getExtension('WEBGL_lose_context');
  window.murvoLoss.loseContext();
});
const restoreContext = (visit) => visit.evaluate(() => window.murvoLoss.restoreContext());

// The page's errors, less the browser's own notices of a lost context.
const pageErrors = async (visit) =>
  (await visit.errors()).filter((text) => !/CONTEXT_LOST_WEBGL|context lost/i.test(text));

// Graphics lost for good: the line says so, ESCAPE still ends the demo, and
// the page logged no error of its own.
async function saysLostForGoodAndEndsWithEscape(visit) {
  assert.equal(await statusText(visit),
               'The graphics were lost and could not be restored. Reload the page to start the demo again.');
  await visit.keyDown('Escape');
  await waitForEnd(visit);
  await visit.keyUp('Escape');
  assert.deepEqual(await pageErrors(visit), []);
}

let server, origin;
before(async () => {
  const variants = process.env.MURVO_WEB_VARIANTS;
  ({ server, origin } = await serve({
    demo: process.env.MURVO_WEB_DIST,
    'missing-3': `${variants}/missing-3`,
    'truncated-3': `${variants}/truncated-3`,
    'floor-120': `${variants}/floor-120`,
  }));
});
after(() => server?.close());

test('the page carries the eight textures of assets/ byte for byte', () => {
  const dist = process.env.MURVO_WEB_DIST;
  const loader = fs.readFileSync(`${dist}/textures.js`, 'utf8');
  const { files } = JSON.parse(loader.match(/loadPackage\((\{.*\})\)/)[1]);
  const data = fs.readFileSync(`${dist}/textures.data`);
  const names = files.map((file) => file.filename).sort();
  // The program's own list of its texture files.
  const list = fs.readFileSync(new URL('../../scene/texture_files.h', import.meta.url), 'utf8');
  const listed = [...list.matchAll(/^ *\{"([^"]+)", *[A-Z_]+\},/gm)].map((entry) => `/${entry[1]}`).sort();
  assert.equal(listed.length, 8);
  assert.deepEqual(names, listed);
  for (const { filename, start, end } of files) {
    const asset = fs.readFileSync(new URL(`../../assets${filename}`, import.meta.url));
    assert.ok(data.subarray(start, end).equals(asset), `${filename} differs from assets${filename}`);
  }
});

for (const engine of selectedEngines()) {
  describe(`the page in ${engine.name}`, () => {
    let session;
    before(async () => {
      session = await engine.launch();
    });
    after(async () => session?.close());

    describe('a visit', () => {
      let visit, resting;
      before(async () => {
        visit = await session.open(`${origin}/demo/`);
      });
      after(async () => visit?.close());

      test('loads with the title and an 800 x 600 canvas, and draws frames', async () => {
        await waitForFrames(visit, 10);
        assert.equal(await visit.evaluate(() => document.title), '-=Murvo=- Press SPACE to restart');
        const canvas = await visit.evaluate(() => {
          const c = document.querySelector('#canvas');
          const box = c.getBoundingClientRect();
          return [c.width, c.height, box.width, box.height, getComputedStyle(c).visibility];
        });
        assert.deepEqual(canvas, [800, 600, 800, 600, 'visible']);
      });

      // How many frames a second the page shows is the machine's and the
      // display's (bench/web_cost.mjs measures it); what is held is that it
      // never shows them faster than the world steps.
      test('frames never come faster than the steps: 200 take at least 199 steps\' time', async () => {
        const start = await visit.evaluate(() => window.murvoPresents.length);
        await waitForFrames(visit, 200, await frameCount(visit));
        const presents = await visit.evaluate((first) => window.murvoPresents.slice(first, first + 200), start);
        const gaps = presents.slice(1).map((time, index) => time - presents[index]).sort((a, b) => a - b);
        const span = presents.at(-1) - presents[0];
        const figures = `${(199000 / span).toFixed(1)} frames a second; gaps median ${percentile(gaps, 0.5).toFixed(2)} ms, ` +
                  `99th percentile ${percentile(gaps, 0.99).toFixed(2)} ms, longest ${gaps.at(-1).toFixed(2)} ms`;
        console.log(`${engine.name} frames: ${figures}`);
        // Each frame is presented in the first animation frame at or after
        // its due time (less 2 ms), and the due times are 1/45 s apart: the
        // first frame may be late by up to two steps' time, no frame early.
        assert.ok(span >= 199 * framePeriod - 2 * framePeriod - 2, `frames faster than the steps: ${figures}`);
      });

      test('the dice come to rest as in the Linux build', async () => {
        resting = await restingPicture(visit);
        const { mean, worstTile } = compare(resting, linuxReference());
        console.log(`${engine.name} against Linux: mean difference ${mean.toFixed(3)}, worst tile ${worstTile.toFixed(2)}`);
        // Measured: about 0.1 and 1; a wrong lighting, a missing mirror or a
        // shadow darkened twice moves whole tiles by 10 and more.
        assert.ok(mean < 0.5, `mean difference ${mean}`);
        assert.ok(worstTile < 5, `worst tile differs by ${worstTile}`);
      });

      test('at rest, the label, the live region and the line say the faces the picture shows', async () => {
        assert.ok(resting, 'needs the resting picture');
        await saysRolled(visit);
        assert.deepEqual(await diceWords(visit), wordsAtRest);
      });

      test('axe finds nothing on the page at rest', async () => {
        assert.ok(resting, 'needs the resting picture');
        assert.deepEqual(await axeViolations(visit), []);
      });

      // The dice held at the start of a throw, as SPACE holds them.
      let atStart;
      test('holding SPACE keeps the dice at the start; letting go throws them again', async () => {
        assert.ok(resting, 'needs the resting picture');
        await recordSaid(visit);
        const pressed = await frameCount(visit);
        await visit.keyDown('Space');
        const [held, stillHeld] = await twoHeldPictures(visit, pressed);
        // A new throw clears the result; falling dice say nothing.
        assert.deepEqual(await diceWords(visit), wordsFalling);
        await visit.keyUp('Space');
        const still = samePicture(held, stillHeld);
        assert.ok(still.same, `the dice moved while SPACE was held: ${still.figures}`);
        assert.ok(compare(held, resting).worstTile > 20, 'the dice did not go back to the start');
        atStart = held;
        const restingAgain = await restingPicture(visit);
        assert.ok(compare(restingAgain, resting).mean < 0.01, 'the second throw ended elsewhere');
        // The same picture, the same faces: said once, at rest.
        await saysRolled(visit);
        assert.deepEqual(await diceWords(visit), wordsAtRest);
        assert.deepEqual(await visit.evaluate(() => window.murvoSaid), ['', rolled]);
      });

      // The release of a key let go while another window has the focus goes
      // there: losing the focus counts as letting go. The blur is the
      // window's own event, sent by the page, as a click elsewhere sends it.
      test('SPACE held as the window loses the focus counts as let go: the dice fall', async () => {
        assert.ok(resting, 'needs the resting picture');
        const pressed = await frameCount(visit);
        await visit.keyDown('Space');
        await settle(visit, 300, 3, pressed);
        await visit.evaluate(() => window.dispatchEvent(new Event('blur')));
        const [falling, later] = await twoHeldPictures(visit, await frameCount(visit));
        await visit.keyUp('Space');
        assert.ok(!samePicture(falling, later).same, 'the dice stayed at the start after the focus was lost');
        const restingAgain = await restingPicture(visit);
        assert.ok(compare(restingAgain, resting).mean < 0.01, 'the throw ended elsewhere');
        assert.deepEqual(await pageErrors(visit), []);
      });

      // A press on the canvas is SPACE: a tap, however short, throws; a
      // press held keeps the dice at the start; its release throws them.
      // Each begins and ends with the dice at rest.
      const pointers = [
        { type: 'mouse', name: 'the mouse button', needs: [] },
        { type: 'touch', name: 'a finger', needs: ['touch'] },
      ];
      for (const { type, name, needs } of pointers) {
        test(`a press on the canvas with ${name}: a tap throws the dice, held it keeps them at the start, let go it throws them`,
             { skip: skipUnless(engine, ...needs) }, async () => {
          assert.ok(resting && atStart, 'needs the resting picture and the dice held at the start');
          const [x, y] = await canvasMiddle(visit);
          const tapped = await frameCount(visit);
          await visit.pointerDown(type, x, y);
          await visit.pointerUp(type);
          await settle(visit, 200, 3, tapped);
          assert.ok(compare(await visit.canvasPixels(), resting).worstTile > 20, 'the tap did not throw the dice');
          const pressed = await frameCount(visit);
          await visit.pointerDown(type, x, y);
          const [held, stillHeld] = await twoHeldPictures(visit, pressed);
          await visit.pointerUp(type);
          const still = samePicture(held, stillHeld);
          assert.ok(still.same, `the dice moved while the press was held: ${still.figures}`);
          assert.ok(compare(held, atStart).mean < 0.01, 'the press did not hold the dice where SPACE holds them');
          const restingAgain = await restingPicture(visit);
          assert.ok(compare(restingAgain, resting).mean < 0.01, 'the throw ended elsewhere');
          assert.deepEqual(await visit.errors(), []);
        });
      }

      // Lost at rest; given back half a second later, as a driver gives a
      // context back after a GPU reset.
      test('while the context is lost, nothing is drawn and the line says the graphics are being restored', async () => {
        assert.ok(resting, 'needs the resting picture');
        await loseContext(visit);
        await waitForStatus(visit, /lost/);
        assert.equal(await statusText(visit), 'The graphics were lost; restoring them\u2026');
        const frames = await frameCount(visit);
        await sleep(500);
        assert.equal(await frameCount(visit), frames, 'frames went on in the lost context');
      });

      test('once the context is restored, the scene is drawn again as it was and SPACE throws', async () => {
        assert.ok(resting && atStart, 'needs the resting picture and the dice held at the start');
        const frames = await frameCount(visit);
        await restoreContext(visit);
        // At rest: the picture drawn again, once.
        await waitForFrames(visit, 1, frames);
        assert.equal(await statusText(visit), wordsAtRest[2]);
        // What the canvas shows, not only what the program draws: a canvas
        // left hidden or showing the browser's broken-content picture fails.
        const { mean } = compare(await restingPicture(visit), resting);
        console.log(`${engine.name} after the restore: mean difference ${mean.toFixed(3)} from before the loss`);
        assert.ok(mean < 0.01, `the restored picture differs from the one before the loss by ${mean}`);
        const pressed = await frameCount(visit);
        await visit.keyDown('Space');
        const [held, stillHeld] = await twoHeldPictures(visit, pressed);
        await visit.keyUp('Space');
        const still = samePicture(held, stillHeld);
        assert.ok(still.same, `the dice moved while SPACE was held: ${still.figures}`);
        assert.ok(compare(held, atStart).mean < 0.01, 'SPACE did not take the dice back to the start');
        assert.deepEqual(await pageErrors(visit), []);
      });

      test('ESCAPE ends the demo and the page says so', async () => {
        await visit.keyDown('Escape');
        await waitForEnd(visit);
        await visit.keyUp('Escape');
        assert.equal(await statusText(visit), 'The demo has ended. Reload the page to start it again.');
        const frames = await frameCount(visit);
        await sleep(300);
        assert.equal(await frameCount(visit), frames, 'frames went on after the end');
        assert.equal(await visit.evaluate(() => getComputedStyle(document.querySelector('#canvas')).visibility), 'hidden');
        assert.deepEqual(await pageErrors(visit), []);
      });
    });

    test('a context lost for good: the line says so, and ESCAPE still ends the demo', async () => {
      const visit = await session.open(`${origin}/demo/`);
      try {
        await waitForFrames(visit, 5);
        await loseContext(visit);
        await waitForStatus(visit, /lost/);
        // The page waits a few seconds for the context to come back.
        await waitForStatus(visit, /could not be restored/, 15000);
        await saysLostForGoodAndEndsWithEscape(visit);
      } finally {
        await visit.close();
      }
    });

    // The context comes back, but the program's shaders will not link in it:
    // the restore itself fails, and the page hears so from the program at
    // once, well before its own wait for the context would run out.
    describe('a restore that fails', () => {
      test('the line says the graphics could not be restored, and ESCAPE still ends the demo', async () => {
        const visit = await session.open(`${origin}/demo/`);
        try {
          await waitForFrames(visit, 5);
          await visit.evaluate(() => {
            window.murvoGraphics = [];
            const told = Module.murvo.graphics;
            Module.murvo.graphics = (what) => {
              window.murvoGraphics.push(what);
              told(what);
            };
            const parameter = WebGLRenderingContext.prototype.getProgramParameter;
            WebGLRenderingContext.prototype.getProgramParameter = function (program, name) {
              return window.murvoFailLinks && name === this.LINK_STATUS ? false : parameter.call(this, program, name);
            };
          });
          await loseContext(visit);
          await waitForStatus(visit, /lost/);
          await visit.evaluate(() => { window.murvoFailLinks = true; });
          await restoreContext(visit);
          await waitForStatus(visit, /could not be restored/, 3000);
          assert.deepEqual(await visit.evaluate(() => window.murvoGraphics), ['lost', 'failed']);
          await saysLostForGoodAndEndsWithEscape(visit);
        } finally {
          await visit.close();
        }
      });
    });

    // Textures that keep the demo from starting: each box in turn, in the
    // page, with the program waiting on it, then the end.
    const startFailures = [
      { name: 'missing-3', boxes: [['ERROR', 'Initialization Failed.']] },
      { name: 'truncated-3', boxes: [['Error', 'Unknown DIB file format.'], ['ERROR', 'Initialization Failed.']] },
    ];
    for (const { name, boxes } of startFailures) {
      test(`"3.bmp" ${name.split('-')[0]}: ${boxes.map((box) => `"${box[1]}"`).join(', then ')}`, async () => {
        const visit = await session.open(`${origin}/${name}/`);
        try {
          for (const [caption, text] of boxes) {
            await visit.waitFor(() => document.querySelector('dialog[open]'), null, { timeout: 20000 });
            const box = await visit.evaluate(() => {
              const dialog = document.querySelector('dialog[open]');
              return [dialog.querySelector('h2').textContent, dialog.querySelector('p').textContent];
            });
            assert.deepEqual(box, [caption, text]);
            // The loader's box is plain; the start-up failure box warns.
            const glyph = await visit.evaluate(() =>
              getComputedStyle(document.querySelector('dialog[open] h2'), '::before').content);
            assert.equal(glyph === 'none', caption === 'Error', `glyph ${glyph} on the box "${caption}"`);
            // The program waits on the box: the page has not ended yet.
            assert.doesNotMatch(await statusText(visit), /ended/);
            // The next box may come at once: wait for this one to go.
            await visit.evaluate(() => { document.querySelector('dialog[open]').dataset.answered = 'yes'; });
            await visit.click('dialog[open] button');
            await visit.waitFor(() => !document.querySelector('dialog[data-answered]'), null, { timeout: 10000 });
          }
          await waitForEnd(visit);
          assert.equal(await visit.evaluate(() => document.querySelectorAll('dialog').length), 0, 'another box followed');
          assert.deepEqual(await visit.errors(), []);
        } finally {
          await visit.close();
        }
      });
    }

    test('a texture whose sides are not powers of two is drawn', async () => {
      // WebGL samples such a texture as black unless it is clamped at the edges.
      const visit = await session.open(`${origin}/floor-120/`);
      try {
        const { mean } = compare(await restingPicture(visit), linuxReference());
        console.log(`${engine.name}: 120 x 120 floor against Linux: mean difference ${mean.toFixed(3)}`);
        assert.ok(mean < 5, `mean difference ${mean}`);
        assert.deepEqual(await visit.errors(), []);
      } finally {
        await visit.close();
      }
    });
  });
}
