// The status line below the canvas and its texts: what the demo is doing,
// what became of the graphics, and how it ended. The graphics events come
// from the program by name.
export const graphicsEvents = Object.freeze({ lost: 'lost', restored: 'restored', failed: 'failed' });

export const statusTexts = Object.freeze({
  keys: 'SPACE throws the dice again; ESCAPE ends the demo.',
  touch: 'Tap the dice to throw them again; hold them down to keep them at the top.',
  restoring: 'The graphics were lost; restoring them\u2026',
  lostForGood: 'The graphics were lost and could not be restored. Reload the page to start the demo again.',
  ended: 'The demo has ended. Reload the page to start it again.',
  error: (error) => 'The demo stopped with an error (' + error + '). Reload the page to start it again.',
});

// A lost context not back within this time is taken as lost for good.
export const restoreWait = 5000;

export function createStatus(win, line, canvas) {
  // Where the pointer is a finger, the dice are tapped; elsewhere the keys say it.
  const runningText = win.matchMedia && win.matchMedia('(pointer: coarse)').matches ? statusTexts.touch : statusTexts.keys;
  let running = false, restoreTimer = 0;
  const say = (text) => { line.textContent = text; };
  function started() {
    running = true;
    say(runningText);
  }
  function stopped(text) {
    running = false;
    win.clearTimeout(restoreTimer);
    say(text);
  }
  function graphics(event) {
    if (!running || !Object.prototype.hasOwnProperty.call(graphicsEvents, event))
      return;
    win.clearTimeout(restoreTimer);
    canvas.classList.toggle('lost', event !== graphicsEvents.restored);
    if (event === graphicsEvents.lost) {
      say(statusTexts.restoring);
      restoreTimer = win.setTimeout(function () { say(statusTexts.lostForGood); }, restoreWait);
    } else {
      say(event === graphicsEvents.restored ? runningText : statusTexts.lostForGood);
    }
  }
  return {
    started,
    graphics,
    ended: () => stopped(statusTexts.ended),
    failed: (error) => stopped(statusTexts.error(error)),
  };
}
