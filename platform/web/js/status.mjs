// The status line below the canvas and its texts: what the demo is doing,
// what the dice rolled, what became of the graphics, and how it ended. The
// graphics events come from the program by name. The canvas's label says
// what the picture shows, and a polite live region says what the dice
// rolled once they lie still, once a throw; both as the program tells
// (`dice`).
export const graphicsEvents = Object.freeze({ lost: 'lost', restored: 'restored', failed: 'failed' });

// Words for two dice at rest: `both` of the two faces up, `one` of the one
// face up when the other die leans (a face of 0), `none` when both lean.
function byFacesUp(first, second, both, one, none) {
  if (first && second)
    return both(first, second);
  return first || second ? one(first || second) : none;
}

export const statusTexts = Object.freeze({
  keys: 'SPACE throws the dice again; ESCAPE ends the demo.',
  touch: 'Tap the dice to throw them again; hold them down to keep them at the top.',
  restoring: 'The graphics were lost; restoring them\u2026',
  lostForGood: 'The graphics were lost and could not be restored. Reload the page to start the demo again.',
  ended: 'The demo has ended. Reload the page to start it again.',
  fullScreenRefused: 'The browser did not let the page fill the screen; the demo goes on here.',
  error: (error) => 'The demo stopped with an error (' + error + '). Reload the page to start it again.',
  // The canvas's label, and what a throw rolled, by the pips each die shows
  // up (0 for a die that leans and shows none).
  falling: 'Two dice falling',
  resting: (first, second) => byFacesUp(first, second,
                                        (a, b) => 'Two dice at rest showing ' + a + ' and ' + b,
                                        (a) => 'Two dice at rest, one showing ' + a + ', the other leaning',
                                        'Two dice at rest, both leaning'),
  rolled: (first, second) => byFacesUp(first, second,
                                       (a, b) => 'Rolled ' + a + ' and ' + b + '.',
                                       (a) => 'Rolled ' + a + '; the other die leans and shows no face.',
                                       'The dice came to rest leaning; neither shows a face.'),
});

// A lost context not back within this time is taken as lost for good.
export const restoreWait = 5000;

// A face the program tells is 1 to 6; anything else is a die showing none.
const faceOrNone = (pips) => (Number.isInteger(pips) && pips >= 1 && pips <= 6 ? pips : 0);

export function createStatus(win, line, canvas, region) {
  // Where the pointer is a finger, the dice are tapped; elsewhere the keys say it.
  const keysText = win.matchMedia && win.matchMedia('(pointer: coarse)').matches ? statusTexts.touch : statusTexts.keys;
  // The line while the demo runs: what the last throw rolled, once it has, before the keys.
  let rolled = '';
  const runningText = () => (rolled ? rolled + ' ' + keysText : keysText);
  let running = false, restoreTimer = 0;
  const say = (text) => { line.textContent = text; };
  canvas.setAttribute('aria-label', statusTexts.falling);
  function started() {
    running = true;
    say(runningText());
  }
  // The program's picture: the dice moving, or at rest showing `first` and `second`.
  function dice(atRest, first, second) {
    if (!running)
      return;
    first = faceOrNone(first);
    second = faceOrNone(second);
    canvas.setAttribute('aria-label', atRest ? statusTexts.resting(first, second) : statusTexts.falling);
    rolled = atRest ? statusTexts.rolled(first, second) : '';
    region.textContent = rolled;
    // A line saying the graphics are lost stays until they are back.
    if (!canvas.classList.contains('lost'))
      say(runningText());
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
      say(event === graphicsEvents.restored ? runningText() : statusTexts.lostForGood);
    }
  }
  // Said on the line while the demo runs, until the line next changes.
  function fullScreenRefused() {
    if (running && !canvas.classList.contains('lost'))
      say(statusTexts.fullScreenRefused);
  }
  return {
    started,
    dice,
    graphics,
    fullScreenRefused,
    ended: () => stopped(statusTexts.ended),
    failed: (error) => stopped(statusTexts.error(error)),
  };
}
