// A small stand-in for the browser's window, document and navigator: what
// the page's modules touch, with events from Node's own EventTarget.
export class StubElement extends EventTarget {
  constructor(tag, doc) {
    super();
    this.tagName = tag.toUpperCase();
    this.ownerDocument = doc;
    this.style = {};
    this.dataset = {};
    this.children = [];
    this.parent = null;
    this.textContent = '';
    const classes = new Set();
    this.classList = {
      toggle: (name, on) => (on ? classes.add(name) : classes.delete(name)),
      contains: (name) => classes.has(name),
    };
    this.captured = [];
    this.focused = false;
    this.attributes = {};
  }
  setAttribute(name, value) { this.attributes[name] = String(value); }
  getAttribute(name) { return name in this.attributes ? this.attributes[name] : null; }
  appendChild(child) {
    child.parent = this;
    this.children.push(child);
    return child;
  }
  append(...children) { children.forEach((child) => this.appendChild(child)); }
  remove() {
    if (this.parent)
      this.parent.children = this.parent.children.filter((child) => child !== this);
    this.parent = null;
  }
  focus() { this.focused = true; }
  setPointerCapture(id) { this.captured.push(id); }
  getBoundingClientRect() { return { height: 20 }; }
  // A dialog's steps.
  showModal() { this.open = true; }
  close() {
    this.open = false;
    this.dispatchEvent(new Event('close'));
  }
}

// A document with the page's canvas, status line and live region, and a window of
// `width` x `height` CSS pixels at `density`.
export function stubPage({ width = 1280, height = 1024, density = 1, dialogs = true } = {}) {
  const doc = new EventTarget();
  const win = new EventTarget();
  Object.assign(doc, {
    visibilityState: 'visible',
    title: '',
    body: new StubElement('body', doc),
    head: new StubElement('head', doc),
    documentElement: { clientWidth: width },
    defaultView: win,
    createElement: (tag) => new StubElement(tag, doc),
    getElementById: (id) => ({ status, 'dice-result': result })[id] || null,
    querySelector: (selector) => (selector === '#canvas' ? canvas : null),
  });
  const canvas = doc.body.appendChild(new StubElement('canvas', doc));
  const status = doc.body.appendChild(new StubElement('p', doc));
  const result = doc.body.appendChild(new StubElement('p', doc));
  const timers = [];
  Object.assign(win, {
    innerHeight: height,
    devicePixelRatio: density,
    getComputedStyle: () => ({ paddingLeft: '20', paddingRight: '20', paddingTop: '20', paddingBottom: '20', marginTop: '12' }),
    matchMedia: () => ({ matches: false }),
    setTimeout: (callback, ms) => timers.push({ callback, ms }),
    clearTimeout: (id) => { if (id > 0) timers[id - 1] = null; },
    performance,
    MessageChannel,
    console: { error: () => {} },
  });
  if (dialogs)
    win.HTMLDialogElement = StubElement;
  // Runs the timers set so far.
  const runTimers = () => timers.splice(0).forEach((timer) => timer && timer.callback());
  // The page hidden or shown again.
  const setVisibility = (state) => {
    doc.visibilityState = state;
    doc.dispatchEvent(new Event('visibilitychange'));
  };
  return { win, doc, canvas, status, result, runTimers, setVisibility };
}

// A pointer event on `target`.
export function pointer(target, type, pointerId) {
  const event = new Event(type, { cancelable: true });
  event.pointerId = pointerId;
  target.dispatchEvent(event);
  return event;
}

// A navigator whose wake lock grants each request when `grant()` is called.
export function stubNavigator() {
  const pending = [];
  const locks = [];
  const nav = {
    wakeLock: {
      request: () => new Promise((resolve) => pending.push(resolve)),
    },
  };
  const grant = async () => {
    for (const resolve of pending.splice(0)) {
      const lock = new EventTarget();
      lock.released = false;
      lock.release = () => {
        lock.released = true;
        lock.dispatchEvent(new Event('release'));
        return Promise.resolve();
      };
      locks.push(lock);
      resolve(lock);
    }
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  return { nav, grant, pending, locks };
}
