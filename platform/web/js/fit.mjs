// Fit and density: the canvas's CSS size for a window of the size the
// program asks for, and its drawing buffer size. The CSS size is the
// window's own where the page has room for it, else the largest of the same
// shape that fits; it follows the browser window (resizing, rotation). The
// drawing buffer has a pixel for each device pixel, up to a cap, and follows
// a new density (another screen, zoom), looked for whenever the swap asks
// for the size: a density change does not always come with a resize, nor
// with a media query change in every browser.

// A drawing buffer pixel for each device pixel, up to 1600 x 1200 pixels in
// all: an 800 x 600 canvas at twice the density. Past that (an 800 x 600
// canvas on a 3x screen or zoomed in on a 2x one) every frame would fill
// more than twice as many pixels again, where the rendering's cost grows
// with them, for detail too fine to tell apart at a normal viewing distance.
// A phone's canvas, some 370 x 280 CSS pixels, stays under it at 3x.
export const mostBufferPixels = 1600 * 1200;

// The CSS size and drawing buffer size of a `size` window given `across` x
// `down` CSS pixels of room at `density` device pixels per CSS pixel, at
// most `largest` times the window's own size (larger in full screen).
export function fitSize(size, across, down, density, largest = 1) {
  const scale = Math.max(0.1, Math.min(largest, across / size[0], down / size[1]));
  const cssWidth = Math.max(1, Math.floor(size[0] * scale));
  const cssHeight = Math.max(1, Math.round(cssWidth * size[1] / size[0]));
  const used = Math.min(density, Math.sqrt(mostBufferPixels / (cssWidth * cssHeight)));
  return {
    css: [cssWidth, cssHeight],
    buffer: [Math.max(1, Math.round(cssWidth * used)), Math.max(1, Math.round(cssHeight * used))],
  };
}

export function createFit(win, doc, canvas, fullScreen) {
  let windowSize = null, density = 0, bufferSize = [1, 1];
  // The room the page's padding and the status line below leave the canvas.
  function room() {
    const page = win.getComputedStyle(doc.body);
    const status = doc.getElementById('status');
    const below = status ? status.getBoundingClientRect().height + parseFloat(win.getComputedStyle(status).marginTop) : 0;
    const across = doc.documentElement.clientWidth - parseFloat(page.paddingLeft) - parseFloat(page.paddingRight);
    const down = win.innerHeight - parseFloat(page.paddingTop) - parseFloat(page.paddingBottom) - below;
    return [across, down];
  }
  function refit() {
    density = win.devicePixelRatio || 1;
    const space = room();
    // In full screen the canvas grows as large as the screen takes.
    const largest = fullScreen ? fullScreen.largestScale() : 1;
    const fitted = fitSize(windowSize, space[0], space[1], density, largest);
    bufferSize = fitted.buffer;
    canvas.style.width = fitted.css[0] + 'px';
    canvas.style.height = fitted.css[1] + 'px';
  }
  // Sizes the canvas for a `width` x `height` window, and keeps it sized.
  function fit(width, height) {
    if (!windowSize)
      win.addEventListener('resize', refit);
    windowSize = [width, height];
    refit();
  }
  // The drawing buffer size the canvas should have now.
  function wantedBufferSize() {
    if (windowSize && (win.devicePixelRatio || 1) !== density)
      refit();
    return bufferSize;
  }
  return { fit, wantedBufferSize };
}
