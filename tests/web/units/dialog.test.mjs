// The message box as a modal dialog.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { showDialog } from '../../../platform/web/js/dialog.mjs';
import { stubPage } from './stub_dom.mjs';

test('shows the caption, the text and OK, waits for the close, then goes', async () => {
  const { doc } = stubPage();
  let closed = false;
  const shown = showDialog(doc, 'ERROR', 'Initialization Failed.', 0).then((result) => {
    closed = true;
    return result;
  });
  const dialog = doc.body.children.find((child) => child.tagName === 'DIALOG');
  assert.ok(dialog.open);
  assert.equal(dialog.dataset.icon, 'error');
  const [heading, body, form] = dialog.children;
  assert.deepEqual([heading.textContent, body.textContent, form.children[0].textContent], ['ERROR', 'Initialization Failed.', 'OK']);
  assert.ok(form.children[0].focused);
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.ok(!closed, 'returned before the box was closed');
  dialog.close();
  assert.equal(await shown, 1);
  assert.ok(!doc.body.children.includes(dialog));
});

test('the icon names the box\'s kind; an unknown kind is an error box; no dialogs, no box', async () => {
  const { doc } = stubPage();
  for (const [icon, name] of [[1, 'warning'], [2, 'information'], [3, 'none'], [9, 'error']]) {
    showDialog(doc, 'c', 't', icon);
    assert.equal(doc.body.children.at(-1).dataset.icon, name);
  }
  assert.equal(await showDialog(stubPage({ dialogs: false }).doc, 'c', 't', 0), 0);
});
