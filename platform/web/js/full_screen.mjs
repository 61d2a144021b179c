// The full-screen control: a button at the right of the line under the
// canvas, shown where the browser lets a page fill the screen (not on
// iPhones, for one, whose page is full screen from the home screen). In
// full screen the page shows the canvas alone, as large as the screen takes
// at the window's shape and at the screen's density (under the page's cap
// on the drawing buffer), and a note on ESCAPE, which browsers keep for
// leaving full screen; when full screen ends, the canvas fits the page
// again. The page's fit asks `largestScale()` how far the canvas may grow
// past the window's own size; `refused` is called when the browser refuses
// to fill the screen.
export function createFullScreen(win, doc, refused) {
  const root = doc.documentElement;
  const button = doc.getElementById('full-screen');
  const enter = root.requestFullscreen || root.webkitRequestFullscreen;
  const exit = doc.exitFullscreen || doc.webkitExitFullscreen;
  const allowed = doc.fullscreenEnabled || doc.webkitFullscreenEnabled;
  const current = function () { return doc.fullscreenElement || doc.webkitFullscreenElement || null; };

  function changed() {
    const on = current() === root;
    root.classList.toggle('full-screen', on);
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    button.title = on ? 'Leave full screen' : 'Full screen';
    // The page's fit follows the window's resize: full screen changes the
    // room even where the window keeps its size.
    win.dispatchEvent(new win.Event('resize'));
  }

  function toggle() {
    if (current()) {
      // Leaving fails only when full screen has already ended, which the
      // change event tells.
      const left = exit.call(doc);
      if (left && left.catch)
        left.catch(function () {});
    } else {
      // A refusal (a policy, a frame not allowed) leaves the page as it is, and says so.
      const asked = enter.call(root);
      if (asked && asked.catch)
        asked.catch(function () { if (refused) refused(); });
    }
    // SPACE is the demo's: it must not press the button again.
    const canvas = doc.getElementById('canvas');
    if (canvas)
      canvas.focus();
  }

  if (button && enter && allowed) {
    button.hidden = false;
    root.classList.toggle('can-full-screen', true);
    button.addEventListener('click', toggle);
    doc.addEventListener('fullscreenchange', changed);
    doc.addEventListener('webkitfullscreenchange', changed);
  }
  return {
    largestScale: function () { return current() === root ? Infinity : 1; },
  };
}
