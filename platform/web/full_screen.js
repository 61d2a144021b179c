// The full-screen control: a button at the right of the line under the
// canvas, shown where the browser lets a page fill the screen (not on
// iPhones, for one, whose page is full screen from the home screen). In
// full screen the page shows the canvas alone, as large as the screen takes
// at the window's shape and at the screen's density (under the page's cap
// on the drawing buffer), and a note on ESCAPE, which browsers keep for
// leaving full screen; when full screen ends, the canvas fits the page
// again. The page's fit (js/fit.mjs) asks murvoFullScreen.largestScale()
// how far the canvas may grow past the window's own size.
var murvoFullScreen = (function() {
  var root = document.documentElement;
  var button = document.getElementById('full-screen');
  var enter = root.requestFullscreen || root.webkitRequestFullscreen;
  var current = function() { return document.fullscreenElement || document.webkitFullscreenElement || null; };
  var leave = function() { (document.exitFullscreen || document.webkitExitFullscreen).call(document); };
  var allowed = document.fullscreenEnabled || document.webkitFullscreenEnabled;

  function changed() {
    var on = current() === root;
    root.classList.toggle('full-screen', on);
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    button.title = on ? 'Leave full screen' : 'Full screen';
    // The page's fit follows the window's resize: full screen changes the
    // room even where the window keeps its size.
    window.dispatchEvent(new Event('resize'));
  }

  if (button && enter && allowed) {
    button.hidden = false;
    root.classList.add('can-full-screen');
    button.addEventListener('click', function() {
      if (current()) {
        leave();
      } else {
        var asked = enter.call(root);
        if (asked && asked.catch)
          asked.catch(function() {});
      }
      // SPACE is the demo's: it must not press the button again.
      var canvas = document.getElementById('canvas');
      if (canvas)
        canvas.focus();
    });
    document.addEventListener('fullscreenchange', changed);
    document.addEventListener('webkitfullscreenchange', changed);
  }
  return {
    largestScale: function() { return current() === root ? Infinity : 1; }
  };
})();
