// The line under the canvas that says a new release of the page is ready,
// with a button to take it. A new release's worker waits while a page of
// the old one is open (service_worker.js): the page offers it only when
// the old release controls the page (a first visit has nothing to
// replace), and nothing changes until the button is pressed, which makes
// the waiting worker take over and reloads the page once it has. The
// worker's update is looked for again each time the page is shown, for a
// page kept open for days (an app on a phone).
export const updateMessage = 'skipWaiting';

export function offerUpdates(win, doc, nav) {
  const workers = nav.serviceWorker;
  const line = doc.getElementById('update');
  const button = doc.getElementById('update-take');
  if (!workers || !line || !button)
    return;
  let registration = null, taking = false;
  const offer = () => { line.hidden = false; };
  // Only the button's choice reloads: another window of the page may take
  // the new release first, which leaves this one as it is.
  workers.addEventListener('controllerchange', function () {
    if (taking)
      win.location.reload();
  });
  button.addEventListener('click', function () {
    taking = true;
    button.disabled = true;
    const waiting = registration && registration.waiting;
    if (waiting)
      waiting.postMessage(updateMessage);
    else
      win.location.reload();
  });
  function watch(found) {
    registration = found;
    if (found.waiting && workers.controller)
      offer();
    found.addEventListener('updatefound', function () {
      const worker = found.installing;
      if (worker) {
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed' && workers.controller)
            offer();
        });
      }
    });
    doc.addEventListener('visibilitychange', function () {
      if (doc.visibilityState === 'visible')
        found.update().catch(function () {});
    });
  }
  workers.ready.then(watch, function () {});
}
