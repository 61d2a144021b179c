// The page's side of the program, joined from the modules beside this one
// into `Module.murvo` (join_modules.mjs): the program's platform reaches it
// through one-line bridges (web_platform.cpp), and the page's shell starts
// the program with `run`. `program` holds the program's entry points: a
// press on the canvas (`press(down)`) and the window losing the keyboard
// (`focusLost()`).
import { showDialog } from './dialog.mjs';
import { createFit } from './fit.mjs';
import { createFrames } from './frames.mjs';
import { watchFocus } from './focus.mjs';
import { createFullScreen } from './full_screen.mjs';
import { createPresses } from './presses.mjs';
import { createStatus } from './status.mjs';
import { offerUpdates } from './update.mjs';
import { createWakeLock } from './wake_lock.mjs';

export function createPage(module, win, doc, nav, program) {
  const canvas = doc.querySelector('#canvas');
  const wakeLock = createWakeLock(nav, doc);
  const status = createStatus(win, doc.getElementById('status'), canvas, doc.getElementById('dice-result'));
  const fullScreen = createFullScreen(win, doc, status.fullScreenRefused);
  offerUpdates(win, doc, nav);
  const presses = createPresses(canvas, program.press, program.focusLost);
  const focus = watchFocus(win, doc, function () {
    presses.forget();
    program.focusLost();
  });
  // A program waiting for a message (at rest, or in a swap waiting for a
  // lost context), resumed by `wake`.
  let waiting = null;
  // An abort ends the program without its promise settling first.
  module.onAbort = function () { wakeLock.end(); };

  // Starts the program; the line says how it ended.
  function run() {
    status.started();
    Promise.resolve(module.ccall('main', 'number', [], [], { async: true })).then(function () {
      wakeLock.end();
      status.ended();
    }, function (error) {
      wakeLock.end();
      status.failed(error);
      win.console.error(error);
    });
  }
  function showCanvas(shown) {
    canvas.style.visibility = shown ? 'visible' : 'hidden';
    if (shown)
      canvas.focus();
  }
  return {
    run,
    fit: createFit(win, doc, canvas, fullScreen),
    frames: createFrames(win),
    wakeLock,
    graphics: status.graphics,
    dice: status.dice,
    dialog: (caption, text, icon) => showDialog(doc, caption, text, icon),
    listen(on) {
      presses.listen(on);
      focus.listen(on);
    },
    waitForWake: () => new Promise(function (resume) { waiting = resume; }),
    wake() {
      const resume = waiting;
      waiting = null;
      if (resume)
        resume();
    },
    hasCanvas: () => canvas !== null,
    hasWebGl: () => typeof win.WebGLRenderingContext !== 'undefined',
    setTitle(title) { doc.title = title; },
    showCanvas,
  };
}
