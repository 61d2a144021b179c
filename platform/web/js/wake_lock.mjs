// The screen kept on while the demo runs, where the browser grants a wake
// lock. Browsers release the lock when the page is hidden, so it is asked
// for again each time the page is shown. `end` lets it go for good, however
// the program ends (its window destroyed, its end, an error, an abort): a
// lock granted after that is let go as it arrives.
export function createWakeLock(nav, doc) {
  let wanted = false, ended = false, lock = null, asking = false;
  function ask() {
    if (!wanted || ended || lock || asking || !nav.wakeLock || doc.visibilityState !== 'visible')
      return;
    asking = true;
    nav.wakeLock.request('screen').then(function (granted) {
      asking = false;
      if (!wanted || ended) {
        granted.release().catch(function () {});
        return;
      }
      lock = granted;
      granted.addEventListener('release', function () {
        if (lock === granted)
          lock = null;
      });
    }, function () { asking = false; });
  }
  let listening = false;
  function keepOn(on) {
    if (!listening) {
      doc.addEventListener('visibilitychange', ask);
      listening = true;
    }
    wanted = !!on;
    if (on) {
      ask();
    } else if (lock) {
      lock.release().catch(function () {});
      lock = null;
    }
  }
  function end() {
    keepOn(false);
    ended = true;
    doc.removeEventListener('visibilitychange', ask);
  }
  // Whether a lock is held now (for tests and the page's own checks).
  const held = () => lock !== null;
  return { keepOn, end, held };
}
