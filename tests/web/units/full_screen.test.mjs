// The full-screen control: offered only where the browser allows it; a
// press enters, a refusal changes nothing, a second press or the browser's
// own ESCAPE leaves; the fit may grow the canvas only while in full screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createFullScreen } from '../../../platform/web/js/full_screen.mjs';
import { StubElement, stubPage } from './stub_dom.mjs';

// A page with the button, whose browser grants full screen unless `refuse`.
function fullScreenPage({ allowed = true, refuse = false } = {}) {
  const page = stubPage();
  const { win, doc, canvas } = page;
  const root = new StubElement('html', doc);
  const button = new StubElement('button', doc);
  button.hidden = true;
  button.attributes = {};
  button.setAttribute = (name, value) => { button.attributes[name] = value; };
  const byId = { 'full-screen': button, canvas, status: page.status };
  doc.getElementById = (id) => byId[id] || null;
  doc.documentElement = Object.assign(root, { clientWidth: 1280 });
  doc.fullscreenEnabled = allowed;
  doc.fullscreenElement = null;
  win.Event = Event;
  const fullScreenChanged = (element) => {
    doc.fullscreenElement = element;
    doc.dispatchEvent(new Event('fullscreenchange'));
  };
  root.requestFullscreen = () => {
    if (refuse)
      return Promise.reject(new TypeError('refused'));
    fullScreenChanged(root);
    return Promise.resolve();
  };
  doc.exitFullscreen = () => {
    fullScreenChanged(null);
    return Promise.resolve();
  };
  let resizes = 0;
  win.addEventListener('resize', () => { resizes += 1; });
  return { ...page, root, button, resizes: () => resizes, fullScreenChanged };
}

test('a press enters full screen and lets the canvas grow; another press leaves', () => {
  const page = fullScreenPage();
  const fullScreen = createFullScreen(page.win, page.doc);
  assert.equal(page.button.hidden, false);
  assert.equal(fullScreen.largestScale(), 1);

  page.button.dispatchEvent(new Event('click'));
  assert.equal(page.root.classList.contains('full-screen'), true);
  assert.equal(page.button.attributes['aria-pressed'], 'true');
  assert.equal(page.button.title, 'Leave full screen');
  assert.equal(fullScreen.largestScale(), Infinity);
  assert.equal(page.resizes(), 1);
  assert.equal(page.canvas.focused, true, 'the canvas keeps the keys, so SPACE throws');

  page.button.dispatchEvent(new Event('click'));
  assert.equal(page.root.classList.contains('full-screen'), false);
  assert.equal(page.button.attributes['aria-pressed'], 'false');
  assert.equal(fullScreen.largestScale(), 1);
  assert.equal(page.resizes(), 2);
});

test('leaving by the browser\'s own key fits the page again', () => {
  const page = fullScreenPage();
  const fullScreen = createFullScreen(page.win, page.doc);
  page.button.dispatchEvent(new Event('click'));
  page.fullScreenChanged(null);
  assert.equal(fullScreen.largestScale(), 1);
  assert.equal(page.button.title, 'Full screen');
});

test('a refused request changes nothing else and is said', async () => {
  const page = fullScreenPage({ refuse: true });
  let refusals = 0;
  const fullScreen = createFullScreen(page.win, page.doc, () => { refusals += 1; });
  page.button.dispatchEvent(new Event('click'));
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(refusals, 1);
  assert.equal(fullScreen.largestScale(), 1);
  assert.equal(page.root.classList.contains('full-screen'), false);
  assert.equal(page.resizes(), 0);
});

test('where the browser allows no full screen the button stays hidden', () => {
  const page = fullScreenPage({ allowed: false });
  const fullScreen = createFullScreen(page.win, page.doc);
  assert.equal(page.button.hidden, true);
  assert.equal(page.root.classList.contains('can-full-screen'), false);
  assert.equal(fullScreen.largestScale(), 1);
});
