// The message box: a modal dialog in the page with the caption, the text and
// an OK button; OK, Enter and Escape close it. Resolves to 1 once it is
// closed, or to 0 at once where the page cannot show a dialog.
export const dialogIcons = ['error', 'warning', 'information', 'none'];

export function showDialog(doc, caption, text, icon) {
  if (!doc || !doc.defaultView || typeof doc.defaultView.HTMLDialogElement === 'undefined')
    return Promise.resolve(0);
  const dialog = doc.createElement('dialog');
  dialog.className = 'message-box';
  dialog.dataset.icon = dialogIcons[icon] || 'error';
  const heading = doc.createElement('h2');
  heading.textContent = caption;
  const body = doc.createElement('p');
  body.textContent = text;
  const form = doc.createElement('form');
  form.method = 'dialog';
  const ok = doc.createElement('button');
  ok.textContent = 'OK';
  form.appendChild(ok);
  dialog.append(heading, body, form);
  doc.body.appendChild(dialog);
  return new Promise(function (resume) {
    dialog.addEventListener('close', function () {
      dialog.remove();
      resume(1);
    });
    dialog.showModal();
    ok.focus();
  });
}
