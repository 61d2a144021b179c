// Presses on the canvas, from any number of fingers, pens or mouse buttons:
// the first press is reported as a press (`onPress(1)`), the last release
// as a release (`onPress(0)`). A press neither scrolls, zooms nor selects
// (see also the canvas's CSS). A cancelled pointer (the system took the
// touch: a gesture, a notification) never sends its release: every press
// is forgotten and `onCancel` called, as when the window loses the focus.
export function createPresses(canvas, onPress, onCancel) {
  const held = new Set();
  function press(event) {
    event.preventDefault();
    if (held.has(event.pointerId))
      return;
    held.add(event.pointerId);
    // The release comes to the canvas even off it.
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch (error) {
      // A pointer already gone cannot be captured; its release still comes.
    }
    if (held.size === 1)
      onPress(1);
  }
  function release(event) {
    if (held.delete(event.pointerId) && held.size === 0)
      onPress(0);
  }
  function cancel() {
    held.clear();
    onCancel();
  }
  const listeners = [['pointerdown', press], ['pointerup', release], ['lostpointercapture', release],
                     ['pointercancel', cancel]];
  function listen(on) {
    // No destructuring here: Debian's Emscripten's optimiser turns it into
    // a loop that does not parse.
    for (const entry of listeners)
      on ? canvas.addEventListener(entry[0], entry[1]) : canvas.removeEventListener(entry[0], entry[1]);
    if (!on)
      held.clear();
  }
  // The presses held now are forgotten (the window lost the focus): the
  // next press is a press again.
  function forget() { held.clear(); }
  return { listen, forget };
}
