// The window losing the keyboard: the browser window blurred (another
// window, the address bar) or the page hidden (another tab, a phone's home
// screen). A key let go meanwhile sends its release elsewhere, so the
// program is told (`onLost`) to forget the keys it holds.
export function watchFocus(win, doc, onLost) {
  function hidden() {
    if (doc.visibilityState === 'hidden')
      onLost();
  }
  function listen(on) {
    const method = on ? 'addEventListener' : 'removeEventListener';
    win[method]('blur', onLost);
    doc[method]('visibilitychange', hidden);
  }
  return { listen };
}
