// The page's "new version" line: offered only to a page the old release
// controls, when a worker waits or finishes installing; the button makes
// the waiting worker take over and reloads once it has, and nothing else
// reloads the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { offerUpdates, updateMessage } from '../../../platform/web/js/update.mjs';
import { StubElement } from './stub_dom.mjs';

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

// A worker whose messages are noted.
function stubWorker(state) {
  const worker = new EventTarget();
  worker.state = state;
  worker.messages = [];
  worker.postMessage = (message) => worker.messages.push(message);
  return worker;
}

// A page with the line and its button, controlled by a worker or not, and
// a registration with `waiting` at the start.
async function open({ controlled = true, waiting = null } = {}) {
  const doc = new EventTarget();
  doc.visibilityState = 'visible';
  const line = new StubElement('p', doc);
  line.hidden = true;
  const button = new StubElement('button', doc);
  doc.getElementById = (id) => ({ update: line, 'update-take': button })[id] ?? null;
  const registration = new EventTarget();
  Object.assign(registration, { waiting, installing: null, updates: 0 });
  registration.update = () => { registration.updates += 1; return Promise.resolve(); };
  const workers = new EventTarget();
  workers.controller = controlled ? stubWorker('activated') : null;
  workers.ready = Promise.resolve(registration);
  const reloads = [];
  const win = { location: { reload: () => reloads.push('reload') } };
  offerUpdates(win, doc, { serviceWorker: workers });
  await settled();
  // A new worker found, installing, then installed: it waits.
  const install = () => {
    const worker = stubWorker('installing');
    registration.installing = worker;
    registration.dispatchEvent(new Event('updatefound'));
    worker.state = 'installed';
    registration.installing = null;
    registration.waiting = worker;
    worker.dispatchEvent(new Event('statechange'));
    return worker;
  };
  const takeOver = () => workers.dispatchEvent(new Event('controllerchange'));
  return { doc, line, button, registration, workers, reloads, install, takeOver };
}

test('offered when a worker waits at the start or finishes installing, on a page the old release controls', async () => {
  // opened with | a worker installed later | the line shown
  const cases = [
    [{ controlled: true, waiting: stubWorker('installed') }, false, true],
    [{ controlled: true }, true, true],
    [{ controlled: true }, false, false],
    // A first visit: the worker installs with nothing to replace.
    [{ controlled: false }, true, false],
  ];
  for (const [opened, installed, shown] of cases) {
    const page = await open(opened);
    if (installed)
      page.install();
    assert.equal(page.line.hidden, !shown, JSON.stringify({ opened, installed }));
    assert.deepEqual(page.reloads, []);
  }
});

test('the button makes the waiting worker take over, and the page reloads once it has', async () => {
  const page = await open();
  const worker = page.install();
  assert.deepEqual(worker.messages, []);
  page.button.dispatchEvent(new Event('click'));
  assert.deepEqual(worker.messages, [updateMessage]);
  assert.ok(page.button.disabled);
  assert.deepEqual(page.reloads, []);
  page.takeOver();
  assert.deepEqual(page.reloads, ['reload']);
});

test('taken over from another window, the page stays as it is until its button reloads it', async () => {
  const page = await open();
  page.install();
  page.registration.waiting = null;
  page.takeOver();
  assert.deepEqual(page.reloads, []);
  assert.equal(page.line.hidden, false);
  page.button.dispatchEvent(new Event('click'));
  assert.deepEqual(page.reloads, ['reload']);
});

test('the worker\'s update is looked for each time the page is shown again', async () => {
  const page = await open();
  for (const state of ['hidden', 'visible', 'hidden', 'visible']) {
    page.doc.visibilityState = state;
    page.doc.dispatchEvent(new Event('visibilitychange'));
  }
  assert.equal(page.registration.updates, 2);
});

test('nothing is done without service workers or without the line in the page', async () => {
  const doc = { getElementById: () => null, addEventListener: () => assert.fail('listened') };
  offerUpdates({}, doc, {});
  const workers = { ready: Promise.reject(new Error('not used')), addEventListener: () => assert.fail('listened') };
  workers.ready.catch(() => {});
  offerUpdates({}, doc, { serviceWorker: workers });
  await settled();
});
